#include "skinning/controls/SkinCtrlBase.h"

#include <QPainter>
#include <algorithm>
#include <iterator>

#include "platform/Dc.h"
#include "platform/WndClass.h"
#include "skinning/controls/LatePicture.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/imaging/FocusRing.h"
#include "skinning/imaging/MemDC2.h"
#include "skinning/imaging/PictureOps.h"

namespace {

void SendToDescendants(CWnd* wnd, UINT msg) {
    for (CWnd* child : wnd->GetChildren()) {
        child->SendMessage(msg);
        SendToDescendants(child, msg);
    }
}

}  // namespace

QRgb NextDebugColour() {
    static QRgb colour = 0x0000FF;
    colour <<= 8;
    if (colour > 0xFF0000) colour = 0x0000FF;
    return 0xFF000000u | colour;
}

CSkinCtrlBase::CSkinCtrlBase(QString windowClassName)
    : m_windowClassName(std::move(windowClassName)) {
    RegisterWindowClass(m_windowClassName);
}

CSkinCtrlBase::~CSkinCtrlBase() {
    m_cachedBackground.reset();
    m_stateTextures.clear();
    DestroyWindow();
}

bool CSkinCtrlBase::RegisterWindowClass(const QString& className) {
    if (GetClassInfo(className)) return true;
    return AfxRegisterClass(className, CS_HREDRAW | CS_VREDRAW);
}

bool CSkinCtrlBase::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    return CreateEx(0, m_windowClassName, QString(), style, rect, parent, id);
}

bool CSkinCtrlBase::HitTest(int, int) {
    return true;
}

void CSkinCtrlBase::SetStateBitmap(WORD state, const QImage& picture) {
    if (picture.isNull())
        m_stateTextures.erase(state);
    else
        m_stateTextures[state] = picture;  // shares the pixels until either side changes them
}

const QImage* CSkinCtrlBase::StateBitmap(WORD state) const {
    // Asking for a state's picture is needing it: a late one is made now. Making changes
    // what the control holds, not what it shows.
    const auto late = [state](const auto& entry) { return entry.first == state; };
    if (std::any_of(m_lateStateTextures.begin(), m_lateStateTextures.end(), late))
        const_cast<CSkinCtrlBase*>(this)->MakeLateStateBitmap(state);
    const auto it = m_stateTextures.find(state);
    return it == m_stateTextures.end() ? nullptr : &it->second;
}

bool CSkinCtrlBase::HasStateBitmap(WORD state) const {
    const auto outlined = [state](const auto& entry) {
        return entry.first == state && entry.second->Outline();
    };
    if (m_stateTextures.contains(state) ||
        std::any_of(m_lateStateTextures.begin(), m_lateStateTextures.end(), outlined))
        return true;
    return StateBitmap(state) != nullptr;
}

void CSkinCtrlBase::AddLateStateBitmap(WORD state, std::shared_ptr<CLatePicture> picture) {
    if (picture) m_lateStateTextures.emplace_back(state, std::move(picture));
}

void CSkinCtrlBase::MakeLateStateBitmaps() {
    const CWndWatch watch(this);
    while (!m_lateStateTextures.empty() && watch.Alive())
        MakeLateStateBitmap(m_lateStateTextures.front().first);
}

void CSkinCtrlBase::MakeLateStateBitmap(WORD state) {
    // Taken out first: a message box the making shows runs events that may paint the
    // control, or destroy it.
    std::vector<std::shared_ptr<CLatePicture>> pictures;
    std::erase_if(m_lateStateTextures, [&](auto& entry) {
        if (entry.first != state) return false;
        pictures.push_back(std::move(entry.second));
        return true;
    });
    const CWndWatch watch(this);
    for (const std::shared_ptr<CLatePicture>& late : pictures) {
        const CLatePicture::Result& made = late->Make();
        if (!watch.Alive()) return;
        if (made.picture.isNull()) continue;
        SetStateBitmap(state, made.picture);
        LateStateBitmapMade(state, made.texts);
    }
}

// ---- Painting ---------------------------------------------------------------------------

void CSkinCtrlBase::OnPaint() {
    CRect client;
    GetClientRect(&client);
    CPaintDC dc(this);
    if (m_capturing) return;
    CMemDC2 memDC(&dc);
    PaintBackground(&memDC, client);
    DrawControl(&memDC, client);
    if (ShowsFocusRing()) DrawFocusRing(&memDC);
}

// ---- Keyboard focus ---------------------------------------------------------------------

LRESULT CSkinCtrlBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The ring comes and goes with the focus and with the way the focus came.
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_UPDATEUISTATE) Invalidate(false);
    return CWnd::WindowProc(msg, wParam, lParam);
}

bool CSkinCtrlBase::ShowsFocusRing() const {
    return GetFocus() == this && IsFocusFromKeyboard();
}

QRgb CSkinCtrlBase::FocusRingColour() {
    const auto* dialog = dynamic_cast<const CSkinDialog*>(GetTopLevelParent());
    return dialog ? dialog->FocusColour() : kDefaultFocusColour;
}

void CSkinCtrlBase::DrawFocusRing(CDC* dc) {
    if (!dc || !dc->Painter()) return;
    CRect client;
    GetClientRect(&client);
    const QSize size(client.Width(), client.Height());
    const FocusOutline outline = FocusOutlineShape();
    const qint64 outlineKey = outline.picture ? outline.picture->cacheKey() : 0;
    const QRgb colour = FocusRingColour();
    // As fine as what it is drawn on.
    const qreal ratio = dc->Painter()->device()->devicePixelRatioF();
    if (LogicalSize(m_focusRing.picture) != size ||
        m_focusRing.picture.devicePixelRatio() != ratio || m_focusRing.outlineKey != outlineKey ||
        m_focusRing.place != outline.place || m_focusRing.colour != colour) {
        QImage shape;
        if (outline.picture)
            shape = ScaledToRatio(*outline.picture, LogicalWidth(*outline.picture),
                                  LogicalHeight(*outline.picture), ratio);
        else if (!outline.place.isEmpty())
            shape = MakePictureAt(outline.place.width(), outline.place.height(), ratio,
                                  0xFF000000u);
        m_focusRing = {outlineKey, outline.place, colour,
                       MakeFocusRing(shape, size, colour, outline.place.topLeft(), ratio)};
    }
    if (!m_focusRing.picture.isNull()) dc->Painter()->drawImage(0, 0, m_focusRing.picture);
}

QString CSkinCtrlBase::AccessibleName() const {
    if (!m_accessibleName.isEmpty()) return m_accessibleName;
    if (QString own = OwnAccessibleName(); !own.isEmpty()) return own;
    const CWnd* label = AccessibleLabel();
    return label ? label->AccessibleName() : QString();
}

// ---- Labels -----------------------------------------------------------------------------

namespace {

// The first control in `wnd`'s tree, in creation order, that is a label naming `id`.
const CSkinCtrlBase* FindLabelFor(const CWnd* wnd, const QString& id) {
    for (const CWnd* child : wnd->GetChildrenInCreationOrder()) {
        const auto* control = dynamic_cast<const CSkinCtrlBase*>(child);
        if (control && control->LabelsId(id)) return control;
        if (const CSkinCtrlBase* found = FindLabelFor(child, id)) return found;
    }
    return nullptr;
}

bool Overlap(int start1, int end1, int start2, int end2) {
    return start1 < end2 && start2 < end1;
}

// Whether a label at `label` reads as the label of a control at `control` (both in their
// parent's coordinates): beside it on the left, or over it.
bool LiesLeftOrAbove(const CRect& label, const CRect& control) {
    const bool left = label.right <= control.left &&
                      Overlap(label.top, label.bottom, control.top, control.bottom);
    const bool above = label.bottom <= control.top &&
                       Overlap(label.left, label.right, control.left, control.right);
    return left || above;
}

CRect RectInParent(const CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    if (const CWnd* parent = wnd->GetParent()) parent->ScreenToClient(&rect);
    return rect;
}

}  // namespace

bool CSkinCtrlBase::LabelsId(const QString& id) const {
    const QString labelled = LabelForId();
    return !labelled.isEmpty() && labelled == id;
}

CWnd* CSkinCtrlBase::AccessibleLabel() const {
    if (IsLabel()) return nullptr;
    if (!m_skinId.isEmpty())
        if (const CSkinCtrlBase* label = FindLabelFor(GetTopLevelParent(), m_skinId))
            return const_cast<CSkinCtrlBase*>(label);
    const CWnd* parent = GetParent();
    if (!TakesNearbyLabel() || !parent) return nullptr;
    const std::vector<CWnd*> siblings = parent->GetChildrenInCreationOrder();
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    const CRect place = RectInParent(this);
    for (auto it = std::make_reverse_iterator(self); it != siblings.rend(); ++it) {
        const auto* control = dynamic_cast<const CSkinCtrlBase*>(*it);
        // A static that names what it labels labels nothing else.
        if (!control || !control->IsLabel() || !control->LabelForId().isEmpty() ||
            !(control->GetStyle() & WS_VISIBLE))
            continue;
        if (LiesLeftOrAbove(RectInParent(control), place)) return *it;
    }
    return nullptr;
}

bool CSkinCtrlBase::OnEraseBkgnd(CDC*) {
    return false;
}  // the paint covers everything

LRESULT CSkinCtrlBase::OnPrint(CDC* dc, UINT) {
    CRect client;
    GetClientRect(&client);
    PaintBackground(dc, client);
    DrawControl(dc, client);
    return 0;
}

LRESULT CSkinCtrlBase::OnThemeChanged() {
    m_backgroundStale = true;
    return 0;
}

void CSkinCtrlBase::PaintBackground(CDC* dc, const CRect& rect) {
    if (m_backgroundStale) {
        m_capturing = true;
        m_backgroundStale = false;
        const CWndWatch self(this);
        CaptureParentBackground();
        if (!self.Alive()) return;
        m_capturing = false;
    }
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    if (m_beyondParentFill) {
        // Where the control reaches beyond its parent: no picture, only the colour.
        painter->save();
        painter->setClipRegion(QRegion(rect.ToQRect()).subtracted(QRegion(m_parentImage)),
                               Qt::IntersectClip);
        painter->fillRect(rect.ToQRect(), QColor::fromRgba(*m_beyondParentFill));
        painter->restore();
    }
    if (m_cachedBackground) painter->drawPixmap(m_backgroundAt, *m_cachedBackground);
}

QRect CSkinCtrlBase::VisibleClientRect() const {
    CRect window;
    GetWindowRect(&window);
    QRect visible = window.ToQRect();
    for (const CWnd* above = GetParent(); above && !visible.isEmpty(); above = above->GetParent()) {
        CRect client;
        above->GetClientRect(&client);
        CPoint origin(0, 0);
        above->ClientToScreen(&origin);
        visible &= client.ToQRect().translated(origin.x, origin.y);
    }
    return visible.translated(-window.left, -window.top);
}

void CSkinCtrlBase::CaptureParentBackground() {
    m_cachedBackground.reset();
    m_beyondParentFill.reset();
    CWnd* parent = GetParent();
    if (!parent) return;

    CRect parentRect;
    parent->GetWindowRect(&parentRect);
    CRect controlRect;
    GetWindowRect(&controlRect);
    parent->ScreenToClient(&controlRect);
    CRect client;
    GetClientRect(&client);
    // The parent's image and the control, in the control's client coordinates.
    m_parentImage = QRect(-controlRect.left, -controlRect.top, std::max(parentRect.Width(), 1),
                          std::max(parentRect.Height(), 1));
    const QRect whole = client.ToQRect();
    // Only what can show is captured: however large the control, never more than the
    // window around it.
    const QRect visible = VisibleClientRect() & m_parentImage;
    const bool beyondParent = !whole.isEmpty() && !m_parentImage.contains(whole);
    if (beyondParent || visible != whole) {
        // Part of it cannot show, or lies beyond the parent's image: capture again at
        // every paint, as the part that shows may change, and show where it lies beyond.
        m_backgroundStale = true;
        if (beyondParent) m_beyondParentFill = NextDebugColour();
    }
    if (!visible.isEmpty()) {
        // The parent prints into a fresh screen-compatible bitmap; only the visible part
        // of the control is ever made, shifted to the bitmap's origin.
        // In the pixels of the screen the control shows on.
        const qreal ratio = Widget()->devicePixelRatioF();
        QImage captured(DevicePixels(visible.width(), ratio), DevicePixels(visible.height(), ratio),
                        QImage::Format_RGB32);
        if (captured.isNull()) return;  // too large to make: the control shows no background
        captured.setDevicePixelRatio(ratio);
        captured.fill(Qt::black);
        {
            CImageDC memDC(&captured);
            if (QPainter* painter = memDC.Painter()) {
                painter->translate(-controlRect.left - visible.left(),
                                   -controlRect.top - visible.top());
                const CWndWatch self(this);
                parent->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(static_cast<CDC*>(&memDC)),
                                    PRF_CLIENT);
                if (!self.Alive()) return;
            }
        }
        m_cachedBackground = QPixmap::fromImage(std::move(captured));
        m_backgroundAt = visible.topLeft();
    }
    SendToDescendants(this, WM_THEMECHANGED);
}

// ---- Hover ------------------------------------------------------------------------------

bool CSkinCtrlBase::UpdateHover(CPoint point) {
    const bool inside = HitTest(point.x, point.y);
    if (inside == m_hover) return false;
    m_hover = inside;
    if (inside) TrackMouseEvent(TME_LEAVE);
    return true;
}

void CSkinCtrlBase::OnMouseMove(UINT, CPoint point) {
    if (UpdateHover(point)) Invalidate(true);
    Default();
}

void CSkinCtrlBase::OnMouseLeave() {
    if (m_hover) {
        m_hover = false;
        Invalidate(true);
    }
    Default();
}
