#include "platform/WndItemAccessible.h"

#include "platform/Wnd.h"
#include "platform/WndWidget.h"

CWndItemAccessible::CWndItemAccessible(CWndWidget* widget, int index)
    : m_widget(widget), m_index(index) {}

CWnd* CWndItemAccessible::Wnd() const {
    return m_widget ? m_widget->Wnd() : nullptr;
}

bool CWndItemAccessible::isValid() const {
    const CWnd* wnd = Wnd();
    return wnd && m_index < wnd->AccessibleItemCount();
}

QWindow* CWndItemAccessible::window() const {
    return m_widget ? m_widget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CWndItemAccessible::parent() const {
    return m_widget ? QAccessible::queryAccessibleInterface(m_widget.data()) : nullptr;
}

QString CWndItemAccessible::text(QAccessible::Text t) const {
    const CWnd* wnd = Wnd();
    if (t != QAccessible::Name || !isValid()) return {};
    return wnd->AccessibleItemText(m_index);
}

QRect CWndItemAccessible::rect() const {
    const CWnd* wnd = Wnd();
    if (!isValid()) return {};
    const QRect local = wnd->AccessibleItemRect(m_index);
    if (local.isEmpty()) return {};
    return QRect(m_widget->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State CWndItemAccessible::state() const {
    QAccessible::State state;
    const CWnd* wnd = Wnd();
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = wnd->IsAccessibleItemSelected(m_index);
    state.disabled = !wnd->IsWindowEnabled();
    state.invisible = !wnd->IsWindowVisible() || wnd->AccessibleItemRect(m_index).isEmpty();
    // The keyboard works on the selected item while its window has the focus.
    state.focusable = (wnd->GetStyle() & WS_TABSTOP) != 0;
    state.focused = state.selected && CWnd::GetFocus() == wnd;
    return state;
}

void* CWndItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList CWndItemAccessible::actionNames() const {
    const CWnd* wnd = Wnd();
    if (!isValid() || !wnd->IsWindowEnabled()) return {};
    return {QAccessibleActionInterface::pressAction()};
}

void CWndItemAccessible::doAction(const QString& name) {
    if (actionNames().contains(name)) Wnd()->SelectAccessibleItem(m_index);
}
