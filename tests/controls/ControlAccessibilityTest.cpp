// What screen readers learn of skinned controls through Qt's accessibility interfaces:
// each kind's role, its name (from the skin, the texts on its picture, or its command),
// its state and what a screen reader may do with it.
#include <gtest/gtest.h>

#include <QAccessible>

#include "ControlsSupport.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinCombo.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/controls/SkinListBox.h"
#include "skinning/controls/SkinProgressbar.h"
#include "skinning/controls/SkinSliderCtrl.h"
#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/LocalizedStrings.h"
#include "support/ToldScreenReaders.h"

namespace {

// The command number the fixture registers for the skin name ID_TEST_BUTTON. A button's BN_CLICKED
// notification carries it in the low word of wParam, as the press test checks.
constexpr UINT kButtonId = 1301;

// Fetches Qt's accessibility interface for the widget behind a skinned window. Where a null result
// is possible, tests check for it with ASSERT_NE before they read from the interface.
QAccessibleInterface* Describe(const CWnd* wnd) {
    return QAccessible::queryAccessibleInterface(wnd->Widget());
}

// A text operation drawing `string` (an element) onto a picture.
QString TextXml(const QString& string) {
    // Wraps the given string element in a 9-pixel Liberation Sans font. Every text that the button
    // tests draw on a picture therefore shares one font setup, and only the string's content
    // differs between cases.
    return "<text><font><name>Liberation Sans</name><size unit=\"pixels\">9</size></font>" +
           string + "</text>";
}

// A texture for the state: a 60 x 20 placeholder with these adjust operations.
QString DrawnTexture(const QString& state, const QString& operations) {
    // %1 takes the state and %2 the adjust operations. With empty operations the control still
    // gets a 60 x 20 picture for that state, with no texts on it.
    return QStringLiteral(
               "<texture state=\"%1\"><width>60</width><height>20</height>"
               "<adjust>%2</adjust></texture>")
        .arg(state, operations);
}

// Each test gets a fresh sandbox and a parent window at (50,50)-(250,200). It holds at most one
// button and one other control, and making a new one releases the previous one first.
class ControlAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        // This mapping gives the skin id ID_TEST_BUTTON the number 1301. The press test matches
        // that number in the notification the parent receives.
        RegisterControlId(QStringLiteral("ID_TEST_BUTTON"), kButtonId);
        ASSERT_TRUE(parent.Create(CRect(50, 50, 250, 200)));
    }
    void TearDown() override {
        // The focus is cleared and the button released while the parent window still exists. The
        // parent is destroyed last.
        CWnd::ClearFocus();
        button.reset();
        parent.DestroyWindow();
    }
    void SetLanguage(const QString& name) {
        // Stores the language under the key Language in the application's profile, with an empty
        // section. Tests call it before making the controls whose names they expect translated.
        AfxGetApp()->WriteProfileString({}, QStringLiteral("Language"), name);
    }

    // The button of the first button element in `skin` (a document, or elements inside
    // the document's window).
    CSkinBtn* MakeButton(const QString& skin) {
        // Releasing the old button first means only one test button exists at a time.
        button.reset();
        // A bare element is wrapped in <xml>. A whole document that already starts with <xml> is
        // used as it is.
        SkinSnippet snippet(skin.startsWith("<xml>") ? skin : "<xml>" + skin + "</xml>");
        // The button with id ID_TEST_BUTTON is preferred, else the first button. In the inherit
        // case the base button comes first in the document, but the one carrying the id is the one
        // under test.
        pugi::xml_node element = snippet.Element("button", "id", "ID_TEST_BUTTON");
        if (!element) element = snippet.Element("button");
        button = CSkinBtn::CreateFromSkin(element, &parent);
        return button.get();
    }

    // The control the factory makes of the first element inside <xml>.
    CWnd* MakeControl(const QString& element) {
        control.reset();
        SkinSnippet snippet("<xml>" + element + "</xml>");
        // The tests expect the kind of control to follow the element's name: static, edit, slider,
        // progressbar, listbox, combobox or frame. A null result fails the callers' ASSERT_TRUE.
        control = CreateSkinControl(snippet.Element("xml").first_child(), &parent);
        return control.get();
    }

    // The sandbox takes extra files such as fonts and collects messages. Tests that build many
    // skins expect it to hold no messages at their end.
    ControlSandbox sandbox;
    ParentWnd parent;
    // Both controls are owned here, so each lives until it is replaced or the fixture ends.
    std::unique_ptr<CSkinBtn> button;
    std::unique_ptr<CWnd> control;
};

// ---- Every kind ---------------------------------------------------------------------------

TEST_F(ControlAccessibility, EachKindTellsItsRoleNameAndValue) {
    // German is set so that the static whose accessiblename has translate="1" resolves entry 139
    // to the German text expected below.
    SetLanguage("German");
    // An 80 x 20 size for the controls in these cases that are given no texture.
    const QString box = "<width>80</width><height>20</height>";
    const QString named = "<accessiblename>Volume</accessiblename>";
    const struct {
        const char* name;
        QString element;
        QAccessible::Role role;
        QString accessibleName;
        QString value;
        // tabStop defaults to true. Only the rows that end in false expect a control that does not
        // take the keyboard focus.
        bool tabStop = true;
    } cases[] = {
        // Statics, frames and progress bars take no input: no stops of the keyboard focus
        // unless the skin makes them so.
        {"a static is named by its text", "<static>" + box + "<text>Hello</text></static>",
         QAccessible::StaticText, "Hello", "", false},
        {"a static the skin names",
         "<static>" + box + "<text>12:00</text><accessiblename>Time</accessiblename></static>",
         QAccessible::StaticText, "Time", "", false},
        {"a static named in the chosen language",
         "<static>" + box + "<accessiblename translate=\"1\">139</accessiblename></static>",
         QAccessible::StaticText, "Herunterladen", "", false},
        {"a static the skin makes a tab stop",
         "<static>" + box + "<text>Hi</text><tabstop>40</tabstop><tabstop>1</tabstop></static>",
         QAccessible::StaticText, "Hi", "", true},
        {"an edit field's text is its value",
         "<edit>" + box + "<text>Ann</text><accessiblename>User</accessiblename></edit>",
         QAccessible::EditableText, "User", "Ann"},
        {"a slider's position",
         "<slider><position>25</position>" + named + DrawnTexture("channelempty", "") + "</slider>",
         QAccessible::Slider, "Volume", "25"},
        {"a progress bar's position",
         "<progressbar><position>40</position>" + named + DrawnTexture("empty", "") +
             "</progressbar>",
         QAccessible::ProgressBar, "Volume", "40", false},
        {"a progress bar the skin makes a tab stop",
         "<progressbar><tabstop>1</tabstop>" + named + DrawnTexture("empty", "") + "</progressbar>",
         QAccessible::ProgressBar, "Volume", "50", true},
        {"a list box has no value of its own",
         "<listbox>" + box + named + ItemsXml(3, 1) + "</listbox>", QAccessible::List, "Volume",
         ""},
        {"a combo box's choice is its value",
         "<combobox>" + box + named + "<text>Pick</text>" + ItemsXml(3, 1) + "</combobox>",
         QAccessible::ComboBox, "Volume", "AA"},
        {"a combo box without a choice shows its text",
         "<combobox>" + box + named + "<text>Pick</text>" + ItemsXml(3) + "</combobox>",
         QAccessible::ComboBox, "Volume", "Pick"},
        {"a frame groups controls", "<frame>" + box + named + "<visible>1</visible></frame>",
         QAccessible::Grouping, "Volume", "", false},
        {"a frame the skin makes a tab stop",
         "<frame>" + box + named + "<visible>1</visible><tabstop>1</tabstop></frame>",
         QAccessible::Grouping, "Volume", "", true},
    };
    // For each case a fresh control is made through the factory, and its role, name, value and
    // focusability are compared. SCOPED_TRACE adds the case name to any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeControl(c.element));
        QAccessibleInterface* described = Describe(control.get());
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->role(), c.role);
        // Comparing std::string copies lets gtest print both texts when they differ.
        EXPECT_EQ(described->text(QAccessible::Name).toStdString(), c.accessibleName.toStdString());
        EXPECT_EQ(described->text(QAccessible::Value).toStdString(), c.value.toStdString());
        // The focusable bit of the accessible state is how a tab stop shows to screen readers. It
        // is converted to bool for the comparison.
        EXPECT_EQ(bool(described->state().focusable), c.tabStop);
    }
    // Any message logged while the skins were loaded fails the test, and the messages are printed
    // joined by '|'.
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
}

TEST_F(ControlAccessibility, AStaticsNewTextIsItsNewName) {
    ASSERT_TRUE(
        MakeControl("<static><width>80</width><height>20</height><text>Old</text></static>"));
    // ToldScreenReaders records the events told from its creation on. A SetWindowText is expected
    // to change the name at once and tell exactly one NameChanged.
    ToldScreenReaders told;
    control->SetWindowText("New");
    EXPECT_EQ(Describe(control.get())->text(QAccessible::Name), "New");
    EXPECT_EQ(told.Events(), "NameChanged");
}

// ---- Edit fields --------------------------------------------------------------------------

TEST_F(ControlAccessibility, AnEditFieldIsEditableTextReadByCharactersAtItsCaret) {
    // In the block font every character is 12 pixels wide.
    sandbox.AddFile("skin/block.ttf", FixtureBytes("imaging/block-font.ttf"));
    // %1 takes extra elements: none for the first field, an accessiblename for the second. The
    // 20-pixel block font makes each character 12 pixels wide, which the characterRect checks rely
    // on.
    const QString field =
        "<edit><width>200</width><height>30</height><text>ab</text><font><file>block.ttf"
        "</file><name>Fitscout Block</name><size unit=\"pixels\">20</size></font>%1</edit>";
    // Without an accessiblename or a label the field stays unnamed, because its text belongs in
    // Value.
    ASSERT_TRUE(MakeControl(field.arg("")));
    EXPECT_EQ(Describe(control.get())->text(QAccessible::Name), "")
        << "its text is its value, not its name";
    ASSERT_TRUE(MakeControl(field.arg("<accessiblename>User</accessiblename>")));
    QAccessibleInterface* described = Describe(control.get());
    EXPECT_EQ(described->role(), QAccessible::EditableText);
    EXPECT_EQ(described->text(QAccessible::Name), "User");
    EXPECT_EQ(described->text(QAccessible::Value), "ab");
    EXPECT_TRUE(described->state().editable);
    QAccessibleTextInterface* text = described->textInterface();
    ASSERT_NE(text, nullptr);
    // Counts and offsets are in UTF-16 units. Offsets -5 and 99 are expected to be clamped to 0
    // and 2, the ends of "ab".
    EXPECT_EQ(text->characterCount(), 2);
    EXPECT_EQ(text->text(0, 2), "ab");
    EXPECT_EQ(text->text(-5, 99), "ab") << "offsets beyond the text stop at its ends";

    // Taking the focus puts the caret after the last character, at 2 for "ab".
    control->SetFocus();
    EXPECT_EQ(text->cursorPosition(), 2) << "the focus puts the caret at the end";
    // Sends a press carrying the produced text, then a bare release, the way a keyboard would.
    const auto type = [&](Qt::Key key, const QString& produced) {
        QTest::sendKeyEvent(QTest::Press, control->Widget(), key, produced, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, control->Widget(), key, QString(), Qt::NoModifier);
    };
    {
        ToldScreenReaders told;
        type(Qt::Key_C, "c");
        type(Qt::Key_Home, "");
        type(Qt::Key_Home, "");
        // Typing c at 2 inserts it there and moves the caret to 3. The first Home moves the caret
        // to 0; the second leaves it at 0, so it tells nothing.
        EXPECT_EQ(told.Events(), "TextInserted 2 c | TextCaretMoved 3 | TextCaretMoved 0")
            << "the character typed; a key that leaves the caret where it is tells nothing";
    }
    EXPECT_EQ(described->text(QAccessible::Value), "abc");

    // Moves the caret as a screen reader would. Typing x then lands at 1, turning abc into axbc
    // and leaving the caret at 2.
    text->setCursorPosition(1);
    EXPECT_EQ(text->cursorPosition(), 1);
    type(Qt::Key_X, "x");
    EXPECT_EQ(control->GetWindowText(), "axbc")
        << "typing goes where the screen reader put the caret";
    // 99 lies past the end of the four characters, so the caret stays at 2.
    text->setCursorPosition(99);
    EXPECT_EQ(text->cursorPosition(), 2) << "a place beyond the text is refused";

    // With 12-pixel characters, the second one starts 12 pixels right of the field's left edge.
    // Like every accessible rect, it is given in screen coordinates.
    const QRect second = text->characterRect(1);
    EXPECT_EQ(second.left(), control->Widget()->mapToGlobal(QPoint(12, 0)).x());
    EXPECT_EQ(second.width(), 12);
    // Index 4 is past the last of the four characters of axbc, so the rect is empty.
    EXPECT_TRUE(text->characterRect(4).isEmpty()) << "no character there";

    // The emoji takes two UTF-16 units, at 1 and 2, so the text is 3 units long. Position 2 lies
    // between those units, and the test expects the caret at 1 instead.
    control->SetWindowText(QString::fromUtf8("a\U0001F600"));
    text->setCursorPosition(2);
    EXPECT_EQ(text->cursorPosition(), 1) << "never inside a character of two units";
    // Once the field is disabled, even position 3, the end of the text, is refused, and the caret
    // stays at 1.
    control->EnableWindow(false);
    text->setCursorPosition(3);
    EXPECT_EQ(text->cursorPosition(), 1) << "a disabled field keeps its caret";
}

// ---- Sliders and progress bars -----------------------------------------------------------

TEST_F(ControlAccessibility, ASliderAndAProgressBarTellTheirPositionInTheirRange) {
    // settable says whether a screen reader may change the value. The readOnly state is expected
    // to be its opposite.
    const struct {
        const char* name;
        QString element;
        double value, minimum, maximum;
        bool settable;
    } cases[] = {
        {"a slider",
         "<slider><rangemin>-10</rangemin><rangemax>90</rangemax><position>5"
         "</position>" +
             DrawnTexture("channelempty", "") + "</slider>",
         5, -10, 90, true},
        {"a progress bar",
         "<progressbar><rangemax>200</rangemax><position>150</position>" +
             DrawnTexture("empty", "") + "</progressbar>",
         150, 0, 200, false},
    };
    // For each case the value interface must report the position, the range and a step of 1. A set
    // to minimum + 1.4 is then tried.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeControl(c.element));
        QAccessibleValueInterface* range = Describe(control.get())->valueInterface();
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->currentValue().toDouble(), c.value);
        EXPECT_EQ(range->minimumValue().toDouble(), c.minimum);
        EXPECT_EQ(range->maximumValue().toDouble(), c.maximum);
        EXPECT_EQ(range->minimumStepSize().toDouble(), 1);
        EXPECT_EQ(bool(Describe(control.get())->state().readOnly), !c.settable);

        ToldScreenReaders told;
        // For the slider, -10 + 1.4 = -8.6 is expected to land on -9 (the minimum + 1) and to tell
        // ValueChanged -9. The progress bar keeps 150 and tells nothing.
        range->setCurrentValue(c.minimum + 1.4);
        const double expected = c.settable ? c.minimum + 1 : c.value;
        EXPECT_EQ(range->currentValue().toDouble(), expected)
            << "a screen reader moves a slider, never a progress bar";
        EXPECT_EQ(told.Events(),
                  c.settable ? QStringLiteral("ValueChanged %1").arg(expected).toStdString() : "");
    }
    // ScreenReaderRange is given the high end first (100, 0, with value 40). It is expected to
    // report minimum 0, maximum 100 and value 40.
    const AccessibleRange reversed = ScreenReaderRange(100, 0, 40);
    EXPECT_EQ((std::vector<double>{reversed.minimum, reversed.maximum, reversed.value}),
              (std::vector<double>{0, 100, 40}))
        << "a range given high end first is read low end first";
}

TEST_F(ControlAccessibility, ScreenReadersHearEveryMoveOfASliderOrProgressBar) {
    // No range or position is given in the skin. One Right key from the default position is
    // expected to tell 51.
    ASSERT_TRUE(MakeControl("<slider>" + DrawnTexture("channelempty", "") + "</slider>"));
    auto* slider = static_cast<CSkinSliderCtrl*>(control.get());
    {
        ToldScreenReaders told;
        slider->SetFocus();
        QTest::keyClick(slider->Widget(), Qt::Key_Right);
        // SetPos(80) tells 80. Shrinking the range to 0..60 pulls the position to 60 and tells
        // that too, so screen readers hear range changes as well as moves.
        slider->SetPos(80);
        slider->SetRange(0, 60);
        EXPECT_EQ(told.Events(), "ValueChanged 51 | ValueChanged 80 | ValueChanged 60");
    }
    slider->EnableWindow(false);
    // On a disabled slider the screen reader's set to 10 is ignored. The position stays at 60,
    // where the range change left it.
    Describe(slider)->valueInterface()->setCurrentValue(10);
    EXPECT_EQ(slider->GetPos(), 60) << "a disabled slider is not moved";

    ASSERT_TRUE(MakeControl("<progressbar>" + DrawnTexture("empty", "") + "</progressbar>"));
    auto* bar = static_cast<CSkinProgressbar*>(control.get());
    ToldScreenReaders told;
    // The second SetPos(70) changes nothing and tells nothing. 500 is expected to end at 100, the
    // top of the bar's range when no rangemax is given.
    bar->SetPos(70);
    bar->SetPos(70);
    bar->SetPos(500);
    EXPECT_EQ(told.Events(), "ValueChanged 70 | ValueChanged 100")
        << "told when the position changes, not when it stays";
}

// ---- List boxes and combo boxes --------------------------------------------------------------

TEST_F(ControlAccessibility, AListBoxListsItsRowsAndTheSelectionFollowsTheKeys) {
    // Rows 20 high in a list 50 high: the third row shows in part, the fourth not at all.
    ASSERT_TRUE(
        MakeControl("<listbox><offsetx>10</offsetx><offsety>5</offsety><width>80"
                    "</width><height>50</height><itemheight>20</itemheight>" +
                    ItemsXml(4, 1) + "</listbox>"));
    // ItemsXml(4, 1) gives the rows A, AA, AAA and AAAA with the second one selected, as the loop
    // checks.
    auto* list = static_cast<CSkinListBox*>(control.get());
    QAccessibleInterface* described = Describe(list);
    ASSERT_EQ(described->childCount(), 4);
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* item = described->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(bool(item->state().selected), i == 1) << i;
        names << item->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{"A", "AA", "AAA", "AAAA"}));
    // The third row starts at 40 in the 50-pixel list, so only its top 10 pixels show and its rect
    // is cut to 80 x 10. The rect starts at the list's own origin, so offsetx and offsety do not
    // shift rows within it.
    EXPECT_EQ(described->child(2)->rect(),
              QRect(list->Widget()->mapToGlobal(QPoint(0, 40)), QSize(80, 10)));
    // The fourth row starts at 60, below the list's bottom at 50, so it is reported invisible.
    EXPECT_TRUE(described->child(3)->state().invisible);

    // Once the list has the focus, its focused child is the selected row, index 1.
    list->SetFocus();
    EXPECT_EQ(described->focusChild(), described->child(1));
    {
        ToldScreenReaders told;
        QTest::keyClick(list->Widget(), Qt::Key_Down);
        // Down moves the selection from row 1 to row 2. The events come in this order: the row
        // that lost the selection, the row that gained it, the list as a whole, then the focus.
        EXPECT_EQ(told.Events(), "Selection 1 | Selection 2 | SelectionWithin | Focus 2")
            << "the row that lost the selection, the one that gained it, and the list";
    }
    EXPECT_TRUE(described->child(2)->state().focused);

    // Delivers the events still queued from the key press, so the commands cleared next hold only
    // what the action causes.
    QCoreApplication::sendPostedEvents();
    parent.commands.clear();
    // Pressing row 0 selects it and notifies the parent once, with LBN_SELCHANGE in the high word
    // of wParam, just as a click would.
    described->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(list->GetCurSel(), 0) << "a screen reader picks a row as a click does";
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(HIWORD(parent.commands[0].wParam), LBN_SELCHANGE);

    // Replacing the items replaces the children, leaving one row named One.
    list->SetItems({"One"});
    EXPECT_EQ(described->childCount(), 1);
    EXPECT_EQ(described->child(0)->text(QAccessible::Name), "One");
}

TEST_F(ControlAccessibility, AComboBoxTellsItsChoiceAndItsListAndAScreenReaderChooses) {
    ASSERT_TRUE(
        MakeControl("<combobox><width>80</width><height>20</height><accessiblename>"
                    "Colour</accessiblename><droplist><itemheight>15</itemheight>"
                    "</droplist>" +
                    ItemsXml(3, 0) + "</combobox>"));
    auto* combo = static_cast<CSkinCombo*>(control.get());
    parent.ShowWindow(SW_SHOW);
    QAccessibleInterface* described = Describe(combo);
    // Before the combo opens, its three items are already its children, with item 0 selected as
    // ItemsXml(3, 0) gives. The combo can expand but is not expanded yet.
    ASSERT_EQ(described->childCount(), 3);
    EXPECT_TRUE(described->child(0)->state().selected);
    EXPECT_EQ(described->child(2)->text(QAccessible::Name), "AAA");
    EXPECT_TRUE(described->state().expandable);
    EXPECT_FALSE(described->state().expanded);

    // Pressing the combo opens its list, which a screen reader reads as a list of its own.
    {
        ToldScreenReaders told;
        // Pressing opens the drop list, which is told as StateChanged expanded. Moving the list's
        // current row to 1 is then told as the list's selection events.
        described->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(combo->DropList());
        EXPECT_TRUE(described->state().expanded);
        combo->DropList()->SetCurrentRow(1);
        EXPECT_EQ(told.Events(),
                  "StateChanged expanded | Selection 0 | Selection 1 | SelectionWithin");
    }
    // The open list is described as a List of its own and carries the combo's name, Colour.
    QAccessibleInterface* dropped = Describe(combo->DropList());
    EXPECT_EQ(dropped->role(), QAccessible::List);
    EXPECT_EQ(dropped->text(QAccessible::Name), "Colour");
    ASSERT_EQ(dropped->childCount(), 3);
    EXPECT_TRUE(dropped->child(1)->state().selected);
    EXPECT_FALSE(dropped->child(1)->state().invisible);
    // The combo's own choices show where the open list shows them.
    for (int i = 0; i < 3; ++i) {
        // While the list is open, each combo item has the rect of the matching row of the list.
        // Each is 15 high, from the droplist's itemheight, and none is invisible.
        EXPECT_EQ(described->child(i)->rect(), dropped->child(i)->rect()) << i;
        EXPECT_EQ(described->child(i)->rect().height(), 15) << i;
        EXPECT_FALSE(described->child(i)->state().invisible) << i;
    }
    {
        ToldScreenReaders told;
        // Pressing row 2 of the open list selects it there. The combo then takes AAA as its choice
        // and closes: the list's events come first, then the combo's own selection, value and
        // state.
        dropped->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The test drains posted events three times, so events posted while earlier ones are
        // handled are also delivered before the list is checked as gone.
        for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(combo->DropList());
        EXPECT_EQ(told.Events(),
                  "Selection 1 | Selection 2 | SelectionWithin | "  // in the list
                  "Selection 0 | Selection 2 | ValueChanged AAA | StateChanged expanded");
    }
    // With the list closed, the combo's items have no place on screen and count as invisible.
    EXPECT_TRUE(described->child(2)->state().invisible) << "a closed list shows no choice";
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(described->text(QAccessible::Value), "AAA");
    EXPECT_EQ(described->text(QAccessible::Name), "Colour");

    // Choosing one of the combo's own items, also while its list is open.
    parent.commands.clear();
    // Opens the list again. Pressing the combo's own item 1 while the list is open is expected to
    // choose AA, close the list and send the parent one CBN_SELCHANGE.
    described->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(combo->DropList());
    described->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(combo->DropList());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(described->text(QAccessible::Value), "AA");
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(HIWORD(parent.commands[0].wParam), CBN_SELCHANGE);
}

// ---- Buttons ------------------------------------------------------------------------------

TEST_F(ControlAccessibility, AButtonIsNamedByTheSkinElseByTheTextsOnItsPictureElseItsCommand) {
    // German is set so that translated names and the command names come out in German.
    SetLanguage("German");
    // An up picture with no texts, so the names in the cases that use it cannot come from picture
    // texts.
    const QString plain = DrawnTexture("up", "");
    const struct {
        const char* name;
        QString skin;
        QString expected;
        // The texts not used as the name, joined by newlines. It is empty when no such text
        // exists.
        QString description;
    } cases[] = {
        {"the first text on the up picture, described by the others",
         "<button>" +
             DrawnTexture("up", TextXml("<string>Play</string>") +
                                    TextXml("<string translate=\"1\">139</string>") +
                                    TextXml("<string>Now</string>")) +
             DrawnTexture("hover", TextXml("<string>Hovered</string>")) + "</button>",
         "Play", "Herunterladen\nNow"},
        {"the up picture given last counts",
         "<button>" + DrawnTexture("up", TextXml("<string>First</string>")) +
             DrawnTexture("up", TextXml("<string>Second</string>")) + "</button>",
         "Second", ""},
        {"the skin's own name before the texts, which still describe it",
         "<button><accessiblename>Play the game</accessiblename>" +
             DrawnTexture("up", TextXml("<string>Play</string>") + TextXml("<string>Go</string>")) +
             "</button>",
         "Play the game", "Go"},
        {"a translated name",
         "<button><accessiblename translate=\"1\">139</accessiblename>" + plain + "</button>",
         "Herunterladen", ""},
        {"a name from the base",
         "<button name=\"base\"><accessiblename>Base name</accessiblename></button>"
         "<button id=\"ID_TEST_BUTTON\" inherit=\"base\">" +
             plain + "</button>",
         "Base name", ""},
        {"the close command, translated", "<button id=\"ID_APP_EXIT\">" + plain + "</button>",
         "Schließen", ""},
        {"the minimise command", "<button id=\"ID_APP_MINIMIZE\">" + plain + "</button>",
         "Minimieren", ""},
        {"a command with texts is named by them",
         "<button id=\"ID_APP_EXIT\">" + DrawnTexture("up", TextXml("<string>Quit</string>")) +
             "</button>",
         "Quit", ""},
        {"nothing to go by", "<button>" + plain + "</button>", "", ""},
    };
    // Each case builds a button from its own snippet and compares the role, the name and the
    // description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeButton(c.skin));
        QAccessibleInterface* described = Describe(button.get());
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->role(), QAccessible::Button);
        EXPECT_EQ(described->text(QAccessible::Name).toStdString(), c.expected.toStdString());
        EXPECT_EQ(described->text(QAccessible::Description).toStdString(),
                  c.description.toStdString());
    }
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
}

// A tile is read as the screen shows it: a disabled tile by the texts of its disabled
// picture, which has no "Download now" line; a picture without texts leaves the up
// picture's.
TEST_F(ControlAccessibility, AButtonIsReadByThePictureItShows) {
    // The up picture has three texts. The disabled one has two texts plus a desaturate operation,
    // and the down picture has none.
    ASSERT_TRUE(MakeButton("<button>" +
                           DrawnTexture("up", TextXml("<string>Hand Wave</string>") +
                                                  TextXml("<string>Gestures</string>") +
                                                  TextXml("<string>Download now</string>")) +
                           DrawnTexture("disabled", TextXml("<string>Hand Wave</string>") +
                                                        TextXml("<string>Gestures</string>") +
                                                        "<desaturate/>") +
                           DrawnTexture("down", "") + "</button>"));
    QAccessibleInterface* described = Describe(button.get());
    // Hand Wave names the button, so the description holds the remaining two texts of the up
    // picture.
    EXPECT_EQ(described->text(QAccessible::Description), "Gestures\nDownload now");
    {
        ToldScreenReaders told;
        // Disabling alone does not switch the texts; they switch once the window is painted. The
        // disabled picture lacks Download now, so only DescriptionChanged is told.
        button->EnableWindow(false);
        button->PrintWindow(0xFF000000u);  // the picture shown changes at the next paint
        EXPECT_EQ(described->text(QAccessible::Name), "Hand Wave");
        EXPECT_EQ(described->text(QAccessible::Description), "Gestures");
        EXPECT_EQ(told.Events(), "DescriptionChanged") << "the name stays, the description not";
    }
    button->EnableWindow(true);
    // Pressing shows the down picture, which draws no text, so the texts of the up picture stay in
    // use.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(button->IsPressed());
    EXPECT_EQ(described->text(QAccessible::Name), "Hand Wave") << "the down picture draws none";
    EXPECT_EQ(described->text(QAccessible::Description), "Gestures\nDownload now");
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// ---- Labels -------------------------------------------------------------------------------

// A control that shows no name of its own is named by its label: the static that names it
// in labelfor, else the nearest static before it beside it on the left or over it. The link
// goes both ways for screen readers.
TEST_F(ControlAccessibility, AControlWithoutANameIsNamedByItsLabel) {
    // Builds a 16-high static at x, y with width w. The more argument adds elements such as
    // labelfor.
    const auto label = [](int x, int y, int w, const QString& text, const QString& more = {}) {
        return QStringLiteral(
                   "<static><offsetx>%1</offsetx><offsety>%2</offsety><width>%3"
                   "</width><height>16</height><text>%4</text>%5</static>")
            .arg(x)
            .arg(y)
            .arg(w)
            .arg(text, more);
    };
    // Builds a 70 x 30 edit with the given id at x, y. The more argument adds elements such as
    // accessiblename.
    const auto field = [](const char* id, int x, int y, const QString& more = {}) {
        return QStringLiteral(
                   "<edit id=\"%1\"><offsetx>%2</offsetx><offsety>%3</offsety>"
                   "<width>70</width><height>30</height>%4</edit>")
            .arg(QLatin1String(id))
            .arg(x)
            .arg(y)
            .arg(more);
    };
    // The field spans 40..110 across and 120..150 down. A label at y 100, 16 high, ends at 116,
    // above it. One at x 0, 35 wide, ends at 35, left of it. Copies spans 30..120 over the field,
    // while Language at 130..310 is over none of it. After at y 160 is below, and Right at x 120
    // is past the field's right edge at 110.
    const struct {
        const char* name;
        QString controls;  // the field to name has id "F"
        QString label;     // its expected label's text, empty for none
    } cases[] = {
        {"above it", label(30, 100, 200, "Name") + field("F", 40, 120), "Name"},
        {"left of it", label(0, 125, 35, "Name") + field("F", 40, 120), "Name"},
        {"the nearest before it",
         label(30, 60, 200, "Far") + label(30, 100, 200, "Near") + field("F", 40, 120), "Near"},
        {"not one beside another control above it",
         label(30, 100, 90, "Copies") + label(130, 100, 180, "Language") + field("F", 40, 120),
         "Copies"},
        {"not one below or right of it",
         field("F", 40, 120) + label(30, 160, 200, "After") + label(120, 125, 50, "Right"), ""},
        {"not one after it in the document",
         field("F", 40, 120) + label(30, 100, 200, "Later, above"), ""},
        {"labelfor names it wherever it stands",
         label(30, 100, 200, "Near") + field("F", 40, 120) +
             label(300, 300, 80, "Named", "<labelfor>F</labelfor>"),
         "Named"},
        {"a static naming another control labels no other",
         label(30, 100, 200, "Volume", "<labelfor>X</labelfor>") + field("F", 40, 120), ""},
        {"a static of another parent labels nothing",
         "<frame><width>300</width><height>90</height><visible>1</visible>" +
             label(30, 10, 200, "In a frame") + "</frame>" + field("F", 40, 120),
         ""},
        {"the skin's own name comes first",
         label(30, 100, 200, "Name") + field("F", 40, 120, "<accessiblename>Own</accessiblename>"),
         "Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a 400 x 400 window named main that holds the case's controls, inside a
        // dialog made fresh for the case.
        SkinSnippet snippet("<xml><window id=\"main\"><width>400</width><height>400</height>" +
                            c.controls + "</window></xml>");
        CSkinDialog dialog(DialogTemplate{});
        ASSERT_TRUE(dialog.CreateEx(0, "#32770", "", WS_POPUP, CRect(0, 0, 400, 400), nullptr, 0));
        ASSERT_TRUE(dialog.BuildFromDocument(snippet.Document(), "main"));
        CWnd* fieldWnd = nullptr;
        // The field is found by its type. Each case holds one edit, and the loop keeps the last
        // edit it finds.
        for (const auto& made : dialog.Controls())
            if (dynamic_cast<CSkinEdit*>(made.get())) fieldWnd = made.get();
        ASSERT_NE(fieldWnd, nullptr);
        QAccessibleInterface* described = Describe(fieldWnd);
        // The field's Label relations list the statics that label it. Where the case gives no
        // label, none is expected and the name stays empty.
        const auto labelledBy = described->relations(QAccessible::Label);
        if (c.label.isEmpty()) {
            EXPECT_TRUE(labelledBy.isEmpty());
            EXPECT_EQ(described->text(QAccessible::Name), "");
            continue;
        }
        // Exactly one label is expected, and its name must be the label text. The field's name is
        // that text too, unless the case gives the field an accessiblename of its own; such cases
        // are spotted by "own name" in their name.
        ASSERT_EQ(labelledBy.size(), 1);
        QAccessibleInterface* labelDescribed = labelledBy[0].first;
        EXPECT_EQ(labelDescribed->text(QAccessible::Name), c.label);
        const bool ownName = QString(c.name).contains("own name");
        EXPECT_EQ(described->text(QAccessible::Name), ownName ? "Own" : c.label);
        // The link goes both ways: the label's Labelled relation points back to the field's
        // interface.
        const auto labelFor = labelDescribed->relations(QAccessible::Labelled);
        ASSERT_EQ(labelFor.size(), 1);
        EXPECT_EQ(labelFor[0].first, described);
    }
}

TEST_F(ControlAccessibility, AFrameReadsTheTextsOfItsPictureAndIsNamedByItsLabel) {
    // The static labels the frame through labelfor. The frame's texture draws Now playing, and the
    // frame holds one button named Play.
    SkinSnippet snippet(
        "<xml><window id=\"main\"><width>300</width><height>200</height>"
        "<static><width>80</width><height>16</height><text>Player</text>"
        "<labelfor>ID_PLAYER</labelfor></static>"
        "<frame id=\"ID_PLAYER\"><offsety>20</offsety><visible>1</visible><texture><width>200"
        "</width><height>100</height><adjust>" +
        TextXml("<string>Now playing</string>") +
        "</adjust></texture><button><accessiblename>Play</accessiblename>" +
        DrawnTexture("up", "") + "</button></frame></window></xml>");
    CSkinDialog dialog(DialogTemplate{});
    ASSERT_TRUE(dialog.CreateEx(0, "#32770", "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(dialog.BuildFromDocument(snippet.Document(), "main"));
    // Only the static and the frame are top-level controls of the window, since the button belongs
    // to the frame. Index 1 is the frame, second in document order.
    ASSERT_EQ(dialog.Controls().size(), 2u);
    QAccessibleInterface* frame = Describe(dialog.Controls()[1].get());
    EXPECT_EQ(frame->role(), QAccessible::Grouping);
    // The name comes from the static linked by labelfor. The frame's children are, first, the text
    // drawn on its picture, read as static text, then the button.
    EXPECT_EQ(frame->text(QAccessible::Name), "Player");
    ASSERT_EQ(frame->childCount(), 2);
    EXPECT_EQ(frame->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(frame->child(0)->text(QAccessible::Name), "Now playing");
    EXPECT_EQ(frame->child(1)->text(QAccessible::Name), "Play");
}

TEST_F(ControlAccessibility, TheCloseButtonIsNamedInTheChosenLanguage) {
    const struct {
        const char* language;
        const char* name;
    } cases[] = {{"English", "Close"}, {"German", "Schließen"}, {"Japanese", "閉じる"}};
    // The language is set before each button is made, and the close command's name is expected in
    // that language.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        ASSERT_TRUE(
            MakeButton("<button id=\"ID_APP_EXIT\">" + DrawnTexture("up", "") + "</button>"));
        EXPECT_EQ(Describe(button.get())->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
}

TEST_F(ControlAccessibility, AButtonTellsItsStateAndAScreenReaderPressesIt) {
    // checkable marks a toggle button. checkedAfterPress says the press action leaves it checked.
    const struct {
        const char* name;
        const char* children;
        bool checkable;
        bool checkedAfterPress;
    } cases[] = {
        {"a push button", "", false, false},
        {"a toggle button", "<pushbutton>1</pushbutton>", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Commands from the previous case are cleared, so each case counts only its own clicks.
        parent.commands.clear();
        ASSERT_TRUE(MakeButton(QStringLiteral("<button id=\"ID_TEST_BUTTON\">%1%2</button>")
                                   .arg(c.children, DrawnTexture("up", ""))));
        QAccessibleInterface* described = Describe(button.get());
        EXPECT_EQ(bool(described->state().checkable), c.checkable);
        EXPECT_FALSE(described->state().checked);
        EXPECT_TRUE(described->state().focusable) << "a tab stop";

        QAccessibleActionInterface* actions = described->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The press action is expected to send the parent one BN_CLICKED with number 1301 and, for
        // a toggle, to check it.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(parent.commands.size(), 1u) << "a press is a click";
        EXPECT_EQ(parent.commands[0].wParam, MAKEWPARAM(kButtonId, BN_CLICKED));
        EXPECT_EQ(bool(described->state().checked), c.checkedAfterPress);

        button->SetFocus();
        // Holding Space down reports the button as pressed. Releasing it clicks, which adds the
        // second command.
        QTest::keyPress(button->Widget(), Qt::Key_Space);
        EXPECT_TRUE(described->state().pressed) << "held down by the space key";
        QTest::keyRelease(button->Widget(), Qt::Key_Space);
        EXPECT_FALSE(described->state().pressed);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(parent.commands.size(), 2u) << "the space key's click";

        // Once disabled, the button reports disabled and offers no press action. Even BM_CLICK
        // then sends the parent nothing.
        button->EnableWindow(false);
        EXPECT_TRUE(described->state().disabled) << "an unavailable tile is reported so";
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        parent.commands.clear();
        button->SendMessage(BM_CLICK);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(parent.commands.empty()) << "a disabled button does not click";
    }
}

}  // namespace
