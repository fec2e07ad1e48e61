// The skinned slider: loading from its element (ids, values, states, size), the geometry
// of knob and track, what it draws, and how mouse, keys and wheel move it and what its
// parent hears of it.
#include <gtest/gtest.h>

#include <limits>

#include "ControlsSupport.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/controls/SkinFrame.h"
#include "skinning/controls/SkinProgressbar.h"
#include "skinning/controls/SkinSliderCtrl.h"
#include "skinning/imaging/FocusRing.h"
#include "skinning/resources/ControlIdMap.h"
#include "support/RecordingWnd.h"

namespace {

// Tests the skinned slider inside a SliderParent that records the WM_HSCROLL and WM_MOUSEWHEEL it
// receives. The fixture adds solid 400 x 6 channel pictures, 20-pixel disc knobs for the plain,
// hover and disabled looks, and a 600 x 200 parent. Most tests use MakeWide, whose track runs from
// x 10 to 410 at four pixels per step, so X(v) = 4v + 10. The tests cover loading, knob centre and
// pointer-to-position geometry, notifications as SB_THUMBPOSITION with the position's low 16 bits,
// keys, wheel and mouse, and painting checked both on a print and on the screen. TearDown releases
// any capture a drag left before the slider and parent go.
constexpr UINT kSliderId = 777;
constexpr QRgb kEmpty = 0xFF0000C0u;
constexpr QRgb kFull = 0xFFC00000u;
constexpr QRgb kKnob = 0xFF00C000u;
constexpr QRgb kKnobHover = 0xFFC0C000u;
constexpr QRgb kKnobDisabled = 0xFF707070u;
constexpr QRgb kBackground = 0xFF405060u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kLightGrey = 0xFFC8C8C8u;

// A parent that also records the WM_HSCROLL and WM_MOUSEWHEEL messages it gets.
class SliderParent : public ParentWnd {
public:
    struct Scroll {
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Scroll> scrolls;
    int wheels = 0;

    // The positions reported, in order.
    std::vector<int> Positions() const {
        std::vector<int> positions;
        // The high word is read as a short, so 0xFFFF comes back as -1 and larger positions come
        // back wrapped to 16 bits.
        for (const Scroll& s : scrolls) positions.push_back(static_cast<short>(HIWORD(s.wParam)));
        return positions;
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HSCROLL) scrolls.push_back({wParam, lParam});
        if (msg == WM_MOUSEWHEEL) ++wheels;
        // Both messages are recorded and then still passed on to ParentWnd::WindowProc.
        return ParentWnd::WindowProc(msg, wParam, lParam);
    }
};

QString SliderXml(const QString& inside, const QString& attributes = {}) {
    // Every slider stands at (10, 20) in its parent.
    return "<slider" + attributes + "><offsetx>10</offsetx><offsety>20</offsety>" + inside +
           "</slider>";
}

// The four pictures of the usual test slider: a 400 x 6 channel, a round 20 x 20 knob.
QString WideTextures() {
    // No knobdisabled picture: the disabled tests add it where they need it.
    return TextureXml("channelempty", "empty.png") + TextureXml("channelfull", "full.png") +
           TextureXml("knob", "knob.png") + TextureXml("knobhover", "hover.png");
}

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterControlId(QStringLiteral("ID_TEST_SLIDER"), kSliderId);
        sandbox.AddPicture("empty.png", Solid(400, 6, kEmpty));
        sandbox.AddPicture("full.png", Solid(400, 6, kFull));
        sandbox.AddPicture("knob.png", Disc(20, kKnob));
        sandbox.AddPicture("hover.png", Disc(20, kKnobHover));
        sandbox.AddPicture("disabled.png", Disc(20, kKnobDisabled));
        parent.picture = Solid(600, 200, kBackground);
        ASSERT_TRUE(parent.Create(CRect(50, 50, 650, 250)));
    }
    void TearDown() override {
        // Releases first, as drag tests can leave the slider holding the mouse.
        CWnd::ReleaseCapture();
        slider.reset();
        parent.DestroyWindow();
    }

    // A slider at (10, 20) from the children given.
    CSkinSliderCtrl* Make(const QString& inside, const QString& attributes = {}) {
        slider.reset();
        SkinSnippet skin("<xml>" + SliderXml(inside, attributes) + "</xml>");
        slider = CSkinSliderCtrl::CreateSliderFromXml(skin.Element("slider"), &parent);
        return slider.get();
    }
    // The usual test slider: 420 x 20, range 0-100 and page 10, so that one step is 4
    // pixels, X(v) = 4v + 10 and the knob at 50 covers x 200-219.
    CSkinSliderCtrl* MakeWide(const QString& more = {}) {
        return Make("<pagesize>10</pagesize>" + more + WideTextures());
    }

    void Mouse(UINT msg, CPoint point) {
        // Press and move report the left button held; the release reports none.
        const WPARAM keys = msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE ? MK_LBUTTON : 0;
        slider->SendMessage(msg, keys, MAKELPARAM(point.x, point.y));
    }
    // Only WM_KEYDOWN is sent: the slider moves on the press, not on the release.
    void Key(UINT vk) { slider->SendMessage(WM_KEYDOWN, vk, 1); }
    LRESULT Wheel(short delta) {
        // The result is returned so tests can see the wheel was handled.
        return slider->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    }
    QSize ClientSize() const {
        CRect client;
        slider->GetClientRect(&client);
        return {client.Width(), client.Height()};
    }

    ControlSandbox sandbox;
    SliderParent parent;
    std::unique_ptr<CSkinSliderCtrl> slider;
};

// ---- Loading --------------------------------------------------------------------------

TEST_F(SliderTest, ElementValuesAreAppliedAtCreationWithoutTellingTheParent) {
    const struct {
        const char* name;
        const char* children;
        int min, max, position, page;
    } cases[] = {
        {"nothing given", "", 0, 100, 50, 25},
        {"all given",
         "<rangemin>-20</rangemin><rangemax>220</rangemax><position>64</position>"
         "<pagesize>10</pagesize>",
         -20, 220, 64, 10},
        {"a range without the position takes its start",
         "<rangemin>200</rangemin>"
         "<rangemax>300</rangemax>",
         200, 300, 200, 25},
        {"a position beyond the range takes its end", "<position>150</position>", 0, 100, 100, 25},
        {"text that is no number keeps the default",
         "<rangemin>low</rangemin><position>12px</position><rangemax> 80 </rangemax>", 0, 80, 50,
         25},
        {"empty elements count as absent", "<rangemin/><position></position>", 0, 100, 50, 25},
        {"a page size that is no number is 0", "<pagesize>-5</pagesize>", 0, 100, 50, 0},
    };
    // Defaults are 0-100 at 50 with page 25; 150 is held to 100, " 80 " with spaces reads as 80
    // while "low" and "12px" are ignored, empty elements count as absent, and -5 makes the page 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.children + WideTextures()));
        EXPECT_EQ(slider->GetRangeMin(), c.min);
        EXPECT_EQ(slider->GetRangeMax(), c.max);
        EXPECT_EQ(slider->GetPos(), c.position);
        EXPECT_EQ(slider->GetPageSize(), c.page);
    }
    // None of the seven creations sent WM_HSCROLL.
    EXPECT_TRUE(parent.scrolls.empty());
}

TEST_F(SliderTest, NewSliderHasItsDefaultsAndSettingTheSamePositionSendsNothing) {
    // A default-constructed slider, with no window, already holds the defaults.
    CSkinSliderCtrl bare;
    EXPECT_EQ(bare.GetRangeMin(), 0);
    EXPECT_EQ(bare.GetRangeMax(), 100);
    EXPECT_EQ(bare.GetPos(), 50);
    EXPECT_EQ(bare.GetPageSize(), 25);

    ASSERT_TRUE(Make(WideTextures()));
    // Setting the current position sends nothing; a changed one reports once.
    slider->SetPos(50);
    EXPECT_TRUE(parent.scrolls.empty());
    slider->SetPos(51);
    EXPECT_EQ(parent.Positions(), std::vector<int>({51}));
}

TEST_F(SliderTest, IdIsARegisteredNameOrElseTheTextAsANumber) {
    RegisterControlId(QStringLiteral("3002"), 55);
    const struct {
        const char* attributes;
        UINT id;
    } cases[] = {
        {" id=\"ID_TEST_SLIDER\"", kSliderId},
        {" id=\"3001\"", 3001},
        {" id=\" 3001 \"", 3001},
        {" id=\"3002\"", 55},  // a registered name wins over its digits
        {" id=\"ID_NEVER_REGISTERED\"", 0},
        {" id=\"-4\"", 0},
        {"", 0},
    };
    // A registered name wins over its digits; otherwise digits with surrounding spaces are read as
    // the id, while unregistered names, negative numbers or no attribute give 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        ASSERT_TRUE(Make(WideTextures(), c.attributes));
        EXPECT_EQ(slider->GetDlgCtrlID(), c.id);
    }
}

TEST_F(SliderTest, DerivedSliderTakesTheBasePicturesAndValues) {
    SkinSnippet skin(
        "<xml><slider name=\"base\" id=\"4000\"><rangemin>10</rangemin><rangemax>30</rangemax>"
        "<position>15</position><pagesize>4</pagesize>" +
        WideTextures() +
        "</slider>"
        "<slider inherit=\"base\"><offsetx>5</offsetx><position>25</position>" +
        TextureXml("knob", "disabled.png") + "</slider></xml>");
    slider =
        CSkinSliderCtrl::CreateSliderFromXml(skin.Element("slider", "inherit", "base"), &parent);
    ASSERT_TRUE(slider);
    // The numeric id 4000 comes from the base.
    EXPECT_EQ(slider->GetDlgCtrlID(), 4000u);
    // Offset x 5 is the derived element's own and y stays 0; the 420 x 20 size is the base channel
    // plus knob.
    EXPECT_EQ(RectInParent(slider.get()), CRect(5, 0, 425, 20));
    EXPECT_EQ(slider->GetRangeMin(), 10);
    EXPECT_EQ(slider->GetRangeMax(), 30);
    EXPECT_EQ(slider->GetPos(), 25);
    EXPECT_EQ(slider->GetPageSize(), 4);
    ASSERT_TRUE(slider->StateBitmap(kSliderKnob));
    // The derived knob picture replaces the base's, while the base's hover picture stays.
    EXPECT_EQ(Hex(slider->StateBitmap(kSliderKnob)->pixel(10, 10)), Hex(kKnobDisabled));
    ASSERT_TRUE(slider->StateBitmap(kSliderKnobHover));
}

TEST_F(SliderTest, StateNamesAreExactAndATextureWithoutStateIsReported) {
    SkinSnippet skin("<xml><slider>" + TextureXml("channelempty", "empty.png") +
                     TextureXml("channelfull", "full.png") + TextureXml("knob", "knob.png") +
                     TextureXml("knobhover", "hover.png") +
                     TextureXml("knobdisabled", "disabled.png") + StatelessTextureXml("full.png") +
                     TextureXml("Knob", "disabled.png") +
                     TextureXml("missing", "no-such-file.png") + "</slider></xml>");
    SliderDesc record;
    LoadSlider(skin.Element("slider"), record);
    // Two reports in order: the stateless texture, then the file that cannot be loaded.
    EXPECT_EQ(sandbox.Messages().join('|').toStdString(),
              "No state defined for slider texture.|Could not load texture: no-such-file.png");
    const struct {
        UINT state;
        QRgb pixel;
    } held[] = {
        // "Knob" is no state name of the slider, so it replaced the channelempty picture.
        {kSliderChannelEmpty, kKnobDisabled},
        {kSliderChannelFull, kFull},
        {kSliderKnob, kKnob},
        {kSliderKnobHover, kKnobHover},
        {kSliderKnobDisabled, kKnobDisabled},
    };
    // The failed "missing" texture left no picture behind, so the earlier "Knob" picture still
    // holds the channelempty slot.
    ASSERT_EQ(record.pictures.size(), 5u);
    for (const auto& h : held) {
        SCOPED_TRACE(h.state);
        ASSERT_TRUE(record.Picture(h.state));
        EXPECT_EQ(Hex(record.Picture(h.state)->pixel(5, 3)), Hex(h.pixel));
    }
}

// Width is the channel's plus the knob's, height the larger of the two: 400 + 16 by 30, whichever
// texture comes first.
TEST_F(SliderTest, SizeIsChannelPlusKnobWhateverTheOrderOfTheTextures) {
    sandbox.AddPicture("tall-knob.png", Solid(16, 30, kKnob));
    const struct {
        const char* name;
        QString textures;
        QSize size;
    } cases[] = {
        {"channel first",
         TextureXml("channelempty", "empty.png") + TextureXml("knob", "tall-knob.png"),
         {416, 30}},
        {"knob first",
         TextureXml("knob", "tall-knob.png") + TextureXml("channelempty", "empty.png"),
         {416, 30}},
        {"knob lower than the channel",
         TextureXml("channelfull", "full.png") + TextureXml("knob", "hover.png") +
             TextureXml("channelempty", "tall-knob.png"),
         {36, 30}},
        {"no knob",
         TextureXml("channelfull", "full.png") + TextureXml("channelempty", "empty.png"),
         {400, 6}},
        {"no channelempty",
         TextureXml("channelfull", "full.png") + TextureXml("knob", "knob.png"),
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.textures));
        // The offset is kept whatever size results.
        EXPECT_EQ(RectInParent(slider.get()).TopLeft(), CPoint(10, 20));
        EXPECT_EQ(ClientSize(), c.size);
    }
}

TEST_F(SliderTest, FactoryMakesSlidersFromSliderElementsOnly) {
    const struct {
        const char* name;
        bool slider;
    } cases[] = {{"slider", true}, {"Slider", false}, {"sliders", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinSnippet skin(QStringLiteral("<xml><%1><position>70</position>%2</%1></xml>")
                             .arg(c.name, WideTextures()));
        const std::unique_ptr<CWnd> control = CreateSkinControl(skin.Element(c.name), &parent);
        auto* made = dynamic_cast<CSkinSliderCtrl*>(control.get());
        EXPECT_EQ(made != nullptr, c.slider);
        EXPECT_EQ(control != nullptr, c.slider);
        if (made) {
            EXPECT_EQ(made->GetPos(), 70);
            EXPECT_TRUE(made->GetStyle() & WS_VISIBLE) << "shown at creation";
            // Unlike the progress bar, the slider is a tab stop.
            EXPECT_EQ(made->GetStyle() & (WS_CHILD | WS_TABSTOP), WS_CHILD | WS_TABSTOP);
        }
    }
}

TEST_F(SliderTest, FrameHoldsSlidersAndProgressBarsInItsOwnCoordinates) {
    sandbox.AddPicture("bar.png", Solid(50, 8, kFull));
    SkinSnippet skin(
        "<xml><frame><offsetx>5</offsetx><offsety>6</offsety><width>500</width>"
        "<height>100</height><visible>1</visible>" +
        SliderXml("<position>70</position>" + WideTextures()) +
        "<progressbar><offsety>60</offsety><position>20</position>" +
        TextureXml("empty", "bar.png") + TextureXml("full", "bar.png") +
        "</progressbar></frame></xml>");
    const std::unique_ptr<CSkinFrame> frame =
        CSkinFrame::CreateFromSkin(skin.Element("frame"), &parent);
    ASSERT_TRUE(frame);
    // The slider and the progress bar, in document order.
    ASSERT_EQ(frame->Controls().size(), 2u);
    auto* inFrame = dynamic_cast<CSkinSliderCtrl*>(frame->Controls()[0].get());
    ASSERT_TRUE(inFrame);
    EXPECT_EQ(inFrame->GetPos(), 70);
    // The slider's (10, 20) is within the frame, not shifted by the frame's own (5, 6).
    EXPECT_EQ(RectInParent(inFrame), CRect(10, 20, 430, 40));
    auto* bar = dynamic_cast<CSkinProgressbar*>(frame->Controls()[1].get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetPos(), 20);
    // The bar's own offset y 60 and its 50 x 8 picture, with x left at 0.
    EXPECT_EQ(RectInParent(bar), CRect(0, 60, 50, 68));
}

// ---- Geometry -------------------------------------------------------------------------

TEST_F(SliderTest, KnobCentreAndPointerPositionFollowTheTrack) {
    sandbox.AddPicture("knob21.png", Solid(21, 15, kKnob));
    sandbox.AddPicture("channel200.png", Solid(200, 6, kEmpty));
    struct Case {
        const char* name;
        QString textures;
        int min, max;
        std::vector<std::pair<int, int>> centres;    // value -> X(value)
        std::vector<std::pair<int, int>> positions;  // x -> P(x)
        int centreY;
    };
    const Case cases[] = {
        {"knob 20 on a 400-px track, 0-100",
         WideTextures(),
         0,
         100,
         {{0, 10}, {50, 210}, {100, 410}, {-30, 10}, {130, 410}},
         {{10, 0}, {11, 0}, {12, 1}, {210, 50}, {409, 100}, {0, -2}, {1000, 248}},
         10},
        // Half of 21 is 10.5 on the way to the centre (X(min) = L + 11), but 10 on the way
        // back from the pointer.
        {"knob 21 on a 200-px track, 0-100",
         TextureXml("channelempty", "channel200.png") + TextureXml("knob", "knob21.png"),
         0,
         100,
         {{0, 11}, {1, 13}, {2, 15}, {100, 211}},
         {{10, 0}, {11, 1}, {12, 1}, {210, 100}},
         8},
        {"negative range -50 to 50",
         WideTextures(),
         -50,
         50,
         {{-50, 10}, {0, 210}, {50, 410}},
         // Truncation toward zero: -49.5 gives -49, but -50.5 gives -50.
         {{10, -49}, {6, -50}, {210, 0}, {410, 50}},
         10},
        {"empty range",
         WideTextures(),
         7,
         7,
         {{7, 10}, {0, 10}, {100, 10}},
         {{10, 7}, {300, 7}},
         10},
        {"the widest range",
         WideTextures(),
         std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max(),
         {{std::numeric_limits<int>::min(), 10}, {std::numeric_limits<int>::max(), 410}},
         {{-100000, std::numeric_limits<int>::min()}, {100000, std::numeric_limits<int>::max()}},
         10},
    };
    // The wide cases map x back by shifting half a step and truncating toward zero: x 12 is half a
    // step past 0 and gives 1, x 11 gives 0, and x 0, 2.5 steps before the track, gives -2.
    // Pointers far off are held to the range's ends, and an empty range maps every value to x 10
    // and every x to 7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.textures));
        // SetRange on the fresh slider holds the default position 50 within the new range before
        // the geometry is read.
        slider->SetRange(c.min, c.max);
        EXPECT_EQ(slider->KnobCentreY(), c.centreY);
        for (const auto& [value, x] : c.centres) EXPECT_EQ(slider->KnobCentreX(value), x) << value;
        for (const auto& [x, value] : c.positions) EXPECT_EQ(slider->PositionAt(x), value) << x;
    }
}

TEST_F(SliderTest, ControlNarrowerThanItsKnobHasNoTrackAndStillWorks) {
    ASSERT_TRUE(MakeWide());
    // 12 pixels wide with a 20-pixel knob leaves a track of 0.
    slider->MoveWindow(10, 20, 12, 20);
    EXPECT_EQ(slider->TrackLength(), 0u);
    EXPECT_EQ(slider->KnobCentreX(0), 10);
    EXPECT_EQ(slider->KnobCentreX(100), 10);
    EXPECT_EQ(slider->PositionAt(11), 0);
    // The knob centre at x 10 lies right of the pointer, so the channel click pages toward the
    // minimum: 50 − 10 = 40.
    Mouse(WM_LBUTTONDOWN, {1, 1});  // a transparent corner of the knob: a channel click
    Mouse(WM_LBUTTONUP, {1, 1});
    EXPECT_EQ(slider->GetPos(), 40) << "one page toward the minimum";
    // The knob stands at the track's start whatever the position, over the channel.
    const QImage shown = PrintWindow(slider.get());
    EXPECT_EQ(Hex(shown.pixel(10, 10)), Hex(kKnob));
    EXPECT_EQ(Hex(shown.pixel(0, 0)), Hex(kBackground)) << "a transparent corner of the knob";
}

// ---- Notifications, keys and wheel ----------------------------------------------------

TEST_F(SliderTest, ParentHearsEveryChangeWithTheLow16BitsOfThePosition) {
    ASSERT_TRUE(MakeWide());
    // A range wider than 16 bits, so the reported low word differs from the position.
    slider->SetRange(-100000, 100000);
    const struct {
        int request;
        int position;
        WORD reported;
    } cases[] = {
        {-1, -1, 0xFFFF},
        {70000, 70000, 4464},
        {65535, 65535, 0xFFFF},
        {-100001, -100000, static_cast<WORD>(-100000)},
        {200000, 100000, static_cast<WORD>(100000)},
    };
    // 70000 reports 70000 − 65536 = 4464, -1 reports 0xFFFF, and requests outside the range report
    // the end they were held to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        parent.scrolls.clear();
        slider->SetPos(c.request);
        EXPECT_EQ(slider->GetPos(), c.position);
        ASSERT_EQ(parent.scrolls.size(), 1u);
        EXPECT_EQ(parent.scrolls[0].wParam, MAKEWPARAM(SB_THUMBPOSITION, c.reported));
        // lParam names the slider's own window.
        EXPECT_EQ(parent.scrolls[0].lParam, ToLParam(slider.get()));
    }
}

TEST_F(SliderTest, SetRangeBringsThePositionIntoTheNewRange) {
    ASSERT_TRUE(MakeWide());
    // 50 lies below 60-80 and moves to 60, then 60 lies above 0-40 and moves to 40; each move is
    // reported once.
    slider->SetRange(60, 80);
    EXPECT_EQ(slider->GetPos(), 60);
    slider->SetRange(0, 40);
    EXPECT_EQ(slider->GetPos(), 40);
    slider->SetRange(-10, 90);
    // 40 already lies within -10 to 90, so it neither moves nor is reported.
    EXPECT_EQ(slider->GetPos(), 40);
    EXPECT_EQ(parent.Positions(), std::vector<int>({60, 40}));
}

TEST_F(SliderTest, ArrowAndPageKeysStepThePosition) {
    const struct {
        UINT vk;
        int from;
        int to;
        bool reported;
    } cases[] = {
        {VK_RIGHT, 50, 51, true},
        {VK_UP, 50, 51, true},
        {VK_LEFT, 50, 49, true},
        {VK_DOWN, 50, 49, true},
        {VK_PRIOR, 50, 40, true},
        {VK_NEXT, 50, 60, true},
        {VK_NEXT, 95, 100, true},
        {VK_PRIOR, 3, 0, true},
        {VK_HOME, 50, 50, false},
        {VK_SPACE, 50, 50, false},
        // At an end the request still differs from the position, so the end is reported
        // again.
        {VK_RIGHT, 100, 100, true},
        {VK_LEFT, 0, 0, true},
    };
    ASSERT_TRUE(MakeWide());
    // Right and Up add one, Left and Down take one, Page Up and Page Down move by the page of 10
    // held to the range, and Home and Space do nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.vk << " from " << c.from);
        // SetPos reports too, so the record is cleared after it.
        slider->SetPos(c.from);
        parent.scrolls.clear();
        Key(c.vk);
        EXPECT_EQ(slider->GetPos(), c.to);
        EXPECT_EQ(parent.Positions(), c.reported ? std::vector<int>{c.to} : std::vector<int>{});
    }
}

TEST_F(SliderTest, ArrowKeysMoveTheSliderInADialogInsteadOfTheFocus) {
    class Dialog : public CSkinDialog {
    public:
        Dialog() : CSkinDialog(DialogTemplate{}) {}
    } dialog;
    ASSERT_TRUE(dialog.CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP,
                                CRect(100, 80, 700, 280), nullptr, 0));
    sandbox.AddPicture("window.png", Solid(600, 200, kBackground));
    // Two sliders, so an arrow key handled by the dialog could move the focus on to the second.
    dialog.BuildFromSkin("<xml><window id=\"main\">" + StatelessTextureXml("window.png") +
                             SliderXml(WideTextures()) + SliderXml(WideTextures()) +
                             "</window></xml>",
                         QStringLiteral("main"));
    ASSERT_EQ(dialog.Controls().size(), 2u);
    auto* first = dynamic_cast<CSkinSliderCtrl*>(dialog.Controls()[0].get());
    ASSERT_TRUE(first);
    dialog.ShowWindow(SW_SHOWNORMAL);
    first->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), first);
    QTest::keyClick(first->Widget(), Qt::Key_Right);
    QTest::keyClick(first->Widget(), Qt::Key_Right);
    QTest::keyClick(first->Widget(), Qt::Key_Down);
    QTest::keyClick(first->Widget(), Qt::Key_PageDown);
    // No pagesize is given here, so the page is 25: 50 + 1 + 1 − 1 + 25 = 76.
    EXPECT_EQ(first->GetPos(), 76);
    EXPECT_EQ(CWnd::GetFocus(), first);
    dialog.DestroyWindow();
}

TEST_F(SliderTest, WheelStepsByWholeNotchesOnlyWithTheFocusAndIsNeverPassedOn) {
    const struct {
        const char* name;
        short delta;
        bool focused;
        int position;
    } cases[] = {
        {"one notch away from the user", 120, true, 51},
        {"one notch toward the user", -120, true, 49},
        {"two notches", 240, true, 52},
        {"half a notch of a fine wheel", 60, true, 50},
        {"a notch and a half", -180, true, 49},
        {"without the focus", 240, false, 50},
    };
    ASSERT_TRUE(MakeWide());
    parent.ShowWindow(SW_SHOWNORMAL);
    // Each notch of 120 moves one step, positive deltas upward; 60 moves nothing and -180 only one
    // step; without the focus the wheel is still handled but moves nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slider->SetPos(50);
        if (c.focused)
            slider->SetFocus();
        else
            parent.SetFocus();
        EXPECT_EQ(Wheel(c.delta), 1) << "handled";
        EXPECT_EQ(slider->GetPos(), c.position);
    }
    // No wheel message reached the parent in any case.
    EXPECT_EQ(parent.wheels, 0);
}

TEST_F(SliderTest, AParentThatDestroysTheSliderOnItsNotificationIsTheLastToHearOfIt) {
    // WM_HSCROLL is sent: whatever moved the slider, the slider must not go on once its
    // parent has destroyed it.
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"SetPos", [this] { slider->SetPos(70); }},
        {"SetRange", [this] { slider->SetRange(60, 80); }},
        {"a key", [this] { Key(VK_RIGHT); }},
        {"a click on the channel",
         [this] {
             // x 330 is well right of the knob at 210, so the click moves one page and notifies.
             Mouse(WM_LBUTTONDOWN, {330, 10});
         }},
        {"a drag",
         [this] {
             // With the knob pressed 2 pixels right of its centre, the pointer at 252 puts the
             // centre at 250, position 60.
             Mouse(WM_MOUSEMOVE, {252, 10});
         }},
        {"the wheel", [this] { Wheel(120); }},
        {"a screen reader", [this] { slider->SetAccessibleRangeValue(70); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeWide());
        slider->SetFocus();
        // For the drag case the button stays down, so the drag is still going when the act moves
        // the pointer.
        Mouse(WM_LBUTTONDOWN, {212, 10});  // on the knob: a drag begins, nothing moves
        if (std::string(c.what) != "a drag") Mouse(WM_LBUTTONUP, {212, 10});
        parent.scrolls.clear();
        parent.onMessage = [this](UINT msg) {
            // The parent destroys the slider from inside its first WM_HSCROLL.
            if (msg == WM_HSCROLL) slider.reset();
        };
        c.act();
        parent.onMessage = nullptr;
        EXPECT_FALSE(slider);
        // Exactly one notification in each case: nothing reached the parent after the slider was
        // destroyed.
        EXPECT_EQ(parent.scrolls.size(), 1u);
        // The drag case leaves the capture behind; it is released before the next case.
        CWnd::ReleaseCapture();
    }
}

// ---- Mouse ----------------------------------------------------------------------------

TEST_F(SliderTest, ClickOnTheChannelMovesAtMostOnePageTowardThePointer) {
    const struct {
        const char* name;
        CPoint point;
        int position;
    } cases[] = {
        {"three pages right", {330, 10}, 60},
        {"half a page right", {230, 10}, 55},
        {"exactly one page left", {170, 10}, 40},
        {"three pages left, below the knob's height", {90, 19}, 40},
        {"beyond the right end", {415, 0}, 60},
        {"a transparent pixel in the knob's box", {200, 0}, 48},
    };
    ASSERT_TRUE(MakeWide());
    // The step goes toward the pointer, held to one page of 10: x 330 would be 80 but gives 60, x
    // 230 gives 55, x 90 would be 20 but gives 40 although below the knob's height, and the
    // transparent corner (200, 0) counts as channel and gives 48.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slider->SetPos(50);
        parent.scrolls.clear();
        Mouse(WM_LBUTTONDOWN, c.point);
        // A click on the channel starts no drag and takes no capture.
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(slider->GetPos(), c.position);
        EXPECT_EQ(parent.Positions(), std::vector<int>({c.position}));
        Mouse(WM_LBUTTONUP, c.point);
    }
}

TEST_F(SliderTest, DraggingTheKnobFollowsThePointerWithItsOffset) {
    ASSERT_TRUE(MakeWide());
    parent.ShowWindow(SW_SHOWNORMAL);
    // The knob at 50 is centred on x 210, so the press keeps an offset of 2 pixels.
    Mouse(WM_LBUTTONDOWN, {212, 10});  // 2 px right of the knob's centre
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), slider.get());
    EXPECT_EQ(CWnd::GetFocus(), slider.get());
    // The press also gives the slider the focus.
    EXPECT_EQ(slider->GetPos(), 50) << "a press on the knob moves nothing";
    const struct {
        CPoint pointer;
        int position;
        bool hover;  // the pointer is over the knob where it stood before it moved
    } moves[] = {{{215, 10}, 51, true},  {{203, 10}, 48, false},    {{252, 10}, 60, false},
                 {{253, 90}, 60, false}, {{5000, -40}, 100, false}, {{-300, 10}, 0, false},
                 {{50, 10}, 10, false},  {{50, 10}, 10, true}};
    // Each pointer minus the 2-pixel offset is mapped back: 215 gives 51, 203 gives 48, 50 gives
    // 10, and y is ignored. Hover is judged against the knob before it moves, so the second move
    // to x 50 is over it.
    for (const auto& m : moves) {
        Mouse(WM_MOUSEMOVE, m.pointer);
        EXPECT_EQ(slider->GetPos(), m.position) << m.pointer.x;
        EXPECT_EQ(slider->IsHovering(), m.hover) << m.pointer.x;
    }
    // Moves that leave the position unchanged report nothing, so 60 and 10 appear once.
    EXPECT_EQ(parent.Positions(), std::vector<int>({51, 48, 60, 100, 0, 10}));
    // The knob at 10 is centred on x 50, so its box runs from x 40 to 59.
    EXPECT_EQ(slider->KnobBox(), QRect(40, 0, 20, 20));

    Mouse(WM_LBUTTONUP, {50, 10});
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Mouse(WM_MOUSEMOVE, {300, 10});
    // After the release a move no longer drags.
    EXPECT_EQ(slider->GetPos(), 10) << "no drag once released";
}

TEST_F(SliderTest, DragEndsWhenTheSliderLosesTheMouse) {
    RecordingWnd other;
    ASSERT_TRUE(other.Make(&parent, WS_VISIBLE, 5, CRect(0, 100, 20, 120)));
    const struct {
        const char* name;
        std::function<void()> loseCapture;
    } cases[] = {
        {"another window captures the mouse", [&] { other.SetCapture(); }},
        {"the capture is released elsewhere", [] { CWnd::ReleaseCapture(); }},
        {"the window system takes the pointer",
         [&] { slider->SendMessage(WM_CAPTURECHANGED, 0, 0); }},
    };
    ASSERT_TRUE(MakeWide());
    // Each case starts a drag from the knob's centre at 50, then takes the mouse away by a
    // different route.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slider->SetPos(50);
        Mouse(WM_LBUTTONDOWN, {210, 10});
        ASSERT_TRUE(slider->IsDragging());
        c.loseCapture();
        EXPECT_FALSE(slider->IsDragging());
        Mouse(WM_MOUSEMOVE, {330, 10});
        EXPECT_EQ(slider->GetPos(), 50) << "the knob does not follow a pointer it lost";
        CWnd::ReleaseCapture();
    }
}

TEST_F(SliderTest, PressAnywhereInTheSquareDragsAPlainKnob) {
    ASSERT_TRUE(
        Make(TextureXml("channelempty", "empty.png") + TextureXml("channelfull", "full.png")));
    ASSERT_EQ(ClientSize(), QSize(400, 6));
    // No knob picture: X(50) = 200, CY = 3, the square covers x 190-209, y -7-12.
    EXPECT_EQ(slider->KnobBox(), QRect(190, -7, 20, 20));
    // The square's left edge at x 190 is inside it.
    Mouse(WM_LBUTTONDOWN, {190, 0});
    EXPECT_TRUE(slider->IsDragging());
    Mouse(WM_LBUTTONUP, {190, 0});
    Mouse(WM_LBUTTONDOWN, {210, 3});
    EXPECT_FALSE(slider->IsDragging()) << "the right edge is outside";
    // The click at x 210 is on the channel: it maps to 53, within one page of 25, so the knob goes
    // there.
    EXPECT_EQ(slider->GetPos(), 53);
}

TEST_F(SliderTest, HoverFollowsTheOpaquePixelsOfTheKnob) {
    ASSERT_TRUE(MakeWide());
    const struct {
        const char* name;
        CPoint point;
        bool hover;
    } moves[] = {
        {"knob middle", {210, 10}, true},       {"transparent corner", {200, 0}, false},
        {"knob edge", {201, 10}, true},         {"channel", {100, 10}, false},
        {"right of the box", {220, 10}, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        // No button flag: these moves only hover and never drag.
        slider->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.point.x, m.point.y));
        EXPECT_EQ(slider->IsHovering(), m.hover);
        // The print at the knob's centre shows the hover picture exactly when hovering.
        EXPECT_EQ(Hex(PrintWindow(slider.get()).pixel(210, 10)), Hex(m.hover ? kKnobHover : kKnob));
    }
    // Leaving the window straight from the knob (it is as high as the slider) leaves the
    // knob in its plain look on the screen.
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    slider->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(210, 10));
    EXPECT_TRUE(ScreenShows(slider.get(), {210, 10}, kKnobHover));
    // WM_MOUSELEAVE clears the hover and repaints the knob on the screen.
    slider->SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(slider->IsHovering());
    EXPECT_TRUE(ScreenShows(slider.get(), {210, 10}, kKnob));
}

// ---- Painting -------------------------------------------------------------------------

TEST_F(SliderTest, ChannelShowsTheFullPictureUpToThePositionAndTheEmptyOneAfterIt) {
    // A clear knob leaves the whole channel in sight.
    sandbox.AddPicture("clear.png", Solid(20, 20, 0u));
    sandbox.AddPicture("full200.png", Solid(200, 6, kFull));
    sandbox.AddPicture("coords.png", CoordinatePicture(200, 6));
    const struct {
        const char* name;
        int min, max, position;
        int fullWidth;
    } cases[] = {
        {"33 of 0-100", 0, 100, 33, 66},      {"at the minimum", 0, 100, 0, 0},
        {"at the maximum", 0, 100, 100, 200}, {"-5 of -10 to 10", -10, 10, -5, 50},
        {"empty range", 40, 40, 40, 0},
    };
    // The full part is 200 times (position − min) / (max − min): 33 of 0-100 gives 66 and -5 of
    // -10 to 10 gives 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(TextureXml("channelempty", "coords.png") +
                         TextureXml("channelfull", "full200.png") +
                         TextureXml("knob", "clear.png")));
        // 200 of channel plus the 20 of the clear knob.
        ASSERT_EQ(ClientSize(), QSize(220, 20));
        slider->SetRange(c.min, c.max);
        slider->SetPos(c.position);
        const QImage shown = PrintWindow(slider.get());
        // The channel starts half a knob in, its 6 rows centred: y 7-12.
        const int f = c.fullWidth;
        // Background left of the channel and in the rows just above and below it.
        EXPECT_EQ(Hex(shown.pixel(9, 9)), Hex(kBackground));
        EXPECT_EQ(Hex(shown.pixel(10, 6)), Hex(kBackground));
        EXPECT_EQ(Hex(shown.pixel(10, 13)), Hex(kBackground));
        if (f > 0) {
            EXPECT_EQ(Hex(shown.pixel(10, 7)), Hex(kFull));
            EXPECT_EQ(Hex(shown.pixel(10 + f - 1, 12)), Hex(kFull));
        }
        if (f < 200) {
            // The empty picture from its column f onward.
            EXPECT_EQ(Hex(shown.pixel(10 + f, 7)), Hex(qRgb(f, 0, 0x33)));
            // The channel's last column, x 209, shows the empty picture's last column and row,
            // (199, 5).
            EXPECT_EQ(Hex(shown.pixel(209, 12)), Hex(qRgb(199, 5, 0x33)));
        }
        // Right of the channel is the background again.
        EXPECT_EQ(Hex(shown.pixel(210, 9)), Hex(kBackground));
    }
}

TEST_F(SliderTest, KnobShowsItsStateAndNoneWhileDisabledWithoutAPicture) {
    const struct {
        const char* name;
        QString textures;
        bool hover;
        bool enabled;
        QRgb centre;  // (210, 8): the knob, else the channel's empty part
        QRgb left;    // (205, 8): the knob, else the channel's full part
    } cases[] = {
        {"knob", WideTextures(), false, true, kKnob, kKnob},
        {"hovered", WideTextures(), true, true, kKnobHover, kKnobHover},
        {"hovered without a hover picture",
         TextureXml("channelempty", "empty.png") + TextureXml("channelfull", "full.png") +
             TextureXml("knob", "knob.png"),
         true, true, kKnob, kKnob},
        {"disabled", WideTextures() + TextureXml("knobdisabled", "disabled.png"), false, false,
         kKnobDisabled, kKnobDisabled},
        {"disabled while hovered", WideTextures() + TextureXml("knobdisabled", "disabled.png"),
         true, false, kKnobDisabled, kKnobDisabled},
        {"disabled without a picture", WideTextures(), false, false, kEmpty, kFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.textures));
        // A move onto the knob's centre turns hovering on.
        if (c.hover) slider->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(210, 10));
        ASSERT_EQ(slider->IsHovering(), c.hover);
        // Disabling comes after the hover, so the disabled look wins over it.
        slider->EnableWindow(c.enabled);
        const QImage shown = PrintWindow(slider.get());
        // Without a disabled picture no knob is drawn: at position 50 the channel is full up to x
        // 209, so 205 shows full and 210 empty.
        EXPECT_EQ(Hex(shown.pixel(210, 8)), Hex(c.centre));
        EXPECT_EQ(Hex(shown.pixel(205, 8)), Hex(c.left));
    }
}

TEST_F(SliderTest, WithoutPicturesTheChannelIsAPlainBarAndTheKnobADisc) {
    ASSERT_TRUE(Make(TextureXml("channelempty", "empty.png") + TextureXml("knob", "knob.png")));
    // The size still counts both pictures: 400 + 20 by 20.
    ASSERT_EQ(ClientSize(), QSize(420, 20));
    // Only one channel picture: the plain bar from half a knob in at each end, 10 rows
    // centred (y 5-14), outlined black and filled white.
    QImage shown = PrintWindow(slider.get());
    const struct {
        QPoint at;
        QRgb pixel;
    } bar[] = {{{9, 9}, kBackground},  {{10, 9}, kBlack},  {{11, 9}, kWhite},
               {{408, 9}, kWhite},     {{409, 9}, kBlack}, {{410, 9}, kBackground},
               {{50, 4}, kBackground}, {{50, 5}, kBlack},  {{50, 6}, kWhite},
               {{50, 13}, kWhite},     {{50, 14}, kBlack}, {{50, 15}, kBackground},
               {{210, 10}, kKnob}};
    for (const auto& b : bar)
        EXPECT_EQ(Hex(shown.pixel(b.at)), Hex(b.pixel)) << b.at.x() << "," << b.at.y();

    // No knob picture: a 20-px disc, white, light grey while hovered.
    ASSERT_TRUE(
        Make(TextureXml("channelempty", "empty.png") + TextureXml("channelfull", "full.png")));
    shown = PrintWindow(slider.get());
    // The disc is centred on X(50) = 200 and the channel's centre row 3.
    EXPECT_EQ(Hex(shown.pixel(200, 3)), Hex(kWhite));
    EXPECT_EQ(Hex(shown.pixel(193, 3)), Hex(kWhite));
    EXPECT_EQ(Hex(shown.pixel(185, 3)), Hex(kFull)) << "left of the disc";
    slider->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 3));
    // Hovering turns the disc light grey.
    EXPECT_EQ(Hex(PrintWindow(slider.get()).pixel(200, 3)), Hex(kLightGrey));
}

TEST_F(SliderTest, ScreenShowsWhatThePrintShowsAfterADrag) {
    ASSERT_TRUE(MakeWide());
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    // Real mouse events through the widget, not sent messages.
    QTest::mousePress(slider->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(210, 10));
    QTest::mouseMove(slider->Widget(), QPoint(90, 10));
    QTest::mouseRelease(slider->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 10));
    // Pressed on the knob's centre and released at x 90: (90 − 10) / 4 = 20.
    EXPECT_EQ(slider->GetPos(), 20);
    // The pointer left the knob's old place in one move: the knob under it is plain.
    ASSERT_TRUE(ScreenShows(slider.get(), {90, 10}, kKnob));
    const QImage screen = Screen(slider.get());
    // The screen matches the print, with the full part left of the knob and the empty part right
    // of it.
    EXPECT_TRUE(SameImage(screen, PrintWindow(slider.get())));
    EXPECT_EQ(Hex(screen.pixel(60, 9)), Hex(kFull));
    EXPECT_EQ(Hex(screen.pixel(120, 9)), Hex(kEmpty));
}

TEST_F(SliderTest, EveryWayOfMovingTheKnobShowsItAtItsNewPlaceOnTheScreen) {
    // X(v) = 4v + 10: each step moves the knob well clear of where it stood, which then
    // shows the full channel.
    ASSERT_TRUE(MakeWide());
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    const struct {
        const char* what;
        std::function<void()> act;
        int position;
    } cases[] = {
        {"SetPos", [this] { slider->SetPos(20); }, 20},
        {"Page Down", [this] { Key(VK_NEXT); }, 30},
        {"a click right of the knob",
         [this] {
             Mouse(WM_LBUTTONDOWN, {330, 10});
         },
         40},
        {"a drag",
         [this] {
             Mouse(WM_LBUTTONUP, {330, 10});
             Mouse(WM_LBUTTONDOWN, {170, 10});
             Mouse(WM_MOUSEMOVE, {250, 10});
         },
         60},
    };
    int before = 50;
    // Page Down from 20 gives 30; the click at 330 maps to 80 but moves one page to 40; the drag
    // presses on the knob at X(40) = 170 and moves to 250, giving 60.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the knob where the previous case left it.
        ASSERT_TRUE(ScreenShows(slider.get(), {4 * before + 10, 10}, kKnob));
        c.act();
        EXPECT_EQ(slider->GetPos(), c.position);
        EXPECT_TRUE(ScreenShows(slider.get(), {4 * c.position + 10, 10}, kKnob));
        // The place the knob left now shows the channel: full when it moved right, empty when it
        // moved left.
        EXPECT_EQ(Hex(Screen(slider.get()).pixel(4 * before + 10, 10)),
                  Hex(c.position > before ? kFull : kEmpty));
        before = c.position;
    }
    // Ends the drag the last case left going.
    Mouse(WM_LBUTTONUP, {250, 10});
}

TEST_F(SliderTest, TheFocusRingRunsAroundTheChannelWhereItIsDrawn) {
    // The channel's pictures are 400 x 6 from (10, 7); the plain bar runs from (10, 5) to
    // (409, 14). The ring lies one pixel outside the edge and two inside.
    const struct {
        const char* what;
        QString textures;
        int top, bottom;  // of the channel
    } cases[] = {
        {"pictures", WideTextures(), 7, 12},
        {"plain bar", TextureXml("channelempty", "empty.png") + TextureXml("knob", "knob.png"), 5,
         14},
    };
    parent.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Make(c.textures));
        // A focus taken from the keyboard is what shows the ring.
        slider->SetFocusFromKeyboard();
        ASSERT_TRUE(ScreenShows(slider.get(), {100, c.top - 1}, kDefaultFocusColour));
        const QImage shown = Screen(slider.get());
        for (const QPoint ring :
             {QPoint(9, c.top + 2), QPoint(10, c.top + 2), QPoint(100, c.top - 1),
              QPoint(100, c.top), QPoint(100, c.top + 1), QPoint(100, c.bottom),
              QPoint(100, c.bottom + 1), QPoint(410, c.top + 2)})
            EXPECT_EQ(Hex(shown.pixel(ring)), Hex(kDefaultFocusColour))
                << ring.x() << "," << ring.y();
        // Just outside the ring, and the slider's top and bottom rows, keep the background.
        for (const QPoint off : {QPoint(8, c.top + 2), QPoint(100, c.top - 2), QPoint(100, 0),
                                 QPoint(100, 19), QPoint(411, c.top + 2)})
            EXPECT_EQ(Hex(shown.pixel(off)), Hex(kBackground)) << off.x() << "," << off.y();
        // The focus is cleared before the next case, so its SetFocusFromKeyboard takes effect
        // anew.
        CWnd::ClearFocus();
    }
}

}  // namespace
