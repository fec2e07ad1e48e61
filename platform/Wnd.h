// CWnd: one window of the framework over one Qt widget. Messages reach the window through
// its WindowProc, which turns them into virtual handlers; what a handler leaves to the
// base goes to default processing.
//
// The implementation is split by concern: Wnd.cpp (creation, tree, style, geometry, state),
// WndMessages.cpp (dispatch), WndInput.cpp (capture, keys, wheel, timers), WndFocus.cpp
// (focus, activation, dialog navigation), WndPaint.cpp (painting, shape, layering) and
// Caret.cpp.
#pragma once

#include <QAccessible>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DrawnText.h"
#include "platform/Messages.h"
#include "platform/WinTypes.h"

class CDC;
class QPainter;
class QTimer;
class CWndWidget;

// A number in its range, as a screen reader reads a slider or a progress bar.
struct AccessibleRange {
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 1;  // the smallest change a user makes
};

// A key message on its way to a window, as pre-translation sees it.
struct MSG {
    CWnd* hwnd = nullptr;  // the window it is for: the focus window
    UINT message = 0;      // WM_KEYDOWN, WM_KEYUP or WM_CHAR
    WPARAM wParam = 0;     // virtual-key code, or the character of WM_CHAR
    LPARAM lParam = 0;     // repeat count and key flags
    // WM_KEYDOWN: the characters the key gives with the keyboard layout and modifiers in
    // force (what translating the message would produce); empty for keys that give none.
    QString text;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // ---- Creation and destruction -------------------------------------------------------
    // Creates the window. For WS_CHILD windows `rect` is in the parent's client coordinates
    // and `parentOrOwner` is the parent; otherwise the window is top-level, `rect` is in
    // screen coordinates and `parentOrOwner` (may be null: the desktop) is its owner. Sends
    // WM_CREATE; a handler answering -1 fails the creation.
    //
    // A top-level WS_POPUP window with WS_EX_TOOLWINDOW and no caption is a pop-up such as
    // a drop list: it shows exactly at `rect`, has no task-bar entry, is not activated by
    // showing it, and with WS_EX_TOPMOST stays above the program's other windows.
    bool CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                  const CRect& rect, CWnd* parentOrOwner, UINT id);
    // Destroys the window, its children and its owned windows (WM_DESTROY to each, parent
    // first). The object stays alive.
    virtual bool DestroyWindow();
    // This window when it exists, else null.
    CWnd* GetSafeHwnd() const { return m_widget ? const_cast<CWnd*>(this) : nullptr; }
    // Whether `wnd` is a live object whose window exists (safe on deleted objects).
    static bool IsWindow(const CWnd* wnd);
    QString GetClassName() const { return m_className; }

    // ---- Messages ----------------------------------------------------------------------
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued; delivered in order once the message being handled has returned.
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Every key message passes here before anything else, first at the focus window (or,
    // with no focus, the window the key reached), then at each of its parents in turn.
    // Answer true when the message is handled: it is then neither translated into
    // characters nor dispatched. Dialogs handle their navigation keys here.
    virtual bool PreTranslateMessage(MSG* msg);

    // ---- Tree --------------------------------------------------------------------------
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetOwner() const { return m_owner; }
    // Child windows, bottom to top.
    std::vector<CWnd*> GetChildren() const;
    // Child windows in the order they were created.
    const std::vector<CWnd*>& GetChildrenInCreationOrder() const { return m_children; }
    CWnd* GetDlgItem(UINT id) const;
    UINT GetDlgCtrlID() const { return m_id; }
    CWnd* GetTopLevelParent();
    const CWnd* GetTopLevelParent() const;
    // Whether `wnd` is a descendant of this window.
    bool IsChild(const CWnd* wnd) const;

    // ---- Style -------------------------------------------------------------------------
    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_exStyle; }
    bool ModifyStyle(DWORD remove, DWORD add);
    bool ModifyStyleEx(DWORD remove, DWORD add);
    // Replaces the whole style.
    void SetStyle(DWORD style);

    // ---- Geometry ----------------------------------------------------------------------
    void GetWindowRect(CRect* rect) const;  // screen coordinates
    void GetClientRect(CRect* rect) const;  // (0, 0, width, height)
    void ScreenToClient(CRect* rect) const;
    void ScreenToClient(CPoint* point) const;
    void ClientToScreen(CPoint* point) const;
    // Child windows: parent client coordinates; top-level windows: screen coordinates.
    void MoveWindow(const CRect& rect, bool repaint = true);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);

    // ---- State -------------------------------------------------------------------------
    // Answers whether the window was disabled before. Sends WM_ENABLE when the state
    // changes. Disabling the focus window (or one of its parents) moves the focus on.
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    // Answers whether the window was visible before. Hiding the focus window (or one of its
    // parents) moves the focus on.
    bool ShowWindow(int command);
    bool IsWindowVisible() const;
    bool IsIconic() const;
    void SetWindowText(const QString& text);  // through WM_SETTEXT
    QString GetWindowText() const;
    void BringWindowToTop();
    void SetIcon(const QIcon* icon, bool big);
    // Runs work once this top-level window's first frame is on the screen (at once when it
    // is already): for start-up work the first frame does not show. Work still waiting
    // when the window is destroyed is dropped.
    void AfterFirstFrame(std::function<void()> work);

    // ---- Painting ----------------------------------------------------------------------
    void Invalidate(bool erase = true);
    void InvalidateRect(const CRect* rect, bool erase = true);
    void UpdateWindow();
    void RedrawWindow(const CRect* rect = nullptr, UINT flags = RDW_INVALIDATE);
    // A context for the client area, outside painting: for measuring text and drawing
    // off-screen. What is drawn through it does not reach the screen; windows show what
    // their paint handler draws. Give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    // What the window and its child windows paint, as a picture of the window's size, over
    // an opaque `underneath` (what a window holds before it first paints). The window need
    // not be shown; the screen is not touched. The picture has the pixels of device pixel
    // ratio `ratio`: the window's own (its screen's) when 0.
    QImage PrintWindow(QRgb underneath, qreal ratio = 0) const;

    // ---- Shape and layering ------------------------------------------------------------
    // Limits the visible and clickable area; nullopt removes the limit. The region is in
    // client coordinates multiplied by `ratio`: a region made from a picture of device
    // pixel ratio 2 holds 2 x 2 region pixels for each unit of the window, and shapes the
    // window that finely where the screen has such pixels.
    void SetWindowRgn(std::optional<QRegion> region, bool redraw, qreal ratio = 1.0);
    std::optional<QRegion> GetWindowRgn() const { return m_region; }
    qreal GetWindowRgnRatio() const { return m_regionRatio; }
    // Keeps what `painter` (on this window, in client coordinates) draws inside the
    // window's region and its parents' regions.
    void ClipToShape(QPainter* painter) const;
    // For a WS_EX_LAYERED window: shows `picture` (per-pixel alpha) at `screenPos` with `size`.
    //
    // A layered window with an owner lies on its owner's own surface, over the owner and
    // its child windows, and takes no input when WS_EX_TRANSPARENT: the owner's surface
    // gets per-pixel alpha while the layer shows, and the owner's region then shapes only
    // its input where the desktop blends translucent windows. The layer is never a
    // window of its own for the window manager: not framed, listed or stacked apart.
    bool UpdateLayeredWindow(const QPoint& screenPos, const QSize& size, const QImage& picture);
    // What a layered window shows now (for tests and screenshots).
    QImage LayeredPicture() const { return m_layeredPicture; }

    // ---- Input -------------------------------------------------------------------------
    // The capture holder gets every mouse message. The window that loses the capture gets
    // WM_CAPTURECHANGED with the new holder in lParam: null when the capture was released,
    // or lost outside this program (another application or the window manager took the
    // pointer, or the holder's top-level window or the whole program lost activation).
    CWnd* SetCapture();
    static bool ReleaseCapture();
    static CWnd* GetCapture();
    // Keyboard focus: WM_KILLFOCUS to the window losing it (wParam = the new one), then
    // WM_SETFOCUS to this one (wParam = the old one). Asks the window system to activate
    // this window's top-level window when the program is active and it is not.
    CWnd* SetFocus();
    // The same, as keyboard navigation gives it (Tab, Shift+Tab, the arrows): the window
    // then marks itself as the keyboard's place (IsFocusFromKeyboard). When the focus
    // window only changes between the two ways, it gets WM_UPDATEUISTATE instead
    // (UIS_CLEAR or UIS_SET with UISF_HIDEFOCUS).
    CWnd* SetFocusFromKeyboard();
    // Whether the focus window got the focus from keyboard navigation. Focus given by a
    // click or by the program shows no mark, as on every desktop; focus that moves on
    // by itself (a disabled or hidden focus window) or comes back with activation keeps
    // the way it came.
    static bool IsFocusFromKeyboard();
    // Takes the keyboard focus from every window.
    static void ClearFocus();
    static CWnd* GetFocus();
    // The next (or, with `previous`, the preceding) visible, enabled WS_TABSTOP window
    // after `control` among this window's descendants, in creation order and inside child
    // windows too, wrapping around. `control` null starts before the first. Null when no
    // window qualifies.
    CWnd* GetNextDlgTabItem(const CWnd* control, bool previous = false) const;
    // TME_LEAVE: one WM_MOUSELEAVE when the pointer next leaves the window.
    bool TrackMouseEvent(DWORD flags);
    UINT SetTimer(UINT id, UINT elapseMs);
    bool KillTimer(UINT id);

    // ---- Activation (top-level windows) ------------------------------------------------
    // Asks the window system to make this window's top-level window the active window;
    // WM_ACTIVATE follows when it does. A pop-up (drop list) takes the keyboard this way:
    // SetActiveWindow, then SetFocus. Answers the window that was active.
    CWnd* SetActiveWindow();
    // The program's active top-level window; null while another application is active.
    static CWnd* GetActiveWindow();

    // ---- Caret (one per process, owned by one window) ----------------------------------
    void CreateSolidCaret(int width, int height);
    static void SetCaretPos(CPoint point);
    static CPoint GetCaretPos();
    void ShowCaret();
    void HideCaret();
    static void DestroyCaret();
    static bool IsCaretShownForTest();

    // ---- Accessibility ------------------------------------------------------------------
    // What assistive technologies (screen readers) learn of the window through Qt's
    // accessibility interfaces; a control kind tells its own. Whether the window is
    // visible, enabled, focusable (a tab stop) and focused comes from its state. A hidden
    // child window is not among its parent's children until it is shown. Places are told
    // in the screen's device pixels, as magnifiers and highlights draw in them.
    // The role: top-level windows are windows, child windows plain clients.
    virtual QAccessible::Role AccessibleRole() const;
    // The name: the window text (a dialog's caption).
    virtual QString AccessibleName() const;
    virtual QString AccessibleDescription() const { return {}; }
    // The window that labels this one (told as labelled-by, and to it as label-for); null
    // for none.
    virtual CWnd* AccessibleLabel() const { return nullptr; }
    // The texts the window's own picture draws, with their boxes in client coordinates:
    // static texts of the window, read before its child windows.
    virtual DrawnTexts AccessibleDrawnTexts() const { return {}; }
    // The value as text (an edit field's text, a combo box's selection); empty for none.
    virtual QString AccessibleValue() const { return {}; }
    // States beyond those the window's state gives (checkable, checked, pressed, ...).
    virtual void AccessibleState(QAccessible::State* /*state*/) const {}
    // A number in a range (slider, progress bar); nullopt for windows without one.
    virtual std::optional<AccessibleRange> AccessibleRangeValue() const { return std::nullopt; }
    // A screen reader sets the number; false when the window does not let it.
    virtual bool SetAccessibleRangeValue(double /*value*/) { return false; }
    // The action a screen reader offers for the window (a button's press): true when the
    // window has one; doing it is DoAccessibleAction.
    virtual bool HasAccessibleAction() const { return false; }
    virtual void DoAccessibleAction() {}
    // Text that a screen reader reads character by character (an edit field's value):
    // the caret's offset in AccessibleValue() in UTF-16 units; nullopt for windows
    // without a caret. A screen reader may move the caret; the window keeps it on a
    // character boundary inside the text.
    virtual std::optional<int> AccessibleCaret() const { return std::nullopt; }
    virtual void SetAccessibleCaret(int /*offset*/) {}
    // Where the character at `offset` of the value is drawn, in client coordinates;
    // empty when the window does not know.
    virtual QRect AccessibleCharacterRect(int /*offset*/) const { return {}; }
    // A window whose state says it is editable lets a screen reader replace the characters
    // [start, end) of its value with `text`, as if the user deleted them and typed it.
    virtual void ReplaceAccessibleText(int /*start*/, int /*end*/, const QString& /*text*/) {}
    // Items a screen reader lists as the window's children (a list box's rows, a combo
    // box's choices): how many, each one's text, whether it is selected, and where it is
    // drawn in client coordinates (empty when it is not shown). A screen reader selects
    // one as the user would.
    virtual int AccessibleItemCount() const { return 0; }
    virtual QString AccessibleItemText(int /*index*/) const { return {}; }
    virtual bool IsAccessibleItemSelected(int /*index*/) const { return false; }
    virtual QRect AccessibleItemRect(int /*index*/) const { return {}; }
    virtual void SelectAccessibleItem(int /*index*/) {}
    // Tells screen readers that the name (NameChanged), the description
    // (DescriptionChanged), the value (ValueChanged) or the selection (Selection) changed.
    void NotifyAccessible(QAccessible::Event event);
    // Tells screen readers what changed in the value text, which was `oldText` before:
    // the characters removed and inserted, found by comparing the two texts. `changeAt`,
    // when the window knows where the change was made, places it where the texts alone
    // leave it open (typing "l" after "he" in "helo").
    void NotifyAccessibleTextChanged(const QString& oldText, int changeAt = -1);
    void NotifyAccessibleCaretMoved();
    // Tells screen readers that item `index` is now the selected one instead of item
    // `previous` (-1: none): both items' selected state, the selection within the window,
    // and, while the window has the focus, the item the keyboard works on.
    void NotifyAccessibleItemSelected(int previous, int index);
    // Tells screen readers that item `index` was selected or deselected, and nothing more.
    void NotifyAccessibleItemState(int index);
    // Tells screen readers that the states set in `changed` changed.
    void NotifyAccessibleState(QAccessible::State changed);

    // The Qt widget behind the window. A window may host Qt widgets of its own inside it
    // (a web view): while one has the keyboard, the window is the focus window, the
    // widget gets the keys first, and the keys it does not accept reach the window the
    // usual way (pre-translation, dialog keys, dispatch).
    QWidget* Widget() const;

protected:
    // ---- Dispatch ----------------------------------------------------------------------
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();

    // ---- Handlers (the base versions give default processing) --------------------------
    virtual int OnCreate();
    virtual void OnDestroy();
    virtual void OnPaint();
    virtual bool OnEraseBkgnd(CDC* dc);
    virtual LRESULT OnPrint(CDC* dc, UINT flags);
    virtual void OnMove(int x, int y);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnEnable(bool enable);
    virtual void OnTimer(UINT id);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    // WM_MOUSEWHEEL reaches the focus window first (the window under the pointer when no
    // window has the focus); `delta` is signed, 120 per notch, smaller steps from
    // fine-resolution wheels; `screenPoint` is the pointer. Answer true when handled; the
    // default sends the message on to the parent.
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
    virtual void OnMouseLeave();
    virtual void OnCaptureChanged(CWnd* newCapture);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual UINT OnGetDlgCode();
    // WM_SETTEXT: the default stores the text (and shows it as a top-level window's title).
    virtual LRESULT OnSetText(const QString& text);
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual LRESULT OnThemeChanged();
    // WM_DPICHANGED: the window shows at `dpi` dots per inch now.
    virtual void OnDpiChanged(UINT dpi);
    virtual void OnClose();
    virtual void OnNcLButtonDown(UINT hitTest, CPoint point);
    // Top-level windows: `state` WA_ACTIVE or WA_INACTIVE; `other` the program's window
    // losing or gaining activation, if any. The default gives the focus back to the window
    // that had it when this window was last active.
    virtual void OnActivate(UINT state, CWnd* other, bool minimized);
    // Top-level windows: the whole program gains or loses activation.
    virtual void OnActivateApp(bool active);
    // WM_COMMAND: answers true when the command was taken.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // Command routing: a window's own command handlers. Answers true when taken.
    virtual bool OnCmdMsg(UINT id, int code);
    // WM_NOTIFY: wParam the sender's control id, lParam an NMHDR (or a record starting with
    // one). Answers true when taken and sets *result, which SendMessage then returns.
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called after WM_NCDESTROY, when the window is gone.
    virtual void PostNcDestroy() {}

    // Top-level windows: the window system flags this window is shown with.
    virtual Qt::WindowFlags TopLevelFlags() const;

private:
    friend class CWndWidget;
    friend class CPaintDC;
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };

    void DestroyTree();
    void ApplyTopLevelFlags();
    void ApplySizeHints(const QSize& size);
    bool IsToolPopup() const;
    void SetWidgetGeometry(QRect rect);
    QPoint ScreenOrReportedPos() const;
    void ReportMoveAndSize();
    void RaiseOwnedWindows();
    void RaiseLayers();
    void StayWithActiveWindow();
    void ApplyShape();
    void MakeSurfaceTranslucent();
    void PrepareNativeWindow();
    void StartManualMove();
    CRect PaintRectForDc() const { return m_paintRect; }
    void RunAfterFirstFrame();
    // Tells screen readers that a child window joined its parent's children (shown) or
    // left them (hidden).
    void NotifyAccessibleShown(bool shown);

    // Input and focus, from the window system (WndInput.cpp, WndFocus.cpp).
    static void RouteKey(CWnd* receiver, UINT msg, WPARAM vk, LPARAM lParam, const QString& text,
                         Qt::KeyboardModifiers modifiers);
    static void RouteWheel(CWnd* receiver, WPARAM wParam, LPARAM lParam);
    static bool PreTranslateFromFocus(MSG* msg);
    void ActivationChanged(bool active);
    static void ApplicationActivationChanged(bool active);
    static void WatchApplication();
    static void RaiseTopmostWindows();
    void MoveFocusOffIfInside();
    CWnd* TakeFocus(bool fromKeyboard);
    void ForgetAsFocus();
    void ActivateAnotherInstead();
    void RestoreFocus();

    QPointer<QWidget> m_widget;  // a CWndWidget
    QString m_className;
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
    std::vector<CWnd*> m_children;  // creation order
    std::vector<CWnd*> m_owned;     // top-level windows this one owns
    bool m_layer = false;  // an owned layered window, drawn on its owner's surface
    UINT m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    QString m_text;
    std::optional<QRegion> m_region;
    qreal m_regionRatio = 1.0;
    QImage m_layeredPicture;
    bool m_framePainted = false;
    std::vector<std::function<void()>> m_afterFirstFrame;
    std::vector<Message> m_messageStack;
    std::map<UINT, std::unique_ptr<QTimer>> m_timers;
    bool m_trackingLeave = false;
    CRect m_paintRect;
    std::optional<QPoint> m_reportedPos;
    std::optional<QSize> m_reportedSize;
    // Top-level windows: the window in this tree that had the focus last, given it back
    // when this window is activated again.
    CWnd* m_lastFocus = nullptr;
    bool m_lastFocusFromKeyboard = false;

    static CWnd* s_capture;
    static CWnd* s_focus;
    static bool s_focusFromKeyboard;
    static CWnd* s_active;                  // the active top-level window, if ours
    static std::vector<CWnd*> s_topLevels;  // every top-level window, in creation order
    static std::vector<CWnd*> s_activated;  // those ever active, least recently first
};

// Watches a window object across a call that may destroy it, such as a message to its
// parent whose handler rebuilds the dialog and with it every control. Alive() turns
// false once the object is deleted, Exists() once its window is destroyed as well; both
// stay false even when a new window is made at the deleted one's address.
class CWndWatch {
public:
    explicit CWndWatch(const CWnd* wnd);
    bool Alive() const;
    bool Exists() const;

private:
    const CWnd* m_wnd;
    std::uint64_t m_serial;  // 0: not a live window when the watch began
};

// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is down with the key being
// handled: negative when down, 0 when up.
short GetKeyState(int vk);
