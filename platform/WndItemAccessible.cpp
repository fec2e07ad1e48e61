/*
 * Describes to screen readers the parts of a window that have no widget of their own: its items
 * and the texts its picture draws. Each part keeps a guarded pointer to the window's widget and an
 * index, and every query finds the window again through that widget and checks the index against
 * the window's current count, so a part whose window shrank or is gone reads as invalid instead of
 * reaching past the end. Rectangles go from client coordinates to global ones and then to device
 * pixels through ScreenRectForReaders. Drawn-text parts rebuild the shown, reading-ordered list on
 * each query, so their index counts positions in that filtered list.
 */
#include "platform/WndItemAccessible.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/Wnd.h"
#include "platform/WndAccessible.h"
#include "platform/WndWidget.h"

namespace {

// Only X11 places windows in device pixels of one screen space that screen readers share;
// elsewhere the positions are told as Qt has them.
qreal DeviceFactor(const QWidget* widget) {
    // With no widget, or on any platform but xcb, the factor is 1 and ToDevicePixels leaves Qt's
    // logical units as they are. The top-level QWindow's ratio comes first, and the widget's own
    // ratio is used while no native window exists.
    if (!widget || !QGuiApplication::platformName().startsWith(QLatin1String("xcb"))) return 1;
    const QWindow* window = widget->window()->windowHandle();
    return window ? window->devicePixelRatio() : widget->devicePixelRatioF();
}

QPoint ScreenOrigin(const QWidget* widget) {
    // A widget with no screen gives the origin (0,0).
    const QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen->geometry().topLeft() : QPoint();
}

}  // namespace

QRect ScreenRectForReaders(const QRect& clientRect, const QWidget* widget) {
    // An empty client rectangle gives a null QRect, so a part with no box reports no place at all
    // rather than a single point.
    if (!widget || clientRect.isEmpty()) return {};
    // mapToGlobal moves only the corner; the size stays in logical units until ToDevicePixels
    // scales it.
    const QRect logical(widget->mapToGlobal(clientRect.topLeft()), clientRect.size());
    return ToDevicePixels(logical, ScreenOrigin(widget), DeviceFactor(widget));
}

DrawnTexts ShownDrawnTexts(const CWnd* wnd) {
    DrawnTexts shown;
    if (!wnd) return shown;
    // Texts with an empty box are dropped before ordering, so a window that draws three texts, one
    // of them with an empty box, has two drawn-text parts, with indices 0 and 1.
    for (const DrawnText& drawn : wnd->AccessibleDrawnTexts())
        if (!drawn.box.isEmpty()) shown.append(drawn);
    return InReadingOrder(std::move(shown));
}

// ---- Parts ------------------------------------------------------------------------------

CWndPartAccessible::CWndPartAccessible(CWndWidget* widget, int index)
    : m_widget(widget), m_index(index) {}

CWnd* CWndPartAccessible::Wnd() const {
    // The QPointer turns null once the widget is destroyed, so every query on a part of a vanished
    // window gets nullptr here.
    return m_widget ? m_widget->Wnd() : nullptr;
}

QWindow* CWndPartAccessible::window() const {
    return m_widget ? m_widget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CWndPartAccessible::parent() const {
    return m_widget ? QAccessible::queryAccessibleInterface(m_widget.data()) : nullptr;
}

QRect CWndPartAccessible::OnScreen(const QRect& clientRect) const {
    return ScreenRectForReaders(clientRect, m_widget.data());
}

// ---- Items ------------------------------------------------------------------------------

bool CWndItemAccessible::isValid() const {
    const CWnd* wnd = Wnd();
    // The count is read anew on each call, so an item past the end after rows were removed becomes
    // invalid.
    return wnd && m_index < wnd->AccessibleItemCount();
}

QString CWndItemAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid()) return {};
    return Wnd()->AccessibleItemText(m_index);
}

QRect CWndItemAccessible::rect() const {
    if (!isValid()) return {};
    return OnScreen(Wnd()->AccessibleItemRect(m_index));
}

QAccessible::State CWndItemAccessible::state() const {
    QAccessible::State state;
    const CWnd* wnd = Wnd();
    // An invalid item reports the invalid flag alone, and the window pointer is never touched on
    // that path.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = wnd->IsAccessibleItemSelected(m_index);
    state.disabled = !wnd->IsWindowEnabled();
    // A visible window still hides an item whose rectangle is empty.
    state.invisible = !wnd->IsWindowVisible() || wnd->AccessibleItemRect(m_index).isEmpty();
    // The keyboard works on the selected item while its window has the focus.
    state.focusable = (wnd->GetStyle() & WS_TABSTOP) != 0;
    // Both conditions must hold: an item that is selected in a window without the focus is not
    // focused.
    state.focused = state.selected && CWnd::GetFocus() == wnd;
    return state;
}

void* CWndItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only the action interface is offered; any other type yields nullptr.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList CWndItemAccessible::actionNames() const {
    const CWnd* wnd = Wnd();
    // A disabled window offers no actions, and doAction relies on that to refuse the press.
    if (!isValid() || !wnd->IsWindowEnabled()) return {};
    return {QAccessibleActionInterface::pressAction()};
}

void CWndItemAccessible::doAction(const QString& name) {
    // Going through actionNames keeps the validity and enabled checks, so an unknown name or a
    // disabled window selects nothing.
    if (actionNames().contains(name)) Wnd()->SelectAccessibleItem(m_index);
}

// ---- Drawn texts ------------------------------------------------------------------------

bool CWndDrawnTextAccessible::isValid() const {
    // With no window, ShownDrawnTexts returns an empty list, so any index is invalid.
    return m_index < ShownDrawnTexts(Wnd()).size();
}

QString CWndDrawnTextAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name) return {};
    // Text and rect each read a fresh list, so they follow whatever the window draws at the moment
    // of the call.
    const DrawnTexts shown = ShownDrawnTexts(Wnd());
    return m_index < shown.size() ? shown[m_index].text : QString();
}

QRect CWndDrawnTextAccessible::rect() const {
    const DrawnTexts shown = ShownDrawnTexts(Wnd());
    return m_index < shown.size() ? OnScreen(shown[m_index].box) : QRect();
}

QAccessible::State CWndDrawnTextAccessible::state() const {
    QAccessible::State state;
    const CWnd* wnd = Wnd();
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.readOnly = true;
    // Drawn texts only follow the window's visibility; they are never disabled, focusable or
    // selectable.
    state.invisible = !wnd->IsWindowVisible();
    return state;
}
