#include "platform/WndWidget.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "platform/WndClass.h"

namespace {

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
    : QWidget(parent, flags), m_wnd(wnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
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
    if (event->type() == QEvent::WindowActivate && m_wnd) m_wnd->RaiseOwnedWindows();
    return QWidget::event(event);
}

void CWndWidget::paintEvent(QPaintEvent* event) {
    if (!m_wnd) return;
    if ((m_wnd->GetExStyle() & WS_EX_LAYERED) && isWindow()) {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.drawImage(0, 0, m_wnd->LayeredPicture());
        return;
    }
    m_wnd->m_paintRect = CRect::FromQRect(event->rect());
    m_inPaint = true;
    m_wnd->SendMessage(WM_PAINT);
    m_inPaint = false;
}

void CWndWidget::SendButtonMessage(QMouseEvent* event, UINT leftMsg, UINT rightMsg) {
    if (!m_wnd) return;
    const UINT msg = event->button() == Qt::LeftButton    ? leftMsg
                     : event->button() == Qt::RightButton ? rightMsg
                                                          : 0;
    if (msg)
        m_wnd->SendMessage(msg, MouseKeyFlags(event->buttons(), event->modifiers()),
                           PointParam(event->position()));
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
    m_wnd->SendMessage(msg, MouseKeyFlags(event->buttons(), event->modifiers()),
                       PointParam(event->position()));
}

void CWndWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_manualMove) {
        move(event->globalPosition().toPoint() - m_moveOffset);
        return;
    }
    if (!m_wnd) return;
    m_wnd->SendMessage(WM_MOUSEMOVE, MouseKeyFlags(event->buttons(), event->modifiers()),
                       PointParam(event->position()));
}

void CWndWidget::wheelEvent(QWheelEvent* event) {
    if (!m_wnd) return;
    const int delta = event->angleDelta().y();
    const WPARAM wParam =
        MAKEWPARAM(static_cast<WORD>(MouseKeyFlags(event->buttons(), event->modifiers())),
                   static_cast<WORD>(static_cast<std::int16_t>(delta)));
    m_wnd->SendMessage(WM_MOUSEWHEEL, wParam, PointParam(event->globalPosition()));
}

void CWndWidget::leaveEvent(QEvent*) {
    if (!m_wnd || !m_wnd->m_trackingLeave) return;
    m_wnd->m_trackingLeave = false;
    m_wnd->SendMessage(WM_MOUSELEAVE);
}

void CWndWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_wnd || HandleDialogKey(event)) return;
    CWnd* wnd = m_wnd;
    const LPARAM lParam = 1 | (event->isAutoRepeat() ? (LPARAM(1) << 30) : 0);
    if (const UINT vk = VirtualKeyFromQt(event->key())) wnd->SendMessage(WM_KEYDOWN, vk, lParam);
    for (const QChar c : event->text())
        if (!c.isNull() && wnd->GetSafeHwnd()) wnd->SendMessage(WM_CHAR, c.unicode(), lParam);
}

void CWndWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!m_wnd || event->isAutoRepeat()) return;
    if (const UINT vk = VirtualKeyFromQt(event->key()))
        m_wnd->SendMessage(WM_KEYUP, vk, 1 | (LPARAM(3) << 30));
}

// Escape, Enter and Tab work as in every dialog unless the focused window wants them.
bool CWndWidget::HandleDialogKey(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const auto wants = static_cast<UINT>(m_wnd->SendMessage(WM_GETDLGCODE));
    if (wants & DLGC_WANTALLKEYS) return false;
    auto* dialog = dynamic_cast<CDialog*>(m_wnd->GetTopLevelParent());
    if (!dialog) return false;
    dialog->PostMessage(WM_COMMAND, key == Qt::Key_Escape ? IDCANCEL : IDOK, 0);
    return true;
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
    if (m_wnd && isWindow()) m_wnd->RaiseOwnedWindows();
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
        default:
            return 0;
    }
}
