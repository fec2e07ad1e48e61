// CWnd: creation and destruction, the window tree, style, geometry and state.
#include "platform/Wnd.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/NativeWindow.h"
#include "platform/StartupTrace.h"
#include "platform/WndWidget.h"

namespace {

// Every CWnd object alive, each with the number it was made as, so that a window a
// handler may have deleted can be recognised even when a new one takes its address.
std::unordered_map<const CWnd*, std::uint64_t>& LiveWindows() {
    static std::unordered_map<const CWnd*, std::uint64_t> live;
    return live;
}

std::uint64_t LiveSerial(const CWnd* wnd) {
    const auto it = LiveWindows().find(wnd);
    return it == LiveWindows().end() ? 0 : it->second;
}

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

CWnd::CWnd() {
    static std::uint64_t made = 0;
    LiveWindows()[this] = ++made;
}

CWnd::~CWnd() {
    DestroyTree();
    LiveWindows().erase(this);
}

bool CWnd::IsWindow(const CWnd* wnd) {
    return wnd && LiveWindows().count(wnd) != 0 && wnd->m_widget;
}

QWidget* CWnd::Widget() const {
    return m_widget.data();
}

CWndWatch::CWndWatch(const CWnd* wnd) : m_wnd(wnd), m_serial(LiveSerial(wnd)) {}

bool CWndWatch::Alive() const {
    return m_serial != 0 && LiveSerial(m_wnd) == m_serial;
}

bool CWndWatch::Exists() const {
    return Alive() && m_wnd->Widget();
}

// ---- Creation and destruction -----------------------------------------------------------

bool CWnd::CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                    const CRect& rect, CWnd* parentOrOwner, UINT id) {
    if (m_widget) return false;
    const StartupTrace::Scope trace(StartupTrace::Phase::WindowCreation);
    const bool child = (style & WS_CHILD) != 0;
    if (child && !(parentOrOwner && parentOrOwner->m_widget)) return false;

    m_className = className;
    m_text = windowName;
    m_style = style & ~WS_VISIBLE;
    m_exStyle = exStyle;
    m_id = id;
    m_parent = child ? parentOrOwner : nullptr;
    m_owner = child ? nullptr : (parentOrOwner ? parentOrOwner->GetSafeHwnd() : nullptr);
    // An owned layered window is drawn on its owner's own surface: a second top-level
    // would be framed, listed and stacked apart from its owner by the window manager.
    m_layer = !child && m_owner && (exStyle & WS_EX_LAYERED);

    // An owned top-level window is a Qt window with the owner's widget as parent: it
    // stays with its owner and above it.
    QWidget* qtParent = child     ? parentOrOwner->m_widget.data()
                        : m_layer ? m_owner->GetTopLevelParent()->m_widget.data()
                        : m_owner ? m_owner->m_widget.data()
                                  : nullptr;
    const bool ownWindow = !child && !m_layer;
    auto* widget = new CWndWidget(this, qtParent, ownWindow ? TopLevelFlags() : Qt::WindowFlags());
    if (m_layer) {
        // It shows through: what lies under it is painted first.
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    } else if (!child && (exStyle & WS_EX_LAYERED)) {
        widget->setAttribute(Qt::WA_TranslucentBackground);
    }
    if (ownWindow && ((exStyle & WS_EX_LAYERED) || IsToolPopup()))
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    if (exStyle & WS_EX_TRANSPARENT) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (ownWindow) widget->setWindowTitle(windowName);
    m_widget = widget;
    SetWidgetGeometry(rect.ToQRect());
    widget->hide();  // shown only through WS_VISIBLE or ShowWindow
    m_reportedPos = ScreenOrReportedPos();
    m_reportedSize = widget->size();

    if (m_parent) {
        m_parent->m_children.push_back(this);
        GetTopLevelParent()->RaiseLayers();
    }
    if (m_owner) m_owner->m_owned.push_back(this);
    if (ownWindow) {
        s_topLevels.push_back(this);
        WatchApplication();
    }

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
    // A window the focus has moved into counts as active although its activation may still
    // be on its way: the window active before it must take over either way.
    const bool hadKeyboard =
        m_widget->isWindow() &&
        (m_widget->isActiveWindow() || (s_focus && s_focus->GetTopLevelParent() == this));
    for (CWnd* owned : std::vector<CWnd*>(m_owned)) owned->DestroyTree();
    for (CWnd* child : std::vector<CWnd*>(m_children)) child->DestroyTree();
    // A timer still running could fire for this object after it is gone.
    for (auto& [id, timer] : m_timers) {
        timer->stop();
        timer.release()->deleteLater();
    }
    m_timers.clear();
    m_afterFirstFrame.clear();
    m_framePainted = false;
    if (s_capture == this) {
        s_capture = nullptr;
        m_widget->releaseMouse();
    }
    ForgetAsFocus();
    DestroyCaretOf(this);
    if (hadKeyboard) ActivateAnotherInstead();
    SendMessage(WM_NCDESTROY);

    if (m_parent) Erase(m_parent->m_children, this);
    if (m_owner) Erase(m_owner->m_owned, this);
    Erase(s_topLevels, this);
    Erase(s_activated, this);
    if (s_active == this) s_active = nullptr;
    m_parent = nullptr;
    m_owner = nullptr;
    m_layer = false;
    auto* widget = static_cast<CWndWidget*>(m_widget.data());
    m_widget = nullptr;
    widget->Detach();
    widget->hide();
    // The widget may be in the middle of delivering the event that destroys it.
    widget->deleteLater();
    m_style &= ~WS_VISIBLE;
    PostNcDestroy();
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

const CWnd* CWnd::GetTopLevelParent() const {
    return const_cast<CWnd*>(this)->GetTopLevelParent();
}

bool CWnd::IsChild(const CWnd* wnd) const {
    for (const CWnd* up = wnd ? wnd->m_parent : nullptr; up; up = up->m_parent)
        if (up == this) return true;
    return false;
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
        if ((m_exStyle & WS_EX_LAYERED) && m_widget->isWindow() && !m_layer)
            m_widget->setAttribute(Qt::WA_TranslucentBackground);
        m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, m_exStyle & WS_EX_TRANSPARENT);
    }
    ApplyTopLevelFlags();
    return before != m_exStyle;
}

bool CWnd::IsToolPopup() const {
    return !(m_style & WS_CHILD) && (m_style & WS_POPUP) && (m_exStyle & WS_EX_TOOLWINDOW) &&
           (m_style & WS_CAPTION) != WS_CAPTION;
}

Qt::WindowFlags CWnd::TopLevelFlags() const {
    if (m_exStyle & WS_EX_LAYERED) {
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                                Qt::WindowDoesNotAcceptFocus;
        if (m_exStyle & WS_EX_TRANSPARENT) flags |= Qt::WindowTransparentForInput;
        return flags;
    }
    if (IsToolPopup()) {
        // Not the window manager's: no placement, no frame, no task-bar entry. Of the window
        // types, the tool tip is the one no platform activates when it is shown; it can
        // still be activated on request.
        Qt::WindowFlags flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                                Qt::BypassWindowManagerHint;
        if (m_exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        return flags;
    }
    Qt::WindowFlags flags = (m_owner && !(m_exStyle & WS_EX_APPWINDOW)) ? Qt::Tool : Qt::Window;
    if ((m_style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    if (m_exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
    if (m_exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void CWnd::ApplyTopLevelFlags() {
    if (!m_widget || !m_widget->isWindow()) return;
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating,
                           (m_exStyle & WS_EX_LAYERED) || IsToolPopup());
    ApplySizeHints(m_widget->size());
    const Qt::WindowFlags wanted = TopLevelFlags();
    if (m_widget->windowFlags() == wanted) return;
    const bool visible = m_widget->isVisible();
    const QRect geometry = m_widget->geometry();
    m_widget->setWindowFlags(wanted);  // hides the window
    m_widget->setGeometry(geometry);
    if (visible) m_widget->show();
}

// A window without a sizing border keeps the size the program gives it: the window
// manager offers neither resizing nor maximising, and tiling window managers float it.
void CWnd::ApplySizeHints(const QSize& size) {
    if (!m_widget || !m_widget->isWindow()) return;
    if (m_style & WS_THICKFRAME) {
        m_widget->setMinimumSize(0, 0);
        m_widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_widget->setFixedSize(size);
    }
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

// Child windows and layers: their place on the widget they lie on; top-level windows:
// the screen.
void CWnd::SetWidgetGeometry(QRect rect) {
    if (m_layer) rect.translate(-m_widget->parentWidget()->mapToGlobal(QPoint(0, 0)));
    ApplySizeHints(rect.size());
    m_widget->setGeometry(rect);
}

QPoint CWnd::ScreenOrReportedPos() const {
    if (m_layer) return m_widget->mapToGlobal(QPoint(0, 0));
    return m_widget->isWindow() ? m_widget->geometry().topLeft() : m_widget->pos();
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
    SetWidgetGeometry(rect.ToQRect());
    ReportMoveAndSize();
    if (repaint) m_widget->update();
}

// WM_MOVE and WM_SIZE are sent once per change, whether the change came from this
// program or from the window system.
void CWnd::ReportMoveAndSize() {
    if (!m_widget) return;
    const QPoint pos = ScreenOrReportedPos();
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
    if (!enable && s_capture == this) ReleaseCapture();
    if (!enable) MoveFocusOffIfInside();
    SendMessage(WM_ENABLE, enable ? 1 : 0);
    return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
    return m_widget && !(m_style & WS_DISABLED);
}

bool CWnd::ShowWindow(int command) {
    const StartupTrace::Scope trace(StartupTrace::Phase::WindowCreation);
    const bool wasVisible = (m_style & WS_VISIBLE) != 0;
    if (!m_widget) return wasVisible;
    if (command == SW_MINIMIZE) {
        // Only a top-level window goes to the task bar; it stays shown there.
        if (m_widget->isWindow()) m_widget->showMinimized();
        return wasVisible;
    }
    if (command == SW_HIDE) {
        const bool wasActive = m_widget->isWindow() && m_widget->isActiveWindow();
        m_style &= ~WS_VISIBLE;
        m_widget->hide();
        MoveFocusOffIfInside();
        if (wasActive) ActivateAnotherInstead();
    } else {
        m_style |= WS_VISIBLE;
        if (m_layer) {
            // The owner's surface shows the layer's translucent pixels from now on.
            m_owner->GetTopLevelParent()->MakeSurfaceTranslucent();
        } else if (IsToolPopup() && !m_owner) {
            StayWithActiveWindow();
        }
        m_widget->show();
        if (m_layer) m_widget->raise();
        if (m_widget->isWindow()) {
            RaiseOwnedWindows();
            RaiseTopmostWindows();
        }
    }
    if (wasVisible != ((m_style & WS_VISIBLE) != 0)) NotifyAccessibleShown(!wasVisible);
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
    if (m_widget->isWindow()) {
        RaiseOwnedWindows();
        RaiseTopmostWindows();
    } else {
        GetTopLevelParent()->RaiseLayers();
    }
}

void CWnd::RaiseOwnedWindows() {
    for (CWnd* owned : m_owned)
        if (owned->m_widget && (owned->m_style & WS_VISIBLE)) owned->m_widget->raise();
}

// A layer lies over every window on its owner's surface, as a layered window lay over its
// owner and the owner's children.
void CWnd::RaiseLayers() {
    for (CWnd* owned : m_owned)
        if (owned->m_layer && owned->m_widget) owned->m_widget->raise();
}

void CWnd::PrepareNativeWindow() {
    ApplyShape();
    if (m_className == QLatin1String(kDialogClassName) && !IsToolPopup()) MarkAsDialog(m_widget);
}

// A pop-up of the desktop (a drop list) stays with the window the user works in: above
// it, and on Wayland placed relative to it.
void CWnd::StayWithActiveWindow() {
    const auto fits = [this](const CWnd* wnd) {
        return wnd && wnd != this && wnd->m_widget && wnd->m_widget->isVisible() &&
               !wnd->IsToolPopup();
    };
    CWnd* with = GetActiveWindow();
    for (auto it = s_activated.rbegin(); !fits(with) && it != s_activated.rend(); ++it) with = *it;
    if (!fits(with)) return;
    m_widget->winId();  // the native window, which the relation is set on
    if (QWindow* handle = m_widget->windowHandle())
        handle->setTransientParent(with->m_widget->window()->windowHandle());
}

void CWnd::SetIcon(const QIcon* icon, bool big) {
    SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}
