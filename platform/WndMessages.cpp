// CWnd: message dispatch. SendMessage runs the window procedure at once, PostMessage
// queues; WindowProc turns message ids into virtual handlers and DefWindowProc is the
// default processing that handlers fall back on.
#include <QCoreApplication>

#include "platform/Dc.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

// ---- Messages ---------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A window whose widget is gone answers 0 and runs no handler.
    if (!m_widget) return 0;
    // The handler may delete this very object (a parent that rebuilds its controls while
    // one of them tells it something): nothing of it is touched after that.
    const CWndWatch self(this);
    // The stack holds the message being handled so that Default() can hand it to DefWindowProc.
    // Nested sends push onto it, so Default inside an inner handler sees the inner message.
    m_messageStack.push_back({msg, wParam, lParam});
    const LRESULT result = WindowProc(msg, wParam, lParam);
    // If the handler destroyed the window, the stack is gone with it and is not popped.
    if (self.Alive()) m_messageStack.pop_back();
    return result;
}

bool CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_widget) return false;
    // The event runs later from the widget's event loop, and Qt owns it once it is posted. A
    // window without a widget reports false.
    QCoreApplication::postEvent(m_widget, new CPostedMessageEvent(msg, wParam, lParam));
    return true;
}

LRESULT CWnd::Default() {
    // Called outside any handler, Default answers 0.
    if (m_messageStack.empty()) return 0;
    // A copy is taken because DefWindowProc may send further messages that push onto and pop from
    // the stack.
    const Message m = m_messageStack.back();
    return DefWindowProc(m.msg, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Each case unpacks the Win32-style parameters for its handler; handlers returning void give
    // 0. For WM_MOUSEWHEEL with wParam 0xFF880000, the low word 0 is the key state and the high
    // word read as short is -120.
    switch (msg) {
        case WM_CREATE:
            return OnCreate();
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam)) ? 1 : 0;
        case WM_PRINT:
            return OnPrint(reinterpret_cast<CDC*>(wParam), static_cast<UINT>(lParam));
        case WM_MOVE:
            OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_SETFOCUS:
            OnSetFocus(reinterpret_cast<CWnd*>(wParam));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(reinterpret_cast<CWnd*>(wParam));
            return 0;
        case WM_ENABLE:
            OnEnable(wParam != 0);
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<UINT>(wParam));
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_MOUSEWHEEL:
            return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam))
                       ? 1
                       : 0;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(FromLParam(lParam));
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_KEYUP:
            OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_GETDLGCODE:
            return OnGetDlgCode();
        case WM_SETTEXT:
            // lParam points to a QString; a zero lParam gives an empty text.
            return OnSetText(lParam ? *reinterpret_cast<const QString*>(lParam) : QString());
        case WM_HSCROLL:
            OnHScroll(LOWORD(wParam), HIWORD(wParam), FromLParam(lParam));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam), FromLParam(lParam));
            return 0;
        case WM_THEMECHANGED:
            return OnThemeChanged();
        case WM_DPICHANGED:
            OnDpiChanged(LOWORD(wParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam), FromLParam(lParam), HIWORD(wParam) != 0);
            return 0;
        case WM_ACTIVATEAPP:
            OnActivateApp(wParam != 0);
            return 0;
        case WM_COMMAND:
            // A command or notification that no handler took falls through to DefWindowProc, which
            // answers 0 for both.
            if (OnCommand(wParam, lParam)) return 0;
            break;
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (OnNotify(wParam, lParam, &result)) return result;
            break;
        }
        default:
            break;
    }
    return DefWindowProc(msg, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT:
            // The text is always stored, but only a top-level widget shows it as its title; the
            // answer is always 1.
            m_text = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
            if (m_widget && m_widget->isWindow()) m_widget->setWindowTitle(m_text);
            return 1;
        case WM_PAINT: {
            CPaintDC dc(this);  // begins and ends painting, which erases
            return 0;
        }
        case WM_CLOSE:
            // Default close processing destroys the window, so an OnClose override that does not
            // call the base keeps it open.
            DestroyWindow();
            return 0;
        case WM_SETICON:
            if (m_widget && lParam)
                m_widget->setWindowIcon(*reinterpret_cast<const QIcon*>(lParam));
            return 0;
        case WM_NCLBUTTONDOWN:
            // Only a press on the caption starts a move; other hit codes do nothing.
            if (wParam == HTCAPTION) StartManualMove();
            return 0;
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go to the parent, as on the original platform.
            return m_parent ? m_parent->SendMessage(msg, wParam, lParam) : 0;
        case WM_ACTIVATE:
            // Focus is restored only on activation when the high word, which OnActivate receives
            // as its last flag, is zero.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) RestoreFocus();
            return 0;
        default:
            return 0;
    }
}

// ---- Handlers: default processing -------------------------------------------------------

int CWnd::OnCreate() {
    // Every default handler reruns DefWindowProc on the message at the top of the stack. An
    // override that skips the base call skips that processing; for WM_PAINT that means no CPaintDC
    // begins and ends painting.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
bool CWnd::OnEraseBkgnd(CDC*) {
    // DefWindowProc answers 0 for WM_ERASEBKGND, so the default is false.
    return Default() != 0;
}
LRESULT CWnd::OnPrint(CDC*, UINT) {
    return Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnEnable(bool) {
    Default();
}
void CWnd::OnTimer(UINT) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
bool CWnd::OnMouseWheel(UINT, short, CPoint) {
    return Default() != 0;
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    // With no default processing, the dialog code is 0.
    return static_cast<UINT>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {
    Default();
}
LRESULT CWnd::OnSetText(const QString&) {
    return Default();
}
LRESULT CWnd::OnThemeChanged() {
    return Default();
}
void CWnd::OnDpiChanged(UINT) {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, bool) {
    Default();
}
void CWnd::OnActivateApp(bool) {
    Default();
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low word is the id and the high word the code: wParam 0x00010064 gives id 100 and code
    // 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

bool CWnd::OnCmdMsg(UINT, int) {
    // Returning false sends WM_COMMAND on to DefWindowProc.
    return false;
}

bool CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    // Returning false leaves the result untouched and the message goes to DefWindowProc.
    return false;
}

bool CWnd::PreTranslateMessage(MSG*) {
    // By default no window takes a message, so PreTranslateFromFocus keeps climbing to the parent.
    return false;
}
