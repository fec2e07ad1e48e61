// The skin checker as a skin author meets it: each kind of mistake is found at its line
// with words that say what is wrong, all of them at once, and the skins we ship are clean.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "ToolSupport.h"
#include "skinning/resources/SkinArchive.h"
#include "tools/SkinCheck.h"
#include "tools/SkinSource.h"

namespace {

// The problems of skin.xml `xml` in a folder that also holds pic.png (20 x 20), bad.png
// (no picture) and font.ttf (no font).
std::vector<SkinProblem> CheckFolder(SkinFolder& folder, const QString& xml) {
    // The same folder can be checked several times (the partner-picture test does so), so each
    // call writes these four files again, while files a test added itself stay.
    folder.Write(QStringLiteral("skin.xml"), xml.toUtf8());
    folder.WritePicture(QStringLiteral("pic.png"));
    folder.Write(QStringLiteral("bad.png"), "no picture");
    folder.Write(QStringLiteral("font.ttf"), "no font");
    const CSkinSource source(folder.Path());
    // EXPECT rather than ASSERT: a source with an error is still checked, so the case's own
    // problem list shows too.
    EXPECT_TRUE(source.Error().isEmpty()) << source.Error().toStdString();
    // The checker is given the text the source collected, not the folder path.
    return CheckSkin(source.Text());
}

// One problem per line through ToString, for failure messages; an empty list gives "", which the
// partner-picture test compares against.
std::string Listing(const std::vector<SkinProblem>& problems) {
    QStringList lines;
    for (const SkinProblem& problem : problems) lines << problem.ToString();
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Line 1 opens the skin and its window main (which has a size, so it builds); the case's
// own lines follow from line 2.
QString InMain(const char* body) {
    return QStringLiteral("<skin><window id=\"main\"><width>300</width><height>200</height>\n") +
           QString::fromUtf8(body) + QStringLiteral("\n</window></skin>\n");
}

// Part of the message for a control without a name; the table test strips these problems and the
// naming test collects them.
const char kUnnamed[] = "takes the keyboard focus but has no name for screen readers";

// A font element of 12-pixel Liberation Sans, as the text controls below draw with.
#define FONT12 "<font><name>Liberation Sans</name><size unit=\"pixels\">12</size></font>"

struct BrokenSkin {
    const char* problem;
    QString xml;
    QString member;  // the file the problem is told in
    int line;
    // Each of these must occur in the message as a substring.
    QStringList words;
};

TEST(SkinCheck, EachKindOfMistakeIsFoundAtItsLineAndSaysWhatIsWrong) {
    const QString skinXml = QStringLiteral("skin.xml");
    const std::vector<BrokenSkin> cases = {
        {"text that is not well-formed XML",
         QStringLiteral("<skin>\n<window id=\"main\">\n<width>3</widht>\n</window>\n</skin>\n"),
         skinXml,
         3,
         {"not well-formed XML", "line 3, column"}},
        {"a bare ampersand",
         QStringLiteral("<skin>\n<window id=\"main\">\n<text>Tom & Jerry</text></window></skin>"),
         skinXml,
         3,
         {"not well-formed XML", "line 3, column", "write \"&amp;\""}},
        {"a tag left open",
         QStringLiteral("<skin>\n<window id=\"main\"><width>3</width>\n</skin>\n"),
         skinXml,
         3,
         {"not well-formed XML", "A tag is left open"}},
        {"two root elements",
         QStringLiteral("<skin><window id=\"main\"/></skin>\n<skin/>\n"),
         skinXml,
         2,
         {"not well-formed XML", "Only one root element"}},
        {"a picture that is not in the skin",
         InMain("<button><texture state=\"up\">\n<file><filename>gone.png</filename></file>"
                "</texture></button>"),
         skinXml,
         3,
         {"picture \"gone.png\" is not in the skin"}},
        {"a picture that does not decode",
         InMain("<button>\n<texture state=\"up\"><file><filename>bad.png</filename></file>"
                "</texture></button>"),
         QStringLiteral("bad.png"),
         0,
         {"cannot be decoded as a picture", "skin.xml line 3 names it"}},
        {"a font file that is not in the skin",
         InMain("<static><width>50</width><height>20</height><text>Hi</text>\n"
                "<font><file>gone.ttf</file><name>Gone</name><size>9</size></font></static>"),
         skinXml,
         2,
         {"font file \"gone.ttf\" is not in the skin"}},
        {"a font file that is no font",
         InMain("<static><width>50</width><height>20</height><text>Hi</text>\n"
                "<font><file>font.ttf</file><name>X</name><size>9</size></font></static>"),
         QStringLiteral("font.ttf"),
         0,
         {"cannot be read as a font", "skin.xml line 2 names it"}},
        {"a crop rectangle outside its picture",
         InMain("<button><texture state=\"up\"><width>20</width>\n"
                "<file><filename>pic.png</filename><offsetx>5</offsetx></file></texture></button>"),
         skinXml,
         3,
         {"crop rectangle 20 x 20 at (5, 0)", "outside its 20 x 20 picture"}},
        {"a texture without a state",
         InMain("<button>\n<texture><file><filename>pic.png</filename></file></texture>"
                "</button>"),
         skinXml,
         3,
         {"No state defined for button texture."}},
        {"a state name the kind does not know",
         InMain(
             "<button><texture state=\"up\"><file><filename>pic.png</filename></file></texture>\n"
             "<texture state=\"hovr\"><file><filename>pic.png</filename></file></texture>"
             "</button>"),
         skinXml,
         3,
         {"state \"hovr\" is no button state", "did you mean \"hover\"?", "counts as \"up\""}},
        {"an element in a window that is no control kind",
         InMain("\n<buton id=\"ID_APP_EXIT\"/>"),
         skinXml,
         3,
         {"\"buton\" is no control kind", "did you mean \"button\"?"}},
        {"an element in a frame that is no control kind",
         InMain("<frame><width>20</width><height>20</height>\n<sttic/></frame>"),
         skinXml,
         3,
         {"\"sttic\" is no control kind", "did you mean \"static\"?"}},
        {"a frame in a frame",
         InMain("<frame><width>20</width><height>20</height>\n<frame/></frame>"),
         skinXml,
         3,
         {"a frame holds no \"frame\""}},
        {"a misspelt setting",
         InMain("<button>\n<offsetz>4</offsetz></button>"),
         skinXml,
         3,
         {"\"offsetz\" is not read inside \"button\"", "did you mean \"offsetx\"?"}},
        {"a misspelt adjust operation",
         InMain("<texture><width>9</width><height>9</height><adjust>\n<desaturat/></adjust>"
                "</texture>"),
         skinXml,
         3,
         {"\"desaturat\" is not read inside \"adjust\"", "did you mean \"desaturate\"?"}},
        {"a word wider than its box",
         InMain("<texture><width>300</width><height>200</height><adjust>\n"
                "<text><width>30</width><height>90</height><string>Extraordinarily</string>"
                "</text></adjust></texture>"),
         skinXml,
         3,
         {"text \"Extraordinarily\" does not fit its box", "a word is wider than the box"}},
        {"a static text wider than its box less its paddings",
         InMain("\n<static><width>90</width><height>20</height><paddingleft>40</paddingleft>"
                "<text>Display name</text>" FONT12 "</static>"),
         skinXml,
         3,
         {"text \"Display name\" does not fit its box", "px wide, room for 50"}},
        {"a static text taller than its box",
         InMain("\n<static><width>200</width><height>6</height><text>Dark</text>"
                "<font><name>Liberation Sans</name><size unit=\"pixels\">20</size></font>"
                "</static>"),
         skinXml,
         3,
         {"text \"Dark\" does not fit its box", "its letters reach", "px below its box"}},
        {"an edit field's text, which has no paddings",
         InMain("<static><width>9</width><height>9</height><text>Name</text></static>\n"
                "<edit><width>40</width><height>20</height><paddingleft>90</paddingleft>"
                "<text>Dark editor</text>" FONT12 "</edit>"),
         skinXml,
         3,
         {"text \"Dark editor\" does not fit its box", "room for 40"}},
        {"a list box row",
         InMain("<static><width>9</width><height>9</height><text>Theme</text></static>\n"
                "<listbox><width>60</width><height>40</height><itemheight>20</itemheight>" FONT12
                "<items><item>Light</item><item>Dark with blue accents</item></items></listbox>"),
         skinXml,
         3,
         {"item \"Dark with blue accents\" does not fit its row", "room for 60"}},
        {"a combo box's own text",
         InMain("<static><width>9</width><height>9</height><text>Theme</text></static>\n"
                "<combobox><width>60</width><height>20</height>" FONT12
                "<text>Choose a theme</text></combobox>"),
         skinXml,
         3,
         {"text \"Choose a theme\" does not fit its box", "room for 60"}},
        {"a combo box item, shown in the box when chosen",
         InMain(
             "<static><width>9</width><height>9</height><text>Theme</text></static>\n"
             "<combobox><width>60</width><height>20</height><paddingright>30</paddingright>" FONT12
             "<droplist><itemheight>18</itemheight></droplist>"
             "<items><item>Midnight</item></items></combobox>"),
         skinXml,
         3,
         {"item \"Midnight\" does not fit its box", "room for 30"}},
        {"a combo box item in its drop-list row",
         InMain("<static><width>9</width><height>9</height><text>Theme</text></static>\n"
                "<combobox><width>90</width><height>20</height>" FONT12
                "<droplist><itemheight>18</itemheight><paddingleft>60</paddingleft></droplist>"
                "<items><item>Midnight</item></items></combobox>"),
         skinXml,
         3,
         {"item \"Midnight\" does not fit its drop-list row", "room for 30"}},
        {"a colour written with #",
         InMain("<texture><width>300</width><height>200</height><adjust><fillrect>\n"
                "<color>#F2F5FA</color></fillrect></adjust></texture>"),
         skinXml,
         3,
         {"color \"#F2F5FA\" is not 6 or 8 hex digits", "counts as opaque black",
          "did you mean \"F2F5FA\"?"}},
        {"a colour written with blanks around it",
         InMain("<texture><width>300</width><height>200</height><adjust><fillrect>\n"
                "<color> 505050 </color></fillrect></adjust></texture>"),
         skinXml,
         3,
         {"color \" 505050 \" is not 6 or 8 hex digits", "counts as 00505050",
          "did you mean \"505050\"?"}},
        {"a colour by name",
         InMain("\n<focuscolor>steelblue</focuscolor>"),
         skinXml,
         3,
         {"focuscolor \"steelblue\" is not 6 or 8 hex digits", "did you mean \"4682B4\"?"}},
        {"a colour in a short form",
         InMain("<listbox><width>60</width><height>40</height><accessiblename>Themes"
                "</accessiblename>\n<selectedcolor>F00</selectedcolor></listbox>"),
         skinXml,
         3,
         {"selectedcolor \"F00\" is not 6 or 8 hex digits", "did you mean \"FF0000\"?"}},
        {"a colour that means nothing",
         InMain("<texture><width>300</width><height>200</height><adjust><fillrect>\n"
                "<color>blau</color></fillrect></adjust></texture>"),
         skinXml,
         3,
         {"color \"blau\" is not 6 or 8 hex digits", "write RRGGBB or AARRGGBB"}},
        {"a tile away from its place",
         InMain("\n<button id=\"ID_HAND_WAVE\"><offsetx>300</offsetx><offsety>118</offsety>"
                "<accessiblename>Hand Wave</accessiblename></button>"),
         skinXml,
         3,
         {"the tile ID_HAND_WAVE stands at (300, 118), but Fitscout moves it to (303, 118)",
          "(22, 118), (303, 118), (22, 243) and (303, 243)"}},
        {"a font family that is not installed",
         InMain("<texture><width>300</width><height>200</height><adjust>\n"
                "<text><font><name>Zorblax Grotesque</name></font><string>Hi</string></text>"
                "</adjust></texture>"),
         skinXml,
         3,
         {"font family \"Zorblax Grotesque\" is not installed"}},
        {"a number that does not convert",
         InMain("<button>\n<offsetx>12px</offsetx></button>"),
         skinXml,
         3,
         {"offsetx \"12px\" is no number", "counts as 0"}},
        {"an inherit that names nothing of its kind",
         InMain("<button name=\"base\"/>\n<button inherit=\"bsae\"/>"),
         skinXml,
         3,
         {"inherit \"bsae\" names no button", "did you mean \"base\"?"}},
        {"an inherit that names an element of another kind",
         InMain("<static name=\"label\"/>\n<button inherit=\"label\"/>"),
         skinXml,
         3,
         {"inherit \"label\" names no button", "a \"static\" has that name"}},
        {"an inherit loop",
         InMain("<button name=\"a\" inherit=\"b\"/>\n<button name=\"b\" inherit=\"a\"/>"),
         skinXml,
         2,
         {"inherit loop: button \"a\" -> \"b\" -> \"a\""}},
        {"a texture inherit loop",
         InMain("<button>\n<texture state=\"up\" inherit=\"down\"/>\n"
                "<texture state=\"down\" inherit=\"up\"/></button>"),
         skinXml,
         3,
         {"inherit loop: texture \"up\" -> \"down\" -> \"up\""}},
        {"a texture inherit that names nothing",
         InMain("<button>\n<texture state=\"down\" inherit=\"upp\"><width>4</width>"
                "<height>4</height></texture></button>"),
         skinXml,
         3,
         {"inherit \"upp\" names nothing"}},
        {"an id that is a slip of a registered name",
         InMain("\n<button id=\"ID_APP_EXTI\"/>"),
         skinXml,
         3,
         {"id \"ID_APP_EXTI\" is no registered control name", "did you mean \"ID_APP_EXIT\"?"}},
        {"a slider id that is neither a registered name nor a number",
         InMain("\n<slider id=\"VOLUME\"/>"),
         skinXml,
         3,
         {"id \"VOLUME\" is neither a registered control name nor a number"}},
        {"a channel picture without its pair",
         InMain("\n<slider><texture state=\"channelempty\"><file><filename>pic.png</filename>"
                "</file></texture></slider>"),
         skinXml,
         3,
         {"slider has a \"channelempty\" picture but no \"channelfull\"", "plain bar"}},
        {"channel pictures of different sizes",
         InMain("\n<progressbar><texture state=\"empty\"><file><filename>pic.png</filename>"
                "</file></texture><texture state=\"full\"><width>12</width><file><filename>"
                "pic.png</filename></file></texture></progressbar>"),
         skinXml,
         3,
         {"\"full\" picture is 12 x 20, its \"empty\" picture 20 x 20", "same size"}},
        {"a combo box state name, though its static part knows none",
         InMain("<combobox><width>40</width><height>20</height>\n<texture state=\"hovr\">"
                "<file><filename>pic.png</filename></file></texture></combobox>"),
         skinXml,
         3,
         {"state \"hovr\" is no combobox state", "did you mean \"hover\"?"}},
        {"a window that cannot be built",
         QStringLiteral("<skin>\n<window id=\"main\"><width>30</width></window>\n</skin>\n"),
         skinXml,
         2,
         {"the window is not built", "No texture or window size given."}},
        {"no window main",
         QStringLiteral("<skin>\n<window id=\"start\"><width>3</width><height>3</height>"
                        "</window></skin>\n"),
         skinXml,
         1,
         {"no window \"main\""}},
        {"a second window of the same id",
         InMain("</window>\n<window id=\"main\">"),
         skinXml,
         3,
         {"an earlier window has the id \"main\"", "never built"}},
        {"a misspelt element outside the windows",
         QStringLiteral("<skin>\n<widnow id=\"x\"/>") + InMain("").mid(6),
         skinXml,
         2,
         {"\"widnow\" is never read", "did you mean \"window\"?"}},
    };
    // A fresh folder per case; SCOPED_TRACE tags each failure with the case's problem text.
    for (const BrokenSkin& broken : cases) {
        SCOPED_TRACE(broken.problem);
        SkinFolder folder;
        // The controls these cases make have no names; that problem is tried below.
        std::vector<SkinProblem> problems = CheckFolder(folder, broken.xml);
        // The cases' controls have no accessible names, so these problems are dropped here; they
        // are tried on their own further down.
        std::erase_if(problems, [](const SkinProblem& p) {
            return p.message.contains(QLatin1String(kUnnamed));
        });
        // ASSERT returns from the whole test, so a case with no problem or with several stops the
        // remaining cases; the listing shows what was found.
        ASSERT_EQ(problems.size(), 1u) << Listing(problems);
        EXPECT_EQ(problems[0].member, broken.member);
        EXPECT_EQ(problems[0].line, broken.line) << Listing(problems);
        for (const QString& words : broken.words)
            EXPECT_TRUE(problems[0].message.contains(words))
                << Listing(problems) << "\nlacks: " << words.toStdString();
    }
}

// Strings: the box a translated text is drawn in must hold it in every language, and each
// language must have it.
TEST(SkinCheck, TranslatedTextsAreMeasuredInEveryLanguage) {
    // A 60 x 20 box at 12 pixels whose string is taken from the string table as entry 500; "500"
    // is the entry number, not the text drawn.
    const char* text =
        "<texture><width>300</width><height>200</height><adjust>\n"
        "<text><width>60</width><height>20</height><font><name>Liberation Sans</name>"
        "<size unit=\"pixels\">12</size></font><string translate=\"1\">500</string></text>"
        "</adjust></texture>";
    {
        SCOPED_TRACE("too long in one language");
        SkinFolder folder;
        std::map<QString, QString> texts;
        // Every language gets the short "Hi" except German, so exactly one problem arises and it
        // must name German.
        for (const QString& language : LanguageNames()) texts[language] = QStringLiteral("Hi");
        texts[QStringLiteral("German")] = QStringLiteral("Herunterladen und installieren");
        folder.UseStringTable(500, texts);
        const std::vector<SkinProblem> problems = CheckFolder(folder, InMain(text));
        ASSERT_EQ(problems.size(), 1u) << Listing(problems);
        EXPECT_EQ(problems[0].line, 3);
        EXPECT_TRUE(problems[0].message.startsWith("string 500 does not fit its box in German ("))
            << Listing(problems);
        // 20 is the box's height, not its width of 60.
        EXPECT_TRUE(problems[0].message.contains("room for 20")) << Listing(problems);
    }
    {
        SCOPED_TRACE("missing in some languages");
        SkinFolder folder;
        // Only English and French have a text, so a single problem lists every other language.
        folder.UseStringTable(500, {{QStringLiteral("English"), QStringLiteral("Hi")},
                                    {QStringLiteral("French"), QStringLiteral("Salut")}});
        const std::vector<SkinProblem> problems = CheckFolder(folder, InMain(text));
        ASSERT_EQ(problems.size(), 1u) << Listing(problems);
        EXPECT_EQ(problems[0].line, 3);
        // The list of missing languages begins with Chinese and ends with " and Turkish", and
        // neither language that has the text appears in it.
        EXPECT_TRUE(problems[0].message.startsWith("no text for string 500 in Chinese, "))
            << Listing(problems);
        EXPECT_FALSE(problems[0].message.contains("English")) << Listing(problems);
        EXPECT_FALSE(problems[0].message.contains("French")) << Listing(problems);
        EXPECT_TRUE(problems[0].message.endsWith(" and Turkish")) << Listing(problems);
    }
}

// However a text overflows its box, the numbers of the message agree with its verdict: what
// the text takes is more than the room, and one line is "1 line".
TEST(SkinCheck, FitMessagesNeverContradictThemselves) {
    // 33 heights (8 to 40) times 4 sizes give 132 texts, each on its own line, all in the same
    // 70-pixel-wide box with the same string, fractional size 12.5 included.
    QString texts;
    for (int height = 8; height <= 40; ++height)
        for (const char* size : {"11", "12.5", "13", "15"})
            texts += QStringLiteral(
                         "<text><width>70</width><height>%1</height><font><name>"
                         "Liberation Sans</name><size unit=\"pixels\">%2</size>"
                         "</font><string>Download and install now</string></text>\n")
                         .arg(height)
                         .arg(QLatin1String(size));
    SkinFolder folder;
    const std::vector<SkinProblem> problems =
        CheckFolder(folder, InMain(("<texture><width>300</width><height>200</height><adjust>\n" +
                                    texts + "</adjust></texture>")
                                       .toUtf8()
                                       .constData()));
    // The lowest boxes are too short for the string, so there must be problems to examine.
    ASSERT_FALSE(problems.empty()) << "the low boxes cannot hold the text";
    // Captures what the text takes, the axis, and the room; static so it is compiled once.
    static const QRegularExpression numbers(
        QStringLiteral("(\\d+) px (wide|high), room for (\\d+)"));
    int measured = 0;
    for (const SkinProblem& problem : problems) {
        // "1 lines" would mean the line count's wording disagrees with its number.
        EXPECT_FALSE(problem.message.contains(QLatin1String("1 lines")))
            << problem.ToString().toStdString();
        const QRegularExpressionMatch match = numbers.match(problem.message);
        // Messages in other forms, such as letters reaching below the box, carry no such pair and
        // are skipped; the final check requires that at least one message matched.
        if (!match.hasMatch()) continue;
        ++measured;
        // The size a text takes must be larger than its room, or the message would say it fits.
        EXPECT_GT(match.captured(1).toInt(), match.captured(3).toInt())
            << problem.ToString().toStdString();
    }
    EXPECT_GT(measured, 0) << Listing(problems);
}

TEST(SkinCheck, SeveralMistakesAreAllListedInOrder) {
    SkinFolder folder;
    const std::vector<SkinProblem> problems = CheckFolder(folder, InMain(R"(
<buton/>
<button id="ID_APP_EXIT">
  <texture state="up"><file><filename>pic.png</filename></file></texture>
  <texture state="dwon"><file><filename>bad.png</filename></file></texture>
  <offsety>4 px</offsety>
</button>
<static inherit="nobody"><width>4</width><height>4</height></static>)"));
    // Only where each problem is told is compared, so the exact order is the check.
    std::vector<std::pair<QString, int>> places;
    for (const SkinProblem& problem : problems) places.emplace_back(problem.member, problem.line);
    const std::vector<std::pair<QString, int>> expected = {
        {"skin.xml", 3}, {"skin.xml", 6}, {"skin.xml", 7}, {"skin.xml", 9}, {"bad.png", 0}};
    EXPECT_EQ(places, expected) << Listing(problems);
}

// Pictures for denser screens are optional; one given must be its density times the size
// of its picture, and where some pictures have them, the others are told to lack theirs.
TEST(SkinCheck, PartnerPicturesAreOptionalButMustFitTheirPicture) {
    const QString xml = InMain(R"(<static><accessiblename>Logo</accessiblename>
  <texture state="0"><file><filename>pic.png</filename></file></texture></static>
<static><accessiblename>Badge</accessiblename>
  <texture state="0"><file><filename>badge.png</filename></file></texture></static>)");
    // A solid square picture of the given side, to stand beside a skin picture as its denser
    // partner.
    const auto partner = [](int size) {
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(0xFF996633u);
        return picture;
    };
    SkinFolder folder;
    folder.WritePicture(QStringLiteral("badge.png"));
    // With no @2x picture anywhere nothing is wrong, which Listing shows as "".
    EXPECT_EQ(Listing(CheckFolder(folder, xml)), "") << "no partners: clean";

    ASSERT_TRUE(partner(40).save(folder.FilePath(QStringLiteral("badge@2x.png")), "PNG"));
    EXPECT_EQ(Listing(CheckFolder(folder, xml)),
              "skin.xml:3: picture \"pic.png\" has no partner \"pic@2x.png\" for screens of "
              "density 2, which other pictures have: it shows coarser");

    ASSERT_TRUE(partner(30).save(folder.FilePath(QStringLiteral("pic@2x.png")), "PNG"));
    EXPECT_EQ(Listing(CheckFolder(folder, xml)),
              "pic@2x.png:0: pic@2x.png is 30 x 30, not 2 times pic.png (20 x 20) (skin.xml "
              "line 3 names it)");
}

// Every control the keyboard reaches must have a name a screen reader can say: its
// accessiblename, its texts, or its label.
TEST(SkinCheck, ControlsAScreenReaderCannotNameAreListed) {
    SkinFolder folder;
    const std::vector<SkinProblem> problems = CheckFolder(folder, InMain(R"(<button><texture state="up"><file><filename>pic.png</filename></file></texture></button>
<button><accessiblename>Play</accessiblename></button>
<static><offsetx>10</offsetx><width>50</width><height>16</height><text>Name</text></static>
<edit><offsetx>10</offsetx><offsety>20</offsety><width>50</width><height>20</height></edit>
<edit><offsetx>100</offsetx><offsety>20</offsety><width>50</width><height>20</height></edit>
<slider><accessiblename>Volume</accessiblename></slider>
<static><width>50</width><height>16</height><tabstop>1</tabstop></static>
<static><width>50</width><height>16</height></static>
<frame><tabstop>1</tabstop><visible>1</visible></frame>)"));
    std::vector<std::pair<int, QString>> unnamed;
    for (const SkinProblem& problem : problems)
        if (problem.message.contains(QLatin1String(kUnnamed)))
            unnamed.emplace_back(problem.line, problem.message);
    // Four unnamed controls: the named button and slider, the edit under the Name static and the
    // static without a tab stop are not listed.
    ASSERT_EQ(unnamed.size(), 4u) << Listing(problems);
    // The edit at x 100 counts as unlabelled, while the one right under the Name static counts as
    // labelled by it.
    const std::vector<std::pair<int, QStringList>> expected = {
        {2, {"the button", "its pictures draw no text; give it an accessiblename"}},
        {6, {"the edit", "a static that labels it (labelfor, or before it, left of or above it)"}},
        {8, {"the static", "a text or an accessiblename"}},
        {10, {"the frame", "a static whose labelfor names it"}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(unnamed[i].first, expected[i].first) << Listing(problems);
        for (const QString& words : expected[i].second)
            EXPECT_TRUE(unnamed[i].second.contains(words))
                << unnamed[i].second.toStdString() << "\nlacks: " << words.toStdString();
    }
    // Apart from the unnamed controls this skin has no problem at all.
    EXPECT_EQ(unnamed.size(), problems.size()) << Listing(problems);
}

TEST(SkinCheck, TheSkinsWeShipAreClean) {
    // The shipped skins are found two folders above the fixtures folder, under res: the main skin
    // and the gallery's.
    const QString res = QStringLiteral(FITSCOUT_FIXTURES "/../../res");
    for (const QString& skin : {res + "/skin", res + "/gallery/skin"}) {
        SCOPED_TRACE(skin.toStdString());
        const CSkinSource source(skin);
        // An empty text means the source could not read the skin; ASSERT stops the test there and
        // prints the source's error.
        ASSERT_FALSE(source.Text().isEmpty()) << source.Error().toStdString();
        const std::vector<SkinProblem> problems = CheckSkin(source.Text());
        // Any problem at all fails, the unnamed-control ones included.
        EXPECT_TRUE(problems.empty()) << Listing(problems);
    }
}

}  // namespace
