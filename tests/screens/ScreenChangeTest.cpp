// A window moved between a screen of ratio 1 and one of ratio 2 (the offscreen platform
// configured with both side by side): the window is told, and a skinned window is built
// anew for the screen it is on, keeping what the user made of its controls.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "controls/ControlsSupport.h"
#include "platform/Messages.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/controls/SkinSliderCtrl.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// The x at which the ratio-2 screen begins; SetUp probes 10 pixels past it, and the first move
// puts the window's left edge 100 pixels past it, so the whole window lies on that screen.
constexpr int kDenseLeft = 800;  // where the screen of ratio 2 begins

// Checks the platform's two-screen layout before each test; a fatal failure in SetUp skips the
// test body, so a wrong configuration stops the test instead of failing its density checks.
class TwoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the platform's configuration";
        const QScreen* dense = QGuiApplication::screenAt(QPoint(kDenseLeft + 10, 10));
        ASSERT_NE(dense, nullptr);
        ASSERT_EQ(dense->devicePixelRatio(), 2);
        // The point (10, 10) lies on the left screen, which must have ratio 1; the window starts
        // and ends the test there.
        ASSERT_EQ(QGuiApplication::screenAt(QPoint(10, 10))->devicePixelRatio(), 1);
    }
};

// A dialog that records, in order, every dpi it is notified of, so the test can check how many
// notifications came and their values.
class MovedDialog : public CSkinDialog {
public:
    MovedDialog() : CSkinDialog(DialogTemplate{}) {}
    bool Create(int left) {
        // A popup 100 x 100 at (left, 50); the later MoveWindow calls resize it to 300 x 200.
        return CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP,
                        CRect(left, 50, left + 100, 150), nullptr, 0);
    }
    std::vector<UINT> dpis;

protected:
    // The dpi is recorded before the base class handles it, so the entry exists even while the
    // base rebuilds the window for the new screen.
    void OnDpiChanged(UINT dpi) override {
        dpis.push_back(dpi);
        CSkinDialog::OnDpiChanged(dpi);
    }
};

// Finds the button afresh on each call rather than keeping a pointer, since the window is built
// anew on a screen change; answers null when there is no button or it has no up picture.
const QImage* UpPicture(const CSkinDialog& dialog) {
    const CSkinBtn* button = FindKind<CSkinBtn>(dialog);
    return button ? button->StateBitmap(kButtonUp) : nullptr;
}

TEST_F(TwoScreens, AWindowMovedToADenserScreenIsBuiltForItAndKeepsItsState) {
    ControlSandbox sandbox;
    sandbox.AddPicture("back.png", Solid(300, 200, 0xFF336699u));
    sandbox.AddPicture("up.png", Solid(40, 40, 0xFFC00000u));
    // Maps the skin's id ID_NAME to 601, which the focus check after the move compares against.
    RegisterControlId(QStringLiteral("ID_NAME"), 601);
    MovedDialog dialog;
    ASSERT_TRUE(dialog.Create(100));
    // Background picture, a button at (10, 10) with the up picture, an edit named ID_NAME at y 60
    // holding "Ann", and a slider at y 90.
    dialog.BuildFromSkin(
        "<xml><window id=\"main\">" + StatelessTextureXml("back.png") +
            "<button><offsetx>10</offsetx><offsety>10</offsety>" + TextureXml("up", "up.png") +
            "</button><edit id=\"ID_NAME\"><offsety>60</offsety><width>80</width><height>20"
            "</height><text>Ann</text></edit><slider><offsety>90</offsety><texture "
            "state=\"channelempty\"><width>80</width><height>20</height><adjust/></texture>"
            "</slider></window></xml>",
        QStringLiteral("main"));
    dialog.ShowWindow(SW_SHOW);
    // Waits until the window is shown on a screen, so its first pictures are made for the ratio-1
    // screen.
    ASSERT_TRUE(WaitUntil([&] { return dialog.Widget()->windowHandle()->isExposed(); }));
    ASSERT_NE(UpPicture(dialog), nullptr);
    EXPECT_EQ(UpPicture(dialog)->devicePixelRatio(), 1);
    // User changes that the rebuild must keep: the edit's text goes from "Ann" to "Grace", the
    // slider to 30, and focus to the edit.
    FindKind<CSkinEdit>(dialog)->SetWindowText(QStringLiteral("Grace"));
    FindKind<CSkinSliderCtrl>(dialog)->SetPos(30);
    FindKind<CSkinEdit>(dialog)->SetFocus();

    // Left edge 900, right edge 1200: entirely on the screen beginning at 800.
    dialog.MoveWindow(kDenseLeft + 100, 50, 300, 200);
    // The screen change reaches the window through the event loop, so the test waits rather than
    // checking at once.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.dpis.empty(); })) << "the window is told";
    // Exactly one notification, of 192, twice the 96 of the ratio-1 screen.
    EXPECT_EQ(dialog.dpis, std::vector<UINT>{192});
    ASSERT_NE(UpPicture(dialog), nullptr);
    EXPECT_EQ(UpPicture(dialog)->devicePixelRatio(), 2) << "its pictures are for the new screen";
    // 300 logical pixels at ratio 2 grab as 600 device pixels.
    EXPECT_EQ(dialog.GrabWindowPicture().width(), 600);
    EXPECT_EQ(FindKind<CSkinEdit>(dialog)->GetWindowText(), QStringLiteral("Grace"));
    EXPECT_EQ(FindKind<CSkinSliderCtrl>(dialog)->GetPos(), 30);
    // Focus is back on the control whose id is 601, the edit.
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 601u);

    dialog.MoveWindow(100, 50, 300, 200);
    ASSERT_TRUE(WaitUntil([&] { return dialog.dpis.size() == 2; })) << "and told again";
    // Back on the ratio-1 screen the second notification carries 96.
    EXPECT_EQ(dialog.dpis.back(), 96u);
    EXPECT_EQ(UpPicture(dialog)->devicePixelRatio(), 1);
    EXPECT_EQ(FindKind<CSkinEdit>(dialog)->GetWindowText(), QStringLiteral("Grace"));
    dialog.DestroyWindow();
}

}  // namespace
