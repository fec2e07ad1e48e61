// The control base: the parent's picture captured as the background (inside the parent,
// beyond its edges, after moves and theme changes, through nested controls), state
// pictures, hover tracking, printing and painting, and the focus ring.
#include <gtest/gtest.h>

#include <QApplication>

#include "ControlsSupport.h"
#include "skinning/controls/SkinControlRecord.h"
#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/imaging/FocusRing.h"

namespace {

// Opaque ARGB colours: green, red and blue make up the cycle NextInSequence walks, and kInk is
// what ProbeCtrl fills its ink rectangle with.
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kInk = 0xFFFFFF00u;

// The debug colour that follows `colour` in the process-wide sequence; 0 for a colour that
// is not in it.
QRgb NextInSequence(QRgb colour) {
    // Blue wraps round to green, so three paints in a row can be checked from any starting point.
    // All three colours are opaque, so 0 can never collide with a real step.
    switch (colour) {
        case kGreen:
            return kRed;
        case kRed:
            return kBlue;
        case kBlue:
            return kGreen;
        default:
            return 0;
    }
}

// A control that draws an ink rectangle over its background and belongs to itself only
// from column hitFromX on.
class ProbeCtrl : public CSkinCtrlBase {
public:
    // The class name string goes to the base unchanged; the tests do not depend on its value.
    ProbeCtrl() : CSkinCtrlBase(QStringLiteral("ControlsTestProbe")) {}
    bool Make(CWnd* parent, const CRect& rect) {
        // There is no WS_VISIBLE in the style, so the control starts hidden. The tests that grab
        // it on screen call ShowWindow first.
        return CSkinCtrlBase::Create(WS_CHILD | WS_TABSTOP, rect, parent, 77);
    }
    // The rect is ignored and the ink is drawn in control coordinates. With an empty ink the probe
    // draws nothing, so what it prints is its captured background alone.
    void DrawControl(CDC* dc, const CRect&) override {
        if (!ink.isEmpty() && dc && dc->Painter())
            dc->Painter()->fillRect(ink, QColor::fromRgba(kInk));
    }
    // Only the column matters. With the default of 0, every non-negative x counts as the control's
    // own.
    bool HitTest(int x, int) override { return x >= hitFromX; }

    // The rectangle to fill with kInk, in control coordinates; empty means the probe draws
    // nothing.
    QRect ink;
    // The first column HitTest accepts; columns left of it belong to the parent.
    int hitFromX = 0;
};

class ControlBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture is 100 x 60, the size of the parent's client rect (40..140 by 30..90), so a
        // point in parent coordinates indexes the picture directly.
        parent.picture = CoordinatePicture(100, 60);
        ASSERT_TRUE(parent.Create(CRect(40, 30, 140, 90)));
    }
    void TearDown() override { parent.DestroyWindow(); }

    // The parent's picture under rect, with the control's ink (control coordinates) over it.
    QImage ParentUnder(const CRect& rect, const QRect& ink = {}) const {
        // The callers pass rects inside the 100 x 60 picture, so the copy holds only parent
        // pixels.
        QImage expected = parent.picture.copy(rect.ToQRect());
        // The copy starts at the rect's top-left, so the ink lands in control coordinates as
        // DrawControl paints it.
        if (!ink.isEmpty()) QPainter(&expected).fillRect(ink, QColor::fromRgba(kInk));
        return expected;
    }

    // Declared first, the sandbox is constructed before the parent and destroyed after it.
    ControlSandbox sandbox;
    ParentWnd parent;
};

TEST_F(ControlBaseTest, ControlAtMinusTenShowsSuccessiveDebugColoursThenTheParent) {
    ProbeCtrl control;
    // The control is 40 x 20 and starts 10 px left of the parent, so columns 0..9 lie outside the
    // parent and columns 10..39 show parent columns 0..29.
    ASSERT_TRUE(control.Make(&parent, CRect(-10, 5, 30, 25)));
    std::vector<QRgb> fills;
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        const QImage shown = PrintWindow(&control);
        // Pixel (0, 0) is in the outside strip, so it holds this paint's debug colour.
        fills.push_back(shown.pixel(0, 0));
        int wrong = 0;
        for (int y = 0; y < 20; ++y) {
            // Every pixel in the outside strip must carry the same single colour.
            for (int x = 0; x < 10; ++x) wrong += shown.pixel(x, y) != fills.back();
            for (int x = 10; x < 40; ++x)
                wrong += shown.pixel(x, y) != parent.picture.pixel(x - 10, y + 5);
        }
        EXPECT_EQ(wrong, 0);
        // The background is still stale after a print, so each later print captures again and
        // takes the next colour.
        EXPECT_TRUE(control.IsBackgroundStale())
            << "a control beyond its parent captures at every paint";
    }
    // Three consecutive steps of green, red, blue, wherever the sequence stood.
    EXPECT_NE(NextInSequence(fills[0]), 0u) << Hex(fills[0]);
    EXPECT_EQ(fills[1], NextInSequence(fills[0])) << Hex(fills[1]);
    EXPECT_EQ(fills[2], NextInSequence(fills[1])) << Hex(fills[2]);
    // Taking one more colour here must give the step after the third fill, so the controls and
    // this call draw from one counter.
    EXPECT_EQ(NextDebugColour(), NextInSequence(fills[2])) << "one sequence for the whole process";
}

// Each case reaches past at least one edge of the 100 x 60 parent, so each has some outside
// pixels. An empty fill would fail the check at the end.
TEST_F(ControlBaseTest, EveryPartBeyondTheParentShowsTheDebugColour) {
    const struct {
        const char* name;
        CRect rect;
    } cases[] = {
        {"above", CRect(20, -4, 50, 16)},          {"right", CRect(80, 10, 110, 30)},
        {"below", CRect(10, 50, 40, 70)},          {"all sides", CRect(-5, -5, 105, 65)},
        {"left and below", CRect(-3, 55, 20, 62)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeCtrl control;
        ASSERT_TRUE(control.Make(&parent, c.rect));
        const QImage shown = PrintWindow(&control);
        QRgb fill = 0;
        int wrong = 0;
        for (int y = 0; y < c.rect.Height(); ++y)
            for (int x = 0; x < c.rect.Width(); ++x) {
                // Control pixel (x, y) corresponds to this point in the parent's picture.
                const QPoint inParent(c.rect.left + x, c.rect.top + y);
                QRgb expected;
                if (parent.picture.rect().contains(inParent)) {
                    expected = parent.picture.pixel(inParent);
                } else {
                    // The first outside pixel fixes the debug colour, and every later outside
                    // pixel must match it.
                    if (fill == 0) fill = shown.pixel(x, y);
                    expected = fill;
                }
                wrong += shown.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0);
        // A fill of 0 would mean no pixel fell outside, or the colour is not one of the three.
        EXPECT_NE(NextInSequence(fill), 0u) << Hex(fill);
        EXPECT_TRUE(control.IsBackgroundStale());
    }
}

TEST_F(ControlBaseTest, ControlsLargerThanTheWindowCaptureAndShowOnlyWhatTheWindowShows) {
    // Sizes no picture can have. outer reaches far beyond its parent; inner, inside outer,
    // starts 5 px left of it as well. Each captures only the part every window above it
    // leaves visible, and the window shows its own picture throughout.
    ProbeCtrl outer, inner;
    // Clipped to the 100 x 60 parent, outer shows columns 10..100 and rows 20..60, which is 90 x
    // 40.
    ASSERT_TRUE(outer.Make(&parent, CRect(10, 20, 10 + 200000, 20 + 200000)));
    // In parent coordinates inner starts at (5, 25). Outer cuts off the 5 px left of column 10,
    // and the parent cuts the rest, leaving 10..100 by 25..60, which is 90 x 35.
    ASSERT_TRUE(inner.Make(&outer, CRect(-5, 5, -5 + 200000, 5 + 200000)));
    outer.ShowWindow(SW_SHOWNORMAL);
    inner.ShowWindow(SW_SHOWNORMAL);
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    // Neither probe has ink, so the whole window must show the parent's own picture.
    EXPECT_TRUE(SameImage(Grab(&parent), parent.picture));
    ASSERT_TRUE(outer.CachedBackground());
    EXPECT_EQ(outer.CachedBackground()->size(), QSize(90, 40));
    EXPECT_TRUE(
        SameImage(outer.CachedBackground()->toImage(), ParentUnder(CRect(10, 20, 100, 60))));
    ASSERT_TRUE(inner.CachedBackground());
    EXPECT_EQ(inner.CachedBackground()->size(), QSize(90, 35)) << "from outer's left edge on";
    EXPECT_TRUE(
        SameImage(inner.CachedBackground()->toImage(), ParentUnder(CRect(10, 25, 100, 60))));
    EXPECT_TRUE(inner.IsBackgroundStale()) << "it reaches beyond outer";
}

TEST_F(ControlBaseTest, BackgroundIsCapturedOnceAndAgainOnlyWhenMarkedStale) {
    ProbeCtrl control;
    ASSERT_TRUE(control.Make(&parent, CRect(20, 10, 60, 30)));
    // Before the first paint nothing has been captured.
    EXPECT_TRUE(control.IsBackgroundStale());
    EXPECT_FALSE(control.CachedBackground());

    EXPECT_TRUE(SameImage(PrintWindow(&control), ParentUnder(CRect(20, 10, 60, 30))));
    ASSERT_TRUE(control.CachedBackground());
    EXPECT_TRUE(
        SameImage(control.CachedBackground()->toImage(), ParentUnder(CRect(20, 10, 60, 30))));
    EXPECT_FALSE(control.IsBackgroundStale());

    // Moved: the background captured at the old place stays until something marks it stale.
    control.MoveWindow(CRect(50, 30, 90, 50));
    // The move alone does not mark the background stale, so the picture from the old place (20,
    // 10) is shown again.
    EXPECT_TRUE(SameImage(PrintWindow(&control), ParentUnder(CRect(20, 10, 60, 30))));
    // WM_THEMECHANGED returns 0 and marks the background stale.
    EXPECT_EQ(control.SendMessage(WM_THEMECHANGED), 0);
    EXPECT_TRUE(control.IsBackgroundStale());
    // The new place 50..90 by 30..50 lies inside the parent, so the fresh capture is plain picture
    // and the background is no longer stale.
    EXPECT_TRUE(SameImage(PrintWindow(&control), ParentUnder(CRect(50, 30, 90, 50))));
    EXPECT_FALSE(control.IsBackgroundStale());
}

TEST_F(ControlBaseTest, NestedControlsCaptureTheirParentControlAndAreMadeStaleByItsCapture) {
    ProbeCtrl outer, inner, innermost;
    outer.ink = QRect(0, 0, 20, 40);  // inner straddles the ink's right edge
    ASSERT_TRUE(outer.Make(&parent, CRect(10, 10, 90, 50)));
    ASSERT_TRUE(inner.Make(&outer, CRect(5, 5, 45, 25)));
    ASSERT_TRUE(innermost.Make(&inner, CRect(2, 2, 12, 12)));

    // The outer control is printed first so that its children capture from what it shows.
    const QImage outerShown = PrintWindow(&outer);
    PrintWindow(&inner);
    PrintWindow(&innermost);
    EXPECT_FALSE(inner.IsBackgroundStale());
    EXPECT_FALSE(innermost.IsBackgroundStale());
    ASSERT_TRUE(inner.CachedBackground());
    // Inner sits at (5, 5) in outer and is 40 x 20, so its background is that part of outer's
    // printed picture. It covers ink columns 5..19 and plain background from column 20 on.
    EXPECT_TRUE(SameImage(inner.CachedBackground()->toImage(), outerShown.copy(5, 5, 40, 20)))
        << "what the outer control prints: its background and its ink";

    outer.SendMessage(WM_THEMECHANGED);
    EXPECT_FALSE(inner.IsBackgroundStale()) << "marking stale does not spread";
    // Printing outer captures again, and that marks its children and their children stale, down to
    // innermost.
    PrintWindow(&outer);
    EXPECT_TRUE(inner.IsBackgroundStale()) << "a capture does";
    EXPECT_TRUE(innermost.IsBackgroundStale());
}

TEST_F(ControlBaseTest, SecondPictureForAStateReplacesACopyOfTheFirst) {
    ProbeCtrl control;
    ASSERT_TRUE(control.Make(&parent, CRect(0, 0, 10, 10)));
    // The RGB32 format shows that the held copy keeps the caller's format.
    QImage second = Solid(20, 5, kBlue).convertToFormat(QImage::Format_RGB32);
    control.SetStateBitmap(4, Solid(10, 10, kRed));
    control.SetStateBitmap(9, Solid(3, 3, kGreen));
    // A second call for state 4 replaces the 10 x 10 red picture and leaves state 9 alone.
    control.SetStateBitmap(4, second);
    second.fill(kGreen);  // the caller's picture stays the caller's

    const QImage* held = control.StateBitmap(4);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->size(), QSize(20, 5));
    EXPECT_EQ(held->format(), QImage::Format_RGB32);
    EXPECT_EQ(held->pixel(19, 4), kBlue);
    ASSERT_TRUE(control.StateBitmap(9));
    EXPECT_EQ(control.StateBitmap(9)->size(), QSize(3, 3));
    // A state that was never given a picture yields null.
    EXPECT_EQ(control.StateBitmap(5), nullptr);
}

TEST_F(ControlBaseTest, StateNumbersFromARecordCountByTheirLow16Bits) {
    SkinControlRecord record;
    record.width = record.height = 10;
    record.StorePicture(3, Solid(3, 3, kRed));
    // 0x10003 has the low 16 bits 3, so it takes state 3 and replaces the red picture stored just
    // before it.
    record.StorePicture(0x10003, Solid(4, 4, kGreen));  // handed on later: its picture stays
    // The low 16 bits of 0x20007 are 7.
    record.StorePicture(0x20007, Solid(7, 7, kBlue));
    ProbeCtrl control;
    ASSERT_TRUE(CreateControlFromRecord(control, record, &parent, WS_CHILD));
    ASSERT_TRUE(control.StateBitmap(3));
    EXPECT_EQ(control.StateBitmap(3)->pixel(0, 0), kGreen);
    ASSERT_TRUE(control.StateBitmap(7));
    EXPECT_EQ(control.StateBitmap(7)->size(), QSize(7, 7));
}

TEST_F(ControlBaseTest, PrintDrawsBackgroundAndControlEvenWhenHidden) {
    ProbeCtrl control;
    control.ink = QRect(10, 5, 10, 10);
    ASSERT_TRUE(control.Make(&parent, CRect(30, 20, 70, 40)));
    // Hidden on purpose: printing does not depend on visibility.
    control.ShowWindow(SW_HIDE);
    ASSERT_FALSE(control.IsWindowVisible());
    EXPECT_TRUE(SameImage(PrintWindow(&control), ParentUnder(CRect(30, 20, 70, 40), control.ink)));
}

TEST_F(ControlBaseTest, PaintShowsTheParentUnderTheControlAndTheControlOverIt) {
    ProbeCtrl control;
    control.ink = QRect(20, 0, 20, 20);
    ASSERT_TRUE(control.Make(&parent, CRect(30, 20, 70, 40)));
    control.ShowWindow(SW_SHOWNORMAL);
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    // Ink columns 20..39 cover the right half of the 40 x 20 control; the left half shows the
    // parent.
    EXPECT_TRUE(SameImage(Grab(&control), ParentUnder(CRect(30, 20, 70, 40), control.ink)));
    // The parent's own grab at the control's place must show the same pixels as the control's
    // grab.
    EXPECT_TRUE(SameImage(Grab(&parent).copy(30, 20, 40, 20),
                          ParentUnder(CRect(30, 20, 70, 40), control.ink)));
}

TEST_F(ControlBaseTest, HoverFollowsHitTestAndEndsAtTheRequestedLeave) {
    ProbeCtrl control;
    control.hitFromX = 20;
    ASSERT_TRUE(control.Make(&parent, CRect(10, 10, 50, 30)));
    control.ShowWindow(SW_SHOWNORMAL);
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    // This lets the paints after showing settle before any step counts paints.
    QTest::qWait(20);

    // MAKELPARAM puts x in the low word and y = 5 in the high word; with hitFromX 20, only x >= 20
    // counts.
    auto move = [&](int x) { control.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 5)); };
    auto leave = [&] {
        // Leave arrives as a Qt event sent straight to the widget, not as a WM_ message.
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(control.Widget(), &event);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        bool hovering;
        bool redraws;
    } steps[] = {
        {"move over a point that does not count", [&] { move(5); }, false, false},
        {"move onto one that counts", [&] { move(25); }, true, true},
        {"move within", [&] { move(30); }, true, false},
        {"move back off", [&] { move(5); }, false, true},
        {"move on again", [&] { move(25); }, true, true},
        {"pointer leaves the window", leave, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // A new counter for each step counts only the paints that step causes.
        PaintCounter counter(control.Widget());
        step.act();
        EXPECT_EQ(control.IsHovering(), step.hovering);
        // The wait lets a queued repaint arrive. A step that leaves the hover state unchanged must
        // cause none, which the "move within" step checks.
        QTest::qWait(30);
        EXPECT_EQ(counter.paints > 0, step.redraws);
    }
}

TEST_F(ControlBaseTest, FocusRingFollowsTheStatePictureOnlyWhileTheKeyboardBroughtTheFocus) {
    const struct {
        const char* name;
        QImage outline;  // the state 0 picture
    } cases[] = {
        {"no picture: the rectangle", QImage()},
        {"a round picture: its outline", Disc(20, kRed)},
    };
    // The parent is shown once for every case; each case's controls are made inside it.
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeCtrl control, other;
        control.ink = QRect(30, 5, 5, 5);
        ASSERT_TRUE(control.Make(&parent, CRect(30, 20, 70, 40)));
        // A second tab target, so the focus has somewhere to move in the last step.
        ASSERT_TRUE(other.Make(&parent, CRect(0, 0, 10, 10)));
        // A null picture leaves state 0 empty, and the ring then follows the rectangle.
        control.SetStateBitmap(0, c.outline);
        control.ShowWindow(SW_SHOWNORMAL);
        const QImage plain = Grab(&control);
        QImage ringed = plain;
        // The expected ring covers the full 40 x 20 control, in kDefaultFocusColour over what the
        // control shows without focus.
        QPainter(&ringed).drawImage(
            0, 0, MakeFocusRing(c.outline, QSize(40, 20), kDefaultFocusColour));
        // The ring must change some pixel, or the comparisons below could not tell the two
        // pictures apart.
        ASSERT_FALSE(SameImage(ringed, plain));

        const struct {
            const char* what;
            std::function<void()> act;
            bool ring;
        } steps[] = {
            {"a click gives the focus", [&] { control.SetFocus(); }, false},
            {"Tab brings it", [&] { control.SetFocusFromKeyboard(); }, true},
            {"a click on the same control", [&] { control.SetFocus(); }, false},
            {"an arrow brings it back", [&] { control.SetFocusFromKeyboard(); }, true},
            {"the focus moves on", [&] { other.SetFocusFromKeyboard(); }, false},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            PaintCounter counter(control.Widget());
            step.act();
            EXPECT_EQ(control.ShowsFocusRing(), step.ring);
            // Every step, with or without a ring, must repaint the control.
            EXPECT_TRUE(WaitUntil([&] { return counter.paints > 0; })) << "redrawn";
            EXPECT_TRUE(SameImage(Grab(&control), step.ring ? ringed : plain));
        }
        // The ring is on, yet the printed picture must not carry it.
        control.SetFocusFromKeyboard();
        EXPECT_TRUE(SameImage(PrintWindow(&control), plain))
            << "what a control prints for the backgrounds of controls inside it has no ring";
        // Clearing the focus lets the next case start with no control focused.
        CWnd::ClearFocus();
    }
}

}  // namespace
