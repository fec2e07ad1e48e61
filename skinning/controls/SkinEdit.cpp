/*
 * A skinned edit field that edits its own text instead of leaving keys to the system.
 * PreTranslateMessage hands each key press to HandleKey, which moves m_caretIndex or changes the
 * text through Insert, RemoveAt or StepNumber. Every change ends in SetWindowText, whose handler
 * OnSetText clamps the caret, redraws and tells screen readers what changed, using m_changeAt when
 * SetText set it. Caret steps and removals keep surrogate pairs whole. Numeric fields take only
 * digits and minus signs, and a nonzero maximum length caps the count of characters, a pair
 * counting once.
 */
#include "skinning/controls/SkinEdit.h"

#include <QPaintDevice>
#include <algorithm>
#include <limits>

#include "platform/Dc.h"
#include "platform/MessageBeep.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

// A negative index is false, so callers may pass start - 1 or index - 2 without checking.
bool IsPairAt(const QString& text, int index) {
    return index >= 0 && index + 1 < text.size() && text[index].isHighSurrogate() &&
           text[index + 1].isLowSurrogate();
}

// Caret steps go over whole characters: a surrogate pair is never split.
int PreviousCharacter(const QString& text, int index) {
    if (index <= 0) return 0;
    // Example: "a" then a pair at 1..2, caret 3: IsPairAt(text, 1) holds, so the caret goes to 1.
    return IsPairAt(text, index - 2) ? index - 2 : index - 1;
}

int NextCharacter(const QString& text, int index) {
    if (index >= text.size()) return int(text.size());
    return IsPairAt(text, index) ? index + 2 : index + 1;
}

int CharacterCount(const QString& text) {
    int count = 0;
    // One letter followed by a pair has size 3 and counts 2.
    for (int i = 0; i < text.size(); i = NextCharacter(text, i)) ++count;
    return count;
}

// What a key gave, without the control characters (Tab, Enter, Escape, Backspace, ...).
QString Printable(const QString& produced) {
    QString printable;
    for (const QChar c : produced)
        if (c.category() != QChar::Other_Control) printable.append(c);
    return printable;
}

bool AllowedInNumber(const QString& characters) {
    return std::all_of(characters.begin(), characters.end(), [](QChar c) {
        return c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

// The integer the text starts with: blanks, an optional sign, digits; 0 without one.
// Values beyond the 32-bit range stop at its ends.
long long LeadingInteger(const QString& text) {
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    // kLimit is one past the largest int; capping each step there keeps value * 10 far from
    // overflow, and a negative number may reach the smallest int while a positive one stops one
    // below kLimit.
    constexpr long long kLimit = std::numeric_limits<int>::max() + 1LL;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(kLimit, value * 10 + (text[i].unicode() - '0'));
    return negative ? -value : std::min(value, kLimit - 1);
}

void Beep() {
    MessageBeep(MB_OK);
}

}  // namespace

void LoadEdit(pugi::xml_node element, SkinEditRecord& record) {
    // The lambda reads the element's own attributes: the parts shared with static controls, then
    // numeric and maxlength.
    LoadRecordWithInherit(element, "edit", record, [](pugi::xml_node own, auto& record) {
        LoadStaticPart(own, record);
        XmlReadInt(own, "numeric", record.numeric);
        XmlReadInt(own, "maxlength", record.maxLength);
    });
}

CSkinEdit::CSkinEdit() = default;

CSkinEdit::~CSkinEdit() {
    DestroyWindow();
}

std::unique_ptr<CSkinEdit> CSkinEdit::CreateFromSkin(pugi::xml_node element, CWnd* parent) {
    SkinEditRecord record;
    LoadEdit(element, record);
    auto edit = std::make_unique<CSkinEdit>();
    // A field that cannot be created yields null rather than a half-made control.
    if (!CreateTextControlFromRecord(*edit, record, parent, false)) return nullptr;
    edit->SetMaxLength(record.maxLength);
    edit->SetNumeric(record.numeric != 0);
    edit->SetWindowText(record.text);
    edit->NoteFitInBox(element, QStringLiteral("text"), record.text);
    edit->ShowWindow(SW_SHOWNORMAL);
    return edit;
}

// ---- Keys -------------------------------------------------------------------------------

bool CSkinEdit::PreTranslateMessage(MSG* msg) {
    // Only key-downs aimed at this field are taken here; Tab passes on so the dialog can move the
    // focus.
    if (msg->message != WM_KEYDOWN || msg->hwnd != this || msg->wParam == VK_TAB)
        return CSkinStatic::PreTranslateMessage(msg);
    const int caretBefore = m_caretIndex;
    HandleKey(static_cast<UINT>(msg->wParam), msg->text);
    UpdateCaret();
    if (m_caretIndex != caretBefore) NotifyAccessibleCaretMoved();
    return true;  // neither translated into characters nor dispatched
}

void CSkinEdit::HandleKey(UINT vk, const QString& produced) {
    const QString text = GetWindowText();
    switch (vk) {
        case VK_BACK:
            // Backspace on an empty field resets the caret; otherwise it removes the whole
            // character before the caret.
            if (text.isEmpty()) {
                m_caretIndex = 0;
            } else if (m_caretIndex > 0) {
                RemoveAt(PreviousCharacter(text, m_caretIndex));
            }
            break;
        case VK_ESCAPE:
            // Escape brings back the text the field held when it got the focus.
            SetWindowText(m_savedText);
            ClearFocus();
            break;
        case VK_END:
            m_caretIndex = int(text.size());
            break;
        case VK_HOME:
            m_caretIndex = 0;
            break;
        case VK_LEFT:
            m_caretIndex = PreviousCharacter(text, m_caretIndex);
            break;
        case VK_RIGHT:
            m_caretIndex = NextCharacter(text, m_caretIndex);
            break;
        case VK_UP:
        case VK_DOWN:
            // Up and Down change nothing in a field that is not numeric.
            if (m_numeric) StepNumber(vk == VK_UP ? 1 : -1);
            break;
        case VK_DELETE:
            if (m_caretIndex < text.size()) RemoveAt(m_caretIndex);
            break;
        default:
            // Keys held with Ctrl or Alt are commands, not typing.
            if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) break;
            // Control characters are stripped, so Enter or Escape typed here insert nothing and
            // Insert returns at once.
            Insert(Printable(produced));
            break;
    }
}

void CSkinEdit::Insert(const QString& characters) {
    if (characters.isEmpty()) return;
    const QString text = GetWindowText();
    // The whole insertion is refused or taken: with maximum 3, text "12" and "34" typed, 2 + 2 > 3
    // beeps and inserts nothing.
    if (m_numeric && !AllowedInNumber(characters)) return Beep();
    if (m_maxLength != 0 &&
        UINT(CharacterCount(text)) + UINT(CharacterCount(characters)) > m_maxLength)
        return Beep();
    const int at = m_caretIndex;
    // The caret moves by code units, so it lands after an inserted pair, not inside it.
    m_caretIndex = at + int(characters.size());
    SetText(QString(text).insert(at, characters), at);
}

void CSkinEdit::RemoveAt(int index) {
    const QString text = GetWindowText();
    // Two code units for a pair, one otherwise.
    const int length = NextCharacter(text, index) - index;
    m_caretIndex = index;
    SetText(QString(text).remove(index, length), index);
}

void CSkinEdit::SetText(const QString& text, int changeAt) {
    // m_changeAt holds only during this call, for OnSetText to report where the change began;
    // other paths to SetWindowText leave it -1.
    m_changeAt = changeAt;
    SetWindowText(text);
    m_changeAt = -1;
}

void CSkinEdit::ReplaceAccessibleText(int start, int end, const QString& text) {
    const QString before = GetWindowText();
    const int size = int(before.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    // Whole characters only: a bound inside a pair takes the pair.
    if (IsPairAt(before, start - 1)) --start;
    if (IsPairAt(before, end - 1)) ++end;
    // The characters go in as if typed one by one: those the field refuses (not part of a
    // number, or past the maximum length) beep and stay out.
    const QString typed = Printable(text);
    // Room is the maximum less the characters kept outside the replaced range: maximum 5, text
    // "abcd", replacing "bc" leaves 5 - 4 + 2 = 3.
    qint64 room = m_maxLength == 0 ? std::numeric_limits<qint64>::max()
                                   : qint64(m_maxLength) - CharacterCount(before) +
                                         CharacterCount(before.mid(start, end - start));
    QString kept;
    bool refused = false;
    // Unlike Insert, characters are taken one at a time until the room runs out, and only the
    // refused ones stay out.
    for (int i = 0; i < typed.size(); i = NextCharacter(typed, i)) {
        const QString character = typed.mid(i, NextCharacter(typed, i) - i);
        if ((m_numeric && !AllowedInNumber(character)) || room <= 0) {
            refused = true;
            continue;
        }
        kept += character;
        --room;
    }
    if (refused) Beep();
    const int caretBefore = m_caretIndex;
    m_caretIndex = start + int(kept.size());
    // The caret is set first; OnSetText then clamps it to the new text.
    SetText(QString(before).replace(start, end - start, kept), start);
    UpdateCaret();
    if (m_caretIndex != caretBefore) NotifyAccessibleCaretMoved();
}

void CSkinEdit::StepNumber(int delta) {
    // The text's leading integer is stepped: "12x" with Up becomes "13", and text with no leading
    // number counts as 0.
    const QString stepped = QString::number(LeadingInteger(GetWindowText()) + delta);
    // A result longer than the maximum length, such as "-1" in a one-character field, beeps and
    // leaves the text.
    if (m_maxLength != 0 && UINT(stepped.size()) > m_maxLength) return Beep();
    m_caretIndex = int(stepped.size());
    SetWindowText(stepped);
}

// ---- Focus, mouse, text -----------------------------------------------------------------

void CSkinEdit::OnSetFocus(CWnd* oldWnd) {
    CSkinStatic::OnSetFocus(oldWnd);
    // A one-pixel caret as tall as the font's em, rounded to the nearest pixel.
    CreateSolidCaret(1, static_cast<int>(Font().EmPixels() + 0.5));
    // The text at focus gain is what Escape restores; the caret starts at the end.
    m_savedText = GetWindowText();
    m_caretIndex = int(m_savedText.size());
    UpdateCaret();
    ShowCaret();
    Notify(EN_SETFOCUS);
}

void CSkinEdit::OnKillFocus(CWnd*) {
    Default();
    DestroyCaret();
    Notify(EN_KILLFOCUS);
}

void CSkinEdit::OnLButtonDown(UINT, CPoint) {
    SetFocus();
}

UINT CSkinEdit::OnGetDlgCode() {
    // Characters too, so that the desktop's input methods (dead keys, composition) serve it.
    return CSkinStatic::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

LRESULT CSkinEdit::OnSetText(const QString&) {
    const QString oldText = GetWindowText();
    // Default stores the new text; the caret is then clamped to it and moved off the middle of a
    // pair.
    const LRESULT result = Default();
    const QString text = GetWindowText();
    m_caretIndex = std::min(m_caretIndex, int(text.size()));
    if (IsPairAt(text, m_caretIndex - 1)) --m_caretIndex;
    UpdateCaret();
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Readers hear of a change only when the text actually differs.
    if (text != oldText) NotifyAccessibleTextChanged(oldText, m_changeAt);
    return result;
}

void CSkinEdit::UpdateCaret() {
    // The caret belongs to the focus window; a field without the focus has none to place.
    if (GetFocus() != this) return;
    // An empty field stands the caret after an "M" laid out as its text would be.
    QString measured = GetWindowText();
    // At least one character is measured so a range exists for caret 0; with caret 2 in "abc" the
    // range covers "ab" and the caret stands at its right edge.
    const int length = std::max(m_caretIndex, 1);
    const bool empty = measured.isEmpty();
    if (empty) measured = QStringLiteral("M");
    const QRect range = MeasureText(measured, 0, length);
    // Only a caret before the first character of real text uses the range's left edge.
    const bool beforeFirst = m_caretIndex == 0 && !empty;
    SetCaretPos(CPoint(beforeFirst ? range.left() : range.left() + range.width(), range.top()));
}

QRect CSkinEdit::MeasureText(const QString& text, int first, int length) const {
    // The text as drawn, trailing blanks included (the format measures them), with the
    // window's own resolution.
    CRect client;
    GetClientRect(&client);
    return MeasureCharacterRange(text, first, length, QRectF(0, 0, client.Width(), client.Height()),
                                 Widget())
        .toAlignedRect();
}

// ---- Screen readers ---------------------------------------------------------------------

void CSkinEdit::AccessibleState(QAccessible::State* state) const {
    state->editable = true;
}

void CSkinEdit::SetAccessibleCaret(int offset) {
    const QString text = GetWindowText();
    // Offsets beyond the text are ignored; one between the halves of a pair moves before the pair.
    if (offset < 0 || offset > text.size()) return;
    m_caretIndex = IsPairAt(text, offset - 1) ? offset - 1 : offset;
    UpdateCaret();
    NotifyAccessibleCaretMoved();
}

QRect CSkinEdit::AccessibleCharacterRect(int offset) const {
    const QString text = GetWindowText();
    // The end of the text holds no character, so it has no rectangle.
    if (offset < 0 || offset >= text.size()) return {};
    return MeasureText(text, offset, NextCharacter(text, offset) - offset);
}

void CSkinEdit::Notify(WORD code) {
    // Posted, not sent, as the standard edit notification with the control's id; without a parent
    // nothing is told.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), code),
                            ToLParam(this));
}
