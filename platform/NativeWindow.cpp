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

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, name.size(), name.constData()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The number of the X screen the program shows on: the one of the display's default
// root window, as Qt picks it.
int ScreenNumber(xcb_connection_t* connection) {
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

// The window's rectangles in the native window's pixels.
std::vector<xcb_rectangle_t> NativeRectangles(QWidget* window, const QRegion& shape) {
    const qreal ratio = window->devicePixelRatioF();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : shape) {
        const int left = int(std::lround(rect.left() * ratio));
        const int top = int(std::lround(rect.top() * ratio));
        const int right = int(std::lround((rect.right() + 1) * ratio));
        const int bottom = int(std::lround((rect.bottom() + 1) * ratio));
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

bool SetInputShape(QWidget* window, const QRegion& shape) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->testAttribute(Qt::WA_WState_Created)) return false;
    if (IsWaylandSession()) {
        // The surface's input region. An empty mask would lift the limit: a pixel
        // outside the window takes nothing.
        handle->setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
        return true;
    }
#ifdef FITSCOUT_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    const std::vector<xcb_rectangle_t> rectangles = NativeRectangles(window, shape);
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window->winId()),
                         0, 0, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(connection);
    return true;
#else
    return false;
#endif
}

void ClearInputShape(QWidget* window) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->testAttribute(Qt::WA_WState_Created)) return;
    if (IsWaylandSession()) {
        handle->setMask(QRegion());
        return;
    }
#ifdef FITSCOUT_HAVE_XCB
    if (xcb_connection_t* connection = X11Connection()) {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                       static_cast<xcb_window_t>(window->winId()), 0, 0, XCB_NONE);
        xcb_flush(connection);
    }
#endif
}

void MarkAsDialog([[maybe_unused]] QWidget* window) {
#ifdef FITSCOUT_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->testAttribute(Qt::WA_WState_Created)) return;
    // Frameless windows keep the type Qt gives them in front, which spares them a frame on
    // desktops that do not read the frame hints.
    std::vector<xcb_atom_t> types;
    if (window->windowFlags() & Qt::FramelessWindowHint)
        types.push_back(Atom(connection, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"));
    types.push_back(Atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG"));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()),
                        Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(types.size()), types.data());
    xcb_flush(connection);
#endif
}
