// CWnd: one window of the framework over one Qt widget. Messages reach the window through
// its WindowProc, which turns them into virtual handlers; what a handler leaves to the
// base goes to default processing.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Messages.h"
#include "platform/WinTypes.h"

class CDC;
class QTimer;
class CWndWidget;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // ---- Creation and destruction -------------------------------------------------------
    // Creates the window. For WS_CHILD windows `rect` is in the parent's client coordinates
    // and `parentOrOwner` is the parent; otherwise the window is top-level, `rect` is in
    // screen coordinates and `parentOrOwner` (may be null) is its owner. Sends WM_CREATE;
    // a handler answering -1 fails the creation.
    bool CreateEx(DWORD exStyle, const QString& className, const QString& windowName, DWORD style,
                  const CRect& rect, CWnd* parentOrOwner, UINT id);
    // Destroys the window, its children and its owned windows (WM_DESTROY to each, parent
    // first). The object stays alive.
    virtual bool DestroyWindow();
    // This window when it exists, else null.
    CWnd* GetSafeHwnd() const { return m_widget ? const_cast<CWnd*>(this) : nullptr; }
    QString GetClassName() const { return m_className; }

    // ---- Messages ----------------------------------------------------------------------
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued; delivered in order once the message being handled has returned.
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // ---- Tree --------------------------------------------------------------------------
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetOwner() const { return m_owner; }
    // Child windows, bottom to top.
    std::vector<CWnd*> GetChildren() const;
    CWnd* GetDlgItem(UINT id) const;
    UINT GetDlgCtrlID() const { return m_id; }
    CWnd* GetTopLevelParent();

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
    // Answers whether the window was disabled before. Sends WM_ENABLE when the state changes.
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    // Answers whether the window was visible before.
    bool ShowWindow(int command);
    bool IsWindowVisible() const;
    bool IsIconic() const;
    void SetWindowText(const QString& text);  // through WM_SETTEXT
    QString GetWindowText() const;
    void BringWindowToTop();
    void SetIcon(const QIcon* icon, bool big);

    // ---- Painting ----------------------------------------------------------------------
    void Invalidate(bool erase = true);
    void InvalidateRect(const CRect* rect, bool erase = true);
    void UpdateWindow();
    void RedrawWindow(const CRect* rect = nullptr, UINT flags = RDW_INVALIDATE);

    // ---- Shape and layering ------------------------------------------------------------
    // Limits the visible and clickable area; nullopt removes the limit.
    void SetWindowRgn(std::optional<QRegion> region, bool redraw);
    std::optional<QRegion> GetWindowRgn() const { return m_region; }
    // For a WS_EX_LAYERED window: shows `picture` (per-pixel alpha) at `screenPos` with `size`.
    bool UpdateLayeredWindow(const QPoint& screenPos, const QSize& size, const QImage& picture);
    // What a layered window shows now (for tests and screenshots).
    QImage LayeredPicture() const { return m_layeredPicture; }

    // ---- Input -------------------------------------------------------------------------
    CWnd* SetCapture();
    static bool ReleaseCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    // Takes the keyboard focus from every window.
    static void ClearFocus();
    static CWnd* GetFocus();
    // TME_LEAVE: one WM_MOUSELEAVE when the pointer next leaves the window.
    bool TrackMouseEvent(DWORD flags);
    UINT SetTimer(UINT id, UINT elapseMs);
    bool KillTimer(UINT id);

    // ---- Caret (one per process, owned by one window) ----------------------------------
    void CreateSolidCaret(int width, int height);
    static void SetCaretPos(CPoint point);
    static CPoint GetCaretPos();
    void ShowCaret();
    void HideCaret();
    static void DestroyCaret();
    static bool IsCaretShownForTest();

    // The Qt widget behind the window (platform and tests only).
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
    virtual bool OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
    virtual void OnMouseLeave();
    virtual void OnCaptureChanged(CWnd* newCapture);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual UINT OnGetDlgCode();
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual LRESULT OnThemeChanged();
    virtual void OnClose();
    virtual void OnNcLButtonDown(UINT hitTest, CPoint point);
    // WM_COMMAND: answers true when the command was taken.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // Command routing: a window's own command handlers. Answers true when taken.
    virtual bool OnCmdMsg(UINT id, int code);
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
    void ReportMoveAndSize();
    void RaiseOwnedWindows();
    void StartManualMove();
    CRect PaintRectForDc() const { return m_paintRect; }

    QPointer<QWidget> m_widget;  // a CWndWidget
    QString m_className;
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
    std::vector<CWnd*> m_children;  // creation order
    std::vector<CWnd*> m_owned;     // top-level windows this one owns
    UINT m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    QString m_text;
    std::optional<QRegion> m_region;
    QImage m_layeredPicture;
    std::vector<Message> m_messageStack;
    std::map<UINT, std::unique_ptr<QTimer>> m_timers;
    bool m_trackingLeave = false;
    CRect m_paintRect;
    std::optional<QPoint> m_reportedPos;
    std::optional<QSize> m_reportedSize;
};
