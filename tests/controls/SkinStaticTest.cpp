// The skinned static text: loading (inherit, keywords, tab stops, textures), where its text
// lands (paddings, alignments, tab stops, trimming), which font it gets from the skin, the
// state picture it draws, and repainting when its text changes. Text is measured on the
// block font: at 20 pixels every printable character is a 12-pixel advance with a solid
// box of ink from x + 1 to x + 11 and from the line top + 2 to the line top + 16.
#include <gtest/gtest.h>

#include "ControlsSupport.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinStatic.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// Registered in SetUp under ID_TEST_STATIC, so a static whose id attribute names that string gets
// this as its dialog control id.
constexpr UINT kStaticId = 4321;
// The parent's fill: a pixel of exactly this colour in a print means the static drew nothing
// there, and its grey of 32 stays below the ink threshold of 127.
constexpr QRgb kBackground = 0xFF202020u;
// U+2026, the single-character horizontal ellipsis that ellipsis trimming leaves at the end of a
// cut line.
const QChar kEllipsis(0x2026);

// The font element most tests share: block.ttf from the skin folder at 20 pixels in white, so
// every character inks a solid light box that TextInk can find.
const QString kBlockFont = QStringLiteral(
    "<font><file>block.ttf</file><name>Fitscout Block</name>"
    "<size unit=\"pixels\">20</size><color>FFFFFF</color></font>");

// The smallest rectangle holding every light pixel: the text's ink on the dark background.
QRect TextInk(const QImage& picture) {
    // Starts null and grows by each light pixel; it stays null when no pixel's grey exceeds 127,
    // which the tests read as no text drawn.
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 127) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Counts the same light pixels TextInk bounds; one block character gives 10 x 14 = 140, and fewer
// than its box's area means the glyph is not solid.
int CountTextInk(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += qGray(picture.pixel(x, y)) > 127;
    return count;
}

class StaticTest : public ::testing::Test {
protected:
    // Every test gets a sandbox holding the block font under skin/ and a 320 x 120 parent window
    // at (40, 40) whose picture fills it with kBackground.
    void SetUp() override {
        // Registered before any static is made, so its id attribute can be resolved while it
        // loads.
        RegisterControlId(QStringLiteral("ID_TEST_STATIC"), kStaticId);
        sandbox.AddFile("skin/block.ttf", FixtureBytes("imaging/block-font.ttf"));
        // Same size as the window's 320 x 120 rectangle, and set before Create.
        parent.picture = Solid(320, 120, kBackground);
        ASSERT_TRUE(parent.Create(CRect(40, 40, 360, 160)));
    }
    void TearDown() override {
        // The static goes first, while the parent window it lives in still exists.
        control.reset();
        parent.DestroyWindow();
    }

    // The first static element of the document, created in the parent.
    CSkinStatic* Make(const QString& xml) {
        // The previous static is destroyed before the next is created, so loops keep one static in
        // the parent at a time.
        control.reset();
        // Wrapped in one root because a snippet may hold several static elements, such as a base
        // written after the element that inherits from it.
        SkinSnippet skin("<xml>" + xml + "</xml>");
        control = CreateStaticFromXml(skin.Element("static"), &parent);
        return control.get();
    }
    // A static at (0, 0) of the given size with the block font and further children.
    CSkinStatic* MakeSized(int width, int height, const QString& children) {
        // %3 is filled with kBlockFont and %4 with the children; no offset element is written, so
        // the static sits at (0, 0).
        return Make(QStringLiteral("<static id=\"ID_TEST_STATIC\"><width>%1</width>"
                                   "<height>%2</height>%3%4</static>")
                        .arg(width)
                        .arg(height)
                        .arg(kBlockFont, children));
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    // Owns the static made last; Make and TearDown reset it.
    std::unique_ptr<CSkinStatic> control;
};

TEST_F(StaticTest, LoadsItsOwnValuesOverWhatItInherits) {
    ASSERT_TRUE(
        Make("<static inherit=\"base\"><offsetx>7</offsetx><offsety>8</offsety>"
             "<paddingright>5</paddingright><paddingbottom>6</paddingbottom>"
             "<text>  123 as written </text><valign>BOTTOM</valign><tabstop>20</tabstop>"
             "<font><bold>1</bold></font></static>"
             "<static name=\"base\" id=\"ID_TEST_STATIC\"><paddingleft>3</paddingleft>"
             "<paddingtop>4</paddingtop><width>90</width><height>30</height><align>right</align>"
             "<tabstop>50</tabstop><text>base text</text>"
             "<font><name>No Such Family</name><size>9</size><color>80112233</color>"
             "<trimming>word</trimming></font></static>"));

    EXPECT_EQ(control->GetDlgCtrlID(), kStaticId);
    // Own offsets (7, 8) plus the inherited size 90 x 30 give (7, 8) to (97, 38).
    EXPECT_EQ(RectInParent(control.get()), CRect(7, 8, 97, 38));
    EXPECT_TRUE(control->GetStyle() & WS_VISIBLE) << "shown (in a parent not shown yet)";
    EXPECT_EQ(control->GetStyle() & (WS_CHILD | WS_TABSTOP), WS_CHILD)
        << "a label takes no input: no stop of the keyboard focus without a tabstop of 1";
    EXPECT_EQ(control->GetWindowText(), "  123 as written ") << "no string id, no trimming";
    // Left and top come from the base, right and bottom from the element itself.
    EXPECT_EQ((std::vector<int>{control->PaddingLeft(), control->PaddingRight(),
                                control->PaddingTop(), control->PaddingBottom()}),
              (std::vector<int>{3, 5, 4, 6}));

    const CSkinStringFormat& format = control->StringFormat();
    // Both Far: the base's align of right and the element's own valign of BOTTOM, so keywords
    // match whatever their letter case.
    EXPECT_EQ(format.alignment, StringAlignmentFar);
    EXPECT_EQ(format.lineAlignment, StringAlignmentFar);
    EXPECT_EQ(format.trimming, StringTrimmingWord);
    EXPECT_TRUE(format.NoWrap());
    EXPECT_TRUE(format.MeasureTrailingSpaces());
    // Stops at 20 and 50 become the distances 20 and 50 - 20 = 30.
    EXPECT_EQ(format.tabStops, (std::vector<double>{20, 30})) << "inherited 50, own 20, sorted";

    ASSERT_TRUE(control->Font().IsUsable());
    // The base names a family that is not installed, and the font falls back to the generic sans
    // serif family rather than becoming unusable.
    EXPECT_EQ(control->Font().Family(), GenericSansSerifFamily());
    // 9 x 96 / 72 = 12 pixels per em.
    EXPECT_DOUBLE_EQ(control->Font().EmPixels(), 12.0) << "9 points at 96 dpi";
    // Bold comes from the element's own font child, merged with the rest of the inherited font.
    EXPECT_EQ(control->Font().Style(), FontStyleBold);
    // The eight-digit colour keeps its alpha byte 0x80.
    EXPECT_EQ(control->TextColor(), QColor::fromRgba(0x80112233u));
}

TEST_F(StaticTest, AlignmentKeywordsAreLeftCenterRightAndTopCenterBottom) {
    const struct {
        const char* align;
        const char* valign;
        int alignment;
        int lineAlignment;
    } cases[] = {
        {"left", "top", StringAlignmentNear, StringAlignmentNear},
        {"Center", "CENTER", StringAlignmentCenter, StringAlignmentCenter},
        {"RIGHT", "bottom", StringAlignmentFar, StringAlignmentFar},
        // Unknown words leave what the base gave: right and bottom.
        {"middle", "middle", StringAlignmentFar, StringAlignmentFar},
        {"far", "near", StringAlignmentFar, StringAlignmentFar},
        {"top", "left", StringAlignmentFar, StringAlignmentFar},
    };
    // Each case loads an element inheriting right and bottom from b, so an unrecognised word shows
    // up as the base's value surviving.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        SkinSnippet skin(QStringLiteral("<xml><static name=\"b\"><align>right</align>"
                                        "<valign>bottom</valign></static><static inherit=\"b\">"
                                        "<align>%1</align><valign>%2</valign></static></xml>")
                             .arg(c.align, c.valign));
        SkinStaticRecord record;
        // Picks the element carrying inherit="b", the second one; LoadStatic only fills the
        // record, and no window is made.
        LoadStatic(skin.Element("static", "inherit", "b"), record);
        EXPECT_EQ(record.alignment, c.alignment);
        EXPECT_EQ(record.lineAlignment, c.lineAlignment);
    }
    // Without a base, an unknown word leaves the default of Near for both.
    SkinSnippet skin("<xml><static><align>middle</align><valign>middle</valign></static></xml>");
    SkinStaticRecord record;
    LoadStatic(skin.Element("static"), record);
    EXPECT_EQ(record.alignment, StringAlignmentNear) << "middle is no word of a static";
    EXPECT_EQ(record.lineAlignment, StringAlignmentNear);
}

TEST_F(StaticTest, PaddingsAndAlignmentsPlaceTheTextInItsBox) {
    // "AAA" is 36 wide (ink 34) and a line 20 high (ink 14, from its top + 2).
    const struct {
        const char* what;
        const char* children;
        int inkLeft;
        int inkTop;
    } cases[] = {
        {"centred in 10..170",
         "<align>center</align><paddingleft>10</paddingleft><paddingright>30</paddingright>", 73,
         2},
        {"left after the padding", "<paddingleft>10</paddingleft><paddingright>30</paddingright>",
         11, 2},
        {"right before the padding",
         "<align>right</align><paddingleft>10</paddingleft><paddingright>30</paddingright>", 135,
         2},
        {"top below the padding", "<paddingtop>10</paddingtop><paddingbottom>20</paddingbottom>", 1,
         12},
        {"centred in 10..40",
         "<valign>center</valign><paddingtop>10</paddingtop><paddingbottom>20</paddingbottom>", 1,
         17},
        {"bottom above the padding",
         "<valign>bottom</valign><paddingtop>10</paddingtop><paddingbottom>20</paddingbottom>", 1,
         22},
    };
    // Worked for the 200 x 60 box: paddings 10 and 30 leave 10..170, 160 wide; centred, (160 - 36)
    // / 2 = 62 puts ink at 73; right-aligned, 170 - 36 = 134 puts it at 135. Paddings 10 and 20
    // leave 10..40; centred, (30 - 20) / 2 = 5 puts the line top at 15 and ink at 17; bottom, 40 -
    // 20 = 20 puts ink at 22.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSized(200, 60, QStringLiteral("<text>AAA</text>") + c.children));
        const QRect ink = TextInk(PrintWindow(control.get()));
        // A pixel of slack either way allows for rounding in the layout.
        EXPECT_NEAR(ink.left(), c.inkLeft, 1);
        EXPECT_NEAR(ink.top(), c.inkTop, 1);
        EXPECT_NEAR(ink.width(), 34, 1);
        EXPECT_NEAR(ink.height(), 14, 1);
    }
}

TEST_F(StaticTest, TabStopsAreSortedIntoDistancesWithoutTheZeros) {
    ASSERT_TRUE(MakeSized(200, 30,
                          "<paddingleft>10</paddingleft><text>a&#9;b</text>"
                          "<tabstop>120</tabstop><tabstop>40</tabstop><tabstop>0</tabstop>"
                          "<tabstop>80</tabstop>"));
    // Stops 120, 40, 0 and 80 sort to 40, 80, 120 once the zero is dropped, and are kept as the
    // distances between them: 40, 40, 40.
    EXPECT_EQ(control->StringFormat().tabStops, (std::vector<double>{40, 40, 40}));
    EXPECT_EQ(control->StringFormat().firstTabOffset, 0.0);

    const QImage picture = PrintWindow(control.get());
    // The crop of columns 0..29 holds only a, inked at columns 11..20 after the 10-pixel padding.
    EXPECT_NEAR(TextInk(picture.copy(0, 0, 30, 30)).left(), 11, 1) << "a at the box's left";
    // Columns 23..48 lie between the end of a's ink at 20 and the start of b's ink at 51.
    EXPECT_TRUE(TextInk(picture.copy(23, 0, 26, 30)).isNull()) << "nothing before the stop";
    // The crop offset of 30 is added back: the text box starts at 10, the first stop is 40 into
    // it, and ink starts a pixel in, giving 51.
    EXPECT_NEAR(TextInk(picture.copy(30, 0, 170, 30)).left() + 30, 10 + 40 + 1, 1)
        << "b at 40 in the text box";
}

TEST_F(StaticTest, LongTextStaysOnOneLineTrimmedOrCutAtTheBoxEdge) {
    // 216 wide in a 114 box: the tenth box of ink, 109..118, crosses the edge.
    const QString text = QString(18, QLatin1Char('A'));
    const struct {
        const char* trimming;
        bool ellipsis;
    } cases[] = {{"none", false}, {"ellipsischaracter", true}};
    // The font is written out in full because trimming lives inside the font element, which
    // MakeSized fills with its fixed block font.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trimming);
        // Three lines would fit in the height: a wrapping format would use them.
        ASSERT_TRUE(Make(QStringLiteral("<static><width>114</width><height>60</height>"
                                        "<text>%1</text><font><file>block.ttf</file>"
                                        "<name>Fitscout Block</name><size unit=\"pixels\">20"
                                        "</size><color>FFFFFF</color><trimming>%2</trimming>"
                                        "</font></static>")
                             .arg(text, c.trimming)));
        const QRect ink = TextInk(PrintWindow(control.get()));
        EXPECT_LT(ink.bottom(), 20) << "one line";
        if (c.ellipsis) {
            // With an ellipsis the line may end short of the edge, so only the bound is checked.
            EXPECT_LE(ink.right(), 113);
        } else {
            // The ink runs on to the box's last column, 113, and is cut there mid-glyph.
            EXPECT_EQ(ink.right(), 113) << "cut at the edge";
        }
        // The layout is measured against a 1 x 1 picture; only its line texts are looked at.
        QImage device(1, 1, QImage::Format_ARGB32);
        // The same font, format and 114 x 60 box the static uses give the line text directly,
        // which shows whether the ellipsis character was put in.
        const CSkinTextLayout layout(text, control->Font(), control->StringFormat(),
                                     QRectF(0, 0, 114, 60), &device);
        ASSERT_EQ(layout.LineCount(), 1);
        EXPECT_EQ(layout.LineText(0).endsWith(kEllipsis), c.ellipsis)
            << layout.LineText(0).toStdString();
    }
}

TEST_F(StaticTest, FontFilesComeFromTheSkinNeverFromTheCurrentFolder) {
    sandbox.AddFile("beside.ttf", FixtureBytes("imaging/block-font.ttf"));
    sandbox.AddFile("skin/broken.ttf", "not a font");
    sandbox.AddPicture("pad.png", Solid(4, 4, 0xFF0000C0u));
    enum class Ink { Block, OtherFont, None };
    const struct {
        const char* what;
        const char* font;
        Ink ink;
    } cases[] = {
        {"skin file", "<file>block.ttf</file><name>Fitscout Block</name>", Ink::Block},
        {"skin file, name in other letter case",
         "<file>block.ttf</file><name>FITSCOUT block</name>", Ink::Block},
        {"skin file without that family", "<file>block.ttf</file><name>Other</name>",
         Ink::OtherFont},
        {"file that is no font", "<file>broken.ttf</file><name>Fitscout Block</name>",
         Ink::OtherFont},
        {"file in the current folder only", "<file>beside.ttf</file><name>Fitscout Block</name>",
         Ink::None},
        {"missing file", "<file>none.ttf</file><name>Fitscout Block</name>", Ink::None},
        {"family of a skin file, by name only", "<name>Fitscout Block</name>", Ink::OtherFont},
    };
    // Every case draws A over the blue 4 x 4 state-0 picture; pixel (1, 1) lies above the glyph's
    // ink, which starts at row 2, so it shows the picture whatever the font.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Make(QStringLiteral("<static><width>40</width><height>30</height>"
                                        "<text>A</text>%1<font>%2<size unit=\"pixels\">20</size>"
                                        "<color>FFFFFF</color></font></static>")
                             .arg(TextureXml("0", "pad.png"), c.font)));
        const QImage picture = PrintWindow(control.get());
        EXPECT_EQ(picture.pixel(1, 1), 0xFF0000C0u) << "the picture shows in every case";
        // The blue's grey of 30 stays below the ink threshold, so only text counts as ink.
        const QRect ink = TextInk(picture);
        // Family names match whatever their letter case, yet a name alone, without the file, does
        // not reach the skin's font.
        switch (c.ink) {
            case Ink::Block:
                // One block character at the corner: columns 1..10, rows 2..15.
                EXPECT_EQ(ink, QRect(1, 2, 10, 14));
                EXPECT_EQ(CountTextInk(picture), 140) << "a solid box";
                break;
            case Ink::OtherFont:
                EXPECT_FALSE(ink.isNull());
                EXPECT_LT(CountTextInk(picture), ink.width() * ink.height()) << "no solid box";
                break;
            // A font file that cannot be found in the skin leaves the text undrawn, unlike a file
            // that is there but does not give the family.
            case Ink::None:
                EXPECT_TRUE(ink.isNull());
                break;
        }
    }
}

TEST_F(StaticTest, NoFontOrSizeZeroDrawsNoText) {
    // Neither a missing font element, a font without a size, nor a size of 0 gives a usable font,
    // and without one no text is drawn.
    for (const char* font : {"", "<font><name>Liberation Sans</name></font>",
                             "<font><name>Liberation Sans</name><size>0</size></font>"}) {
        SCOPED_TRACE(font);
        ASSERT_TRUE(Make(QStringLiteral("<static><width>100</width><height>30</height>"
                                        "<text>AAA</text>%1</static>")
                             .arg(font)));
        EXPECT_FALSE(control->Font().IsUsable());
        EXPECT_TRUE(TextInk(PrintWindow(control.get())).isNull());
    }
}

TEST_F(StaticTest, OnlyThePictureOfStateZeroIsDrawnUnscaledFromTheCorner) {
    sandbox.AddPicture("coords.png", CoordinatePicture(30, 10));
    sandbox.AddPicture("red.png", Solid(30, 10, 0xFFC00000u));
    // The colour expected at (7, 3) when coords.png is drawn at its own size from the static's
    // corner; (45, 5) and (5, 15) lie past its 30 x 10.
    const QRgb coordinate = qRgb(7, 3, 0x33);
    const struct {
        const char* what;
        QString textures;
        bool drawn;
        int messages;
    } cases[] = {
        {"state 0", TextureXml("0", "coords.png"), true, 0},
        {"state 3 only", TextureXml("3", "coords.png"), false, 0},
        {"a state that is no number counts as 0", TextureXml("abc", "coords.png"), true, 0},
        {"65536 counts by its low 16 bits", TextureXml("65536", "coords.png"), true, 0},
        {"the later of two wins", TextureXml("0", "red.png") + TextureXml("0", "coords.png"), true,
         0},
        {"no state", StatelessTextureXml("coords.png"), false, 1},
        {"no state, then state 0", StatelessTextureXml("red.png") + TextureXml("0", "coords.png"),
         true, 1},
    };
    // State 65536 counts as 0 through 65536 & 0xFFFF = 0; a texture with no state is not drawn and
    // adds one message, yet a later state-0 texture still is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so the message count belongs to this static alone.
        sandbox.ClearMessages();
        ASSERT_TRUE(MakeSized(60, 20, c.textures));
        const QImage picture = PrintWindow(control.get());
        EXPECT_EQ(picture.pixel(7, 3), c.drawn ? coordinate : kBackground);
        EXPECT_EQ(picture.pixel(45, 5), kBackground) << "beyond the picture";
        EXPECT_EQ(picture.pixel(5, 15), kBackground) << "below the picture";
        EXPECT_EQ(sandbox.Messages(),
                  QStringList(c.messages, QStringLiteral("No state defined for static texture.")));
    }
}

TEST_F(StaticTest, SettingTheTextRepaintsItWithTheNewText) {
    ASSERT_TRUE(MakeSized(200, 30, "<text>A</text>"));
    // Real paints only come once the parent is shown; the first is awaited before anything is
    // measured.
    parent.ShowWindow(SW_SHOWNORMAL);
    PaintCounter counter(control->Widget());
    ASSERT_TRUE(WaitUntil([&] { return counter.paints > 0; }));
    EXPECT_EQ(TextInk(Grab(control.get())).width(), 10);

    const int before = counter.paints;
    control->SetWindowText(QStringLiteral("AAAAA"));
    EXPECT_TRUE(WaitUntil([&] { return counter.paints > before; })) << "no other cause needed";
    // Five As at 12-pixel advances ink from column 1 to 4 x 12 + 10 = 58, a width of 58.
    EXPECT_EQ(TextInk(Grab(control.get())).width(), 5 * 12 - 2);

    // No wait here: the grab of the cleared static already has no ink.
    control->SetWindowText(QString());
    EXPECT_TRUE(TextInk(Grab(control.get())).isNull());
}

TEST_F(StaticTest, TheFactoryMakesAStaticOfAStaticElement) {
    SkinSnippet skin(
        "<xml><static id=\"ID_TEST_STATIC\"><offsetx>5</offsetx><width>50</width>"
        "<height>20</height><text>made</text></static></xml>");
    // The generic factory is handed the element; the result is checked by cast, then by id, text
    // and placement.
    const std::unique_ptr<CWnd> made = CreateSkinControl(skin.Element("static"), &parent);
    ASSERT_NE(dynamic_cast<CSkinStatic*>(made.get()), nullptr);
    EXPECT_EQ(made->GetDlgCtrlID(), kStaticId);
    EXPECT_EQ(made->GetWindowText(), "made");
    // offsetx 5 with no offsety and a size of 50 x 20 give (5, 0) to (55, 20).
    EXPECT_EQ(RectInParent(made.get()), CRect(5, 0, 55, 20));
}

}  // namespace
