/*
 * Shapes windows, marks them as dialogs and detects compositing, choosing a path per session:
 * Wayland goes through QWindow masks in surface units, X11 through raw xcb requests on Qt's own
 * connection, and builds without xcb return false or do nothing. Shapes come in the caller's
 * pixels with a ratio, and helpers turn them into device-independent units or native pixels. The
 * shaping functions act only on a widget that already has a native window. Each xcb request is
 * flushed right after it is queued.
 */
#include "platform/NativeWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#ifdef FITSCOUT_HAVE_XCB
#include <xcb/shape.h>
#include <xcb/xcb.h>
#endif

bool IsWaylandSession() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

#ifdef FITSCOUT_HAVE_XCB
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Null without an application or off the X platform; callers treat that as having no X.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The atoms of `names`, in one round trip: every request goes out before a reply is awaited.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* connection, const std::vector<QByteArray>& names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const QByteArray& name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, name.size(), name.constData()));
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    // Replies are awaited in request order; a failed lookup puts XCB_ATOM_NONE in its place, so
    // the result always has one atom per name, in the same order.
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name) {
    return Atoms(connection, {name}).front();
}

// The number of the X screen the program shows on: the one of the display's default
// root window, as Qt picks it.
int ScreenNumber(xcb_connection_t* connection) {
    // DISPLAY ":0.1" gives dot 2 after colon 1 and number 1, kept if the server has at least two
    // screens; ":0", or a dot that comes before the colon, gives 0.
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    if (dot > colon && colon >= 0) {
        bool ok = false;
        const int number = display.mid(dot + 1).toInt(&ok);
        if (ok && number >= 0 && number < xcb_setup_roots_length(xcb_get_setup(connection)))
            return number;
    }
    return 0;
}

// A shape's rectangles in the native window's pixels.
std::vector<xcb_rectangle_t> NativeRectangles(QWidget* window, const QRegion& shape,
                                              qreal shapeRatio) {
    // Turns shape units into native pixels: with shape ratio 1 and device pixel ratio 2, a rect
    // spanning 0..9 becomes 0..20 (right edge (9 + 1) * 2).
    const qreal scale = window->devicePixelRatioF() / shapeRatio;
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : shape) {
        const int left = int(std::lround(rect.left() * scale));
        const int top = int(std::lround(rect.top() * scale));
        const int right = int(std::lround((rect.right() + 1) * scale));
        const int bottom = int(std::lround((rect.bottom() + 1) * scale));
        // Rounding can shrink a thin rectangle to nothing; such a rectangle is dropped rather than
        // sent with zero size.
        if (right <= left || bottom <= top) continue;
        rectangles.push_back({static_cast<int16_t>(left), static_cast<int16_t>(top),
                              static_cast<uint16_t>(right - left),
                              static_cast<uint16_t>(bottom - top)});
    }
    return rectangles;
}

}  // namespace
#endif

bool DesktopComposites() {
    if (IsWaylandSession()) return true;
#ifdef FITSCOUT_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    // A compositing manager owns the selection _NET_WM_CM_S<n> for screen n, so an owner means the
    // screen is composited.
    const xcb_atom_t selection =
        Atom(connection, "_NET_WM_CM_S" + QByteArray::number(ScreenNumber(connection)));
    if (selection == XCB_ATOM_NONE) return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
#else
    return false;
#endif
}

// Edges round outward (floor for left and top, ceil for right and bottom) so every pixel stays
// covered: ratio 1.5 and rect 1..2 give units 0..1 (floor(0.67) = 0, ceil(3 / 1.5) = 2, width 2).
QRegion RegionInUnits(const QRegion& region, qreal ratio) {
    if (ratio == 1.0) return region;
    QRegion units;
    for (const QRect& rect : region) {
        const int left = int(std::floor(rect.left() / ratio));
        const int top = int(std::floor(rect.top() / ratio));
        const int right = int(std::ceil((rect.right() + 1) / ratio));
        const int bottom = int(std::ceil((rect.bottom() + 1) / ratio));
        units += QRect(left, top, right - left, bottom - top);
    }
    return units;
}

namespace {

bool HasNativeWindow(QWidget* window) {
    // Only a created widget with a QWindow has a native window to shape; calling winId on any
    // other widget would create one.
    return window && window->windowHandle() && window->testAttribute(Qt::WA_WState_Created);
}

#ifdef FITSCOUT_HAVE_XCB
// Sets or (with no shape) lifts one kind of the X SHAPE extension's shapes.
bool SetX11Shape(QWidget* window, xcb_shape_kind_t kind, const QRegion* shape, qreal ratio) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (shape) {
        const std::vector<xcb_rectangle_t> rectangles = NativeRectangles(window, *shape, ratio);
        // SO_SET replaces the whole shape of this kind; an empty rectangle list makes an empty
        // shape, which for input means no pixel takes the pointer.
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id,
                             0, 0, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    } else {
        // A None mask removes the shape of this kind, so the window's full rectangle counts again.
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
    }
    xcb_flush(connection);
    return true;
}
#endif

}  // namespace

bool SetInputShape(QWidget* window, const QRegion& shape, qreal ratio) {
    if (!HasNativeWindow(window)) return false;
    if (IsWaylandSession()) {
        // The surface's input region, in its units. An empty mask would lift the limit: a
        // pixel outside the window takes nothing.
        const QRegion units = RegionInUnits(shape, ratio);
        window->windowHandle()->setMask(units.isEmpty() ? QRegion(-1, -1, 1, 1) : units);
        return true;
    }
#ifdef FITSCOUT_HAVE_XCB
    return SetX11Shape(window, XCB_SHAPE_SK_INPUT, &shape, ratio);
#else
    return false;
#endif
}

void ClearInputShape(QWidget* window) {
    if (!HasNativeWindow(window)) return;
    if (IsWaylandSession()) {
        window->windowHandle()->setMask(QRegion());
        return;
    }
#ifdef FITSCOUT_HAVE_XCB
    SetX11Shape(window, XCB_SHAPE_SK_INPUT, nullptr, 1.0);
#endif
}

bool SetBoundingShape([[maybe_unused]] QWidget* window, [[maybe_unused]] const QRegion& shape,
                      [[maybe_unused]] qreal ratio) {
#ifdef FITSCOUT_HAVE_XCB
    // The connection is checked before clearMask, so when the X path is unavailable any Qt mask
    // stays in place.
    if (!IsWaylandSession() && HasNativeWindow(window) && X11Connection()) {
        window->clearMask();
        return SetX11Shape(window, XCB_SHAPE_SK_BOUNDING, &shape, ratio);
    }
#endif
    // Wayland sessions and builds without xcb set no bounding shape, and false tells the caller
    // so.
    return false;
}

void ClearBoundingShape([[maybe_unused]] QWidget* window) {
#ifdef FITSCOUT_HAVE_XCB
    if (!IsWaylandSession() && HasNativeWindow(window)) SetX11Shape(window, XCB_SHAPE_SK_BOUNDING, nullptr, 1.0);
#endif
}

void MarkAsDialog([[maybe_unused]] QWidget* window) {
#ifdef FITSCOUT_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->testAttribute(Qt::WA_WState_Created)) return;
    // Frameless windows keep the type Qt gives them in front, which spares them a frame on
    // desktops that do not read the frame hints.
    std::vector<QByteArray> names{"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"};
    // Property order is preference order: the entry at index 0 names the property and the rest
    // become its window types in turn.
    if (window->windowFlags() & Qt::FramelessWindowHint)
        names.insert(names.begin() + 1, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE");
    const std::vector<xcb_atom_t> atoms = Atoms(connection, names);
    // The first atom names the property; the others are its 32-bit values, hence size minus one
    // counted from data plus one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), atoms.front(), XCB_ATOM_ATOM,
                        32, static_cast<uint32_t>(atoms.size() - 1), atoms.data() + 1);
    xcb_flush(connection);
#endif
}

// Sends out queued X requests; does nothing without an X connection.
void FlushWindowSystemRequests() {
#ifdef FITSCOUT_HAVE_XCB
    if (xcb_connection_t* connection = X11Connection()) xcb_flush(connection);
#endif
}
