/*
 * Loads a slider's record through its inherit chain and builds a focusable control whose knob
 * moves along a channel. The knob centre travels over the client width less one knob width, so the
 * knob stays inside the client, and KnobCentreX and PositionAt map between values and x positions
 * across that track. Every change of position, whether from code, drag, click, keys, wheel or a
 * screen reader, ends in SetPos. SetPos clamps the value, sends WM_HSCROLL with SB_THUMBPOSITION
 * to the parent, then repaints and tells screen readers. The parent may destroy the slider during
 * that send, so callers check a CWndWatch before touching the object again.
 */
#include "skinning/controls/SkinSliderCtrl.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/Dc.h"
#include "skinning/controls/SkinChannel.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

// The plain knob is drawn when the skin gives no knob picture: a circle of this radius, in the
// hover colour while the pointer hovers.
constexpr int kPlainKnobRadius = 10;
constexpr QRgb kPlainKnob = 0xFFFFFFFFu;
constexpr QRgb kPlainKnobHover = 0xFFC8C8C8u;

// "channelempty" first: every unknown name counts as it.
constexpr SkinStateName kSliderStates[] = {{"channelempty", kSliderChannelEmpty},
                                           {"channelfull", kSliderChannelFull},
                                           {"knob", kSliderKnob},
                                           {"knobhover", kSliderKnobHover},
                                           {"knobdisabled", kSliderKnobDisabled}};

// As wide as the channel and a knob (half a knob at each end), as high as the taller of
// the two.
void SizeFromPictures(SliderDesc& record) {
    const QImage* empty = record.Picture(kSliderChannelEmpty);
    // Without a channel picture the size is left as the elements gave it.
    if (!empty) return;
    const QImage* knob = record.Picture(kSliderKnob);
    const QSize channel = LogicalSize(*empty);
    const QSize knobSize = knob ? LogicalSize(*knob) : QSize(0, 0);
    // A 200x8 channel with a 20x24 knob gives a control 220 wide and 24 high.
    record.width = static_cast<UINT>(channel.width() + knobSize.width());
    record.height = static_cast<UINT>(std::max(channel.height(), knobSize.height()));
}

}  // namespace

void LoadSlider(pugi::xml_node element, SliderDesc& record) {
    LoadRecordWithInherit(element, "slider", record, [](pugi::xml_node own, auto& record) {
        // Sliders alone read an id that names no registered control as a number.
        ApplyIdRule(own, record.id, IdText::NameOrNumber);
        LoadCommonControlItems(own, record);
        XmlReadExtent(own, "offsetx", record.x);
        XmlReadExtent(own, "offsety", record.y);
        ReadRangeValues(own, record);
        // The page size stays unset unless some element of the chain gives it.
        XmlReadInt(own, "pagesize", record.pageSize);
        ForEachStateTexture(own, "slider", kSliderStates,
                            [&record](UINT state, QImage picture, const DrawnTexts&) {
                                record.StorePicture(state, std::move(picture));
                            });
    });
    // Once every texture is read, so that they may come in any order.
    SizeFromPictures(record);
    // The state names are looked up by state value, so the array's order must match the enum.
    NoteChannelPairing(element, kSliderStates[kSliderChannelEmpty].name,
                       record.Picture(kSliderChannelEmpty), kSliderStates[kSliderChannelFull].name,
                       record.Picture(kSliderChannelFull));
}

CSkinSliderCtrl::CSkinSliderCtrl() : CSkinCtrlBase(QStringLiteral("SkinSlider")) {}

CSkinSliderCtrl::~CSkinSliderCtrl() {
    DestroyWindow();
}

std::unique_ptr<CSkinSliderCtrl> CSkinSliderCtrl::CreateSliderFromXml(pugi::xml_node element,
                                                                      CWnd* parent) {
    SliderDesc record;
    LoadSlider(element, record);
    auto slider = std::make_unique<CSkinSliderCtrl>();
    // This runs before the window exists, so each SetPos here only stores the value and sends the
    // parent nothing.
    ApplyRangeValues(*slider, record);
    if (record.pageSize)
        slider->SetPageSize(SaturateToInt(static_cast<long long>(*record.pageSize)));
    // Unlike the progress bar, a slider is always a tab stop.
    if (!CreateControlFromRecord(*slider, record, parent, WS_CHILD | WS_TABSTOP)) return nullptr;
    slider->ShowWindow(SW_SHOWNORMAL);
    return slider;
}

// ---- Position and range -----------------------------------------------------------------

void CSkinSliderCtrl::SetPos(int value) {
    // The test is on the value before clamping. At 100 in 0..100, SetPos(150) gets past it, clamps
    // to 100 and still sends the message and repaints.
    if (value == m_position) return;
    if (value < m_rangeMin) value = m_rangeMin;
    if (value > m_rangeMax) value = m_rangeMax;
    m_position = value;
    // A slider without a window only stores the position.
    if (!GetSafeHwnd()) return;
    if (CWnd* parent = GetParent()) {
        // The parent may destroy the slider while it handles the message.
        const CWndWatch self(this);
        // The high word holds only the position's low 16 bits, so values outside 0..65535 arrive
        // wrapped; 70000 arrives as 4464.
        parent->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_position)),
                            ToLParam(this));
        if (!self.Exists()) return;
    }
    Invalidate(true);
    NotifyAccessible(QAccessible::ValueChanged);
}

std::optional<AccessibleRange> CSkinSliderCtrl::AccessibleRangeValue() const {
    return ScreenReaderRange(m_rangeMin, m_rangeMax, m_position);
}

bool CSkinSliderCtrl::SetAccessibleRangeValue(double value) {
    // Rounded to the nearest whole value and then clamped by SetPos; the call always reports
    // success.
    SetPos(TruncateToInt(std::round(value)));
    return true;
}

void CSkinSliderCtrl::SetRange(int minimum, int maximum) {
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    const CWndWatch self(this);
    // The position is pulled into the new range through SetPos, so the parent hears of it: at 50,
    // SetRange(60, 100) moves it to 60.
    if (m_position < m_rangeMin) SetPos(m_rangeMin);
    if (!self.Alive()) return;
    if (m_position > m_rangeMax) SetPos(m_rangeMax);
    if (self.Alive()) Invalidate(true);
}

void CSkinSliderCtrl::StepBy(long long step) {
    // The sum is formed in 64 bits and saturated, so paging up from near the top of int cannot
    // overflow.
    SetPos(SaturateToInt(static_cast<long long>(m_position) + step));
}

// ---- Geometry ---------------------------------------------------------------------------

CRect CSkinSliderCtrl::Client() const {
    CRect client;
    GetClientRect(&client);
    return client;
}

UINT CSkinSliderCtrl::KnobWidth() const {
    const QImage* knob = StateBitmap(kSliderKnob);
    return knob ? static_cast<UINT>(LogicalWidth(*knob)) : 0;
}

UINT CSkinSliderCtrl::TrackLength() const {
    // A knob wider than the client gives a track of 0 rather than a wrapped unsigned value.
    const long long track = static_cast<long long>(Client().Width()) - KnobWidth();
    return track > 0 ? static_cast<UINT>(track) : 0;
}

// With client left 0, width 220 and a 20-wide knob, the track is 200. In 0..100, value 25 gives
// 200 / 100 * 25 = 50, plus a start of 10, plus 0.5, which is 60.5 and truncates to 60. An empty
// range keeps the knob at the start.
int CSkinSliderCtrl::KnobCentreX(int value) const {
    const long long span = static_cast<long long>(m_rangeMax) - m_rangeMin;
    const double start = KnobWidth() * 0.5 + Client().left;
    double along = 0;
    if (span != 0) {
        const long long inside = ClampToRange(value, m_rangeMin, m_rangeMax) - m_rangeMin;
        along = static_cast<double>(TrackLength()) / static_cast<double>(span) *
                static_cast<double>(inside);
    }
    return TruncateToInt(along + start + 0.5);
}

int CSkinSliderCtrl::KnobCentreY() const {
    const CRect client = Client();
    // This is the vertical middle of the client, rounded.
    return TruncateToInt(client.top + (client.bottom - client.top) * 0.5 + 0.5);
}

// The inverse of KnobCentreX. With the numbers above, x = 60 gives 50 from the start and 50 * 100
// / 200 + 0.5 = 25.5, which gives 25. The result is not clamped: an x left of the track maps below
// the minimum, and SetPos clamps it.
int CSkinSliderCtrl::PositionAt(int x) const {
    const long long span = static_cast<long long>(m_rangeMax) - m_rangeMin;
    const UINT track = TrackLength();
    if (span == 0 || track == 0) return m_rangeMin;
    const long long fromStart = static_cast<long long>(x) - KnobWidth() / 2 - Client().left;
    return TruncateToInt(static_cast<double>(m_rangeMin) +
                         static_cast<double>(fromStart) * static_cast<double>(span) / track + 0.5);
}

QRect CSkinSliderCtrl::KnobBox() const {
    const int x = KnobCentreX(m_position);
    const int y = KnobCentreY();
    if (const QImage* knob = StateBitmap(kSliderKnob)) {
        const QSize size = LogicalSize(*knob);
        // The box is centred on the knob centre; with an odd size it leans half a pixel up and
        // left.
        return QRect(x - size.width() / 2, y - size.height() / 2, size.width(), size.height());
    }
    return QRect(x - kPlainKnobRadius, y - kPlainKnobRadius, 2 * kPlainKnobRadius,
                 2 * kPlainKnobRadius);
}

bool CSkinSliderCtrl::HitTest(int x, int y) {
    const QRect box = KnobBox();
    // Only opaque knob pixels count as the knob. Clicks through transparent corners page the
    // slider instead of dragging it.
    if (!box.contains(x, y)) return false;
    const QImage* knob = StateBitmap(kSliderKnob);
    if (!knob) return true;
    const std::optional<int> alpha = AlphaAt(*knob, x - box.left(), y - box.top());
    // A point whose alpha cannot be read counts as a hit.
    return !alpha || *alpha == 255;
}

// ---- Painting ---------------------------------------------------------------------------

void CSkinSliderCtrl::DrawControl(CDC* dc, const CRect&) {
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    DrawChannel(dc, Client());
    // The knob is drawn last, over the channel.
    DrawKnob(dc);
    painter->restore();
}

int CSkinSliderCtrl::ChannelLeft() const {
    // The channel is inset by half a knob at each end, so at the range's ends the knob centre sits
    // on the channel's ends.
    return Client().left + static_cast<int>(KnobWidth() / 2);
}

int CSkinSliderCtrl::ChannelRight() const {
    return Client().right - static_cast<int>(KnobWidth() / 2);
}

void CSkinSliderCtrl::DrawChannel(CDC* dc, const CRect& client) {
    const QImage* empty = StateBitmap(kSliderChannelEmpty);
    const QImage* full = StateBitmap(kSliderChannelFull);
    if (empty && full) {
        const int f = FullWidth(LogicalWidth(*full), m_rangeMin, m_rangeMax, m_position);
        DrawChannelPictures(dc, client, ChannelLeft(), f, *full, *empty);
    } else {
        DrawPlainChannel(dc, client, ChannelLeft(), ChannelRight());
    }
}

CSkinCtrlBase::FocusOutline CSkinSliderCtrl::FocusOutlineShape() const {
    const CRect client = Client();
    const QImage* empty = StateBitmap(kSliderChannelEmpty);
    const QImage* full = StateBitmap(kSliderChannelFull);
    // The focus outline follows the empty channel picture at the place it is drawn.
    if (empty && full)
        return {empty,
                QRect(QPoint(ChannelLeft(), ChannelPicturesTop(client, *full)), LogicalSize(*empty))};
    return {nullptr, PlainChannelRect(client, ChannelLeft(), ChannelRight())};
}

void CSkinSliderCtrl::DrawKnob(CDC* dc) {
    const QImage* picture = nullptr;
    if (!IsWindowEnabled()) {
        picture = StateBitmap(kSliderKnobDisabled);
        // A disabled slider without a disabled picture shows no knob at all, not even the plain
        // circle.
        if (!picture) return;
    } else {
        if (IsHovering()) picture = StateBitmap(kSliderKnobHover);
        // Without a hover picture the normal knob shows while the pointer hovers.
        if (!picture) picture = StateBitmap(kSliderKnob);
    }
    QPainter* painter = dc->Painter();
    const int x = KnobCentreX(m_position);
    const int y = KnobCentreY();
    if (picture) {
        const QSize size = LogicalSize(*picture);
        painter->drawImage(QPoint(x - size.width() / 2, y - size.height() / 2), *picture);
        return;
    }
    // Reached only while enabled and with no knob picture.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(IsHovering() ? kPlainKnobHover : kPlainKnob));
    painter->drawEllipse(QRect(x - kPlainKnobRadius, y - kPlainKnobRadius, 2 * kPlainKnobRadius,
                               2 * kPlainKnobRadius));
}

// ---- Input ------------------------------------------------------------------------------

void CSkinSliderCtrl::OnMouseMove(UINT, CPoint point) {
    // Hover over the knob where it stands before the drag moves it.
    UpdateHover(point);
    if (m_dragging) {
        const CWndWatch self(this);
        // Adding the offset keeps the point grabbed under the pointer, so the knob does not jump
        // to centre on it.
        SetPos(PositionAt(SaturateToInt(static_cast<long long>(point.x) + m_dragOffset)));
        if (!self.Exists()) return;
    }
    // On every move, whatever changed: the knob may have moved, or its look.
    Invalidate(true);
}

void CSkinSliderCtrl::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    if (HitTest(point.x, point.y)) {
        SetCapture();
        m_dragging = true;
        // The offset is from the press point to the knob centre: a press 3 pixels right of the
        // centre gives -3.
        m_dragOffset = KnobCentreX(m_position) - point.x;
    } else {
        // Toward the pointer, by at most one page.
        const long long page = m_pageSize;
        // From 50 with a page of 10, a click at value 80 gives -30, which is limited to -10, so
        // StepBy(10) moves to 60. A page size of 0 never moves.
        long long step = static_cast<long long>(m_position) - PositionAt(point.x);
        if (step > page)
            step = page;
        else if (step < -page)
            step = -page;
        const CWndWatch self(this);
        StepBy(-step);
        if (!self.Exists()) return;
    }
    Default();
}

void CSkinSliderCtrl::OnLButtonUp(UINT, CPoint) {
    // The focus is taken on release too, so a release over the slider leaves it focused.
    SetFocus();
    if (m_dragging) {
        m_dragging = false;
        ReleaseCapture();
    }
    Default();
}

void CSkinSliderCtrl::OnCaptureChanged(CWnd* newCapture) {
    // Whoever took the mouse (another window, the window manager, a lost activation), the
    // button that held the drag is no longer ours to see released.
    if (newCapture != this) m_dragging = false;
    Default();
}

void CSkinSliderCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    const CWndWatch self(this);
    // Page Up moves down the range like Left, and Page Down moves up it. The base handler runs
    // afterwards only if the slider survived.
    if (vk == VK_RIGHT || vk == VK_UP)
        StepBy(1);
    else if (vk == VK_LEFT || vk == VK_DOWN)
        StepBy(-1);
    else if (vk == VK_PRIOR)
        StepBy(-static_cast<long long>(m_pageSize));
    else if (vk == VK_NEXT)
        StepBy(m_pageSize);
    if (self.Exists()) CSkinCtrlBase::OnKeyDown(vk, repeat, flags);
}

bool CSkinSliderCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // Integer division: a partial notch (60 of 120) moves nothing. Only a focused slider moves,
    // but the wheel is swallowed either way.
    if (GetFocus() == this) StepBy(delta / WHEEL_DELTA);
    return true;  // never passed on to the parent
}

UINT CSkinSliderCtrl::OnGetDlgCode() {
    // Only the arrow keys are asked for, without the default codes the list box keeps.
    return DLGC_WANTARROWS;
}

void CSkinSliderCtrl::OnEnable(bool) {
    Default();
    // Enabling or disabling changes which knob picture shows.
    Invalidate(true);  // the knob changes its look
}
