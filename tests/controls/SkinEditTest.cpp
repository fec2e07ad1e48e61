// The skinned edit field: loading over the static part, keys typed through the window
// system (what they insert, numbers, limits, caret moves), focus with its caret, saved
// text and notifications, Escape in a dialog, and where the caret stands. Text is measured
// on the block font: at 20 pixels every printable character ("M" included) is 12 pixels
// wide, a blank 6, a line 20 high.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTimer>
#include <functional>

#include "ControlsSupport.h"
#include "platform/Dialog.h"
#include "platform/MessageBeep.h"
#include "platform/WndAccessible.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/resources/ControlIdMap.h"
#include "support/ToldScreenReaders.h"

namespace {

// Registered as ID_TEST_EDIT in SetUp before any skin is read, so an id attribute of that name
// resolves to it; every notification the tests expect carries it in the low word of wParam.
constexpr UINT kEditId = 4401;

// Appended to each field's skin so that the text widths in the tests follow from the 20-pixel
// block font: 12 pixels for each printable character, 6 for a blank.
const QString kBlockFont = QStringLiteral(
    "<font><file>block.ttf</file><name>Fitscout Block</name>"
    "<size unit=\"pixels\">20</size><color>FFFFFF</color></font>");

// One key as the window system delivers it: the key, the characters it gives with the
// layout and modifiers in force, and the modifiers.
struct Key {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A key that gives no text, such as a navigation or modifier key, so it can only move the caret,
// edit or change focus, never insert.
Key Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {key, {}, modifiers};
}
// A key that gives `text`; letters and digits keep their own key code.
Key Type(const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QChar c = text.isEmpty() ? QChar() : text[0].toUpper();
    // Only a single letter or digit keeps a key code. Type("i") gives Qt::Key_I with text "i",
    // while "%", "é" and the emoji, which is two UTF-16 units long, all get Qt::Key_unknown.
    const bool hasCode = text.size() == 1 && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    return {hasCode ? Qt::Key(c.unicode()) : Qt::Key_unknown, text, modifiers};
}

void Send(CWnd* wnd, const Key& k) {
    // The press carries the text and the release carries none, so anything inserted comes from the
    // press alone.
    QTest::sendKeyEvent(QTest::Press, wnd->Widget(), k.key, k.text, k.modifiers);
    QTest::sendKeyEvent(QTest::Release, wnd->Widget(), k.key, QString(), k.modifiers);
}

// Counts the bells while it lives.
class BeepCounter {
public:
    // Installs a sink that counts each bell and keeps the sink it replaced; each bell must be of
    // type MB_OK.
    BeepCounter() {
        m_previous = SetBeepSink([this](UINT type) {
            EXPECT_EQ(type, MB_OK);
            ++beeps;
        });
    }
    // Puts the replaced sink back, so the count covers only this object's lifetime.
    ~BeepCounter() { SetBeepSink(std::move(m_previous)); }
    int beeps = 0;

private:
    BeepSink m_previous;
};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The id must be registered and the font file placed in the sandbox before any skin naming
        // them is loaded.
        RegisterControlId(QStringLiteral("ID_TEST_EDIT"), kEditId);
        sandbox.AddFile("skin/block.ttf", FixtureBytes("imaging/block-font.ttf"));
        // The parent gets a solid 320 x 120 picture and is shown before any field is made on it.
        parent.picture = Solid(320, 120, 0xFF202020u);
        ASSERT_TRUE(parent.Create(CRect(40, 40, 360, 160)));
        parent.ShowWindow(SW_SHOWNORMAL);
    }
    void TearDown() override {
        // The focus is cleared first, so the field is not the focus window when it is destroyed;
        // the field goes before the parent window it lives in.
        CWnd::ClearFocus();
        edit.reset();
        parent.DestroyWindow();
    }

    // A 200 x 30 field at (10, 20) in the block font with the text and further children.
    CSkinEdit* Make(const QString& text, const QString& children = {}) {
        // Any previous field is destroyed first, so at most one field with kEditId is alive at a
        // time. The arguments fill %1 with the text, %2 with the font and %3 with the extra
        // children, unescaped.
        edit.reset();
        SkinSnippet skin(QStringLiteral("<xml><edit id=\"ID_TEST_EDIT\"><offsetx>10</offsetx>"
                                        "<offsety>20</offsety><width>200</width><height>30"
                                        "</height><text>%1</text>%2%3</edit></xml>")
                             .arg(text, kBlockFont, children));
        edit = CSkinEdit::CreateFromSkin(skin.Element("edit"), &parent);
        return edit.get();
    }
    void Focus() {
        // A click at (1, 1) inside the field must give it the focus, otherwise the test stops
        // here.
        edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        ASSERT_EQ(CWnd::GetFocus(), edit.get());
    }
    std::vector<WPARAM> Notifications() {
        // Posted events are delivered first, so notifications sent late still arrive. The parent's
        // list is never cleared, so each call returns every code since the field was made.
        QCoreApplication::sendPostedEvents();
        std::vector<WPARAM> codes;
        for (const ParentWnd::Command& c : parent.commands) {
            EXPECT_EQ(c.lParam, ToLParam(edit.get()));
            codes.push_back(c.wParam);
        }
        return codes;
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinEdit> edit;
};

TEST_F(EditTest, LoadsEditThenStaticOfTheSameNameThenItsOwnValues) {
    // Loading order: the edit named x, then the static named x, then the inheriting edit's own
    // values. Each layer overrides what the layer before it set.
    SkinSnippet skin(
        "<xml><edit name=\"x\"><text>edit base</text><numeric>1</numeric>"
        "<maxlength>5</maxlength><width>70</width><height>25</height></edit>"
        "<static name=\"x\" id=\"ID_TEST_EDIT\"><text>static base</text>"
        "<paddingleft>9</paddingleft><paddingtop>9</paddingtop><align>right</align></static>"
        "<edit inherit=\"x\"><offsetx>4</offsetx><maxlength>3</maxlength>" +
        StatelessTextureXml("none.png") + "</edit></xml>");
    SkinEditRecord record;
    // The record keeps the static's padding of 9, yet the field made below reports zero padding
    // all round.
    LoadEdit(skin.Element("edit", "inherit", "x"), record);
    EXPECT_EQ(record.text, "static base") << "the static of that name comes after the edit";
    EXPECT_EQ(record.numeric, 1u);
    EXPECT_EQ(record.maxLength, 3u);
    EXPECT_EQ(record.paddingLeft, 9u);
    EXPECT_EQ(sandbox.Messages(), QStringList{"No state defined for static texture."});

    edit = CSkinEdit::CreateFromSkin(skin.Element("edit", "inherit", "x"), &parent);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetDlgCtrlID(), kEditId);
    // The offset comes from the inheriting edit, and the 70 x 25 size from the base edit, giving
    // (4, 0, 74, 25).
    EXPECT_EQ(RectInParent(edit.get()), CRect(4, 0, 74, 25));
    EXPECT_EQ(edit->GetWindowText(), "static base");
    EXPECT_TRUE(edit->IsNumeric());
    EXPECT_EQ(edit->MaxLength(), 3u);
    EXPECT_EQ(edit->StringFormat().alignment, StringAlignmentFar);
    EXPECT_EQ((std::vector<int>{edit->PaddingLeft(), edit->PaddingRight(), edit->PaddingTop(),
                                edit->PaddingBottom()}),
              (std::vector<int>{0, 0, 0, 0}))
        << "an edit field lays its text out in its whole rectangle";
    EXPECT_EQ(edit->GetClassName(), "SkinStatic");
    EXPECT_EQ(edit->GetStyle() & (WS_CHILD | WS_TABSTOP | WS_VISIBLE),
              WS_CHILD | WS_TABSTOP | WS_VISIBLE);
}

TEST_F(EditTest, KeysEditTheTextAsTheKeyboardGivesIt) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
    // caret is an index in UTF-16 units, so "é" followed by the emoji leaves it at 3. beeps is the
    // number of bells the case must ring.
    const struct {
        const char* what;
        const char* text;
        const char* children;
        std::vector<Key> keys;
        QString result;
        int caret;
        int beeps;
    } cases[] = {
        {"letters as the keyboard gives them",
         "",
         "",
         {Type("H", Qt::ShiftModifier), Type("i")},
         "Hi",
         2,
         0},
        {"the produced character, not the key's",
         "",
         "",
         {{Qt::Key_1, "!", Qt::ShiftModifier}},
         "!",
         1,
         0},
        {"any character",
         "",
         "",
         {Type(QString::fromUtf8("\xC3\xA9")), Type(emoji)},
         QString::fromUtf8("\xC3\xA9") + emoji,
         3,
         0},
        {"keys that give no printable character insert nothing",
         "ab",
         "",
         {{Qt::Key_Return, "\r"},
          {Qt::Key_Tab, "\t"},
          {Qt::Key_F1, ""},
          {Qt::Key_A, "\x01", Qt::ControlModifier},
          Type("v", Qt::ControlModifier),
          Type("x", Qt::AltModifier),
          Press(Qt::Key_Shift),
          Press(Qt::Key_Control),
          Press(Qt::Key_Insert),
          {Qt::Key_unknown, "\x7f\x1b"}},
         "ab",
         2,
         0},
        {"Home, then Delete", "ab", "", {Press(Qt::Key_Home), Press(Qt::Key_Delete)}, "b", 0, 0},
        {"Delete at the end", "ab", "", {Press(Qt::Key_Delete)}, "ab", 2, 0},
        {"Backspace at the start",
         "ab",
         "",
         {Press(Qt::Key_Home), Press(Qt::Key_Backspace)},
         "ab",
         0,
         0},
        {"Left, Backspace, End, Backspace",
         "abc",
         "",
         {Press(Qt::Key_Left), Press(Qt::Key_Backspace), Press(Qt::Key_End),
          Press(Qt::Key_Backspace)},
         "a",
         1,
         0},
        {"typing in the middle", "ac", "", {Press(Qt::Key_Left), Type("b")}, "abc", 2, 0},
        {"Left and Right stop at the ends",
         "ab",
         "",
         {Press(Qt::Key_Right), Press(Qt::Key_Home), Press(Qt::Key_Left), Press(Qt::Key_Right)},
         "ab",
         1,
         0},
        {"a character of two units moves and goes as one",
         "",
         "",
         {Type(emoji), Type("z"), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Right),
          Press(Qt::Key_Backspace)},
         "z",
         0,
         0},
        {"Up and Down leave a text field alone",
         "41",
         "",
         {Press(Qt::Key_Up), Press(Qt::Key_Down)},
         "41",
         2,
         0},
        {"a full field beeps", "abc", "<maxlength>3</maxlength>", {Type("d")}, "abc", 3, 1},
        {"room made by Backspace",
         "abc",
         "<maxlength>3</maxlength>",
         {Press(Qt::Key_Backspace), Type("d")},
         "abd",
         3,
         0},
        {"the limit counts characters",
         "",
         "<maxlength>2</maxlength>",
         {Type(emoji), Type(QString::fromUtf8("\xC3\xA9")), Type("x")},
         emoji + QString::fromUtf8("\xC3\xA9"),
         3,
         1},
        {"Up adds 1 to a number", "41", "<numeric>1</numeric>", {Press(Qt::Key_Up)}, "42", 2, 0},
        {"Up on no number gives 1", "abc", "<numeric>1</numeric>", {Press(Qt::Key_Up)}, "1", 1, 0},
        {"Down on a number after blanks",
         "  -7x",
         "<numeric>1</numeric>",
         {Press(Qt::Key_Down)},
         "-8",
         2,
         0},
        {"a number field takes digits and minus",
         "",
         "<numeric>1</numeric>",
         {Type("-"), Type("5"), Type("x"), Type("%", Qt::ShiftModifier),
          Type("7", Qt::KeypadModifier)},
         "-57",
         3,
         2},
        {"Up beyond the limit beeps",
         "99",
         "<numeric>1</numeric><maxlength>2</maxlength>",
         {Press(Qt::Key_Up)},
         "99",
         2,
         1},
        {"Down within the limit",
         "99",
         "<numeric>1</numeric><maxlength>2</maxlength>",
         {Press(Qt::Key_Down)},
         "98",
         2,
         0},
        {"Down beyond the limit beeps",
         "-9",
         "<numeric>1</numeric><maxlength>2</maxlength>",
         {Press(Qt::Key_Down)},
         "-9",
         2,
         1},
        {"Up at the top of the range",
         "99999999999",
         "<numeric>1</numeric>",
         {Press(Qt::Key_Up)},
         "2147483648",
         10,
         0},
    };
    // Each case gets a fresh field, focus and bell counter. Return, Tab and Escape-free keys must
    // leave the focus on the field, since there is no dialog here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BeepCounter bell;
        ASSERT_TRUE(Make(QString::fromUtf8(c.text), QString::fromLatin1(c.children)));
        Focus();
        for (const Key& k : c.keys) Send(edit.get(), k);
        EXPECT_EQ(edit->GetWindowText(), c.result);
        EXPECT_EQ(edit->CaretIndex(), c.caret);
        EXPECT_EQ(bell.beeps, c.beeps);
        EXPECT_EQ(CWnd::GetFocus(), edit.get());
    }
}

TEST_F(EditTest, FocusGivesACaretAndSavesTheTextAndTellsTheParent) {
    ASSERT_TRUE(Make("AAA"));
    // There is no caret until the field has the focus.
    EXPECT_FALSE(CWnd::IsCaretShownForTest());
    Focus();  // a click anywhere: the caret goes to the end all the same
    EXPECT_TRUE(CWnd::IsCaretShownForTest());
    EXPECT_EQ(edit->SavedText(), "AAA");
    EXPECT_EQ(edit->CaretIndex(), 3);
    // The caret sits after three 12-pixel characters: 3 x 12 = 36.
    EXPECT_EQ(CWnd::GetCaretPos(), CPoint(36, 0));
    EXPECT_EQ(Notifications(), (std::vector<WPARAM>{MAKEWPARAM(kEditId, EN_SETFOCUS)}));

    Send(edit.get(), Type("B"));
    CWnd::ClearFocus();
    EXPECT_FALSE(CWnd::IsCaretShownForTest());
    EXPECT_EQ(edit->GetWindowText(), "AAAB") << "losing the focus keeps the text";
    EXPECT_EQ(Notifications(), (std::vector<WPARAM>{MAKEWPARAM(kEditId, EN_SETFOCUS),
                                                    MAKEWPARAM(kEditId, EN_KILLFOCUS)}));
    // The field asks for the arrow keys, so a dialog hands Up and Down to it rather than moving
    // the focus.
    EXPECT_EQ(edit->SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(EditTest, EscapeRestoresTheSavedTextAndTakesTheFocusAway) {
    ASSERT_TRUE(Make("ab"));
    Focus();
    // The saved text "ab" was taken when the focus came, so the edits that follow are what Escape
    // has to undo.
    Send(edit.get(), Type("c"));
    Send(edit.get(), Press(Qt::Key_Home));
    Send(edit.get(), Press(Qt::Key_Delete));
    ASSERT_EQ(edit->GetWindowText(), "bc");
    Send(edit.get(), Press(Qt::Key_Escape));
    EXPECT_EQ(edit->GetWindowText(), "ab");
    // Escape both restores the text and gives the focus up, which hides the caret and sends
    // EN_KILLFOCUS.
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    EXPECT_FALSE(CWnd::IsCaretShownForTest());
    EXPECT_EQ(Notifications(), (std::vector<WPARAM>{MAKEWPARAM(kEditId, EN_SETFOCUS),
                                                    MAKEWPARAM(kEditId, EN_KILLFOCUS)}));
}

// Two fields in a dialog: what Escape, Enter and Tab do to the dialog.
class FieldsDialog : public CDialog {
public:
    // A 160 x 80 popup dialog with no controls in its template; both fields are made in
    // OnInitDialog.
    FieldsDialog() : CDialog(DialogTemplate{WS_POPUP, 0, CRect(0, 0, 160, 80), "test", {}}) {}
    std::unique_ptr<CSkinEdit> first, second;
    // Set by OnOK and OnCancel, so the test can tell whether Enter or Escape reached the dialog's
    // own handling.
    bool ended = false;

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        SkinSnippet skin(
            "<xml><edit name=\"f\"><text>one</text><width>80</width><height>20</height>" +
            kBlockFont +
            "</edit><edit inherit=\"f\"><offsety>30</offsety>"
            "<text>two</text></edit></xml>");
        first = CSkinEdit::CreateFromSkin(skin.Element("edit", "name", "f"), this);
        // The second field inherits the first's size, font and text rule, moves 30 pixels down and
        // gets its own text.
        second = CSkinEdit::CreateFromSkin(skin.Element("edit", "inherit", "f"), this);
        return true;
    }
    void OnOK() override {
        // Recorded before the base call ends the dialog.
        ended = true;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ended = true;
        CDialog::OnCancel();
    }
};

TEST_F(EditTest, InADialogEscapeAndEnterStayInTheFieldAndTabMovesOn) {
    FieldsDialog dialog;
    std::vector<std::string> focus;
    auto name = [&] {
        const CWnd* f = CWnd::GetFocus();
        return f == dialog.first.get() ? "first" : f == dialog.second.get() ? "second" : "none";
    };
    // A zero-delay timer runs inside DoModal's loop, once the dialog has started and given out the
    // first focus.
    QTimer::singleShot(0, [&] {
        focus.push_back(name());  // the first tab stop has it after the dialog's start
        Send(dialog.first.get(), Type("1"));
        Send(dialog.first.get(), Press(Qt::Key_Return));
        focus.push_back(name());
        EXPECT_EQ(dialog.first->GetWindowText(), "one1");
        Send(dialog.first.get(), Press(Qt::Key_Escape));
        focus.push_back(name());
        EXPECT_EQ(dialog.first->GetWindowText(), "one") << "as it was when it got the focus";
        // Tab sent to the dialog while nothing has the focus gives it to the first tab stop.
        Send(&dialog, Press(Qt::Key_Tab));
        focus.push_back(name());
        Send(dialog.first.get(), Press(Qt::Key_Tab));
        focus.push_back(name());
        Send(dialog.second.get(), Press(Qt::Key_Backtab, Qt::ShiftModifier));
        focus.push_back(name());
        EXPECT_FALSE(dialog.ended) << "neither Enter nor Escape ends the dialog";
        // Ends the dialog with 100 only if nothing else did; any other return value fails the
        // check on DoModal below.
        if (!dialog.ended) dialog.EndDialog(100);
    });
    EXPECT_EQ(dialog.DoModal(), 100);
    EXPECT_EQ(focus,
              (std::vector<std::string>{"first", "first", "none", "first", "second", "first"}));
}

TEST_F(EditTest, CaretStandsAfterTheCharacterBeforeIt) {
    const struct {
        const char* what;
        const char* text;
        const char* children;
        std::vector<Key> keys;
        CPoint caret;
    } cases[] = {
        {"after the text", "AAA", "", {}, {36, 0}},
        {"at the start", "AAA", "", {Press(Qt::Key_Home)}, {0, 0}},
        {"after one character", "AAA", "", {Press(Qt::Key_Home), Press(Qt::Key_Right)}, {12, 0}},
        {"after trailing blanks", "A  ", "", {}, {24, 0}},
        {"after a blank inside", "A AA", "", {Press(Qt::Key_Left)}, {30, 0}},
        {"after a leading blank", " A", "", {Press(Qt::Key_Home), Press(Qt::Key_Right)}, {6, 0}},
        {"empty: at the right edge of an M", "", "", {}, {12, 0}},
        {"empty, centred: at the right edge of a centred M",
         "",
         "<align>center</align>",
         {},
         {106, 0}},
        {"centred text", "AA", "<align>center</align><valign>bottom</valign>", {}, {112, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Make(QString::fromLatin1(c.text), QString::fromLatin1(c.children)));
        Focus();
        for (const Key& k : c.keys) Send(edit.get(), k);
        EXPECT_EQ(CWnd::GetCaretPos(), c.caret);
    }
}

TEST_F(EditTest, SettingTheTextKeepsTheCaretInsideItAndRedrawsAtOnce) {
    ASSERT_TRUE(Make("abcdef"));
    Focus();
    ASSERT_EQ(edit->CaretIndex(), 6);
    // The field is first waited on until it has painted once, so the count that follows can only
    // grow from a paint done inside SetWindowText.
    PaintCounter counter(edit->Widget());
    edit->Invalidate();
    ASSERT_TRUE(WaitUntil([&] { return counter.paints > 0; })) << "on the screen";
    const int before = counter.paints;
    edit->SetWindowText(QStringLiteral("ab"));
    EXPECT_GT(counter.paints, before) << "painted before SetWindowText returned";
    // A text shorter than the caret index pulls the caret to its end: index 2, at 2 x 12 = 24
    // pixels.
    EXPECT_EQ(edit->CaretIndex(), 2);
    EXPECT_EQ(CWnd::GetCaretPos(), CPoint(24, 0));
    edit->SetWindowText(QStringLiteral("abcdefgh"));
    EXPECT_EQ(edit->CaretIndex(), 2) << "a longer text leaves the caret where it was";
    Send(edit.get(), Type("X"));
    EXPECT_EQ(edit->GetWindowText(), "abXcdefgh");

    // A field without the focus leaves the focus field's caret alone.
    SkinSnippet skin("<xml><edit><width>50</width><height>20</height>" + kBlockFont +
                     "</edit></xml>");
    const std::unique_ptr<CSkinEdit> other =
        CSkinEdit::CreateFromSkin(skin.Element("edit"), &parent);
    other->SetWindowText(QStringLiteral("AAAA"));
    // The caret is still at index 3 of "abXcdefgh", 36 pixels in, after the other field's text
    // changed.
    EXPECT_EQ(CWnd::GetCaretPos(), CPoint(36, 0));
    EXPECT_EQ(CWnd::GetFocus(), edit.get());
}

// A screen reader edits through the editable text interface as the user types: the field
// keeps its rules, and screen readers hear only what each edit changed.
TEST_F(EditTest, AScreenReaderEditsAsIfTheUserTypedAndHearsEachChange) {
    // A number field of at most four characters, edited without the focus through the
    // accessibility interface alone.
    Make(QStringLiteral("12"), QStringLiteral("<numeric>1</numeric><maxlength>4</maxlength>"));
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(edit->Widget());
    QAccessibleEditableTextInterface* editable = described->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    const struct {
        const char* name;
        std::function<void()> edit;
        const char* text;
        int beeps;
        const char* told;
    } steps[] = {
        {"an insertion", [&] { editable->insertText(2, "3"); }, "123", 0,
         "TextInserted 2 3 | TextCaretMoved 3"},
        {"letters stay out of a number", [&] { editable->insertText(0, "x9y"); }, "9123", 1,
         "TextInserted 0 9 | TextCaretMoved 1"},
        {"a full field takes nothing", [&] { editable->insertText(4, "45"); }, "9123", 1,
         "TextCaretMoved 4"},
        {"a replacement within the limit", [&] { editable->replaceText(0, 4, "77889"); }, "7788", 1,
         "TextUpdated 0 9123>7788"},
        {"a deletion", [&] { editable->deleteText(0, 3); }, "8", 0,
         "TextRemoved 0 778 | TextCaretMoved 0"},
        {"a digit typed before the same digit", [&] { editable->insertText(0, "8"); }, "88", 0,
         "TextInserted 0 8 | TextCaretMoved 1"},
        {"offsets beyond the text stop at its end", [&] { editable->replaceText(1, 99, "-"); },
         "8-", 0, "TextUpdated 1 8>- | TextCaretMoved 2"},
        {"control characters are no typing", [&] { editable->insertText(2, "\t\r"); }, "8-", 0, ""},
    };
    // Each step gets its own bell counter and event recorder, so counts and events belong to that
    // step alone.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        BeepCounter bell;
        ToldScreenReaders told;
        step.edit();
        EXPECT_EQ(edit->GetWindowText(), step.text);
        EXPECT_EQ(bell.beeps, step.beeps);
        EXPECT_EQ(told.Events(), step.told);
    }
    // Once the field is disabled, even an accessible insertion is refused.
    edit->EnableWindow(false);
    editable->insertText(0, "1");
    EXPECT_EQ(edit->GetWindowText(), "8-") << "a disabled field takes nothing";
}

// Typing tells the character typed where it went, also next to the same character, and
// Backspace the character it took; a program's new text is told as what changed.
TEST_F(EditTest, EachKeyTellsScreenReadersTheCharactersItChanged) {
    Make(QStringLiteral("helo"));
    Focus();
    // Home and two Rights put the caret at index 2 of "helo".
    Send(edit.get(), Press(Qt::Key_Home));
    Send(edit.get(), Press(Qt::Key_Right));
    Send(edit.get(), Press(Qt::Key_Right));
    ToldScreenReaders told;
    // The l goes in at 2, before the existing l, and is told there, not at 3. Backspace then
    // removes it from 2, and Delete removes the next l, leaving "heo".
    Send(edit.get(), Type("l"));
    Send(edit.get(), Press(Qt::Key_Backspace));
    Send(edit.get(), Press(Qt::Key_Delete));
    // "heo" to "help" shares the prefix "he" and no suffix, so it is told as o replaced by lp at
    // 2.
    edit->SetWindowText(QStringLiteral("help"));
    EXPECT_EQ(told.Events(),
              "TextInserted 2 l | TextCaretMoved 3 | TextRemoved 2 l | TextCaretMoved 2 | "
              "TextRemoved 2 l | TextUpdated 2 o>lp");
}

// A changeAt of -1 means no hint, so the change lies between the longest common prefix and suffix.
// With a hint, position 2 is chosen for "helo" to "hello" instead of 3.
TEST(DiffAccessibleText, FindsTheSmallestChangeOnWholeCharacters) {
    const QString smile = QString::fromUtf8("\U0001F600");
    const QString wink = QString::fromUtf8("\U0001F609");
    const struct {
        QString before, after;
        int changeAt;
        AccessibleTextChange expected;
    } cases[] = {
        {"abc", "abc", -1, {3, "", ""}},
        {"", "x", -1, {0, "", "x"}},
        {"helo", "hello", -1, {3, "", "l"}},
        {"helo", "hello", 2, {2, "", "l"}},
        {"hello", "helo", 2, {2, "l", ""}},
        {"12", "34", -1, {0, "12", "34"}},
        {"a" + smile + "b", "a" + wink + "b", -1, {1, smile, wink}},
        {"a" + smile, "a", -1, {1, smile, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.before + " > " + c.after).toStdString());
        const AccessibleTextChange change = DiffAccessibleText(c.before, c.after, c.changeAt);
        EXPECT_EQ(change.position, c.expected.position);
        EXPECT_EQ(change.removed, c.expected.removed);
        EXPECT_EQ(change.inserted, c.expected.inserted);
    }
}

TEST_F(EditTest, TheFactoryMakesAnEditOfAnEditElement) {
    SkinSnippet skin(
        "<xml><edit id=\"ID_TEST_EDIT\"><width>50</width><height>20</height>"
        "<text>made</text></edit></xml>");
    const std::unique_ptr<CWnd> made = CreateSkinControl(skin.Element("edit"), &parent);
    // The factory returns a plain CWnd; the cast checks that an edit element makes a CSkinEdit.
    ASSERT_NE(dynamic_cast<CSkinEdit*>(made.get()), nullptr);
    EXPECT_EQ(made->GetWindowText(), "made");
}

}  // namespace
