// The skinned frame: loading with inheritance (controls, picture, size, id), which
// children become controls, its picture and visibility, and what it passes on to its
// parent: commands, presses on its own surface, nothing else.
#include <gtest/gtest.h>

#include "ControlsSupport.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/controls/SkinFrame.h"
#include "skinning/controls/SkinStatic.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// Distinct opaque colours, so one sampled pixel of a printed window shows whether the parent's
// background, one of the two frame pictures or the button picture covers it.
constexpr QRgb kBackground = 0xFF202020u;
constexpr QRgb kFramePicture = 0xFF3050A0u;
constexpr QRgb kOtherPicture = 0xFFA05030u;
constexpr QRgb kButton = 0xFFC0C000u;

// A button element with id name at (x, y), as large as its 10 x 10 picture.
QString ButtonXml(const char* id, int x, int y) {
    return QStringLiteral(
               "<button id=\"%1\"><offsetx>%2</offsetx><offsety>%3</offsety>%4"
               "</button>")
        .arg(QLatin1String(id))
        .arg(x)
        .arg(y)
        .arg(TextureXml("up", "button.png"));
}

// Keeps the order in which the frame holds its controls, so the tests check creation order as well
// as which controls exist.
std::vector<UINT> Ids(const std::vector<std::unique_ptr<CWnd>>& controls) {
    std::vector<UINT> ids;
    for (const auto& control : controls) ids.push_back(control->GetDlgCtrlID());
    return ids;
}

class FrameTest : public ::testing::Test {
protected:
    // Registers ID_F1 to ID_F5 as 601 to 605, so ID_Fn maps to 600 + n in every expectation below
    // (ID_F3 is 603). The parent spans (40, 40) to (240, 160), the same 200 x 120 as its
    // background picture.
    void SetUp() override {
        for (UINT id = 1; id <= 5; ++id)
            RegisterControlId(QStringLiteral("ID_F%1").arg(id), 600 + id);
        sandbox.AddPicture("frame.png", Solid(60, 40, kFramePicture));
        sandbox.AddPicture("other.png", Solid(90, 50, kOtherPicture));
        sandbox.AddPicture("button.png", Solid(10, 10, kButton));
        parent.picture = Solid(200, 120, kBackground);
        ASSERT_TRUE(parent.Create(CRect(40, 40, 240, 160)));
    }
    void TearDown() override {
        // The frame is released before its parent window is destroyed, because it was created as
        // the parent's child.
        frame.reset();
        parent.DestroyWindow();
    }

    // The frame of `attributes` with `children`, after the further elements `before`.
    CSkinFrame* Make(const QString& attributes, const QString& children,
                     const QString& before = {}) {
        // Destroys any earlier frame first, so a test that calls Make twice never has two frames
        // under the parent. The bases named by inherit go into `before`, and the test attribute
        // picks the tested frame out from among them.
        frame.reset();
        SkinSnippet skin("<xml>" + before + "<frame test=\"1\"" + attributes + ">" + children +
                         "</frame></xml>");
        frame = CSkinFrame::CreateFromSkin(skin.Element("frame", "test", "1"), &parent);
        // Null when no frame was created, which every caller turns into a failed assertion.
        return frame.get();
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinFrame> frame;
};

TEST_F(FrameTest, InheritsPictureSizeIdAndControlsWhichComeFirst) {
    const QString base = "<frame name=\"base\" id=\"ID_F5\">" + StatelessTextureXml("frame.png") +
                         ButtonXml("ID_F1", 0, 0) + ButtonXml("ID_F2", 20, 0) + "</frame>";
    ASSERT_TRUE(Make(" inherit=\"base\"",
                     "<offsetx>30</offsetx><offsety>20</offsety>" + ButtonXml("ID_F3", 40, 10),
                     base));
    // Base controls come first, then the frame's own: F1 and F2 from the base, then F3.
    EXPECT_EQ(Ids(frame->Controls()), (std::vector<UINT>{601, 602, 603}));
    EXPECT_EQ(frame->GetDlgCtrlID(), 605u);
    // The offset (30, 20) plus the inherited 60 x 40 picture gives (30, 20) to (90, 60).
    EXPECT_EQ(RectInParent(frame.get()), CRect(30, 20, 90, 60)) << "the inherited picture's size";
    EXPECT_EQ(frame->GetClassName(), "SkinFrame");
    // Of the four style bits checked, only child and clip-children are set. The frame is no tab
    // stop, and without a visible element it stays hidden.
    EXPECT_EQ(frame->GetStyle() & (WS_CHILD | WS_CLIPCHILDREN | WS_TABSTOP | WS_VISIBLE),
              WS_CHILD | WS_CLIPCHILDREN);
    for (const auto& control : frame->Controls()) {
        EXPECT_EQ(control->GetParent(), frame.get());
        EXPECT_NE(dynamic_cast<CSkinBtn*>(control.get()), nullptr);
    }
    const QImage printed = PrintWindow(frame.get());
    // (30, 30) lies inside the 60 x 40 frame, so this samples the inherited picture.
    EXPECT_EQ(printed.pixel(30, 30), kFramePicture);

    // Its own values win over the base's.
    ASSERT_TRUE(Make(" inherit=\"base\" id=\"ID_F4\"", "<width>50</width>", base));
    EXPECT_EQ(frame->GetDlgCtrlID(), 604u);
    // The own width 50 replaces the picture's 60, while the height 40 still comes from the
    // picture. With no offset of its own, the frame sits at (0, 0).
    EXPECT_EQ(RectInParent(frame.get()), CRect(0, 0, 50, 40));
}

TEST_F(FrameTest, SizeComesFromTheFirstPictureTheLastOneShows) {
    // The size comes from the first picture that loads (frame.png, 60 x 40), but drawing uses the
    // last one (other.png). The missing picture is skipped with a single logged message.
    ASSERT_TRUE(Make("", StatelessTextureXml("frame.png") + StatelessTextureXml("missing.png") +
                             StatelessTextureXml("other.png")));
    EXPECT_EQ(RectInParent(frame.get()), CRect(0, 0, 60, 40));
    EXPECT_EQ(PrintWindow(frame.get()).pixel(30, 20), kOtherPicture);
    EXPECT_EQ(sandbox.Messages(), QStringList{"Could not load texture: missing.png"});

    // Without a picture only the background shows; without a size the frame is 0 x 0.
    ASSERT_TRUE(Make("", "<offsetx>10</offsetx><width>30</width><height>20</height>"));
    // With no picture, the parent's background colour is what appears at (5, 5) of the frame.
    EXPECT_EQ(PrintWindow(frame.get()).pixel(5, 5), kBackground);
    ASSERT_TRUE(Make("", ButtonXml("ID_F1", 0, 0)));
    // With no picture and no width or height the frame is 0 x 0, yet it still creates its button.
    EXPECT_EQ(RectInParent(frame.get()), CRect(0, 0, 0, 0));
    EXPECT_EQ(frame->Controls().size(), 1u);
}

TEST_F(FrameTest, OnlyControlKindsBecomeControlsAndFramesDoNotNest) {
    // The comment, the nested frame with its button F2, and the Button, texture and unknown
    // elements all yield no control. Only the button, static and edit elements do.
    ASSERT_TRUE(Make("", "<!-- a comment -->" + ButtonXml("ID_F1", 0, 0) + "<frame>" +
                             ButtonXml("ID_F2", 0, 0) + "</frame><Button/><texture/><unknown/>" +
                             "<static id=\"ID_F3\"><width>9</width><height>9</height></static>" +
                             "<edit id=\"ID_F4\" variant=\"x\"><width>9</width><height>9</height>" +
                             "</edit>"));
    ASSERT_EQ(Ids(frame->Controls()), (std::vector<UINT>{601, 603, 604}))
        << "variant means nothing in a frame";
    // Controls keep the document order: the button, then the static, then the edit.
    EXPECT_NE(dynamic_cast<CSkinStatic*>(frame->Controls()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<CSkinEdit*>(frame->Controls()[2].get()), nullptr);
    // The frame-control factory returns null for a frame element, which is why the nested frame
    // above made nothing.
    EXPECT_EQ(CreateFrameControl(SkinSnippet("<xml><frame/></xml>").Element("frame"), &parent),
              nullptr);
}

TEST_F(FrameTest, InheritChainsThatComeBackEndAndVisitEachFrameOnce) {
    // a inherits b and b inherits a. Walking the chain visits b once, adds its control 602 ahead
    // of a's own 601, and stops instead of looping.
    ASSERT_TRUE(Make(" name=\"a\" inherit=\"b\"", ButtonXml("ID_F1", 0, 0),
                     "<frame name=\"b\" inherit=\"a\">" + ButtonXml("ID_F2", 0, 0) + "</frame>"));
    EXPECT_EQ(Ids(frame->Controls()), (std::vector<UINT>{602, 601}));
}

TEST_F(FrameTest, AChainOfAnyLengthCreatesTheDeepestFramesControlsFirst) {
    // Far more frames than calls fit on a stack, one inheriting the next.
    constexpr int kChain = 150000;
    QString chain;
    // About 40 characters per frame element, reserved once for a string of roughly six million
    // characters.
    chain.reserve(kChain * 40);
    for (int i = 1; i < kChain; ++i) {
        chain += QStringLiteral("<frame name=\"f%1\" inherit=\"f%2\">").arg(i).arg(i + 1);
        // Only the middle frame, f75000, holds a button (F2).
        if (i == kChain / 2) chain += ButtonXml("ID_F2", 0, 0);
        chain += QStringLiteral("</frame>");
    }
    chain +=
        QStringLiteral("<frame name=\"f%1\">").arg(kChain) + ButtonXml("ID_F1", 0, 0) + "</frame>";
    ASSERT_TRUE(Make(" inherit=\"f1\"", ButtonXml("ID_F3", 0, 0), chain));
    // Deepest first: F1 from f150000, then F2 from f75000, then the frame's own F3.
    EXPECT_EQ(Ids(frame->Controls()), (std::vector<UINT>{601, 602, 603}));
}

TEST_F(FrameTest, HiddenWithItsControlsUnlessVisibleSaysOtherwise) {
    // The parent is shown so that IsWindowVisible on the frame and its button reflects their own
    // visibility.
    parent.ShowWindow(SW_SHOWNORMAL);
    // Any nonzero number shows the frame, and text that is no number counts as hidden. An
    // inherited 1 shows it, and the frame's own 0 overrides that.
    const struct {
        const char* what;
        const char* attributes;
        const char* visible;
        const char* before;
        bool shown;
    } cases[] = {
        {"no visible", "", "", "", false},
        {"visible 0", "", "<visible>0</visible>", "", false},
        {"visible 1", "", "<visible>1</visible>", "", true},
        {"visible 2", "", "<visible>2</visible>", "", true},
        {"visible is no number", "", "<visible>yes</visible>", "", false},
        {"inherited", " inherit=\"v\"", "", "<frame name=\"v\"><visible>1</visible></frame>", true},
        {"inherited, then 0", " inherit=\"v\"", "<visible>0</visible>",
         "<frame name=\"v\"><visible>1</visible></frame>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Make(
            QLatin1String(c.attributes),
            StatelessTextureXml("frame.png") + QLatin1String(c.visible) + ButtonXml("ID_F1", 5, 5),
            QLatin1String(c.before)));
        EXPECT_EQ(frame->IsWindowVisible(), c.shown);
        ASSERT_EQ(frame->Controls().size(), 1u);
        EXPECT_EQ(frame->Controls()[0]->IsWindowVisible(), c.shown);
        // The program shows it: its controls show with it.
        frame->ShowWindow(SW_SHOWNORMAL);
        // The button becomes visible as soon as the frame is shown, so it is hidden only through
        // its hidden parent, never on its own.
        EXPECT_TRUE(frame->Controls()[0]->IsWindowVisible());
    }
}

TEST_F(FrameTest, PassesCommandsAndItsOwnPressesOnButNothingElse) {
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(Make("", "<visible>1</visible>" + StatelessTextureXml("frame.png") +
                             ButtonXml("ID_F1", 10, 10)));
    CWnd* button = frame->Controls()[0].get();
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Delivers anything posted during the click before the parent's records are checked.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(parent.commands.size(), 1u) << "a click reaches the parent through the frame";
    EXPECT_EQ(parent.commands[0].wParam, MAKEWPARAM(601, BN_CLICKED));
    // The command reaches the parent unchanged: the button's id with BN_CLICKED, and the button
    // itself as lParam.
    EXPECT_EQ(parent.commands[0].lParam, ToLParam(button));

    // Cleared so that only what the frame passes on is counted from here.
    parent.received.clear();
    // The scroll and the move must not reach the parent. The press must arrive with its flags and
    // coordinates unchanged, not translated into the parent's coordinates.
    frame->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), ToLParam(button));
    frame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(33, 22));
    frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(33, 22));
    EXPECT_FALSE(frame->IsHovering()) << "the pointer over a frame is not tracked";
    ASSERT_EQ(parent.received.size(), 1u) << "scrolls and moves stay in the frame";
    EXPECT_EQ(parent.received[0].msg, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(parent.received[0].wParam, WPARAM(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(parent.received[0].lParam, MAKELPARAM(33, 22)) << "in the frame's coordinates";
}

// A skinned dialog recording the hit-test codes of the WM_NCLBUTTONDOWN messages it gets
// and the commands that reach it.
class RecordingSkinDialog : public CSkinDialog {
public:
    // Uses an empty template. Create makes a 100 x 100 popup of the standard dialog class with no
    // parent.
    RecordingSkinDialog() : CSkinDialog(DialogTemplate{}) {}
    bool Create() {
        return CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP, CRect(0, 0, 100, 100),
                        nullptr, 0);
    }
    std::vector<WPARAM> hitTests;
    std::vector<WPARAM> commands;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Records each message before the base handler runs, so it stays recorded even if that
        // handler destroys controls.
        if (msg == WM_NCLBUTTONDOWN) hitTests.push_back(wParam);
        if (msg == WM_COMMAND) commands.push_back(wParam);
        return CSkinDialog::WindowProc(msg, wParam, lParam);
    }
};

TEST_F(FrameTest, InAWindowItsBackgroundDragsTheWindowAndItsButtonsCommandIt) {
    sandbox.AddPicture("window.png", Solid(200, 120, kBackground));
    RecordingSkinDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // A frame at offset 50 inside the window, holding button F1 at (10, 10).
    dialog.BuildFromSkin("<xml><window id=\"main\">" + StatelessTextureXml("window.png") +
                             "<frame id=\"ID_F5\"><offsetx>50</offsetx><visible>1</visible>" +
                             StatelessTextureXml("frame.png") + ButtonXml("ID_F1", 10, 10) +
                             "</frame></window></xml>",
                         "main");
    ASSERT_EQ(dialog.Controls().size(), 1u);
    auto* madeFrame = dynamic_cast<CSkinFrame*>(dialog.Controls()[0].get());
    ASSERT_NE(madeFrame, nullptr);
    ASSERT_EQ(madeFrame->Controls().size(), 1u);
    // The button is a child of the frame, not of the dialog, so the dialog's id lookup finds
    // nothing.
    EXPECT_EQ(dialog.GetDlgItem(601), nullptr) << "the frame owns its controls";

    // (3, 3) is on the frame's own surface, outside its button. The dialog receives this press as
    // a non-client press on the caption, which drags the window.
    madeFrame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.hitTests, (std::vector<WPARAM>{HTCAPTION}));

    CWnd* button = madeFrame->Controls()[0].get();
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    QCoreApplication::sendPostedEvents();
    // A click on the button inside the frame reaches the dialog as exactly one command.
    EXPECT_EQ(dialog.commands, (std::vector<WPARAM>{MAKEWPARAM(601, BN_CLICKED)}));
    dialog.DestroyWindow();
}

TEST_F(FrameTest, AWindowThatRebuildsItselfOnACommandFromAFrameDestroysTheFrameSafely) {
    // The dialog's handler destroys every control, the frame that passes the command on
    // among them, while the frame is still passing it on.
    class RebuildingDialog : public RecordingSkinDialog {
    public:
        QString skin;

    protected:
        LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
            // std::exchange empties skin before rebuilding, so only the first command rebuilds.
            // That rebuild destroys the frame that is still passing the command on.
            if (msg == WM_COMMAND && !skin.isEmpty())
                BuildFromSkin(std::exchange(skin, {}), "main");
            return RecordingSkinDialog::WindowProc(msg, wParam, lParam);
        }
    };
    RebuildingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const QString text = "<xml><window id=\"main\">" + StatelessTextureXml("frame.png") +
                         "<frame><visible>1</visible>" + StatelessTextureXml("frame.png") +
                         ButtonXml("ID_F1", 10, 10) + "</frame></window></xml>";
    dialog.BuildFromSkin(text, "main");
    ASSERT_EQ(dialog.Controls().size(), 1u);
    // Watches the first frame, so its destruction can be observed after the raw pointer is gone.
    const CWndWatch first(dialog.Controls()[0].get());
    CWnd* button = dynamic_cast<CSkinFrame*>(dialog.Controls()[0].get())->Controls()[0].get();
    dialog.skin = text;
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    QCoreApplication::sendPostedEvents();
    // An empty skin proves the handler ran.
    EXPECT_TRUE(dialog.skin.isEmpty()) << "the command arrived";
    ASSERT_EQ(dialog.Controls().size(), 1u);
    // The rebuild left exactly one new frame, the old one is destroyed, and the command was
    // recorded only once.
    EXPECT_FALSE(first.Alive()) << "the frame it came through is gone";
    EXPECT_EQ(dialog.commands, (std::vector<WPARAM>{MAKEWPARAM(601, BN_CLICKED)}));
    dialog.DestroyWindow();
}

TEST_F(FrameTest, TheFactoryMakesAFrameOfAFrameElement) {
    SkinSnippet skin("<xml><frame id=\"ID_F5\"><width>20</width><height>10</height>" +
                     ButtonXml("ID_F1", 0, 0) + "</frame></xml>");
    // Asks the general control factory to build from a frame element, and expects a CSkinFrame
    // with its id and its button.
    const std::unique_ptr<CWnd> made = CreateSkinControl(skin.Element("frame"), &parent);
    auto* madeFrame = dynamic_cast<CSkinFrame*>(made.get());
    ASSERT_NE(madeFrame, nullptr);
    EXPECT_EQ(madeFrame->GetDlgCtrlID(), 605u);
    EXPECT_EQ(Ids(madeFrame->Controls()), (std::vector<UINT>{601}));
}

}  // namespace
