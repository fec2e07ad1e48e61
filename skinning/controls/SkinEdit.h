// The skinned single-line text field: a static text that takes the keyboard focus, shows
// the caret and edits its window text from the keyboard. It may take numbers only (Up and
// Down step them) and a limited number of characters. Escape puts back the text it had
// when it got the focus. It tells its parent when it gains and loses the focus.
#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "skinning/controls/SkinStatic.h"

struct SkinEditRecord : SkinStaticRecord {
    UINT maxLength = 0;  // characters; 0: no limit
    UINT numeric = 0;
};

// Reads an edit element into the record: for each element of its edit inherit chain
// (//edit[@name=...], deepest first) the static part (LoadStaticPart, which follows the static
// of the same name), then numeric and maxlength.
void LoadEdit(pugi::xml_node element, SkinEditRecord& record);

class CSkinEdit : public CSkinStatic {
public:
    CSkinEdit();
    ~CSkinEdit() override;

    // Creates, configures and shows the field an element describes, as a child of
    // `parent`; null when its window cannot be made. Paddings are not used.
    static std::unique_ptr<CSkinEdit> CreateFromSkin(pugi::xml_node element, CWnd* parent);

    // Every key down the field has while it has the focus is handled here, except Tab,
    // which is left to the dialog's navigation.
    bool PreTranslateMessage(MSG* msg) override;

    void SetMaxLength(UINT characters) { m_maxLength = characters; }
    void SetNumeric(bool numeric) { m_numeric = numeric; }
    UINT MaxLength() const { return m_maxLength; }
    bool IsNumeric() const { return m_numeric; }
    // The insertion point, in UTF-16 units from the start of the text; never inside a
    // surrogate pair.
    int CaretIndex() const { return m_caretIndex; }
    // The text the field had when it last got the focus; Escape puts it back.
    QString SavedText() const { return m_savedText; }

    // Editable text to screen readers: named by the skin or by its label, its text the
    // value, read by characters with the caret, which a screen reader may move. A screen
    // reader edits the text as if the user typed: the characters the field refuses stay
    // out. Each change is told as the characters removed and inserted.
    QAccessible::Role AccessibleRole() const override { return QAccessible::EditableText; }
    void AccessibleState(QAccessible::State* state) const override;
    std::optional<int> AccessibleCaret() const override { return m_caretIndex; }
    void SetAccessibleCaret(int offset) override;
    QRect AccessibleCharacterRect(int offset) const override;
    void ReplaceAccessibleText(int start, int end, const QString& text) override;

protected:
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    // A click takes the focus; it does not move the caret.
    void OnLButtonDown(UINT flags, CPoint point) override;
    UINT OnGetDlgCode() override;
    bool IsTextAccessibleName() const override { return false; }
    // Keeps the caret inside the new text, redraws at once and tells screen readers.
    LRESULT OnSetText(const QString& text) override;

private:
    void HandleKey(UINT vk, const QString& produced);
    void Insert(const QString& characters);
    void StepNumber(int delta);
    void RemoveAt(int index);
    // Sets the text, an edit made at `changeAt`.
    void SetText(const QString& text, int changeAt);
    // Places the system caret after the character before the caret index.
    void UpdateCaret();
    // Where characters [first, first + length) of `text` lie when drawn in the field.
    QRect MeasureText(const QString& text, int first, int length) const;
    void Notify(WORD code);

    int m_caretIndex = 0;
    int m_changeAt = -1;  // where the text is being edited now, while it is set
    QString m_savedText;
    UINT m_maxLength = 0;
    bool m_numeric = false;
};
