/*
 * Loads a progress bar's record through its inherit chain (state pictures, range and position) and
 * builds a display-only control from it. Once the whole chain is read, the size is taken from the
 * empty picture. Drawing splits the client at FullPartWidth: the full picture goes left of that
 * point, the empty picture right of it, and a plain channel is drawn when either picture is
 * missing. SetRange and SetPos repaint, and only a position that actually changes is told to
 * screen readers.
 */
#include "skinning/controls/SkinProgressbar.h"

#include <QPainter>

#include "platform/Dc.h"
#include "skinning/controls/SkinChannel.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

// "empty" first: every unknown name counts as it.
constexpr SkinStateName kProgressStates[] = {{"empty", kProgressEmpty}, {"full", kProgressFull}};

}  // namespace

void LoadProgressbar(pugi::xml_node element, ProgressbarDesc& record) {
    // Runs for each element of the chain, bases first, so a value from the element itself
    // overrides an inherited one.
    LoadRecordWithInherit(element, "progressbar", record, [](pugi::xml_node own, auto& record) {
        ApplyIdRule(own, record.id);
        LoadCommonControlItems(own, record);
        ReadTabStopFlag(own, record);
        // The offsets give the control's place within its parent.
        XmlReadExtent(own, "offsetx", record.x);
        XmlReadExtent(own, "offsety", record.y);
        ReadRangeValues(own, record);
        ForEachStateTexture(own, "progressbar", kProgressStates,
                            [&record](UINT state, QImage picture, const DrawnTexts&) {
                                record.StorePicture(state, std::move(picture));
                            });
    });
    // The state names are looked up by state value, so the array's order must match the enum.
    NoteChannelPairing(element, kProgressStates[kProgressEmpty].name,
                       record.Picture(kProgressEmpty), kProgressStates[kProgressFull].name,
                       record.Picture(kProgressFull));
    // Once every texture is read, so that they may come in any order.
    if (const QImage* empty = record.Picture(kProgressEmpty)) {
        // Replaces whatever width and height the elements set.
        record.width = static_cast<UINT>(LogicalWidth(*empty));
        record.height = static_cast<UINT>(LogicalHeight(*empty));
    }
}

CSkinProgressbar::CSkinProgressbar() : CSkinCtrlBase(QStringLiteral("SkinProgressbar")) {}

CSkinProgressbar::~CSkinProgressbar() {
    DestroyWindow();
}

std::unique_ptr<CSkinProgressbar> CSkinProgressbar::CreateProgressbarFromXml(pugi::xml_node element,
                                                                             CWnd* parent) {
    ProgressbarDesc record;
    LoadProgressbar(element, record);
    auto bar = std::make_unique<CSkinProgressbar>();
    // Only the values the chain gave are applied; the rest keep the control's defaults.
    ApplyRangeValues(*bar, record);
    // It takes no input: a stop of the keyboard focus only when the skin says so.
    const DWORD tabStop = record.tabStop ? WS_TABSTOP : 0;
    if (!CreateControlFromRecord(*bar, record, parent, WS_CHILD | tabStop)) return nullptr;
    bar->ShowWindow(SW_SHOWNORMAL);
    return bar;
}

void CSkinProgressbar::SetRange(int minimum, int maximum) {
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    Invalidate(true);
}

void CSkinProgressbar::SetPos(int value) {
    // When the minimum is above the maximum the later test wins: with a range of 10..0, a value of
    // 5 becomes 10 and then 0.
    if (value < m_rangeMin) value = m_rangeMin;
    if (value > m_rangeMax) value = m_rangeMax;
    // Compared after clamping: at 100 in 0..100, SetPos(150) stores 100, repaints and tells screen
    // readers nothing.
    const bool changed = value != m_position;
    m_position = value;
    Invalidate(true);
    if (changed) NotifyAccessible(QAccessible::ValueChanged);
}

std::optional<AccessibleRange> CSkinProgressbar::AccessibleRangeValue() const {
    return ScreenReaderRange(m_rangeMin, m_rangeMax, m_position);
}

void CSkinProgressbar::AccessibleState(QAccessible::State* state) const {
    // The program alone sets the position.
    state->readOnly = true;
}

int CSkinProgressbar::FullPartWidth() const {
    const QImage* full = StateBitmap(kProgressFull);
    // The columns come from the full picture's width, scaled by the position within the range;
    // without a full picture none show.
    return full ? FullWidth(LogicalWidth(*full), m_rangeMin, m_rangeMax, m_position) : 0;
}

void CSkinProgressbar::DrawControl(CDC* dc, const CRect&) {
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    CRect client;
    GetClientRect(&client);
    const QImage* empty = StateBitmap(kProgressEmpty);
    const QImage* full = StateBitmap(kProgressFull);
    if (!empty || !full) {
        DrawPlainChannel(dc, client, client.left, client.right);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The channel starts at the client's left edge, and the full part is the width FullPartWidth
    // computes.
    DrawChannelPictures(dc, client, client.left, FullPartWidth(), *full, *empty);
    painter->restore();
}
