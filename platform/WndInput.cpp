// CWnd: input. The mouse capture, leave tracking, timers, and the way keys and wheel
// turns from the window system reach a window: key messages pass through
// PreTranslateMessage from the focus window up before they are dispatched, and the wheel
// goes to the focus window first.
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "platform/NativeWindow.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

CWnd* CWnd::s_capture = nullptr;

namespace {
// The modifiers that came with the key being routed now.
Qt::KeyboardModifiers g_keyModifiers;
bool g_routingKey = false;
}  // namespace

// ---- Capture ----------------------------------------------------------------------------

namespace {
// Wayland lets no program take the whole pointer: the capture holder gets what reaches
// the program's own windows (CWndWidget sends it there).
void GrabPointer(QWidget* widget) {
    if (!IsWaylandSession()) widget->grabMouse();
}
void ReleasePointer(QWidget* widget) {
    if (!IsWaylandSession()) widget->releaseMouse();
}
}  // namespace

CWnd* CWnd::SetCapture() {
    CWnd* previous = s_capture;
    if (previous == this || !m_widget) return previous;
    s_capture = this;
    if (m_widget->isVisible()) GrabPointer(m_widget);
    if (previous) previous->SendMessage(WM_CAPTURECHANGED, 0, ToLParam(this));
    return previous;
}

bool CWnd::ReleaseCapture() {
    CWnd* previous = s_capture;
    if (!previous) return true;
    s_capture = nullptr;
    if (previous->m_widget) ReleasePointer(previous->m_widget);
    previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return true;
}

CWnd* CWnd::GetCapture() {
    return s_capture;
}

// ---- Mouse tracking and timers ----------------------------------------------------------

bool CWnd::TrackMouseEvent(DWORD flags) {
    if (!m_widget || !(flags & TME_LEAVE)) return false;
    m_trackingLeave = true;
    return true;
}

UINT CWnd::SetTimer(UINT id, UINT elapseMs) {
    if (!m_widget) return 0;
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, m_widget.data(),
                         [this, id] { SendMessage(WM_TIMER, id, 0); });
    }
    // As long as an int allows: a longer interval is the longest there is.
    timer->start(static_cast<int>(std::clamp<UINT>(elapseMs, 10, INT_MAX)));
    return id;
}

bool CWnd::KillTimer(UINT id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    it->second->stop();
    it->second.release()->deleteLater();  // may be inside its own timeout
    m_timers.erase(it);
    return true;
}

void CWnd::StartManualMove() {
    if (!m_widget) return;
    CWnd* top = GetTopLevelParent();
    auto* widget = static_cast<CWndWidget*>(top->m_widget.data());
    if (!widget || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    QWindow* window = widget->windowHandle();
    if (window && window->startSystemMove()) return;
    widget->BeginManualMove();
}

// ---- Keys -------------------------------------------------------------------------------

short GetKeyState(int vk) {
    const Qt::KeyboardModifiers modifiers =
        g_routingKey ? g_keyModifiers : QGuiApplication::keyboardModifiers();
    const bool down = (vk == int(VK_SHIFT) && (modifiers & Qt::ShiftModifier)) ||
                      (vk == int(VK_CONTROL) && (modifiers & Qt::ControlModifier)) ||
                      (vk == int(VK_MENU) && (modifiers & Qt::AltModifier));
    return down ? static_cast<short>(0x8000) : 0;
}

// Answers true when some window took the message, or when the window it was for went
// away meanwhile: either way there is nothing left to dispatch.
bool CWnd::PreTranslateFromFocus(MSG* msg) {
    for (CWnd* wnd = msg->hwnd; wnd;) {
        if (!IsWindow(wnd) || wnd->PreTranslateMessage(msg)) return true;
        if (!IsWindow(wnd)) return true;
        wnd = wnd->m_parent;
    }
    return !IsWindow(msg->hwnd);
}

// The window system delivered a key to `receiver`'s widget. Keys belong to the focus
// window, or with no focus to the top-level window that got them. A key down that no
// window pre-translates is dispatched, then each character it gives follows as WM_CHAR.
void CWnd::RouteKey(CWnd* receiver, UINT msg, WPARAM vk, LPARAM lParam, const QString& text,
                    Qt::KeyboardModifiers modifiers) {
    CWnd* target = IsWindow(s_focus) ? s_focus : receiver->GetTopLevelParent();
    const bool outerRouting = g_routingKey;
    const Qt::KeyboardModifiers outerModifiers = g_keyModifiers;
    g_routingKey = true;
    g_keyModifiers = modifiers;

    MSG key{target, msg, vk, lParam, msg == WM_KEYDOWN ? text : QString()};
    if (!PreTranslateFromFocus(&key)) {
        target->SendMessage(msg, vk, lParam);
        if (msg == WM_KEYDOWN) {
            for (const QChar c : text) {
                if (c.isNull() || !IsWindow(target)) continue;
                MSG ch{target, WM_CHAR, c.unicode(), lParam, {}};
                if (!PreTranslateFromFocus(&ch)) target->SendMessage(WM_CHAR, c.unicode(), lParam);
            }
        }
    }
    g_routingKey = outerRouting;
    g_keyModifiers = outerModifiers;
}

// ---- Wheel ------------------------------------------------------------------------------

void CWnd::RouteWheel(CWnd* receiver, WPARAM wParam, LPARAM lParam) {
    CWnd* target = IsWindow(s_focus) ? s_focus : receiver;
    target->SendMessage(WM_MOUSEWHEEL, wParam, lParam);
}
