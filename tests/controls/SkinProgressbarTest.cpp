// The skinned progress bar: loading from its element (id, values, states, size), and the
// share of the full picture it shows for a position within, below and above its range.
#include <gtest/gtest.h>

#include "ControlsSupport.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinProgressbar.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// Tests the skinned progress bar, built from progressbar elements in a 400 x 200 parent. The
// fixture adds empty and full pictures 200 and 100 wide and 8 high: the empty ones from
// CoordinatePicture, so each column can be recognised, the full ones solid kFull. ExpectFullPart
// prints the bar and checks FullPartWidth f and the edge pixels: full on columns 0 to f − 1, and
// the empty picture's own pixel from column f on, so a shifted empty part would show. The
// remaining tests cover values at creation, ids, texture states, inheritance, the factory's
// element name, the plain rectangle drawn without both pictures, and a repaint on each SetPos.
constexpr UINT kBarId = 888;
constexpr QRgb kFull = 0xFFC00000u;
constexpr QRgb kBackground = 0xFF405060u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// The empty picture's pixel at (x, y): CoordinatePicture.
QRgb EmptyAt(int x, int y) {
    // Red carries x and green y, so the pixel shows which column of the empty picture was drawn at
    // that place.
    return qRgb(x, y, 0x33);
}

class ProgressbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only a registered name gives the bar an id, which IdIsARegisteredNameOnly relies on.
        RegisterControlId(QStringLiteral("ID_TEST_BAR"), kBarId);
        sandbox.AddPicture("empty200.png", CoordinatePicture(200, 8));
        sandbox.AddPicture("full200.png", Solid(200, 8, kFull));
        sandbox.AddPicture("empty100.png", CoordinatePicture(100, 8));
        sandbox.AddPicture("full100.png", Solid(100, 8, kFull));
        parent.picture = Solid(400, 200, kBackground);
        ASSERT_TRUE(parent.Create(CRect(50, 50, 450, 250)));
    }
    void TearDown() override {
        bar.reset();
        parent.DestroyWindow();
    }

    // A bar at (10, 20) from the children given.
    CSkinProgressbar* Make(const QString& inside, const QString& attributes = {}) {
        bar.reset();
        // The attributes go straight into the start tag, so they carry their own leading space.
        SkinSnippet skin("<xml><progressbar" + attributes +
                         "><offsetx>10</offsetx><offsety>20</offsety>" + inside +
                         "</progressbar></xml>");
        bar = CSkinProgressbar::CreateProgressbarFromXml(skin.Element("progressbar"), &parent);
        return bar.get();
    }
    static QString Pictures(int width) {
        // Both states at the given width; the bar takes its size from the empty picture.
        return TextureXml("empty", QStringLiteral("empty%1.png").arg(width)) +
               TextureXml("full", QStringLiteral("full%1.png").arg(width));
    }
    QSize ClientSize() const {
        CRect client;
        bar->GetClientRect(&client);
        return {client.Width(), client.Height()};
    }

    // Checks that the bar shows f columns of the full picture and the empty picture from
    // its column f onward, in its 8 rows.
    void ExpectFullPart(int f, int width) {
        const QImage shown = PrintWindow(bar.get());
        EXPECT_EQ(bar->FullPartWidth(), f);
        // Columns 0 and f − 1 are checked only when a full part exists.
        if (f > 0) {
            EXPECT_EQ(Hex(shown.pixel(0, 0)), Hex(kFull));
            EXPECT_EQ(Hex(shown.pixel(f - 1, 7)), Hex(kFull));
        }
        // Likewise the empty part's first and last columns, only when it is shown.
        if (f < width) {
            EXPECT_EQ(Hex(shown.pixel(f, 0)), Hex(EmptyAt(f, 0)));
            EXPECT_EQ(Hex(shown.pixel(width - 1, 7)), Hex(EmptyAt(width - 1, 7)));
        }
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinProgressbar> bar;
};

TEST_F(ProgressbarTest, FullPartIsTheShareOfThePositionInTheRange) {
    const struct {
        const char* name;
        int width;
        int min, max, position;
        int full;
    } cases[] = {
        {"50 of 0-100 on 200 px", 200, 0, 100, 50, 100},
        {"70 of 20-120 on 100 px", 100, 20, 120, 70, 50},
        {"at the minimum", 100, 20, 120, 20, 0},
        {"at the maximum", 100, 20, 120, 120, 100},
        {"below the range", 100, 20, 120, 5, 0},
        {"above the range", 100, 20, 120, 500, 100},
        {"1 of 0-3 on 100 px", 100, 0, 3, 1, 33},
        {"negative range", 200, -300, -100, -150, 150},
        {"empty range", 200, 40, 40, 40, 0},
    };
    // The full part is the width times (position − min) / (max − min), truncated and held to 0 to
    // width: 70 of 20-120 on 100 pixels gives 50, 1 of 0-3 gives 33, -150 of -300 to -100 on 200
    // gives 150, and an empty range gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(Pictures(c.width)));
        ASSERT_EQ(ClientSize(), QSize(c.width, 8));
        bar->SetRange(c.min, c.max);
        bar->SetPos(c.position);
        // SetPos keeps the position within the range, so 5 and 500 read back as an end.
        EXPECT_GE(bar->GetPos(), c.min);
        EXPECT_LE(bar->GetPos(), c.max);
        ExpectFullPart(c.full, c.width);
    }
}

TEST_F(ProgressbarTest, PositionLeftOutsideByANewRangeShowsTheNearestEnd) {
    ASSERT_TRUE(Make(Pictures(200)));
    // Under the default range 0-100 the position 80 is accepted as given.
    bar->SetPos(80);
    bar->SetRange(100, 200);
    EXPECT_EQ(bar->GetPos(), 80) << "a new range does not move the position";
    // 80 lies below 100-200, so no column is full.
    ExpectFullPart(0, 200);
    bar->SetRange(0, 50);
    // 80 lies above 0-50, so the whole width is full.
    ExpectFullPart(200, 200);
}

TEST_F(ProgressbarTest, EverySetPosRepaintsEvenWithoutAChange) {
    ASSERT_TRUE(Make(Pictures(200)));
    parent.ShowWindow(SW_SHOWNORMAL);
    // Waits until the parent is on the screen, so screen captures show real paints.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.Widget()));
    bar->SetPos(75);
    // x 149 lies in the full part at 75 (150 columns) and in the empty part at 25 (50 columns).
    EXPECT_TRUE(ScreenShows(bar.get(), {149, 4}, kFull));
    EXPECT_TRUE(SameImage(Screen(bar.get()), PrintWindow(bar.get())));
    bar->SetPos(25);
    EXPECT_TRUE(ScreenShows(bar.get(), {149, 4}, EmptyAt(149, 4)));

    // Once it is still, it paints again only when told to: the same position does.
    PaintCounter counter(bar->Widget());
    QTest::qWait(100);
    counter.paints = 0;
    QTest::qWait(100);
    // After 100 ms for pending paints to finish, a further 100 ms must pass without any.
    ASSERT_EQ(counter.paints, 0);
    bar->SetPos(bar->GetPos());
    // SetPos with the unchanged position still causes a paint.
    EXPECT_TRUE(WaitUntil([&] { return counter.paints >= 1; }));
}

TEST_F(ProgressbarTest, WithoutBothPicturesTheBarIsAPlainRectangle) {
    const struct {
        const char* name;
        QString textures;
    } cases[] = {
        {"only the empty picture", TextureXml("empty", "empty200.png")},
        {"the empty picture twice",
         TextureXml("empty", "empty200.png") + TextureXml("something", "empty200.png")},
    };
    // An unknown state such as "something" counts as the empty picture, so the second case also
    // holds no full picture and draws the plain bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.textures));
        ASSERT_EQ(ClientSize(), QSize(200, 8));
        // Across the whole width, 10 rows centred on row 4: y -1 to 8, so the top and
        // bottom outline lie outside the 8 rows.
        const QImage shown = PrintWindow(bar.get());
        // Left and right columns are the black outline and the inside is white; rows 0 and 7 are
        // white because the top and bottom outline fall at y -1 and 8.
        EXPECT_EQ(Hex(shown.pixel(0, 4)), Hex(kBlack));
        EXPECT_EQ(Hex(shown.pixel(1, 0)), Hex(kWhite));
        EXPECT_EQ(Hex(shown.pixel(198, 7)), Hex(kWhite));
        EXPECT_EQ(Hex(shown.pixel(199, 4)), Hex(kBlack));
    }

    // Without any picture the bar has no size; given one, it is the plain bar too.
    ASSERT_TRUE(Make(""));
    // With no picture the bar takes no size; MoveWindow then gives it 50 x 30.
    EXPECT_EQ(ClientSize(), QSize(0, 0));
    bar->MoveWindow(10, 20, 50, 30);
    const QImage shown = PrintWindow(bar.get());
    const struct {
        QPoint at;
        QRgb pixel;
    } plain[] = {{{25, 9}, kBackground}, {{25, 10}, kBlack}, {{25, 11}, kWhite},
                 {{25, 18}, kWhite},     {{25, 19}, kBlack}, {{25, 20}, kBackground},
                 {{0, 15}, kBlack},      {{49, 15}, kBlack}};
    // Ten rows centred in 30: black at y 10 and 19, white from 11 to 18, the parent's background
    // above and below, black at x 0 and 49.
    for (const auto& p : plain)
        EXPECT_EQ(Hex(shown.pixel(p.at)), Hex(p.pixel)) << p.at.x() << "," << p.at.y();
}

TEST_F(ProgressbarTest, ElementValuesAreAppliedAtCreation) {
    const struct {
        const char* name;
        const char* children;
        int min, max, position;
    } cases[] = {
        {"nothing given", "", 0, 100, 50},
        {"all given", "<rangemin>20</rangemin><rangemax>120</rangemax><position>65</position>", 20,
         120, 65},
        {"a range without the position takes its start",
         "<rangemin>200</rangemin><rangemax>300</rangemax>", 200, 300, 200},
        {"a negative position is clamped", "<position>-5</position>", 0, 100, 0},
        {"text that is no number keeps the default",
         "<rangemax>lots</rangemax><position>7.5</position>", 0, 100, 8},
    };
    // Defaults are 0-100 at 50; a range alone puts the position at its start, -5 is held to 0,
    // "lots" is ignored, and 7.5 reads as 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Make(c.children + Pictures(200)));
        EXPECT_EQ(bar->GetRangeMin(), c.min);
        EXPECT_EQ(bar->GetRangeMax(), c.max);
        EXPECT_EQ(bar->GetPos(), c.position);
    }
}

TEST_F(ProgressbarTest, IdIsARegisteredNameOnly) {
    const struct {
        const char* attributes;
        UINT id;
    } cases[] = {{" id=\"ID_TEST_BAR\"", kBarId}, {" id=\"3001\"", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Unlike the slider, the digits "3001" give no id, nor does an absent attribute.
        ASSERT_TRUE(Make(Pictures(100), c.attributes));
        EXPECT_EQ(bar->GetDlgCtrlID(), c.id);
    }
}

TEST_F(ProgressbarTest, StatesAndSizeWhateverTheOrderOfTheTextures) {
    SkinSnippet skin("<xml><progressbar>" + TextureXml("full", "full100.png") +
                     StatelessTextureXml("full200.png") + TextureXml("Full", "empty200.png") +
                     TextureXml("full", "full200.png") + "</progressbar></xml>");
    ProgressbarDesc record;
    LoadProgressbar(skin.Element("progressbar"), record);
    // The stateless texture is reported once and then ignored.
    EXPECT_EQ(sandbox.Messages().join('|').toStdString(),
              "No state defined for progressbar texture.");
    // full100 is replaced by the later full200, and "Full" fills the empty slot, leaving two
    // pictures.
    ASSERT_EQ(record.pictures.size(), 2u);
    ASSERT_TRUE(record.Picture(kProgressEmpty));
    ASSERT_TRUE(record.Picture(kProgressFull));
    EXPECT_EQ(record.Picture(kProgressFull)->width(), 200) << "the later full picture replaced";
    // "Full" is no state name of the bar: it counts as the empty picture, which gives the
    // size although it came after a full one.
    EXPECT_EQ(Hex(record.Picture(kProgressEmpty)->pixel(3, 2)), Hex(EmptyAt(3, 2)));
    // The size is the empty picture's 200 x 8, although full100 came first.
    EXPECT_EQ(QSize(int(record.width), int(record.height)), QSize(200, 8));
}

TEST_F(ProgressbarTest, DerivedBarTakesTheBasePicturesAndValues) {
    SkinSnippet skin("<xml><progressbar name=\"base\" id=\"ID_TEST_BAR\"><rangemax>10</rangemax>" +
                     Pictures(100) +
                     "</progressbar><progressbar inherit=\"base\"><offsetx>7</offsetx>"
                     "<position>4</position></progressbar></xml>");
    // The derived element is picked by its inherit attribute, although the base comes first in the
    // snippet.
    bar = CSkinProgressbar::CreateProgressbarFromXml(skin.Element("progressbar", "inherit", "base"),
                                                     &parent);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetDlgCtrlID(), kBarId);
    // Offset x 7 is the derived element's own; the 100 x 8 size comes from the base's pictures.
    EXPECT_EQ(RectInParent(bar.get()), CRect(7, 0, 107, 8));
    EXPECT_EQ(bar->GetRangeMax(), 10);
    EXPECT_EQ(bar->GetPos(), 4);
    // 4 of 0-10 fills 40 of the 100 columns.
    ExpectFullPart(40, 100);
}

TEST_F(ProgressbarTest, FactoryMakesProgressbarsFromProgressbarElementsOnly) {
    const struct {
        const char* name;
        bool bar;
    } cases[] = {{"progressbar", true}, {"ProgressBar", false}, {"progress", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The element name becomes both the start and end tag, so only the name varies.
        SkinSnippet skin(QStringLiteral("<xml><%1><position>30</position>%2</%1></xml>")
                             .arg(c.name, Pictures(100)));
        const std::unique_ptr<CWnd> control = CreateSkinControl(skin.Element(c.name), &parent);
        auto* made = dynamic_cast<CSkinProgressbar*>(control.get());
        EXPECT_EQ(made != nullptr, c.bar);
        // Other names give no control at all, not a plain window.
        EXPECT_EQ(control != nullptr, c.bar);
        if (made) {
            EXPECT_EQ(made->GetPos(), 30);
            EXPECT_TRUE(made->GetStyle() & WS_VISIBLE) << "shown at creation";
            EXPECT_EQ(made->GetStyle() & (WS_CHILD | WS_TABSTOP), WS_CHILD)
                << "it takes no input: no stop of the keyboard focus";
        }
    }
}

}  // namespace
