// The skinned button: loading from its element (inherit, states, size), which points
// count as presses, the picture it shows in each state, and the commands it gives its
// parent for clicks, autorepeat ticks and the space key.
#include <gtest/gtest.h>

#include <QThread>
#include <functional>

#include "ControlsSupport.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// Registered under the name ID_TEST_BUTTON in SetUp; every click the tests accept must carry it in
// the low word of wParam, with BN_CLICKED in the high word.
constexpr UINT kButtonId = 1234;
// Each state picture has its own colour, so the middle pixel of a print is enough to name the
// picture shown. Keep these distinct from each other and from kNoPicture, or PictureName would
// mistake one state for another.
constexpr QRgb kUp = 0xFFC00000u;
constexpr QRgb kDown = 0xFF00C000u;
constexpr QRgb kHover = 0xFF0000C0u;
constexpr QRgb kDisabled = 0xFF707070u;
constexpr QRgb kOtherHover = 0xFF00C0C0u;
// The parent prints nothing, so the captured background is a fresh (black) bitmap.
constexpr QRgb kNoPicture = 0xFF000000u;

// Maps a middle pixel back to a picture name so that failures read as names. Any other pixel, such
// as a transparent or blended one, gives "something else".
const char* PictureName(QRgb pixel) {
    switch (pixel) {
        case kUp:
            return "up";
        case kDown:
            return "down";
        case kHover:
            return "hover";
        case kDisabled:
            return "disabled";
        case kOtherHover:
            return "other hover";
        case kNoPicture:
            return "no picture";
        default:
            return "something else";
    }
}

// Members are built in declaration order (sandbox, parent, button) and destroyed in reverse. The
// profile, current folder and message sink therefore exist for the whole life of the parent and
// the button.
class ButtonTest : public ::testing::Test {
protected:
    // The id must be registered before any snippet names ID_TEST_BUTTON. Each picture is a 40 x 40
    // disc, so its corners are fully transparent. The parent covers screen (50, 50) to (250, 200).
    void SetUp() override {
        RegisterControlId(QStringLiteral("ID_TEST_BUTTON"), kButtonId);
        sandbox.AddPicture("up.png", Disc(40, kUp));
        sandbox.AddPicture("down.png", Disc(40, kDown));
        sandbox.AddPicture("hover.png", Disc(40, kHover));
        sandbox.AddPicture("disabled.png", Disc(40, kDisabled));
        ASSERT_TRUE(parent.Create(CRect(50, 50, 250, 200)));
    }
    // A test may end with the button still holding the capture, so it is released first. The
    // button goes before its parent window.
    void TearDown() override {
        CWnd::ReleaseCapture();
        button.reset();
        parent.DestroyWindow();
    }

    // A 40 x 40 round button at (10, 20) with a picture per state named (file <state>.png)
    // and the given further children.
    CSkinBtn* MakeButton(const QString& children = {},
                         const QStringList& states = {"up", "down", "hover", "disabled"}) {
        // Destroys any earlier button before the new one is made under the same parent.
        button.reset();
        QString textures;
        // Each state name is also the file stem, e.g. "hover" reads hover.png.
        for (const QString& state : states) textures += TextureXml(state, state + ".png");
        SkinSnippet skin(
            "<xml><button id=\"ID_TEST_BUTTON\"><offsetx>10</offsetx><offsety>20</offsety>" +
            children + textures + "</button></xml>");
        button = CSkinBtn::CreateFromSkin(skin.Element("button"), &parent);
        return button.get();
    }

    // Sent, not posted, so the button has handled it on return. Only the press reports MK_LBUTTON;
    // the point is in the button's client coordinates, packed x low and y high.
    void Mouse(UINT msg, CPoint point) {
        const WPARAM keys = msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
        button->SendMessage(msg, keys, MAKELPARAM(point.x, point.y));
    }

    // The name of the picture at the middle of what the button prints now.
    const char* Shown() { return PictureName(PrintWindow(button.get()).pixel(20, 20)); }

    // The commands the parent has once the posted messages are delivered.
    size_t CommandsAfterPosts() {
        // Posted WM_COMMANDs reach the parent only here. Comparing parent.commands.size() before
        // and after this call tells a sent command from a posted one.
        QCoreApplication::sendPostedEvents();
        return parent.commands.size();
    }

    // Every command so far is this button's click.
    void ExpectOnlyClicksOfTheButton() {
        // Each command should name this button twice: its id with BN_CLICKED in wParam, and the
        // button itself in lParam through ToLParam.
        for (const ParentWnd::Command& c : parent.commands) {
            EXPECT_EQ(c.wParam, MAKEWPARAM(kButtonId, BN_CLICKED));
            EXPECT_EQ(c.lParam, ToLParam(button.get()));
        }
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinBtn> button;
};

// Disc(40) has its centre at 20. At (1, 1), dx = dy = -18.5, and 684.5 > 400, so the point is
// transparent. At (38, 38) the offsets are +18.5, also outside. At (20, 20), 0.5 <= 400, so the
// point is opaque.
TEST_F(ButtonTest, OnlyPointsWhereTheUpPictureIsNotFullyTransparentCount) {
    const struct {
        const char* name;
        const char* children;
        CPoint point;
        bool counts;
    } cases[] = {
        {"transparent top-left corner", "", {1, 1}, false},
        {"transparent bottom-right corner", "", {38, 38}, false},
        {"opaque middle", "", {20, 20}, true},
        {"corner with alpha ignored",
         "<ignoretexturealphaforclicks>1</ignoretexturealphaforclicks>",
         {1, 1},
         true},
    };
    // The button is rebuilt for each case because the children differ, and the commands are
    // cleared so each count covers one case only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parent.commands.clear();
        ASSERT_TRUE(MakeButton(c.children));

        Mouse(WM_MOUSEMOVE, c.point);
        EXPECT_EQ(button->IsHovering(), c.counts);
        EXPECT_STREQ(Shown(), c.counts ? "hover" : "up");

        Mouse(WM_LBUTTONDOWN, c.point);
        EXPECT_EQ(button->IsPressed(), c.counts);
        // The capture is taken only by a press that counts.
        EXPECT_EQ(CWnd::GetCapture(), c.counts ? button.get() : nullptr);
        EXPECT_STREQ(Shown(), c.counts ? "down" : "up");

        Mouse(WM_LBUTTONUP, c.point);
        EXPECT_EQ(CommandsAfterPosts(), c.counts ? 1u : 0u);
        ExpectOnlyClicksOfTheButton();
    }
}

// The press is always at the opaque middle. Only the release point varies: (1, 38) lies outside
// the disc, like the two points beyond the button.
TEST_F(ButtonTest, PressMovedOffAndReleasedElsewhereSendsNothing) {
    const struct {
        const char* name;
        CPoint release;
    } cases[] = {
        {"beyond the bottom right", {60, 70}},
        {"above the top left", {-5, -8}},
        {"on a transparent corner", {1, 38}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parent.commands.clear();
        ASSERT_TRUE(MakeButton());
        Mouse(WM_LBUTTONDOWN, {20, 20});
        Mouse(WM_MOUSEMOVE, c.release);
        EXPECT_TRUE(button->IsPressed());
        EXPECT_STREQ(Shown(), "down") << "the down picture stays until the release";

        Mouse(WM_LBUTTONUP, c.release);
        EXPECT_EQ(CommandsAfterPosts(), 0u);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // After a release elsewhere, the test requires only that the down picture is gone. Whether
        // hover or up shows is left open.
        EXPECT_STRNE(Shown(), "down");
    }
}

// Here the click goes through QTest on the widget rather than SendMessage, with the parent shown.
TEST_F(ButtonTest, PushbuttonStaysDownAfterTheFirstClickAndComesUpAfterTheSecond) {
    ASSERT_TRUE(MakeButton("<pushbutton>1</pushbutton>"));
    parent.ShowWindow(SW_SHOWNORMAL);
    const struct {
        bool checked;
        const char* hovered;
        const char* away;
    } clicks[] = {{true, "down", "down"}, {false, "hover", "up"}};
    size_t sent = 0;
    for (const auto& click : clicks) {
        SCOPED_TRACE(sent + 1);
        // The hover comes from this sent move, before the click.
        Mouse(WM_MOUSEMOVE, {20, 20});
        QTest::mouseClick(button->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // The expected count rises by one on each pass: 1, then 2.
        EXPECT_EQ(CommandsAfterPosts(), ++sent) << "one command per click";
        EXPECT_EQ(button->IsChecked(), click.checked);
        ASSERT_TRUE(button->IsHovering());
        EXPECT_STREQ(Shown(), click.hovered);
        button->SendMessage(WM_MOUSELEAVE);
        EXPECT_FALSE(button->IsHovering());
        EXPECT_STREQ(Shown(), click.away);
    }
    ExpectOnlyClicksOfTheButton();
}

// With no down picture, a checked button shows nothing even when hovered. The print stays black,
// the background captured from a parent that prints nothing; hover is not used in its place.
TEST_F(ButtonTest, CheckedPushbuttonWithoutDownPictureShowsNone) {
    ASSERT_TRUE(MakeButton("<pushbutton>1</pushbutton>", {"up", "hover"}));
    Mouse(WM_MOUSEMOVE, {20, 20});
    Mouse(WM_LBUTTONDOWN, {20, 20});
    Mouse(WM_LBUTTONUP, {20, 20});
    ASSERT_TRUE(button->IsChecked());
    ASSERT_TRUE(button->IsHovering());
    EXPECT_STREQ(Shown(), "no picture") << "hovered";
    button->SendMessage(WM_MOUSELEAVE);
    EXPECT_STREQ(Shown(), "no picture") << "not hovered";
}

TEST_F(ButtonTest, AutorepeatSendsTicksWhileHeldAndPostsOneClickAtTheRelease) {
    ASSERT_TRUE(MakeButton("<autorepeat>20</autorepeat>"));
    Mouse(WM_LBUTTONDOWN, {20, 20});
    ASSERT_TRUE(WaitUntil([&] { return parent.commands.size() >= 3; })) << "ticks while held";

    // A tick reaches the parent before it returns: sent, not posted.
    size_t before = parent.commands.size();
    // The test expects a WM_TIMER with id 1 to be a repeat tick delivered synchronously to the
    // parent, and id 7 to be ignored.
    button->SendMessage(WM_TIMER, 1);
    EXPECT_EQ(parent.commands.size(), before + 1);
    button->SendMessage(WM_TIMER, 7);  // some other timer
    EXPECT_EQ(parent.commands.size(), before + 1);

    before = parent.commands.size();
    // While autorepeat runs, ticks are sent but the final click is posted, so it appears only
    // after CommandsAfterPosts.
    Mouse(WM_LBUTTONUP, {20, 20});
    EXPECT_EQ(parent.commands.size(), before) << "the click is posted";
    EXPECT_EQ(CommandsAfterPosts(), before + 1);
    // qWait runs the event loop, so a repeat timer that was still alive would add commands here.
    QTest::qWait(100);
    EXPECT_EQ(CommandsAfterPosts(), before + 1) << "no ticks once released";
    ExpectOnlyClicksOfTheButton();
}

TEST_F(ButtonTest, ButtonDestroyedWhileRepeatingTicksNoMore) {
    ASSERT_TRUE(MakeButton("<autorepeat>20</autorepeat>"));
    Mouse(WM_LBUTTONDOWN, {20, 20});
    ASSERT_TRUE(WaitUntil([&] { return !parent.commands.empty(); }));
    // msleep blocks without handling events. The tick falls due but is not yet delivered when the
    // button is destroyed, and the qWait below would deliver it if the timer outlived the button.
    QThread::msleep(40);  // the next tick is due when the button goes
    button.reset();
    const size_t ticks = parent.commands.size();
    QTest::qWait(100);
    EXPECT_EQ(parent.commands.size(), ticks);
}

TEST_F(ButtonTest, AParentThatDestroysTheButtonOnATickIsTheLastToHearOfIt) {
    // The tick is sent: the button must not go on once its parent has destroyed it.
    ASSERT_TRUE(MakeButton("<autorepeat>20</autorepeat>"));
    // ParentWnd calls onMessage before handling the message, and the tick is sent. The button is
    // therefore destroyed while its own tick handling is still on the stack.
    parent.onMessage = [this](UINT msg) {
        if (msg == WM_COMMAND) button.reset();
    };
    Mouse(WM_LBUTTONDOWN, {20, 20});
    ASSERT_TRUE(WaitUntil([&] { return !button; }));
    // Cleared once the button is gone, so nothing acts on later messages. Exactly one command must
    // remain: the tick that destroyed the button.
    parent.onMessage = nullptr;
    QTest::qWait(100);
    EXPECT_EQ(parent.commands.size(), 1u) << "one tick, then nothing";
}

TEST_F(ButtonTest, HeldButtonDisabledOrLosingTheMouseStopsRepeatingAndComesUp) {
    struct Case {
        const char* what;
        // A std::function is used because one interrupt captures this and the others do not.
        std::function<void(CSkinBtn*)> interrupt;
    } cases[] = {
        {"disabled while held", [](CSkinBtn* b) { b->EnableWindow(false); }},
        {"capture taken by another window", [this](CSkinBtn*) { parent.SetCapture(); }},
        {"capture released by someone else", [](CSkinBtn*) { CWnd::ReleaseCapture(); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeButton("<autorepeat>20</autorepeat>")) << c.what;
        parent.commands.clear();
        Mouse(WM_LBUTTONDOWN, {20, 20});
        ASSERT_TRUE(WaitUntil([&] { return !parent.commands.empty(); })) << c.what;
        ASSERT_STREQ(Shown(), "down") << c.what;

        c.interrupt(button.get());
        EXPECT_FALSE(button->IsPressed()) << c.what;
        EXPECT_STRNE(Shown(), "down") << c.what;
        // This baseline includes any posted commands, so the wait below measures ticks only.
        const size_t ticks = CommandsAfterPosts();
        QTest::qWait(100);
        EXPECT_EQ(CommandsAfterPosts(), ticks) << c.what << ": no ticks after it";
        // The release that follows is no click.
        button->EnableWindow(true);
        Mouse(WM_LBUTTONUP, {20, 20});
        EXPECT_EQ(CommandsAfterPosts(), ticks) << c.what;
        // The second case leaves the capture with the parent, so every case ends by releasing it.
        CWnd::ReleaseCapture();
    }
}

TEST_F(ButtonTest, SpacePostsOneClickWhenTheKeyComesUp) {
    const struct {
        const char* name;
        Qt::Key key;
        bool presses;
        size_t clicks;
    } cases[] = {{"space", Qt::Key_Space, true, 1}, {"another key", Qt::Key_A, false, 0}};
    // The parent is shown, and the button is given focus below, so the QTest key events go to the
    // button's widget.
    parent.ShowWindow(SW_SHOWNORMAL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parent.commands.clear();
        ASSERT_TRUE(MakeButton());
        button->SetFocus();
        QTest::keyPress(button->Widget(), c.key);
        // Only space presses the button; Key_A leaves it up and, on release, produces no command.
        EXPECT_EQ(button->IsPressed(), c.presses);
        EXPECT_EQ(CommandsAfterPosts(), 0u) << "nothing while the key is down";
        QTest::keyRelease(button->Widget(), c.key);
        EXPECT_FALSE(button->IsPressed());
        // Right after the key comes up nothing has been sent; the click arrives only once posted
        // events are delivered.
        EXPECT_EQ(parent.commands.size(), 0u) << "posted, not sent";
        EXPECT_EQ(CommandsAfterPosts(), c.clicks);
        ExpectOnlyClicksOfTheButton();
    }
}

TEST_F(ButtonTest, DerivedButtonTakesTheBasePicturesWithItsOwnOffsetsAndHover) {
    RegisterControlId(QStringLiteral("ID_DERIVED"), 4321);
    sandbox.AddPicture("hover2.png", Disc(40, kOtherHover));
    // The base has a name and no id. The derived button names it in inherit, then overrides the
    // offsets and the hover texture and adds an id.
    SkinSnippet skin(
        "<xml><window id=\"main\">"
        "<button name=\"base\"><pushbutton>1</pushbutton><offsetx>5</offsetx><offsety>6</offsety>" +
        TextureXml("up", "up.png") + TextureXml("down", "down.png") +
        TextureXml("hover", "hover.png") +
        "</button>"
        "<button inherit=\"base\" id=\"ID_DERIVED\"><offsetx>50</offsetx><offsety>60</offsety>" +
        TextureXml("hover", "hover2.png") + "</button></window></xml>");

    // The derived element is picked by its inherit attribute.
    button = CSkinBtn::CreateFromSkin(skin.Element("button", "inherit", "base"), &parent);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetDlgCtrlID(), 4321u);
    // The size comes from the inherited 40 x 40 up picture, placed at the derived offsets: (50,
    // 60) to (90, 100).
    EXPECT_EQ(RectInParent(button.get()), CRect(50, 60, 90, 100));
    const struct {
        UINT state;
        const char* picture;
    } pictures[] = {{kButtonUp, "up"}, {kButtonDown, "down"}, {kButtonHover, "other hover"}};
    for (const auto& p : pictures) {
        const QImage* held = button->StateBitmap(static_cast<int>(p.state));
        ASSERT_TRUE(held) << p.picture;
        EXPECT_STREQ(PictureName(held->pixel(20, 20)), p.picture);
    }
    // Neither element gives a disabled texture, so none is inherited.
    EXPECT_EQ(button->StateBitmap(kButtonDisabled), nullptr);
    Mouse(WM_LBUTTONDOWN, {20, 20});
    Mouse(WM_LBUTTONUP, {20, 20});
    EXPECT_TRUE(button->IsChecked()) << "the toggle flag is inherited too";

    // The base itself is untouched by what derives from it.
    const std::unique_ptr<CSkinBtn> base =
        CSkinBtn::CreateFromSkin(skin.Element("button", "name", "base"), &parent);
    ASSERT_TRUE(base);
    // The base keeps its own offsets: (5, 6) plus 40 gives (5, 6, 45, 46). Its hover is still the
    // blue one.
    EXPECT_EQ(RectInParent(base.get()), CRect(5, 6, 45, 46));
    EXPECT_STREQ(PictureName(base->StateBitmap(kButtonHover)->pixel(20, 20)), "hover");
}

TEST_F(ButtonTest, SizeComesFromTheUpPictureWhenItIsStored) {
    sandbox.AddPicture("wide.png", Solid(30, 10, kHover));
    sandbox.AddPicture("small.png", Solid(20, 16, kUp));
    sandbox.AddPicture("smaller.png", Solid(12, 8, kDown));
    // The client size follows the first up texture in the element: 20 x 16 in both orders of hover
    // and up. A second up replaces the stored picture (12 x 8) but not the size. With no up
    // texture, the size is 0 x 0 and no up picture is held.
    const struct {
        const char* name;
        QString textures;
        QSize size;
        QSize upPicture;
    } cases[] = {
        {"hover, then up",
         TextureXml("hover", "wide.png") + TextureXml("up", "small.png"),
         {20, 16},
         {20, 16}},
        {"up, then hover",
         TextureXml("up", "small.png") + TextureXml("hover", "wide.png"),
         {20, 16},
         {20, 16}},
        {"up given twice",
         TextureXml("up", "small.png") + TextureXml("up", "smaller.png"),
         {20, 16},
         {12, 8}},
        {"hover only", TextureXml("hover", "wide.png"), {0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no id and no offset, so only the textures decide the result.
        SkinSnippet skin("<xml><button>" + c.textures + "</button></xml>");
        button = CSkinBtn::CreateFromSkin(skin.Element("button"), &parent);
        ASSERT_TRUE(button);
        CRect client;
        button->GetClientRect(&client);
        EXPECT_EQ(QSize(client.Width(), client.Height()), c.size);
        const QImage* up = button->StateBitmap(kButtonUp);
        EXPECT_EQ(up ? up->size() : QSize(), c.upPicture);
    }
}

TEST_F(ButtonTest, StateNamesAreMatchedExactlyAndAnyOtherNameIsUp) {
    const struct {
        const char* state;
        UINT number;
    } cases[] = {{"up", kButtonUp},       {"down", kButtonDown},
                 {"hover", kButtonHover}, {"disabled", kButtonDisabled},
                 {"Hover", kButtonUp},    {"DOWN", kButtonUp},
                 {"pressed", kButtonUp},  {"", kButtonUp}};
    // The test expects a case-sensitive match. "Hover", "DOWN", "pressed" and an empty state are
    // all stored as up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        SkinSnippet skin("<xml><button>" + TextureXml(c.state, "hover.png") + "</button></xml>");
        // LoadButtonRecord fills the record without creating a window. Its pictures are keyed by
        // state number.
        SkinButtonRecord record;
        LoadButtonRecord(skin.Element("button"), record);
        ASSERT_EQ(record.pictures.size(), 1u);
        EXPECT_EQ(record.pictures.begin()->first, c.number);
    }
    // Unknown state names raise no message; they are quietly taken as up.
    EXPECT_TRUE(sandbox.Messages().isEmpty());
}

TEST_F(ButtonTest, TextureWithoutStateIsReportedAndLoadingGoesOn) {
    SkinSnippet skin("<xml><button>" + StatelessTextureXml("down.png") +
                     TextureXml("hover", "hover.png") + StatelessTextureXml("down.png") +
                     TextureXml("up", "up.png") + "</button></xml>");
    button = CSkinBtn::CreateFromSkin(skin.Element("button"), &parent);
    ASSERT_TRUE(button);
    // There is one message per stateless texture, with this exact text. Joining them with '|'
    // checks the count, the order and the wording at once.
    EXPECT_EQ(sandbox.Messages().join('|').toStdString(),
              "No state defined for button texture.|No state defined for button texture.");
    // A texture without a state is skipped, so down.png is never stored under down.
    EXPECT_EQ(button->StateBitmap(kButtonDown), nullptr);
    ASSERT_TRUE(button->StateBitmap(kButtonHover));
    ASSERT_TRUE(button->StateBitmap(kButtonUp));
    EXPECT_STREQ(PictureName(button->StateBitmap(kButtonUp)->pixel(20, 20)), "up");
    CRect client;
    button->GetClientRect(&client);
    // The size still comes from up.png, which is 40 x 40.
    EXPECT_EQ(client, CRect(0, 0, 40, 40));
}

TEST_F(ButtonTest, DisablingRedrawsAtOnceWithTheDisabledPicture) {
    const struct {
        const char* name;
        QStringList states;
        const char* whileDisabled;
    } cases[] = {
        {"with a disabled picture", {"up", "hover", "disabled"}, "disabled"},
        {"without one", {"up", "hover"}, "up"},
    };
    // The parent must be exposed so that real paint events reach the button.
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(MakeButton({}, c.states));
        // Any paints still pending from creation are delivered before the counter starts, so it
        // counts only what EnableWindow causes.
        QCoreApplication::processEvents();
        PaintCounter counter(button->Widget());
        button->EnableWindow(false);
        EXPECT_GE(counter.paints, 1) << "redrawn before EnableWindow returns";
        // Without a disabled picture, the disabled button shows up.
        EXPECT_STREQ(PictureName(Grab(button.get()).pixel(20, 20)), c.whileDisabled);
        button->EnableWindow(true);
        // Re-enabling brings back the up picture; the mouse is not over the button.
        EXPECT_STREQ(PictureName(Grab(button.get()).pixel(20, 20)), "up");
    }
}

}  // namespace
