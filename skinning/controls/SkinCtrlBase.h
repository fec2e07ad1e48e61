// The base of every skinned control. A control is an ordinary child window that looks
// drawn onto its parent: before its first paint it has the parent print itself, keeps the
// part under the control as its background, and paints that background and its own
// pictures double-buffered. It also keeps one picture per state, tracks hovering, and
// while the keyboard brought the focus to it draws the focus ring over its pictures.
#pragma once

#include <QImage>
#include <QPixmap>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DrawnText.h"
#include "platform/Wnd.h"

class CLatePicture;

class CSkinCtrlBase : public CWnd {
public:
    explicit CSkinCtrlBase(QString windowClassName);
    ~CSkinCtrlBase() override;

    virtual bool RegisterWindowClass(const QString& className);
    // Recaptures the parent's image when it is stale, then draws it.
    virtual void PaintBackground(CDC* dc, const CRect& rect);
    // Whether the point (client coordinates) belongs to the control.
    virtual bool HitTest(int x, int y);
    virtual bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    // Draws the control's pictures and text over the background.
    virtual void DrawControl(CDC* dc, const CRect& rect) = 0;
    // Keeps a copy of `picture` for `state`, replacing the one held; a null picture
    // leaves the state without one. State numbers are 16-bit values.
    virtual void SetStateBitmap(WORD state, const QImage& picture);

    // The picture of `state`, made first when it came late; null when the state has none.
    const QImage* StateBitmap(WORD state) const;
    // Whether the control has a picture for the state: a late one is made to know, unless
    // its outline tells (a picture the program carries).
    bool HasStateBitmap(WORD state) const;
    // A picture for `state` made when first asked for (LatePicture.h); several for a state
    // are made in the order added, and the last that gives a picture counts.
    void AddLateStateBitmap(WORD state, std::shared_ptr<CLatePicture> picture);
    // Makes every late picture still unmade, in the order added.
    void MakeLateStateBitmaps();
    bool IsHovering() const { return m_hover; }
    // Whether the control draws the focus ring now: it has the keyboard focus, and the
    // keyboard brought it there.
    bool ShowsFocusRing() const;

    // What screen readers call the control: the skin's accessiblename (SetAccessibleName);
    // else the kind's own name (a static's text, the texts on a button's picture); else
    // the name of its label.
    void SetAccessibleName(const QString& name) { m_accessibleName = name; }
    const QString& SkinAccessibleName() const { return m_accessibleName; }
    QString AccessibleName() const override;
    // The id attribute of the control's element, as written: what a label's labelfor names.
    void SetSkinId(const QString& id) { m_skinId = id; }
    const QString& SkinId() const { return m_skinId; }
    // The static that labels the control: one whose labelfor names the control's id,
    // anywhere in its window; else, for a kind that shows no name of its own, the nearest
    // static before it among its siblings whose box lies left of it (beside it) or above
    // it (over it). Null when none does.
    CWnd* AccessibleLabel() const override;
    // Whether this control is a static whose labelfor names `id`.
    bool LabelsId(const QString& id) const;
    bool IsBackgroundStale() const { return m_backgroundStale; }
    const std::optional<QPixmap>& CachedBackground() const { return m_cachedBackground; }

protected:
    // The kind's own name for screen readers; empty when it shows none.
    virtual QString OwnAccessibleName() const { return {}; }
    // Whether the kind takes a nearby static as its label (it shows no name of its own).
    virtual bool TakesNearbyLabel() const { return false; }
    // Whether the control is a label the nearby rule may take (a plain static), and the id
    // it names in labelfor (empty: none).
    virtual bool IsLabel() const { return false; }
    virtual QString LabelForId() const { return {}; }


    // Where the focus ring runs: along the outline of `picture` with its top-left corner
    // at `place`'s, or without a picture along the inside of `place`. An empty place
    // stands for the control's rectangle and puts the picture at (0, 0).
    struct FocusOutline {
        const QImage* picture = nullptr;
        QRect place;
    };
    // The state 0 picture at (0, 0) unless the kind says otherwise.
    virtual FocusOutline FocusOutlineShape() const { return {StateBitmap(0), {}}; }

    // A late picture of `state` was made and kept; `texts` are the texts drawn onto it.
    virtual void LateStateBitmapMade(WORD /*state*/, const DrawnTexts& /*texts*/) {}

    // Hover tracking for a pointer at `point`: sets the hover flag over a point HitTest
    // accepts (and asks for the leave notification), clears it elsewhere. True when the
    // flag changed.
    bool UpdateHover(CPoint point);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    bool OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    LRESULT OnPrint(CDC* dc, UINT flags) override;
    LRESULT OnThemeChanged() override;

private:
    void CaptureParentBackground();
    // The part of the client area that the parent and every window above it leave
    // visible, in client coordinates; empty when none.
    QRect VisibleClientRect() const;
    void DrawFocusRing(CDC* dc);
    QRgb FocusRingColour();

    bool m_capturing = false;
    bool m_hover = false;
    QString m_windowClassName;
    bool m_backgroundStale = true;
    // The parent's image under the visible part of the control, which lies at
    // m_backgroundAt (client coordinates); nothing of the parent beyond that is captured.
    std::optional<QPixmap> m_cachedBackground;
    QPoint m_backgroundAt;
    // Where the control reaches beyond its parent's image, the debug colour of the last
    // capture fills it.
    std::optional<QRgb> m_beyondParentFill;
    QRect m_parentImage;  // the parent's image, in client coordinates, at the last capture
    void MakeLateStateBitmap(WORD state);

    std::map<WORD, QImage> m_stateTextures;
    std::vector<std::pair<WORD, std::shared_ptr<CLatePicture>>> m_lateStateTextures;
    QString m_accessibleName;
    QString m_skinId;
    // The focus ring last drawn, made again when the outline, size or colour change.
    struct FocusRing {
        qint64 outlineKey = 0;
        QRect place;
        QRgb colour = 0;
        QImage picture;
    } m_focusRing;
};

// The colour a background is filled with where a control reaches beyond its parent's
// image: green, red, blue, green, ... one step per fill, for the whole process. Showing
// where a skin places a control wrongly is its whole purpose.
QRgb NextDebugColour();
