// What screen readers learn of skinned controls through Qt's accessibility interfaces:
// each kind's role, its name (from the skin, the texts on its picture, or its command),
// its state and what a screen reader may do with it.
#include <gtest/gtest.h>

#include <QAccessible>

#include "ControlsSupport.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/LocalizedStrings.h"
#include "support/ToldScreenReaders.h"

namespace {

constexpr UINT kButtonId = 1301;

QAccessibleInterface* Describe(const CWnd* wnd) {
    return QAccessible::queryAccessibleInterface(wnd->Widget());
}

// A text operation drawing `string` (an element) onto a picture.
QString TextXml(const QString& string) {
    return "<text><font><name>Liberation Sans</name><size unit=\"pixels\">9</size></font>" +
           string + "</text>";
}

// A texture for the state: a 60 x 20 placeholder with these adjust operations.
QString DrawnTexture(const QString& state, const QString& operations) {
    return QStringLiteral(
               "<texture state=\"%1\"><width>60</width><height>20</height>"
               "<adjust>%2</adjust></texture>")
        .arg(state, operations);
}

class ControlAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterControlId(QStringLiteral("ID_TEST_BUTTON"), kButtonId);
        ASSERT_TRUE(parent.Create(CRect(50, 50, 250, 200)));
    }
    void TearDown() override {
        CWnd::ClearFocus();
        button.reset();
        parent.DestroyWindow();
    }
    void SetLanguage(const QString& name) {
        AfxGetApp()->WriteProfileString({}, QStringLiteral("Language"), name);
    }

    // The button of the first button element in `skin` (a document, or elements inside
    // the document's window).
    CSkinBtn* MakeButton(const QString& skin) {
        button.reset();
        SkinSnippet snippet(skin.startsWith("<xml>") ? skin : "<xml>" + skin + "</xml>");
        pugi::xml_node element = snippet.Element("button", "id", "ID_TEST_BUTTON");
        if (!element) element = snippet.Element("button");
        button = CSkinBtn::CreateFromSkin(element, &parent);
        return button.get();
    }

    // The control the factory makes of the first element inside <xml>.
    CWnd* MakeControl(const QString& element) {
        control.reset();
        SkinSnippet snippet("<xml>" + element + "</xml>");
        control = CreateSkinControl(snippet.Element("xml").first_child(), &parent);
        return control.get();
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinBtn> button;
    std::unique_ptr<CWnd> control;
};

// ---- Every kind ---------------------------------------------------------------------------

TEST_F(ControlAccessibility, EachKindTellsItsRoleNameAndValue) {
    SetLanguage("German");
    const QString box = "<width>80</width><height>20</height>";
    const struct {
        const char* name;
        QString element;
        QAccessible::Role role;
        QString accessibleName;
        QString value;
    } cases[] = {
        {"a static is named by its text", "<static>" + box + "<text>Hello</text></static>",
         QAccessible::StaticText, "Hello", ""},
        {"a static the skin names",
         "<static>" + box + "<text>12:00</text><accessiblename>Time</accessiblename></static>",
         QAccessible::StaticText, "Time", ""},
        {"a static named in the chosen language",
         "<static>" + box + "<accessiblename translate=\"1\">139</accessiblename></static>",
         QAccessible::StaticText, "Herunterladen", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeControl(c.element));
        QAccessibleInterface* described = Describe(control.get());
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->role(), c.role);
        EXPECT_EQ(described->text(QAccessible::Name).toStdString(), c.accessibleName.toStdString());
        EXPECT_EQ(described->text(QAccessible::Value).toStdString(), c.value.toStdString());
        EXPECT_TRUE(described->state().focusable);
    }
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
}

TEST_F(ControlAccessibility, AStaticsNewTextIsItsNewName) {
    ASSERT_TRUE(
        MakeControl("<static><width>80</width><height>20</height><text>Old</text></static>"));
    ToldScreenReaders told;
    control->SetWindowText("New");
    EXPECT_EQ(Describe(control.get())->text(QAccessible::Name), "New");
    EXPECT_EQ(told.Events(), "NameChanged");
}

// ---- Edit fields --------------------------------------------------------------------------

TEST_F(ControlAccessibility, AnEditFieldIsEditableTextReadByCharactersAtItsCaret) {
    // In the block font every character is 12 pixels wide.
    sandbox.AddFile("skin/block.ttf", FixtureBytes("imaging/block-font.ttf"));
    const QString field =
        "<edit><width>200</width><height>30</height><text>ab</text><font><file>block.ttf"
        "</file><name>Fitscout Block</name><size unit=\"pixels\">20</size></font>%1</edit>";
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
    EXPECT_EQ(text->characterCount(), 2);
    EXPECT_EQ(text->text(0, 2), "ab");
    EXPECT_EQ(text->text(-5, 99), "ab") << "offsets beyond the text stop at its ends";

    control->SetFocus();
    EXPECT_EQ(text->cursorPosition(), 2) << "the focus puts the caret at the end";
    const auto type = [&](Qt::Key key, const QString& produced) {
        QTest::sendKeyEvent(QTest::Press, control->Widget(), key, produced, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, control->Widget(), key, QString(), Qt::NoModifier);
    };
    {
        ToldScreenReaders told;
        type(Qt::Key_C, "c");
        type(Qt::Key_Home, "");
        type(Qt::Key_Home, "");
        EXPECT_EQ(told.Events(), "TextUpdated ab>abc | TextCaretMoved 3 | TextCaretMoved 0")
            << "a key that leaves the caret where it is tells nothing";
    }
    EXPECT_EQ(described->text(QAccessible::Value), "abc");

    text->setCursorPosition(1);
    EXPECT_EQ(text->cursorPosition(), 1);
    type(Qt::Key_X, "x");
    EXPECT_EQ(control->GetWindowText(), "axbc")
        << "typing goes where the screen reader put the caret";
    text->setCursorPosition(99);
    EXPECT_EQ(text->cursorPosition(), 2) << "a place beyond the text is refused";

    const QRect second = text->characterRect(1);
    EXPECT_EQ(second.left(), control->Widget()->mapToGlobal(QPoint(12, 0)).x());
    EXPECT_EQ(second.width(), 12);
    EXPECT_TRUE(text->characterRect(4).isEmpty()) << "no character there";

    control->SetWindowText(QString::fromUtf8("a\U0001F600"));
    text->setCursorPosition(2);
    EXPECT_EQ(text->cursorPosition(), 1) << "never inside a character of two units";
    control->EnableWindow(false);
    text->setCursorPosition(3);
    EXPECT_EQ(text->cursorPosition(), 1) << "a disabled field keeps its caret";
}

// ---- Buttons ------------------------------------------------------------------------------

TEST_F(ControlAccessibility, AButtonIsNamedByTheSkinElseByTheTextsOnItsUpPictureElseItsCommand) {
    SetLanguage("German");
    const QString plain = DrawnTexture("up", "");
    const struct {
        const char* name;
        QString skin;
        QString expected;
    } cases[] = {
        {"the texts on the up picture, in order",
         "<button>" +
             DrawnTexture("up", TextXml("<string>Play</string>") +
                                    TextXml("<string translate=\"1\">139</string>")) +
             DrawnTexture("hover", TextXml("<string>Hovered</string>")) + "</button>",
         "Play, Herunterladen"},
        {"the up picture given last counts",
         "<button>" + DrawnTexture("up", TextXml("<string>First</string>")) +
             DrawnTexture("up", TextXml("<string>Second</string>")) + "</button>",
         "Second"},
        {"the skin's own name before the texts",
         "<button><accessiblename>Play the game</accessiblename>" +
             DrawnTexture("up", TextXml("<string>Play</string>")) + "</button>",
         "Play the game"},
        {"a translated name",
         "<button><accessiblename translate=\"1\">139</accessiblename>" + plain + "</button>",
         "Herunterladen"},
        {"a name from the base",
         "<button name=\"base\"><accessiblename>Base name</accessiblename></button>"
         "<button id=\"ID_TEST_BUTTON\" inherit=\"base\">" +
             plain + "</button>",
         "Base name"},
        {"the close command, translated", "<button id=\"ID_APP_EXIT\">" + plain + "</button>",
         "Schließen"},
        {"the minimise command", "<button id=\"ID_APP_MINIMIZE\">" + plain + "</button>",
         "Minimieren"},
        {"a command with texts is named by them",
         "<button id=\"ID_APP_EXIT\">" + DrawnTexture("up", TextXml("<string>Quit</string>")) +
             "</button>",
         "Quit"},
        {"nothing to go by", "<button>" + plain + "</button>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeButton(c.skin));
        QAccessibleInterface* described = Describe(button.get());
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->role(), QAccessible::Button);
        EXPECT_EQ(described->text(QAccessible::Name).toStdString(), c.expected.toStdString());
    }
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
}

TEST_F(ControlAccessibility, TheCloseButtonIsNamedInTheChosenLanguage) {
    const struct {
        const char* language;
        const char* name;
    } cases[] = {{"English", "Close"}, {"German", "Schließen"}, {"Japanese", "閉じる"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        ASSERT_TRUE(
            MakeButton("<button id=\"ID_APP_EXIT\">" + DrawnTexture("up", "") + "</button>"));
        EXPECT_EQ(Describe(button.get())->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
}

TEST_F(ControlAccessibility, AButtonTellsItsStateAndAScreenReaderPressesIt) {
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
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(parent.commands.size(), 1u) << "a press is a click";
        EXPECT_EQ(parent.commands[0].wParam, MAKEWPARAM(kButtonId, BN_CLICKED));
        EXPECT_EQ(bool(described->state().checked), c.checkedAfterPress);

        button->SetFocus();
        QTest::keyPress(button->Widget(), Qt::Key_Space);
        EXPECT_TRUE(described->state().pressed) << "held down by the space key";
        QTest::keyRelease(button->Widget(), Qt::Key_Space);
        EXPECT_FALSE(described->state().pressed);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(parent.commands.size(), 2u) << "the space key's click";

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
