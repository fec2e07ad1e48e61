// What a top-level window shows and how the window manager sees it: an owned layered
// window drawn on its owner's own surface, painting kept inside window regions, fixed size
// hints, a dialog centred by the size it ends up with, pop-ups and message boxes that
// stay with the window the user works in, and the capture holder getting the program's
// mouse messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "support/RecordingWnd.h"
#include "support/WaitUntil.h"

namespace {

// The owner and child colours are opaque, so a rendered pixel matches them exactly; only the layer
// colour loses precision when it passes through a premultiplied surface.
constexpr QRgb kOwnerColour = 0xFF2040C0u;
constexpr QRgb kChildColour = 0xFF20C040u;
constexpr QRgb kLayerColour = 0x80C02020u;  // half transparent

// A window that paints itself in one colour.
class PaintedWnd : public RecordingWnd {
public:
    explicit PaintedWnd(QRgb colour) : m_colour(colour) {}

protected:
    // Fills the whole client rectangle with m_colour, so any pixel this window contributes to a
    // render is exactly that colour.
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.Painter()->fillRect(client.ToQRect(), QColor::fromRgba(m_colour));
    }

private:
    QRgb m_colour;
};

// A layer over a 100 x 60 owner with a child window: the layer's picture is half
// transparent red in the 10-pixel band left of x = 10 and empty elsewhere; the owner's
// region leaves that band and the band right of x = 90 out.
struct LayeredOwner : ::testing::Test {
    // Layer and owner share the screen rectangle (200, 150) to (300, 210), so picture pixel (x, y)
    // lands on owner pixel (x, y).
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, "TestOwner", "owner", WS_POPUP, CRect(200, 150, 300, 210),
                                   nullptr, 0));
        // The region spans x 10 to 89 of the 100-pixel window. Columns 0 to 9 are the layer's band
        // and columns 90 to 99 show nothing.
        owner.SetWindowRgn(QRegion(10, 0, 80, 60), false);
        // Passing &owner makes the owner the layer's owner but not its parent, as the checks in
        // the first test show.
        ASSERT_TRUE(layer.CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT, "TestLayer", "",
                                   WS_CLIPSIBLINGS, CRect(200, 150, 300, 210), &owner, 0));
        // Created after the layer, partly outside the owner's region.
        ASSERT_TRUE(child.Make(&owner, WS_VISIBLE, 1, CRect(0, 20, 40, 40)));
        // fill(0u) leaves every pixel fully transparent. Only columns 0 to 9 then get the
        // half-transparent colour.
        picture = QImage(100, 60, QImage::Format_ARGB32);
        picture.fill(0u);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 10; ++x) picture.setPixel(x, y, kLayerColour);
    }

    PaintedWnd owner{kOwnerColour};
    PaintedWnd child{kChildColour};
    CWnd layer;
    QImage picture;
};

TEST_F(LayeredOwner, LayerIsPartOfItsOwnersWindowAndFollowsItsPlace) {
    // The picture is given before either window shows, so the first paint of the owner's surface
    // already has it.
    ASSERT_TRUE(layer.UpdateLayeredWindow(QPoint(200, 150), QSize(100, 60), picture));
    layer.ShowWindow(SW_SHOWNORMAL);
    owner.ShowWindow(SW_SHOWNORMAL);

    EXPECT_FALSE(layer.Widget()->isWindow()) << "no window of its own for the window manager";
    EXPECT_EQ(layer.Widget()->window(), owner.Widget());
    EXPECT_TRUE(owner.Widget()->testAttribute(Qt::WA_TranslucentBackground))
        << "the owner's surface has per-pixel alpha while a layer shows";
    // The layer has no parent and is not among the owner's children, yet its widget lives inside
    // the owner's widget.
    EXPECT_EQ(layer.GetParent(), nullptr);
    EXPECT_EQ(layer.GetOwner(), &owner);
    EXPECT_TRUE(owner.GetChildren() == std::vector<CWnd*>{&child}) << "a layer is no child";

    // Both are moved because the layer does not follow its owner on its own.
    owner.MoveWindow(CRect(310, 220, 410, 280));
    layer.MoveWindow(CRect(310, 220, 410, 280));
    CRect layerRect;
    // GetWindowRect reports screen coordinates, while the widget geometry stays at the owner's
    // origin with the owner's size.
    layer.GetWindowRect(&layerRect);
    EXPECT_EQ(layerRect, CRect(310, 220, 410, 280)) << "screen coordinates, like a top-level";
    EXPECT_EQ(layer.Widget()->geometry(), QRect(0, 0, 100, 60));

    // The last child in Qt's list is drawn on top, so the layer covers the child window.
    const auto stack = owner.Widget()->children();
    EXPECT_EQ(stack.last(), layer.Widget()) << "above the child windows, as over the owner";
    // Raising the child must not lift it above the layer.
    child.BringWindowToTop();
    EXPECT_EQ(owner.Widget()->children().last(), layer.Widget()) << "and it stays there";
}

TEST_F(LayeredOwner, SurfaceShowsTheOwnerInsideItsRegionAndTheLayerOutside) {
    ASSERT_TRUE(layer.UpdateLayeredWindow(QPoint(200, 150), QSize(100, 60), picture));
    layer.ShowWindow(SW_SHOWNORMAL);
    owner.ShowWindow(SW_SHOWNORMAL);

    // What the window system composes where it blends: the whole surface over nothing.
    QImage surface(100, 60, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    // IgnoreMask makes render skip any widget mask, so the cut by the region seen here comes from
    // how the windows paint.
    owner.Widget()->render(&surface, QPoint(), QRegion(),
                           QWidget::DrawChildren | QWidget::IgnoreMask);
    // Converted to straight ARGB so it can be compared with the constants. For example, (5, 30)
    // lies in the child but left of x = 10, so the layer's colour must show there.
    surface = surface.convertToFormat(QImage::Format_ARGB32);

    const struct {
        const char* what;
        QPoint at;
        QRgb expected;
    } pixels[] = {
        {"the owner, in its region", {50, 5}, kOwnerColour},
        {"the child, in the owner's region", {20, 30}, kChildColour},
        {"the layer, outside the region", {5, 5}, kLayerColour},
        {"the layer over the child's part outside the region", {5, 30}, kLayerColour},
        {"nothing outside the region and the layer", {95, 5}, 0u},
    };
    // Alpha must match exactly. Colour channels may differ by 1 after the premultiplied round
    // trip, and they are skipped where the expected pixel is fully transparent.
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.what);
        const QRgb got = surface.pixel(p.at);
        EXPECT_EQ(qAlpha(got), qAlpha(p.expected));
        if (qAlpha(p.expected) != 0) {
            EXPECT_NEAR(qRed(got), qRed(p.expected), 1);
            EXPECT_NEAR(qGreen(got), qGreen(p.expected), 1);
            EXPECT_NEAR(qBlue(got), qBlue(p.expected), 1);
        }
    }
}

// An owner that refreshes its layer at each of its paints, as a skinned dialog does.
class RefreshingOwner : public PaintedWnd {
public:
    RefreshingOwner() : PaintedWnd(kOwnerColour) {}
    // While null, paints leave the layer alone.
    CWnd* layer = nullptr;
    QImage layerPicture;
    int paints = 0;

protected:
    // Each paint pushes the picture again, even when it is unchanged. If pushing an unchanged
    // picture invalidated the owner, every paint would schedule another one.
    void OnPaint() override {
        ++paints;
        PaintedWnd::OnPaint();
        if (layer) layer->UpdateLayeredWindow(QPoint(200, 150), QSize(100, 60), layerPicture);
    }
};

TEST(LayerRefreshedByItsOwner, PaintsAgainOnlyForANewPicture) {
    RefreshingOwner owner;
    CWnd layer;
    ASSERT_TRUE(owner.CreateEx(0, "TestOwner", "owner", WS_POPUP, CRect(200, 150, 300, 210),
                               nullptr, 0));
    owner.SetWindowRgn(QRegion(10, 0, 80, 60), false);  // the layer shows left of it
    ASSERT_TRUE(layer.CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT, "TestLayer", "",
                               WS_CLIPSIBLINGS, CRect(200, 150, 300, 210), &owner, 0));
    // Builds the fixture's picture in any colour: transparent except for the 10-pixel band at the
    // left.
    const auto band = [](QRgb colour) {
        QImage picture(100, 60, QImage::Format_ARGB32);
        picture.fill(0u);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 10; ++x) picture.setPixel(x, y, colour);
        return picture;
    };
    // Set before showing, so the first paint already refreshes the layer.
    owner.layer = &layer;
    owner.layerPicture = band(kLayerColour);
    layer.ShowWindow(SW_SHOWNORMAL);
    owner.ShowWindow(SW_SHOWNORMAL);
    // After the first paint, 100 ms lets pending paints finish. The count must then stay put for
    // 300 ms, which rules out a paint loop.
    ASSERT_TRUE(WaitUntil([&] { return owner.paints > 0; }));
    QTest::qWait(100);
    const int settled = owner.paints;
    QTest::qWait(300);
    EXPECT_EQ(owner.paints, settled) << "the same picture again paints nothing more";

    // A new picture still reaches the screen.
    const QRgb green = 0x8020C020u;
    owner.layerPicture = band(green);
    // The next paint runs OnPaint, which pushes the new picture.
    owner.Invalidate();
    // LayeredPicture shows what the layer holds, so this waits for the push rather than for a
    // fixed delay.
    ASSERT_TRUE(WaitUntil([&] { return layer.LayeredPicture().pixel(5, 5) == green; }));
    QImage surface(100, 60, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    owner.Widget()->render(&surface, QPoint(), QRegion(),
                           QWidget::DrawChildren | QWidget::IgnoreMask);
    EXPECT_NEAR(qGreen(surface.convertToFormat(QImage::Format_ARGB32).pixel(5, 5)), qGreen(green), 1);
    // The layer is destroyed before the owner, so the pointer is cleared first. A paint after that
    // point then cannot reach a destroyed layer.
    owner.layer = nullptr;
}

TEST_F(LayeredOwner, RegionOfAFinerPictureCutsAtItsOwnPixels) {
    // Made from a picture of ratio 2: the region begins half a unit into the window.
    owner.SetWindowRgn(QRegion(21, 0, 179, 120), false, 2.0);
    owner.ShowWindow(SW_SHOWNORMAL);
    // The surface is 200 x 120 device pixels at ratio 2, which covers the 100 x 60 window one to
    // one with the region's pixels.
    QImage surface(200, 120, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(2.0);
    surface.fill(Qt::transparent);
    owner.Widget()->render(&surface, QPoint(), QRegion(),
                           QWidget::DrawChildren | QWidget::IgnoreMask);
    // Device pixel 20 is window unit 10, which lies in the window's region at unit precision, yet
    // it must stay transparent.
    EXPECT_EQ(qAlpha(surface.pixel(20, 10)), 0) << "outside, though in the window's unit 10";
    EXPECT_EQ(surface.pixel(21, 10), kOwnerColour);
    // (20, 50) is window unit (10, 25), inside the child at (0, 20) to (40, 40). The region cuts
    // the child as well.
    EXPECT_EQ(qAlpha(surface.pixel(20, 50)), 0) << "the child too is cut there";
    EXPECT_EQ(surface.pixel(21, 50), kChildColour);
    EXPECT_EQ(owner.GetWindowRgnRatio(), 2.0);
}

// A WS_POPUP without WS_THICKFRAME gets its size as both minimum and maximum, so the window
// manager cannot resize it.
TEST(Window, WithoutSizingBorderTheWindowManagerKeepsItsSize) {
    CWnd fixed;
    ASSERT_TRUE(fixed.CreateEx(0, "TestFixed", "", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
    EXPECT_EQ(fixed.Widget()->minimumSize(), QSize(120, 80));
    EXPECT_EQ(fixed.Widget()->maximumSize(), QSize(120, 80));
    // The rectangle (10, 10) to (597, 376) gives a 587 x 366 size. Both hints move with it, or the
    // old 120 x 80 maximum would block the move.
    fixed.MoveWindow(CRect(10, 10, 597, 376));
    EXPECT_EQ(fixed.Widget()->size(), QSize(587, 366));
    EXPECT_EQ(fixed.Widget()->maximumSize(), QSize(587, 366)) << "the hints follow the program";

    // With a sizing border the hints go back to Qt's defaults of 0 and QWIDGETSIZE_MAX.
    fixed.ModifyStyle(0, WS_THICKFRAME);
    EXPECT_EQ(fixed.Widget()->minimumSize(), QSize(0, 0)) << "a sizing border lets it resize";
    EXPECT_EQ(fixed.Widget()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// A dialog that gives itself a size while it initialises, as a skin does, and ends once
// shown.
class GrowingDialog : public CDialog {
public:
    GrowingDialog()
        : CDialog(DialogTemplate{WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 100, 60), "t", {}}) {}
    CRect shownAt;

protected:
    // The resize to 587 x 366 happens during init, before the dialog shows. The zero timer fires
    // only once the modal loop runs, so it records the shown rectangle and then ends the dialog.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        CRect rect;
        GetWindowRect(&rect);
        MoveWindow(rect.left, rect.top, 587, 366);
        QTimer::singleShot(0, [this] {
            GetWindowRect(&shownAt);
            EndDialog(IDOK);
        });
        return true;
    }
};

TEST(Dialog, IsCentredByTheSizeItHasWhenItShows) {
    GrowingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), static_cast<int>(IDOK));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(dialog.shownAt.Width(), 587);
    // The dialog must be centred by its final size. On a 1920-wide area the left edge is 0 + (1920
    // - 587) / 2 = 666, not the 910 that the template's 100 would give.
    EXPECT_EQ(dialog.shownAt.left, area.x() + (area.width() - 587) / 2);
    EXPECT_EQ(dialog.shownAt.top, area.y() + (area.height() - 366) / 2);
}

TEST(Popup, StaysWithTheWindowTheUserWorksIn) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(WS_EX_APPWINDOW, "TestMain", "main", WS_POPUP | WS_VISIBLE,
                              CRect(100, 100, 400, 300), nullptr, 0));
    // The main window must really be active before the list is made, since the list is expected to
    // attach to the active window.
    main.SetActiveWindow();
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &main; }));
    CWnd list;  // a drop list: a pop-up of the desktop
    ASSERT_TRUE(list.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TestList", "",
                              WS_POPUP | WS_VISIBLE, CRect(120, 300, 220, 380), nullptr, 0));
    // windowHandle() is null until a native window exists, so this guards the dereference below.
    ASSERT_TRUE(list.Widget()->windowHandle());
    EXPECT_EQ(list.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
}

TEST(MessageBox, BelongsToTheShownMainWindow) {
    CWinApp app("fitscout-message-box-test");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(WS_EX_APPWINDOW, "TestMain", "main", WS_POPUP | WS_VISIBLE,
                              CRect(100, 100, 400, 300), nullptr, 0));
    app.m_pMainWnd = &main;
    // The sink in place is swapped for an empty one for this call and restored afterwards.
    const MessageSink previous = SetMessageSink({});
    QWidget* owner = nullptr;
    bool seen = false;
    // The zero timer runs inside the box's modal loop. It records the box's parent and clicks Ok
    // to end the loop. If no box is found, seen stays false.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = true;
        owner = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    // Closes any modal window still open after 5 s, so a box that never showed cannot hang the
    // run.
    QTimer::singleShot(5000, [] {
        if (QWidget* left = QApplication::activeModalWidget()) left->close();
    });
    AfxMessageBox("Could not load skin xml.", MB_OK);
    // Restored before the assertions, because a failing ASSERT returns early.
    SetMessageSink(previous);
    app.m_pMainWnd = nullptr;
    ASSERT_TRUE(seen);
    EXPECT_EQ(owner, main.Widget()) << "above it, out of the task list, centred on it";
}

TEST(Capture, HolderGetsTheMouseMessagesOfEveryWindowAtItsOwnCoordinates) {
    RecordingWnd holder;
    RecordingWnd other;
    ASSERT_TRUE(holder.CreateEx(0, "TestHolder", "", WS_POPUP | WS_VISIBLE,
                                CRect(300, 300, 400, 340), nullptr, 0));
    ASSERT_TRUE(other.CreateEx(0, "TestOther", "", WS_POPUP | WS_VISIBLE,
                               CRect(100, 100, 200, 200), nullptr, 0));
    // The mouse is captured before the press, then released before the checks so later tests are
    // unaffected.
    holder.SetCapture();
    // A press on the other window, wherever the window system delivers it.
    QTest::mousePress(other.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseRelease(other.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    CWnd::ReleaseCapture();

    EXPECT_EQ(other.Count(WM_LBUTTONDOWN), 0);
    const RecordingWnd::Seen* down = holder.Last(WM_LBUTTONDOWN);
    ASSERT_TRUE(down);
    // The point comes from lParam. The press at (30, 40) in the window at (100, 100) is screen
    // point (130, 140), which is (-170, -160) relative to the holder at (300, 300).
    const CPoint point(down->lParam);
    EXPECT_EQ(point, CPoint(130 - 300, 140 - 300)) << "the pointer's place, in the holder's terms";
    EXPECT_EQ(holder.Count(WM_LBUTTONUP), 1);
}

}  // namespace
