#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/Dc.h"
#include "platform/WinApp.h"
#include "platform/WndWidget.h"

namespace {

CWnd* g_capture = nullptr;
CWnd* g_focus = nullptr;

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
    DestroyTree();
}

QWidget* CWnd::Widget() const {
    return m_widget.data();
}

// ---- Creation and destruction -----------------------------------------------------------

bool CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                    const CRect& rect, CWnd* parentOrOwner, UINT id) {
    if (m_widget) return false;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !(parentOrOwner && parentOrOwner->m_widget)) return false;

    m_className = className;
    m_text = windowName;
    m_style = style & ~WS_VISIBLE;
    m_exStyle = exStyle;
    m_id = id;
    m_parent = child ? parentOrOwner : nullptr;
    m_owner = child ? nullptr : (parentOrOwner ? parentOrOwner->GetSafeHwnd() : nullptr);

    // An owned top-level window is a Qt window with the owner's widget as parent: it
    // stays with its owner and above it.
    QWidget* qtParent =
        child ? parentOrOwner->m_widget.data() : (m_owner ? m_owner->m_widget.data() : nullptr);
    const bool layered = !child && (exStyle & WS_EX_LAYERED);
    auto* widget = new CWndWidget(this, qtParent, child ? Qt::WindowFlags() : TopLevelFlags());
    if (layered) {
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    if (exStyle & WS_EX_TRANSPARENT) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!child) widget->setWindowTitle(windowName);
    widget->setGeometry(rect.ToQRect());
    widget->hide();  // shown only through WS_VISIBLE or ShowWindow
    m_widget = widget;
    m_reportedPos = child ? widget->pos() : widget->geometry().topLeft();
    m_reportedSize = widget->size();

    if (m_parent) m_parent->m_children.push_back(this);
    if (m_owner) m_owner->m_owned.push_back(this);

    if (SendMessage(WM_CREATE) == -1) {
        DestroyTree();
        return false;
    }
    if (m_widget && (style & WS_DISABLED)) {
        m_style |= WS_DISABLED;
        m_widget->setEnabled(false);
    }
    if (m_widget && (style & WS_VISIBLE)) ShowWindow(SW_SHOW);
    return m_widget != nullptr;
}

bool CWnd::DestroyWindow() {
    if (!m_widget) return false;
    DestroyTree();
    return true;
}

void CWnd::DestroyTree() {
    if (!m_widget) return;
    SendMessage(WM_DESTROY);
    for (CWnd* owned : std::vector<CWnd*>(m_owned)) owned->DestroyTree();
    for (CWnd* child : std::vector<CWnd*>(m_children)) child->DestroyTree();
    // A timer still running could fire for this object after it is gone.
    for (auto& [id, timer] : m_timers) {
        timer->stop();
        timer.release()->deleteLater();
    }
    m_timers.clear();
    if (g_capture == this) {
        g_capture = nullptr;
        m_widget->releaseMouse();
    }
    if (g_focus == this) g_focus = nullptr;
    DestroyCaretOf(this);
    SendMessage(WM_NCDESTROY);

    if (m_parent) Erase(m_parent->m_children, this);
    if (m_owner) Erase(m_owner->m_owned, this);
    m_parent = nullptr;
    m_owner = nullptr;
    auto* widget = static_cast<CWndWidget*>(m_widget.data());
    m_widget = nullptr;
    widget->Detach();
    widget->hide();
    // The widget may be in the middle of delivering the event that destroys it.
    widget->deleteLater();
    m_style &= ~WS_VISIBLE;
    PostNcDestroy();
}

// ---- Messages ---------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_widget) return 0;
    m_messageStack.push_back({msg, wParam, lParam});
    const LRESULT result = WindowProc(msg, wParam, lParam);
    m_messageStack.pop_back();
    return result;
}

bool CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_widget) return false;
    QCoreApplication::postEvent(m_widget, new CPostedMessageEvent(msg, wParam, lParam));
    return true;
}

LRESULT CWnd::Default() {
    if (m_messageStack.empty()) return 0;
    const Message m = m_messageStack.back();
    return DefWindowProc(m.msg, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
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
        case WM_HSCROLL:
            OnHScroll(LOWORD(wParam), HIWORD(wParam), FromLParam(lParam));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam), FromLParam(lParam));
            return 0;
        case WM_THEMECHANGED:
            return OnThemeChanged();
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_COMMAND:
            if (OnCommand(wParam, lParam)) return 0;
            break;
        default:
            break;
    }
    return DefWindowProc(msg, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT:
            m_text = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
            if (m_widget && m_widget->isWindow()) m_widget->setWindowTitle(m_text);
            return 1;
        case WM_PAINT: {
            CPaintDC dc(this);  // begins and ends painting, which erases
            return 0;
        }
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_SETICON:
            if (m_widget && lParam)
                m_widget->setWindowIcon(*reinterpret_cast<const QIcon*>(lParam));
            return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) StartManualMove();
            return 0;
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go to the parent, as on the original platform.
            return m_parent ? m_parent->SendMessage(msg, wParam, lParam) : 0;
        default:
            return 0;
    }
}

// ---- Handlers: default processing -------------------------------------------------------

int CWnd::OnCreate() {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
bool CWnd::OnEraseBkgnd(CDC*) {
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
    return static_cast<UINT>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {
    Default();
}
LRESULT CWnd::OnThemeChanged() {
    return Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

bool CWnd::OnCmdMsg(UINT, int) {
    return false;
}

// ---- Tree -------------------------------------------------------------------------------

std::vector<CWnd*> CWnd::GetChildren() const {
    std::vector<CWnd*> result;
    if (!m_widget) return result;
    // Qt keeps siblings in stacking order, bottom first.
    for (QObject* object : m_widget->children()) {
        auto* widget = qobject_cast<CWndWidget*>(object);
        if (widget && widget->Wnd() && widget->Wnd()->m_parent == this)
            result.push_back(widget->Wnd());
    }
    return result;
}

CWnd* CWnd::GetDlgItem(UINT id) const {
    for (CWnd* child : m_children)
        if (child->m_id == id) return child;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() {
    CWnd* wnd = this;
    while (wnd->m_parent) wnd = wnd->m_parent;
    return wnd;
}

// ---- Style ------------------------------------------------------------------------------

DWORD CWnd::GetStyle() const {
    return m_style;
}

void CWnd::SetStyle(DWORD style) {
    // Replacing the style neither shows nor hides the window; the next ShowWindow does.
    m_style = style;
    ApplyTopLevelFlags();
}

bool CWnd::ModifyStyle(DWORD remove, DWORD add) {
    const DWORD before = m_style;
    m_style = (m_style & ~remove) | add;
    ApplyTopLevelFlags();
    return before != m_style;
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add) {
    const DWORD before = m_exStyle;
    m_exStyle = (m_exStyle & ~remove) | add;
    if (m_widget) {
        if ((m_exStyle & WS_EX_LAYERED) && m_widget->isWindow())
            m_widget->setAttribute(Qt::WA_TranslucentBackground);
        m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, m_exStyle & WS_EX_TRANSPARENT);
    }
    ApplyTopLevelFlags();
    return before != m_exStyle;
}

Qt::WindowFlags CWnd::TopLevelFlags() const {
    if (m_exStyle & WS_EX_LAYERED) {
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                                Qt::WindowDoesNotAcceptFocus;
        if (m_exStyle & WS_EX_TRANSPARENT) flags |= Qt::WindowTransparentForInput;
        return flags;
    }
    Qt::WindowFlags flags = (m_owner && !(m_exStyle & WS_EX_APPWINDOW)) ? Qt::Tool : Qt::Window;
    if ((m_style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    return flags;
}

void CWnd::ApplyTopLevelFlags() {
    if (!m_widget || !m_widget->isWindow()) return;
    const Qt::WindowFlags wanted = TopLevelFlags();
    if (m_widget->windowFlags() == wanted) return;
    const bool visible = m_widget->isVisible();
    const QRect geometry = m_widget->geometry();
    m_widget->setWindowFlags(wanted);  // hides the window
    m_widget->setGeometry(geometry);
    if (visible) m_widget->show();
}

// ---- Geometry ---------------------------------------------------------------------------

void CWnd::GetWindowRect(CRect* rect) const {
    if (!m_widget) {
        *rect = CRect();
        return;
    }
    const QPoint origin =
        m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect::FromQRect(QRect(origin, m_widget->size()));
}

void CWnd::GetClientRect(CRect* rect) const {
    *rect = m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

void CWnd::ScreenToClient(CPoint* point) const {
    if (!m_widget) return;
    const QPoint p = m_widget->mapFromGlobal(point->ToQPoint());
    *point = {p.x(), p.y()};
}

void CWnd::ScreenToClient(CRect* rect) const {
    CPoint topLeft = rect->TopLeft();
    ScreenToClient(&topLeft);
    rect->OffsetRect(topLeft.x - rect->left, topLeft.y - rect->top);
}

void CWnd::ClientToScreen(CPoint* point) const {
    if (!m_widget) return;
    const QPoint p = m_widget->mapToGlobal(point->ToQPoint());
    *point = {p.x(), p.y()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    MoveWindow(CRect(x, y, x + width, y + height), repaint);
}

void CWnd::MoveWindow(const CRect& rect, bool repaint) {
    if (!m_widget) return;
    m_widget->setGeometry(rect.ToQRect());
    ReportMoveAndSize();
    if (repaint) m_widget->update();
}

// WM_MOVE and WM_SIZE are sent once per change, whether the change came from this
// program or from the window system.
void CWnd::ReportMoveAndSize() {
    if (!m_widget) return;
    const QPoint pos = m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->pos();
    const QSize size = m_widget->size();
    if (m_reportedPos != pos) {
        m_reportedPos = pos;
        SendMessage(WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
    }
    if (m_widget && m_reportedSize != size) {
        m_reportedSize = size;
        SendMessage(WM_SIZE, 0, MAKELPARAM(size.width(), size.height()));
    }
}

// ---- State ------------------------------------------------------------------------------

bool CWnd::EnableWindow(bool enable) {
    const bool wasDisabled = (m_style & WS_DISABLED) != 0;
    if (!m_widget || enable != wasDisabled) return wasDisabled;
    if (enable)
        m_style &= ~WS_DISABLED;
    else
        m_style |= WS_DISABLED;
    m_widget->setEnabled(enable);
    if (!enable && g_capture == this) ReleaseCapture();
    SendMessage(WM_ENABLE, enable ? 1 : 0);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    return m_widget && !(m_style & WS_DISABLED);
}

bool CWnd::ShowWindow(int command) {
    const bool wasVisible = (m_style & WS_VISIBLE) != 0;
    if (!m_widget) return wasVisible;
    if (command == SW_HIDE) {
        m_style &= ~WS_VISIBLE;
        m_widget->hide();
    } else {
        m_style |= WS_VISIBLE;
        m_widget->show();
        if (m_widget->isWindow()) RaiseOwnedWindows();
    }
    return wasVisible;
}

bool CWnd::IsWindowVisible() const {
    for (const CWnd* wnd = this; wnd; wnd = wnd->m_parent)
        if (!wnd->m_widget || !(wnd->m_style & WS_VISIBLE)) return false;
    return true;
}

bool CWnd::IsIconic() const {
    return m_widget && m_widget->isMinimized();
}

void CWnd::SetWindowText(const QString& text) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
}

QString CWnd::GetWindowText() const {
    return m_text;
}

void CWnd::BringWindowToTop() {
    if (!m_widget) return;
    m_widget->raise();
    if (m_widget->isWindow()) RaiseOwnedWindows();
}

void CWnd::RaiseOwnedWindows() {
    for (CWnd* owned : m_owned)
        if (owned->m_widget && (owned->m_style & WS_VISIBLE)) owned->m_widget->raise();
}

void CWnd::SetIcon(const QIcon* icon, bool big) {
    SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

// ---- Painting ---------------------------------------------------------------------------

void CWnd::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const CRect* rect, bool) {
    if (!m_widget) return;
    if (rect)
        m_widget->update(rect->ToQRect());
    else
        m_widget->update();
}

void CWnd::UpdateWindow() {
    if (m_widget && m_widget->isVisible()) m_widget->repaint();
}

void CWnd::RedrawWindow(const CRect* rect, UINT flags) {
    if (!m_widget) return;
    if (flags & RDW_UPDATENOW) {
        if (!m_widget->isVisible()) return;
        if (rect)
            m_widget->repaint(rect->ToQRect());
        else
            m_widget->repaint();
    } else if (flags & RDW_INVALIDATE) {
        InvalidateRect(rect, flags & RDW_ERASE);
    }
}

// ---- Shape and layering -----------------------------------------------------------------

void CWnd::SetWindowRgn(std::optional<QRegion> region, bool redraw) {
    m_region = std::move(region);
    if (!m_widget) return;
    if (!m_region)
        m_widget->clearMask();
    else if (m_region->isEmpty())
        m_widget->setMask(QRegion(-1, -1, 1, 1));  // an empty mask would mean "no mask"
    else
        m_widget->setMask(*m_region);
    if (redraw) m_widget->update();
}

bool CWnd::UpdateLayeredWindow(const QPoint& screenPos, const QSize& size, const QImage& picture) {
    if (!m_widget || !(m_exStyle & WS_EX_LAYERED)) return false;
    m_layeredPicture = picture;
    m_widget->setGeometry(QRect(screenPos, size));
    ReportMoveAndSize();
    m_widget->update();
    return true;
}

// ---- Input ------------------------------------------------------------------------------

CWnd* CWnd::SetCapture() {
    CWnd* previous = g_capture;
    if (previous == this || !m_widget) return previous;
    g_capture = this;
    if (m_widget->isVisible()) m_widget->grabMouse();
    if (previous) previous->SendMessage(WM_CAPTURECHANGED, 0, ToLParam(this));
    return previous;
}

bool CWnd::ReleaseCapture() {
    CWnd* previous = g_capture;
    if (!previous) return true;
    g_capture = nullptr;
    if (previous->m_widget) previous->m_widget->releaseMouse();
    previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return true;
}

CWnd* CWnd::GetCapture() {
    return g_capture;
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = g_focus;
    if (previous == this || !m_widget) return previous;
    g_focus = this;
    if (previous) previous->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(this));
    if (g_focus != this) return previous;  // the loser moved the focus elsewhere
    m_widget->setFocus(Qt::OtherFocusReason);
    SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous));
    return previous;
}

void CWnd::ClearFocus() {
    CWnd* previous = g_focus;
    g_focus = nullptr;
    if (!previous) return;
    if (previous->m_widget) previous->m_widget->clearFocus();
    previous->SendMessage(WM_KILLFOCUS, 0);
}

CWnd* CWnd::GetFocus() {
    return g_focus;
}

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
    timer->start(static_cast<int>(std::max<UINT>(elapseMs, 10)));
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
