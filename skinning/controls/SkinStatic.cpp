/*
 * Reads static elements, and the static part of related control elements, into a SkinStaticRecord,
 * hands that record's text settings to a text renderer, and builds, draws and voices the static
 * control itself. Loading goes through the inheritance helpers, which run LoadOwnStatic on each
 * element of the chain onto one record, the base before the element. CreateStaticFromXml loads the
 * record, makes the window through CreateTextControlFromRecord, then sets the labelled id and the
 * text, reports whether the text fits, and shows the control. Drawing clips to the given rectangle
 * and lays the current state's picture first and the window text over it.
 */
#include "skinning/controls/SkinStatic.h"

#include <QPainter>
#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/Dc.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

// The alignment a keyword names (letter case ignored): `near`, "center" or `far`.
std::optional<int> AlignmentKeyword(const QString& word, const char* near, const char* far) {
    // The near keyword is tried first and "center" is shared by both axes, so "Center" or "CENTER"
    // both give StringAlignmentCenter.
    if (word.compare(QLatin1String(near), Qt::CaseInsensitive) == 0) return StringAlignmentNear;
    if (word.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        return StringAlignmentCenter;
    if (word.compare(QLatin1String(far), Qt::CaseInsensitive) == 0) return StringAlignmentFar;
    return std::nullopt;
}

// A missing child or an unknown word leaves `alignment` untouched, so a value read from a base
// element survives; align "middle" keeps whatever was there.
void ReadAlignment(pugi::xml_node element, const char* child, const char* near, const char* far,
                   int& alignment) {
    QString word;
    if (!XmlReadString(element, child, word)) return;
    if (const std::optional<int> value = AlignmentKeyword(word, near, far)) alignment = *value;
}

// Each state texture is stored under its state number; the texts drawn with it are not used by a
// static.
void LoadStaticTextures(pugi::xml_node element, SkinStaticRecord& record) {
    // Numbered states: only state 0 is drawn.
    ForEachStateTexture(element, "static", {},
                        [&record](UINT state, QImage picture, const DrawnTexts&) {
                            record.StorePicture(state, std::move(picture));
                        });
}

void LoadOwnStatic(pugi::xml_node element, SkinStaticRecord& record) {
    ApplyIdRule(element, record.id);
    LoadCommonControlItems(element, record);
    XmlReadExtent(element, "paddingleft", record.paddingLeft);
    XmlReadExtent(element, "paddingright", record.paddingRight);
    XmlReadExtent(element, "paddingtop", record.paddingTop);
    XmlReadExtent(element, "paddingbottom", record.paddingBottom);
    ReadPlaceAndSize(element, record);
    XmlReadString(element, "text", record.text);
    ReadAlignment(element, "align", "left", "right", record.alignment);
    ReadAlignment(element, "valign", "top", "bottom", record.lineAlignment);
    if (const pugi::xml_node font = XmlSelectSingleNode(element, "font"))
        LoadFont(font, &record.font);
    // Each position is clamped by ClampSkinExtent and a 0 is dropped. Positions are appended, so
    // stops read from a base element stay ahead of this element's.
    for (const pugi::xml_node stop : XmlSelectNodes(element, "tabstop/text()")) {
        const UINT position = ClampSkinExtent(XmlGetInt(stop));
        if (position != 0) record.tabStops.push_back(position);
    }
    // Only a static labels: an edit field or list of the same name does not.
    if (std::string_view(element.name()) == "static")
        XmlReadString(element, "labelfor", record.labelFor);
    LoadStaticTextures(element, record);
}

}  // namespace

// A fresh record replaces `record`, unlike LoadStaticPart, which adds onto whatever the caller's
// record already holds.
void LoadStatic(pugi::xml_node element, SkinStaticRecord& record) {
    LoadRecordWithInherit(element, "static", record, LoadOwnStatic);
}

void LoadStaticPart(pugi::xml_node element, SkinStaticRecord& record) {
    LoadWithInherit(element, "static",
                    [&record](pugi::xml_node own) { LoadOwnStatic(own, record); });
}

void ApplyTextSettings(CSkinTextRenderer& renderer, const SkinStaticRecord& record,
                       bool withPaddings) {
    renderer.SetFontFromSkin(record.font);
    CSkinStringFormat& format = renderer.StringFormat();
    // An empty list leaves the renderer's tab stops as they were; firstTabOffset 0 measures the
    // first distance from the text box's left edge.
    if (!record.tabStops.empty()) {
        format.tabStops = TabStopDistances(record.tabStops);
        format.firstTabOffset = 0;
    }
    if (withPaddings) {
        renderer.SetPaddings(
            static_cast<int>(record.paddingLeft), static_cast<int>(record.paddingRight),
            static_cast<int>(record.paddingTop), static_cast<int>(record.paddingBottom));
    }
    format.alignment = record.alignment;
    format.lineAlignment = record.lineAlignment;
    // Trimming comes from the font description, not from the static element itself.
    format.trimming = record.font.trimming;
    renderer.SetBrushColor(record.font.color);
}

CSkinStatic::CSkinStatic() : CSkinCtrlBase(QStringLiteral("SkinStatic")) {}

CSkinStatic::~CSkinStatic() {
    DestroyWindow();
}

// Without a painter nothing is drawn. save and restore keep the clip from reaching whatever is
// painted after this control.
void CSkinStatic::DrawControl(CDC* dc, const CRect& rect) {
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    painter->save();
    const QRect area = rect.ToQRect();
    painter->setClipRect(area, Qt::IntersectClip);
    // Only the low 16 bits of the state choose the picture; it is drawn unscaled at the area's
    // top-left and cropped to the area.
    if (const QImage* picture = StateBitmap(LOWORD(m_currentState)))
        DrawPicturePart(painter, area.topLeft(), *picture, area);
    const QString text = GetWindowText();
    if (!text.isEmpty()) RenderText(painter, text, rect);
    painter->restore();
}

void CSkinStatic::NoteFitInBox(pugi::xml_node element, const QString& what,
                               const QString& text) const {
    // The current client rectangle is the box, so this is useful only once the window exists.
    if (!SkinListening()) return;
    CRect client;
    GetClientRect(&client);
    NoteTextFit(element, what, text, client, QStringLiteral("its box"));
}

LRESULT CSkinStatic::OnSetText(const QString&) {
    // Default runs first so the window text is already the new one when the repaint happens and
    // screen readers ask for it.
    const LRESULT result = Default();
    InvalidateRect(nullptr, true);
    NotifyAccessible(IsTextAccessibleName() ? QAccessible::NameChanged : QAccessible::ValueChanged);
    return result;
}

QString CSkinStatic::OwnAccessibleName() const {
    return IsTextAccessibleName() ? GetWindowText() : QString();
}

QString CSkinStatic::AccessibleValue() const {
    return IsTextAccessibleName() ? QString() : GetWindowText();
}

std::unique_ptr<CSkinStatic> CreateStaticFromXml(pugi::xml_node element, CWnd* parent) {
    SkinStaticRecord record;
    LoadStatic(element, record);
    auto control = std::make_unique<CSkinStatic>();
    // A static takes no input: it is a stop of the keyboard focus only with a tabstop of 1.
    const bool tabStop =
        std::find(record.tabStops.begin(), record.tabStops.end(), 1u) != record.tabStops.end();
    if (!CreateTextControlFromRecord(*control, record, parent, true, tabStop)) return nullptr;
    control->SetLabelFor(record.labelFor);
    control->SetWindowText(record.text);
    // Checked after the window is made and given its text, so the fit uses the real client box.
    control->NoteFitInBox(element, QStringLiteral("text"), record.text);
    control->ShowWindow(SW_SHOWNORMAL);
    return control;
}
