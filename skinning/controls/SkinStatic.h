// The skinned static text: the picture of its current state (state 0 for a static) and
// one line of its window text in a skin font, with paddings, alignment, trimming and tab
// stops. Its loader also reads the text part of edit, listbox and combobox elements.
#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "skinning/controls/SkinControlRecord.h"
#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/controls/SkinTextRenderer.h"
#include "skinning/imaging/FontDesc.h"

struct SkinStaticRecord : SkinControlRecord {
    QString text;
    std::vector<UINT> tabStops;  // positions in document order, 0 left out
    FontDesc font;               // size 0 and unit 0 until a font element says otherwise
    int alignment = StringAlignmentNear;
    int lineAlignment = StringAlignmentNear;
    UINT paddingLeft = 0;
    UINT paddingRight = 0;
    UINT paddingTop = 0;
    UINT paddingBottom = 0;
    QString labelFor;  // the id of the control a static labels (labelfor), read for statics only
};

// Reads the static part of a static, edit, listbox or combobox element onto the record:
// the static it inherits from (//static[@name=...]) first, then its own id, paddings,
// place and size, text, alignments, font, tab stops and state textures, and for a static
// element what it labels. A texture without a state shows "No state defined for static
// texture." and is skipped.
void LoadStaticPart(pugi::xml_node element, SkinStaticRecord& record);
// The record of a static element: what LoadStaticPart reads onto a fresh record, which
// replaces `record`.
void LoadStatic(pugi::xml_node element, SkinStaticRecord& record);

// Gives a text control's renderer what the record says: the font (see SetFontFromSkin),
// the tab stops, the alignments and trimming, the text colour and, with `withPaddings`,
// the four paddings.
void ApplyTextSettings(CSkinTextRenderer& renderer, const SkinStaticRecord& record,
                       bool withPaddings);

// The creation steps a static and its relatives (every control that is a CSkinCtrlBase
// and a CSkinTextRenderer) share, up to their own settings: the window (WS_CHILD, and
// WS_TABSTOP for a stop of the keyboard focus) at the record's place with the record's
// pictures, then the text settings. The caller then sets what is its own, the text, and
// shows it.
template <class TextControl>
bool CreateTextControlFromRecord(TextControl& control, const SkinStaticRecord& record, CWnd* parent,
                                 bool withPaddings, bool tabStop = true) {
    if (!CreateControlFromRecord(control, record, parent, WS_CHILD | (tabStop ? WS_TABSTOP : 0)))
        return false;
    ApplyTextSettings(control, record, withPaddings);
    return true;
}

class CSkinStatic : public CSkinCtrlBase, public CSkinTextRenderer {
public:
    CSkinStatic();
    ~CSkinStatic() override;

    // Draws the current state's picture unscaled, then the window text.
    void DrawControl(CDC* dc, const CRect& rect) override;

    // The low 16 bits are the state whose picture is drawn; a static stays at 0.
    DWORD CurrentState() const { return m_currentState; }
    void SetCurrentState(DWORD state) { m_currentState = state; }

    // Static text to screen readers, named by its text unless the skin names it, and the
    // label of the control it names in labelfor or of the one after it. A kind whose text
    // is what the user enters or chooses (an edit field, a combo box) tells the text as its
    // value instead, and is named by the skin or by its label.
    QAccessible::Role AccessibleRole() const override { return QAccessible::StaticText; }
    QString AccessibleValue() const override;
    void SetLabelFor(const QString& id) { m_labelFor = id; }

    // Tells the skin checker when `text` would not show whole in this control's box
    // (see NoteTextFit); `what` says what the text is ("text", "item").
    void NoteFitInBox(pugi::xml_node element, const QString& what, const QString& text) const;

protected:
    // Whether the window text names the control (true) or is its value (false).
    virtual bool IsTextAccessibleName() const { return true; }
    QString OwnAccessibleName() const override;
    bool TakesNearbyLabel() const override { return !IsTextAccessibleName(); }
    bool IsLabel() const override { return IsTextAccessibleName(); }
    QString LabelForId() const override { return m_labelFor; }
    // The new text shows at the next paint: the whole control is invalidated. Screen
    // readers hear of the new name or value.
    LRESULT OnSetText(const QString& text) override;

private:
    DWORD m_currentState = 0;
    QString m_labelFor;
};

// Creates, configures and shows the static an element describes, as a child of `parent`;
// null when its window cannot be made.
std::unique_ptr<CSkinStatic> CreateStaticFromXml(pugi::xml_node element, CWnd* parent);
