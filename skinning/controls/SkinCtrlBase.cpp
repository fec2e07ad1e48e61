#include "skinning/controls/SkinCtrlBase.h"

#include <QPainter>
#include <algorithm>
#include <iterator>

#include "platform/Dc.h"
#include "platform/WndClass.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/imaging/FocusRing.h"
#include "skinning/imaging/MemDC2.h"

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
    const auto it = m_stateTextures.find(state);
    return it == m_stateTextures.end() ? nullptr : &it->second;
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
    const QImage* outline = FocusOutlinePicture();
    const qint64 outlineKey = outline ? outline->cacheKey() : 0;
    const QRgb colour = FocusRingColour();
    const QSize size(client.Width(), client.Height());
    if (m_focusRing.picture.size() != size || m_focusRing.outlineKey != outlineKey ||
        m_focusRing.colour != colour) {
        m_focusRing = {outlineKey, colour,
                       MakeFocusRing(outline ? *outline : QImage(), size, colour)};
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

void CSkinCtrlBase::PaintBackground(CDC* dc, const CRect&) {
    if (m_backgroundStale) {
        m_capturing = true;
        m_backgroundStale = false;
        CaptureParentBackground();
        m_capturing = false;
    }
    if (m_cachedBackground && dc && dc->Painter())
        dc->Painter()->drawPixmap(0, 0, *m_cachedBackground);
}

void CSkinCtrlBase::CaptureParentBackground() {
    CWnd* parent = GetParent();
    if (!parent) return;

    CRect parentRect;
    parent->GetWindowRect(&parentRect);
    const QRect image(0, 0, std::max(parentRect.Width(), 1), std::max(parentRect.Height(), 1));
    CRect controlRect;
    GetWindowRect(&controlRect);
    parent->ScreenToClient(&controlRect);
    CRect client;
    GetClientRect(&client);
    const QRect area(controlRect.left, controlRect.top, client.Width(), client.Height());

    // The parent prints into a fresh screen-compatible bitmap of its own size; only the
    // control's part of it is ever made, shifted to the bitmap's origin.
    QImage captured(std::max(area.width(), 1), std::max(area.height(), 1), QImage::Format_RGB32);
    captured.fill(Qt::black);
    {
        CImageDC memDC(&captured);
        memDC.Painter()->translate(-area.topLeft());
        memDC.Painter()->setClipRect(image);
        parent->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(static_cast<CDC*>(&memDC)),
                            PRF_CLIENT);
    }

    m_cachedBackground.reset();
    if (image.contains(area.topLeft()) && image.contains(area.bottomRight())) {
        m_cachedBackground = QPixmap::fromImage(std::move(captured));
    } else {
        // Beyond the parent's bitmap: capture again at every paint, and show where.
        m_backgroundStale = true;
        QImage picture(std::max(area.width(), 1), std::max(area.height(), 1),
                       QImage::Format_ARGB32);
        picture.fill(NextDebugColour());
        const QRect inside = area.intersected(image);
        if (!inside.isEmpty()) {
            QPainter painter(&picture);
            painter.drawImage(inside.topLeft() - area.topLeft(), captured,
                              inside.translated(-area.topLeft()));
        }
        m_cachedBackground = QPixmap::fromImage(picture);
    }
    SendToDescendants(this, WM_THEMECHANGED);
}

// ---- Hover ------------------------------------------------------------------------------

void CSkinCtrlBase::OnMouseMove(UINT, CPoint point) {
    const bool inside = HitTest(point.x, point.y);
    if (inside && !m_hover) {
        m_hover = true;
        TrackMouseEvent(TME_LEAVE);
        Invalidate(true);
    } else if (!inside && m_hover) {
        m_hover = false;
        Invalidate(true);
    }
    Default();
}

void CSkinCtrlBase::OnMouseLeave() {
    if (m_hover) {
        m_hover = false;
        Invalidate(true);
    }
    Default();
}
