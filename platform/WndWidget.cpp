#include "platform/WndWidget.h"

#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/NativeWindow.h"
#include "platform/StartupTrace.h"
#include "platform/Wnd.h"
#include "platform/WndAccessible.h"
#include "platform/WndClass.h"

namespace {

// Building the first window frees many large temporary pictures, and the allocator would
// keep their pages for pictures that may never come: they go back to the system, once per
// process. Later windows (a drop list each time it opens) free little, and trimming walks
// the whole heap.
void ReturnFreedMemoryOnce() {
#ifdef __GLIBC__
    static bool returned = false;
    if (returned) return;
    returned = true;
    malloc_trim(0);
#endif
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

LPARAM PointParam(const QPointF& p) {
    const QPoint q = p.toPoint();
    return MAKELPARAM(q.x(), q.y());
}

}  // namespace

CWndWidget::CWndWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_wnd(wnd), m_ratio(devicePixelRatioF()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Whether the desktop's input method (dead keys, compositions) serves the window is
    // asked anew for each focus window: see inputMethodQuery.
    setAttribute(Qt::WA_InputMethodEnabled);
    InstallWndAccessibleFactory();
}

CWndWidget::~CWndWidget() = default;

QEvent::Type CWndWidget::PostedMessageType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool CWndWidget::event(QEvent* event) {
    if (event->type() == PostedMessageType()) {
        auto* posted = static_cast<CPostedMessageEvent*>(event);
        if (m_wnd) m_wnd->SendMessage(posted->m_msg, posted->m_wParam, posted->m_lParam);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Tab and the dialog keys must reach the window, not Qt's focus chain.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // The window system may show a window it restores before it tells that the window is
    // no longer minimised: what was painted as a minimised window is painted anew.
    if (event->type() == QEvent::WindowStateChange && isWindow()) update();
    if (event->type() == QEvent::ScreenChangeInternal && isWindow()) NoteDevicePixelRatio();
    // Qt passes these on to the children too; the top-level window is the one activated.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        m_wnd && isWindow())
        m_wnd->ActivationChanged(event->type() == QEvent::WindowActivate);
    return QWidget::event(event);
}

void CWndWidget::paintEvent(QPaintEvent* event) {
    if (!m_wnd) return;
    const StartupTrace::Scope trace(StartupTrace::Phase::Painting);
    if (m_wnd->GetExStyle() & WS_EX_LAYERED) {
        QPainter painter(this);
        if (isWindow()) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rect(), Qt::transparent);
        }
        // A layer blends over what its owner's surface shows beneath it.
        painter.drawImage(0, 0, m_wnd->LayeredPicture());
        return;
    }
    if (isWindow() && testAttribute(Qt::WA_TranslucentBackground)) {
        // A window is opaque within its shape, whatever its surface: before it paints, it
        // holds black there, as any window does.
        QPainter painter(this);
        painter.setClipRegion(event->region());
        m_wnd->ClipToShape(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::black);
    }
    m_wnd->m_paintRect = CRect::FromQRect(event->rect());
    m_inPaint = true;
    m_wnd->SendMessage(WM_PAINT);
    m_inPaint = false;
    if (isWindow() && !m_wnd->m_framePainted) {
        m_wnd->m_framePainted = true;
        // The frame is complete once the whole window, children included, is drawn and
        // shown: after this event.
        QTimer::singleShot(0, this, [this] {
            // The frame goes to the window system before the work that waits for it.
            FlushWindowSystemRequests();
            StartupTrace::FirstFramePainted();
            if (m_wnd) m_wnd->RunAfterFirstFrame();
            ReturnFreedMemoryOnce();
        });
    }
}

// While a window holds the capture, the mouse messages of every window of the program go
// to it, at the pointer's place in its client area. Where the window system grabs the
// pointer for it (X11) they reach its widget anyway; Wayland grabs only for pop-ups.
CWnd* CWndWidget::MouseReceiver(const QMouseEvent* event, LPARAM* point) const {
    CWnd* capture = CWnd::GetCapture();
    if (capture != m_wnd && CWnd::IsWindow(capture)) {
        *point = PointParam(capture->Widget()->mapFromGlobal(event->globalPosition()));
        return capture;
    }
    *point = PointParam(event->position());
    return m_wnd;
}

void CWndWidget::SendButtonMessage(QMouseEvent* event, UINT leftMsg, UINT rightMsg) {
    if (!m_wnd) return;
    const UINT msg = event->button() == Qt::LeftButton    ? leftMsg
                     : event->button() == Qt::RightButton ? rightMsg
                                                          : 0;
    LPARAM point = 0;
    if (msg)
        MouseReceiver(event, &point)
            ->SendMessage(msg, MouseKeyFlags(event->buttons(), event->modifiers()), point);
}

void CWndWidget::mousePressEvent(QMouseEvent* event) {
    SendButtonMessage(event, WM_LBUTTONDOWN, WM_RBUTTONDOWN);
}

void CWndWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (m_manualMove && event->button() == Qt::LeftButton) {
        m_manualMove = false;
        releaseMouse();
        return;
    }
    SendButtonMessage(event, WM_LBUTTONUP, WM_RBUTTONUP);
}

void CWndWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_wnd) return;
    UINT classStyle = 0;
    GetClassInfo(m_wnd->GetClassName(), &classStyle);
    if (event->button() != Qt::LeftButton) return mousePressEvent(event);
    // Windows whose class does not ask for double clicks see a second press.
    const UINT msg = (classStyle & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    LPARAM point = 0;
    CWnd* receiver = MouseReceiver(event, &point);
    if (receiver != m_wnd) return mousePressEvent(event);  // its class is not this one's
    m_wnd->SendMessage(msg, MouseKeyFlags(event->buttons(), event->modifiers()), point);
}

void CWndWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_manualMove) {
        move(event->globalPosition().toPoint() - m_moveOffset);
        return;
    }
    if (!m_wnd) return;
    LPARAM point = 0;
    MouseReceiver(event, &point)
        ->SendMessage(WM_MOUSEMOVE, MouseKeyFlags(event->buttons(), event->modifiers()), point);
}

void CWndWidget::wheelEvent(QWheelEvent* event) {
    // Both count a standard notch as 120; a fast turn may add up beyond 16 bits.
    const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
    if (!m_wnd || delta == 0) return;
    const WPARAM wParam =
        MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(event->buttons(), event->modifiers())),
                   static_cast<WORD>(static_cast<std::int16_t>(delta)));
    CWnd::RouteWheel(m_wnd, wParam, PointParam(event->globalPosition()));
}

void CWndWidget::leaveEvent(QEvent*) {
    if (!m_wnd || !m_wnd->m_trackingLeave) return;
    m_wnd->m_trackingLeave = false;
    m_wnd->SendMessage(WM_MOUSELEAVE);
}

namespace {
// Keys without a code of their own that give characters travel as VK_PACKET.
UINT KeyCode(const QKeyEvent* event) {
    const UINT vk = VirtualKeyFromQt(event->key());
    return vk != 0 || event->text().isEmpty() ? vk : VK_PACKET;
}
}  // namespace

void CWndWidget::keyPressEvent(QKeyEvent* event) {
    const UINT vk = KeyCode(event);
    if (!m_wnd || vk == 0) return;
    const LPARAM lParam = 1 | (event->isAutoRepeat() ? (LPARAM(1) << 30) : 0);
    CWnd::RouteKey(m_wnd, WM_KEYDOWN, vk, lParam, event->text(), event->modifiers());
}

void CWndWidget::keyReleaseEvent(QKeyEvent* event) {
    const UINT vk = KeyCode(event);
    if (!m_wnd || vk == 0 || event->isAutoRepeat()) return;
    CWnd::RouteKey(m_wnd, WM_KEYUP, vk, 1 | (LPARAM(3) << 30), {}, event->modifiers());
}

// The input method serves windows that take characters (DLGC_WANTCHARS), such as text
// fields; other windows get their keys unchanged, Space and the arrows included.
QVariant CWndWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query != Qt::ImEnabled) return QWidget::inputMethodQuery(query);
    return CWnd::IsWindow(m_wnd) && (m_wnd->SendMessage(WM_GETDLGCODE) & DLGC_WANTCHARS) != 0;
}

// What an input method commits (a composed character, a word of an Asian input method)
// arrives as a key without a code of its own that gives those characters.
void CWndWidget::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    if (m_wnd && !event->commitString().isEmpty())
        CWnd::RouteKey(m_wnd, WM_KEYDOWN, VK_PACKET, 1, event->commitString(), Qt::NoModifier);
}

void CWndWidget::moveEvent(QMoveEvent*) {
    if (m_wnd) m_wnd->ReportMoveAndSize();
}

void CWndWidget::resizeEvent(QResizeEvent*) {
    if (m_wnd) m_wnd->ReportMoveAndSize();
}

void CWndWidget::closeEvent(QCloseEvent* event) {
    // The window system's close button asks; the window decides.
    event->ignore();
    if (m_wnd) m_wnd->PostMessage(WM_CLOSE);
}

void CWndWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_wnd || !isWindow()) return;
    // The native window exists now and is about to be shown.
    m_wnd->PrepareNativeWindow();
    m_wnd->RaiseOwnedWindows();
    // It may be shown on another screen than the one it was made for.
    NoteDevicePixelRatio();
}

void CWndWidget::NoteDevicePixelRatio() {
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, m_ratio)) return;
    m_ratio = ratio;
    // Posted: the window may build itself anew, which is no work for the middle of a show
    // or of a screen change.
    if (m_wnd)
        m_wnd->PostMessage(WM_DPICHANGED, MAKEWPARAM(qRound(kDefaultDpi * ratio),
                                                     qRound(kDefaultDpi * ratio)),
                           0);
}

void CWndWidget::RecreateNativeWindow() {
    const bool visible = isVisible();
    const QRect place = geometry();
    destroy();
    create();
    setGeometry(place);
    if (visible) show();
}

void CWndWidget::BeginManualMove() {
    m_manualMove = true;
    m_moveOffset = QCursor::pos() - pos();
    grabMouse();
}

UINT VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);  // same codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return VK_OEM_PERIOD;
        default:
            return 0;
    }
}
