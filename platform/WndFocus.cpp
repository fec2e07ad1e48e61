// CWnd: keyboard focus and activation. One window of the program has the focus at a time;
// it loses it (WM_KILLFOCUS) when its top-level window loses activation and gets it back
// (WM_SETFOCUS) when that window is activated again. Dialog navigation walks the tab
// stops in creation order.
#include <QApplication>
#include <QWindow>
#include <algorithm>

#include "platform/Wnd.h"
#include "platform/WndWidget.h"

CWnd* CWnd::s_focus = nullptr;
bool CWnd::s_focusFromKeyboard = false;
CWnd* CWnd::s_active = nullptr;
std::vector<CWnd*> CWnd::s_topLevels;
std::vector<CWnd*> CWnd::s_activated;

namespace {

CWnd* WndOf(QWidget* widget) {
    auto* wndWidget = qobject_cast<CWndWidget*>(widget);
    return wndWidget ? wndWidget->Wnd() : nullptr;
}

// The window hosting a Qt widget of its own (a web view, say): the nearest window around
// a widget that is not a window's. Null for the windows' own widgets.
CWnd* HostOf(QWidget* widget) {
    if (!widget || qobject_cast<CWndWidget*>(widget)) return nullptr;
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (CWnd* host = WndOf(up)) return host;
    return nullptr;
}

}  // namespace

// ---- Focus ------------------------------------------------------------------------------

CWnd* CWnd::SetFocus() {
    return TakeFocus(false);
}

CWnd* CWnd::SetFocusFromKeyboard() {
    return TakeFocus(true);
}

bool CWnd::IsFocusFromKeyboard() {
    return s_focus && s_focusFromKeyboard;
}

CWnd* CWnd::TakeFocus(bool fromKeyboard) {
    CWnd* previous = s_focus;
    if (!m_widget) return previous;
    CWnd* top = GetTopLevelParent();
    if (previous == this) {
        if (s_focusFromKeyboard == fromKeyboard) return previous;
        s_focusFromKeyboard = fromKeyboard;
        top->m_lastFocusFromKeyboard = fromKeyboard;
        SendMessage(WM_UPDATEUISTATE,
                    MAKEWPARAM(fromKeyboard ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS));
        return previous;
    }
    s_focus = this;
    s_focusFromKeyboard = fromKeyboard;
    top->m_lastFocus = this;
    top->m_lastFocusFromKeyboard = fromKeyboard;
    if (previous) previous->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(this));
    if (s_focus != this || !m_widget) return previous;  // the loser moved the focus elsewhere
    // A widget this window hosts keeps the keys it has: they are this window's.
    if (HostOf(QApplication::focusWidget()) != this) m_widget->setFocus(Qt::OtherFocusReason);
    // Typing goes to the focus window: its top-level window becomes the active one, unless
    // another application is active (the program does not steal the keyboard from it).
    QWidget* window = m_widget->window();
    if (QApplication::activeWindow() && QApplication::activeWindow() != window &&
        window->isVisible())
        window->activateWindow();
    SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous));
    return previous;
}

void CWnd::ClearFocus() {
    CWnd* previous = s_focus;
    s_focus = nullptr;
    if (!previous) return;
    previous->GetTopLevelParent()->m_lastFocus = nullptr;
    QWidget* keys = QApplication::focusWidget();
    if (keys && (HostOf(keys) == previous || keys == previous->m_widget)) keys->clearFocus();
    previous->SendMessage(WM_KILLFOCUS, 0);
}

CWnd* CWnd::GetFocus() {
    return s_focus;
}

void CWnd::ForgetAsFocus() {
    if (s_focus == this) s_focus = nullptr;
    CWnd* top = GetTopLevelParent();
    if (top->m_lastFocus == this) top->m_lastFocus = nullptr;
}

// A focus window that is hidden or disabled, itself or through a parent, passes the focus
// to the next tab stop; with none left, no window keeps it.
void CWnd::MoveFocusOffIfInside() {
    CWnd* focus = s_focus;
    if (!focus || (focus != this && !IsChild(focus))) return;
    CWnd* top = focus->GetTopLevelParent();
    CWnd* next = top == this ? nullptr : top->GetNextDlgTabItem(focus);
    if (next && next != focus)
        next->TakeFocus(s_focusFromKeyboard);
    else
        ClearFocus();
}

void CWnd::RestoreFocus() {
    CWnd* last = m_lastFocus;
    if (!last || (s_focus && (s_focus == this || IsChild(s_focus)))) return;
    if (last->IsWindowVisible() && last->IsWindowEnabled())
        last->TakeFocus(m_lastFocusFromKeyboard);
}

// ---- Dialog navigation ------------------------------------------------------------------

CWnd* CWnd::GetNextDlgTabItem(const CWnd* control, bool previous) const {
    // Every descendant, each window before its children, in creation order.
    std::vector<CWnd*> order;
    const auto collect = [&order](const auto& self, const CWnd* wnd) -> void {
        for (CWnd* child : wnd->m_children) {
            order.push_back(child);
            self(self, child);
        }
    };
    collect(collect, this);
    const auto isTabStop = [this](const CWnd* wnd) {
        if (!(wnd->m_style & WS_TABSTOP)) return false;
        for (const CWnd* up = wnd; up != this; up = up->m_parent)
            if (!up->m_widget || !(up->m_style & WS_VISIBLE) || (up->m_style & WS_DISABLED))
                return false;
        return true;
    };
    const int count = static_cast<int>(order.size());
    const auto at = std::find(order.begin(), order.end(), control);
    // Not among the descendants: start before the first (after the last going back).
    const int start =
        at != order.end() ? static_cast<int>(at - order.begin()) : (previous ? count : -1);
    const int step = previous ? -1 : 1;
    for (int i = 1; i <= count; ++i) {
        const int index = ((start + step * i) % count + count) % count;
        if (isTabStop(order[static_cast<size_t>(index)])) return order[static_cast<size_t>(index)];
    }
    return nullptr;
}

// ---- Activation -------------------------------------------------------------------------

CWnd* CWnd::SetActiveWindow() {
    CWnd* previous = GetActiveWindow();
    if (m_widget) m_widget->window()->activateWindow();
    return previous;
}

CWnd* CWnd::GetActiveWindow() {
    return WndOf(QApplication::activeWindow());
}

// The window system activated or deactivated this top-level window.
void CWnd::ActivationChanged(bool active) {
    if (active) {
        CWnd* other = s_active != this ? s_active : nullptr;
        s_active = this;
        s_activated.erase(std::remove(s_activated.begin(), s_activated.end(), this),
                          s_activated.end());
        s_activated.push_back(this);
        RaiseOwnedWindows();
        RaiseTopmostWindows();
        SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic() ? 1 : 0), ToLParam(other));
        return;
    }
    if (s_active == this) s_active = nullptr;
    // A window whose top-level window is no longer active cannot hold the mouse.
    if (s_capture && s_capture->GetTopLevelParent() == this) ReleaseCapture();
    if (s_focus && s_focus->GetTopLevelParent() == this) {
        CWnd* focus = s_focus;
        s_focus = nullptr;  // remembered in m_lastFocus for the return
        focus->SendMessage(WM_KILLFOCUS, 0);
    }
    CWnd* other = GetActiveWindow();
    if (m_widget)
        SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic() ? 1 : 0),
                    ToLParam(other != this ? other : nullptr));
}

// The whole program gained or lost activation: another application, or the window
// manager, has the keyboard and the pointer now.
void CWnd::ApplicationActivationChanged(bool active) {
    if (!active) ReleaseCapture();
    for (CWnd* top : std::vector<CWnd*>(s_topLevels))
        if (IsWindow(top)) top->SendMessage(WM_ACTIVATEAPP, active ? 1 : 0);
}

void CWnd::WatchApplication() {
    static QMetaObject::Connection activation;
    static QMetaObject::Connection focus;
    if (activation || !qApp) return;
    activation = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                                  [](Qt::ApplicationState state) {
                                      ApplicationActivationChanged(state == Qt::ApplicationActive);
                                  });
    // A widget a window hosts took the keys (a click into a web page): the window that
    // hosts it becomes the focus window.
    focus = QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        CWnd* host = HostOf(now);
        if (host && s_focus != host) host->SetFocus();
    });
}

void CWnd::RaiseTopmostWindows() {
    for (CWnd* top : s_topLevels)
        if ((top->m_exStyle & WS_EX_TOPMOST) && top->m_widget && top->m_widget->isVisible())
            top->m_widget->raise();
}

// The active window is going away: the window active before it takes over, as the
// window manager would do for a managed window.
void CWnd::ActivateAnotherInstead() {
    for (auto it = s_activated.rbegin(); it != s_activated.rend(); ++it) {
        CWnd* wnd = *it;
        if (wnd != this && wnd->m_widget && wnd->m_widget->isVisible() && wnd->IsWindowEnabled()) {
            // Asked even when it still counts as active: the activation of the window going
            // away may be on its way yet, and would otherwise leave no window active.
            if (QWindow* handle = wnd->m_widget->windowHandle())
                handle->requestActivate();
            else
                wnd->SetActiveWindow();
            // A window that is active already gets no activation: its focus comes back now.
            if (wnd->m_widget->isActiveWindow()) wnd->RestoreFocus();
            return;
        }
    }
}
