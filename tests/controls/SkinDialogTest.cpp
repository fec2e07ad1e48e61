// The skinned dialog built from a window element: failures and their messages, size,
// shape, placeholder and companion, which children become controls and in what order,
// and the control factory's names.
#include <gtest/gtest.h>

#include "ControlsSupport.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinCombo.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/controls/SkinListBox.h"
#include "skinning/controls/SkinProgressbar.h"
#include "skinning/controls/SkinSliderCtrl.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/FocusRing.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

// kFirst and kSecond fill first.png and second.png; kBody fills the window pictures.
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGrey = 0xFF808080u;
constexpr QRgb kFirst = 0xFFC00000u;
constexpr QRgb kSecond = 0xFF0000C0u;
constexpr QRgb kBody = 0xFF336699u;

// A dialog made as a plain top-level window, recording the hit-test codes of the
// WM_NCLBUTTONDOWN messages it gets.
class SkinTestDialog : public CSkinDialog {
public:
    // An empty template; the window is made by Create below.
    SkinTestDialog() : CSkinDialog(DialogTemplate{}) {}
    bool Create() {
        // The 200 x 150 rect is the size FailedBuildsSayWhyAndBuildNothing expects a failed build
        // to leave unchanged.
        return CreateEx(0, QStringLiteral("#32770"), QString(),
                        WS_POPUP | WS_CAPTION | WS_THICKFRAME, CRect(100, 80, 300, 230), nullptr,
                        0);
    }
    std::vector<WPARAM> hitTests;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The hit-test code is recorded before the base handles the message, so a later step in
        // the base cannot hide it.
        if (msg == WM_NCLBUTTONDOWN) hitTests.push_back(wParam);
        return CSkinDialog::WindowProc(msg, wParam, lParam);
    }
};

// A button element at (x, y) with the up picture of file and an optional id and extras.
QString ButtonXml(int x, int y, const QString& file, const QString& attributes = {}) {
    // The attributes go straight after the tag name, so callers begin them with a space.
    return QStringLiteral("<button%1><offsetx>%2</offsetx><offsety>%3</offsety>%4</button>")
        .arg(attributes)
        .arg(x)
        .arg(y)
        .arg(TextureXml("up", file));
}

QString WindowXml(const QString& inside, const QString& id = QStringLiteral("main")) {
    // The two-argument arg fills both places at once, so a '%' in the inner XML is never taken as
    // a place marker.
    return QStringLiteral("<window id=\"%1\">%2</window>").arg(id, inside);
}

QString Skin(const QString& inside) {
    // Every skin is wrapped in an <xml> root.
    return "<xml>" + inside + "</xml>";
}

QString SizeXml(int width, int height) {
    return QStringLiteral("<width>%1</width><height>%2</height>").arg(width).arg(height);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These names map to 501 and 502, the ids that ControlIds compares against.
        RegisterControlId(QStringLiteral("ID_FIRST"), 501);
        RegisterControlId(QStringLiteral("ID_SECOND"), 502);
        // Both button pictures are 40 x 40, so a button at (10, 10) covers 10..50 in each
        // direction.
        sandbox.AddPicture("first.png", Solid(40, 40, kFirst));
        sandbox.AddPicture("second.png", Solid(40, 40, kSecond));
        ASSERT_TRUE(dialog.Create());
    }
    void TearDown() override { dialog.DestroyWindow(); }

    void Build(const QString& skinText, const QString& windowId = QStringLiteral("main")) {
        dialog.BuildFromSkin(skinText, windowId);
    }
    QSize WindowSize() const {
        CRect rect;
        // Only the size is used, so screen coordinates do no harm.
        dialog.GetWindowRect(&rect);
        return {rect.Width(), rect.Height()};
    }
    std::vector<CWnd*> Controls() const {
        std::vector<CWnd*> controls;
        // The order is the dialog's own, which the tests compare with document order.
        for (const auto& control : dialog.Controls()) controls.push_back(control.get());
        return controls;
    }
    std::vector<UINT> ControlIds() const {
        std::vector<UINT> ids;
        for (const auto& control : dialog.Controls()) ids.push_back(control->GetDlgCtrlID());
        return ids;
    }
    // Shows the dialog and gives what it paints, with its controls.
    QImage ShowAndGrab() {
        dialog.ShowWindow(SW_SHOWNORMAL);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.Widget()));
        return Grab(&dialog);
    }

    ControlSandbox sandbox;
    SkinTestDialog dialog;
};

TEST_F(DialogTest, TheWindowSystemDrawsNoCaptionOrFrameAroundTheDialog) {
    // Made with a caption and a sizing frame, as dialog templates are.
    EXPECT_TRUE(dialog.Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    CRect window, client;
    dialog.GetWindowRect(&window);
    dialog.GetClientRect(&client);
    // Equal window and client sizes mean no frame is left around the client area.
    EXPECT_EQ(QSize(window.Width(), window.Height()), QSize(client.Width(), client.Height()))
        << "the whole window is client area: no frame";
}

TEST_F(DialogTest, ControlsOfSizesNoPictureCanHaveShowTheWindowWhereItShowsThem) {
    // Each would capture a picture of its own size, far beyond what can be made.
    sandbox.AddPicture("window.png", Solid(120, 90, kBody));
    const QString huge = SizeXml(200000, 200000);
    const char* kinds[] = {"static", "edit", "frame"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // Each pass builds again, which replaces the control made in the previous pass.
        Build(Skin(WindowXml(StatelessTextureXml("window.png") +
                             QStringLiteral("<%1><offsetx>10</offsetx><offsety>10</offsety>"
                                            "<visible>1</visible>%2</%1>")
                                 .arg(QLatin1String(kind), huge))));
        ASSERT_EQ(dialog.Controls().size(), 1u);
        const QImage shown = ShowAndGrab();
        // (5, 5) lies above and left of the control, (60, 60) inside it, and (119, 89) at the last
        // pixel of the 120 x 90 window.
        EXPECT_EQ(shown.pixel(5, 5), kBody);
        EXPECT_EQ(shown.pixel(60, 60), kBody) << "the control shows the window under it";
        EXPECT_EQ(shown.pixel(119, 89), kBody);
    }
}

TEST_F(DialogTest, AWindowLoadsEachElementOfItsInheritChainsOnce) {
    // Buttons b1 ... bN, each inheriting the next, each with an up texture inheriting the
    // head of a texture chain t1 ... tT. Every element is read once however many others
    // build on it: each button's offsetx and each texture's width are looked for once.
    constexpr int kButtons = 30;
    constexpr int kTextures = 30;
    // The window's own texture gives it a size, so the build does not fail.
    QString skin = "<xml><window id=\"main\">" + StatelessTextureXml("first.png");
    for (int i = 1; i <= kButtons; ++i)
        skin += QStringLiteral(
                    "<button name=\"b%1\"%2><offsetx>%1</offsetx>"
                    "<texture state=\"up\" inherit=\"t1\"/></button>")
                    .arg(i)
                    .arg(i < kButtons ? QStringLiteral(" inherit=\"b%1\"").arg(i + 1) : QString());
    skin += "</window>";
    for (int i = 1; i <= kTextures; ++i)
        skin += QStringLiteral("<texture name=\"t%1\"%2>%3</texture>")
                    .arg(i)
                    .arg(i < kTextures ? QStringLiteral(" inherit=\"t%1\"").arg(i + 1) : QString())
                    .arg(i < kTextures ? QString() : SizeXml(8, 8));
    skin += "</xml>";

    struct Counter : CSkinListener {
        // The count of lookups for each pair of element name and child name.
        std::map<std::pair<std::string, std::string>, int> sought;  // (element, child)
        void OnNote(const SkinNote&) override {}
        void OnSought(pugi::xml_node element, std::string_view child) override {
            const char* name = element.attribute("name").value();
            // pugixml gives an empty string for a missing attribute, so elements without a name
            // are not counted.
            if (*name) ++sought[{name, std::string(child)}];
        }
    } counter;
    Build(skin);
    // One control for each button element, wherever it sits in the inherit chain.
    ASSERT_EQ(dialog.Controls().size(), size_t(kButtons));
    for (int i = 1; i <= kButtons; ++i)
        EXPECT_EQ((counter.sought[{"b" + std::to_string(i), "offsetx"}]), 1) << "b" << i;
    for (int i = 1; i <= kTextures; ++i)
        EXPECT_EQ((counter.sought[{"t" + std::to_string(i), "width"}]), 1) << "t" << i;
}

TEST_F(DialogTest, PrintingGivesTheBackgroundUnderTheControlsShownOrNot) {
    // What a control captures of its dialog: the picture alone, without the control itself.
    sandbox.AddPicture("window.png", Solid(120, 90, kBody));
    Build(Skin(WindowXml(StatelessTextureXml("window.png") + ButtonXml(10, 10, "first.png"))));
    ASSERT_EQ(dialog.Controls().size(), 1u);
    // Printing gives the window picture alone, without the 40 x 40 button at (10, 10), both before
    // and after the dialog is shown.
    EXPECT_TRUE(SameImage(PrintWindow(&dialog), Solid(120, 90, kBody)));
    dialog.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(SameImage(PrintWindow(&dialog), Solid(120, 90, kBody)));
    // Pixel (20, 20) lies inside the button.
    EXPECT_EQ(Grab(&dialog).pixel(20, 20), kFirst) << "while the screen shows the button";
}

TEST_F(DialogTest, FailedBuildsSayWhyAndBuildNothing) {
    const QString button = ButtonXml(10, 10, "first.png");
    const struct {
        const char* name;
        QString skin;
        QString windowId;
        QString message;  // a message ending in "..." is matched on its beginning
    } cases[] = {
        {"malformed document", "<xml>" + WindowXml(SizeXml(50, 50) + button), "main",
         "Failed to load DOM. ..."},
        {"no window with the id", Skin(WindowXml(SizeXml(50, 50) + button, "other")), "main",
         "Could not find window definition in XML for: main"},
        {"id differs in case", Skin(WindowXml(SizeXml(50, 50) + button, "Main")), "main",
         "Could not find window definition in XML for: main"},
        {"width only", Skin(WindowXml("<width>50</width>" + button)), "main",
         "Could not create window. No texture or window size given."},
        {"height only", Skin(WindowXml("<height>50</height>" + button)), "main",
         "Could not create window. No texture or window size given."},
        {"neither", Skin(WindowXml(button)), "main",
         "Could not create window. No texture or window size given."},
        {"a size that is not a number",
         Skin(WindowXml("<width>wide</width><height>50</height>" + button)), "main",
         "Could not create window. No texture or window size given."},
        {"a size too large for a picture", Skin(WindowXml(SizeXml(40000, 40000) + button)), "main",
         "Could not create window. No texture or window size given."},
        {"a width beyond the int range",
         Skin(WindowXml("<width>4294967295</width><height>300</height>" + button)), "main",
         "Could not create window. No texture or window size given."},
        // Such a window could not be painted even though its picture is small.
        {"a width beyond the int range with a texture",
         Skin(WindowXml("<width>2147483648</width>" + StatelessTextureXml("first.png") + button)),
         "main", "Could not create window. No texture or window size given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinTestDialog fresh;
        ASSERT_TRUE(fresh.Create());
        // This matches the rect SkinTestDialog::Create gives the window.
        const QSize before(200, 150);
        sandbox.ClearMessages();
        fresh.BuildFromSkin(c.skin, c.windowId);
        // Each failure must give exactly one message.
        ASSERT_EQ(sandbox.Messages().size(), 1);
        const QString shown = sandbox.Messages().front();
        if (c.message.endsWith("..."))
            EXPECT_TRUE(shown.startsWith(c.message.chopped(3))) << shown.toStdString();
        else
            EXPECT_EQ(shown.toStdString(), c.message.toStdString());
        // A failed build must leave no background, no companion, no controls or children, and the
        // window's size as it was.
        EXPECT_FALSE(fresh.HasBackground());
        EXPECT_EQ(fresh.TransparentPart(), nullptr);
        EXPECT_TRUE(fresh.Controls().empty());
        EXPECT_TRUE(fresh.GetChildren().empty());
        CRect rect;
        fresh.GetWindowRect(&rect);
        EXPECT_EQ(QSize(rect.Width(), rect.Height()), before);
    }
}

// Each message about the skin keeps its words and tells, as its detail, where the cause
// stands: the line of skin.xml, or the picture that is at fault itself.
TEST_F(DialogTest, SkinMessagesTellTheirPlaceAsTheirDetail) {
    sandbox.AddPicture("first.png", Solid(20, 20, kFirst));
    // Bytes that do not decode as a picture, placed among the skin's files.
    sandbox.AddFile("skin/broken.png", "no picture");
    // Line 1 opens the skin, line 2 a window of 90 x 60 whose controls follow from line 3.
    const auto skin = [](const QString& window) { return "<xml>\n" + window + "\n</xml>"; };
    const QString sized = "<window id=\"main\"><width>90</width><height>60</height>\n";
    const struct {
        const char* name;
        QString skin;
        QString message;
        QString detail;
    } cases[] = {
        {"a texture without a state",
         skin(sized + "<button>\n<texture><file><filename>first.png</filename></file></texture>"
                      "</button></window>"),
         "No state defined for button texture.", "skin.xml:4"},
        {"a picture missing from the skin",
         skin(sized + "<button><texture state=\"up\">\n\n<file><filename>gone.png</filename>"
                      "</file></texture></button></window>"),
         "Could not load texture: gone.png", "skin.xml:5"},
        {"a picture that does not decode",
         skin(sized + "<static><width>9</width><height>9</height>\n<texture state=\"0\"><file>"
                      "<filename>broken.png</filename></file></texture></static></window>"),
         "Could not load texture: broken.png", "broken.png, named at skin.xml:4"},
        {"no window of that id", skin("\n<window id=\"other\"/>"),
         "Could not find window definition in XML for: main", "skin.xml:1"},
        {"a window without picture or size", skin("\n\n<window id=\"main\"/>"),
         "Could not create window. No texture or window size given.", "skin.xml:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinTestDialog fresh;
        ASSERT_TRUE(fresh.Create());
        sandbox.ClearMessages();
        fresh.BuildFromSkin(c.skin, QStringLiteral("main"));
        // Each case gives exactly one message and one detail.
        ASSERT_EQ(sandbox.Messages(), QStringList{c.message});
        EXPECT_EQ(sandbox.Details(), QStringList{c.detail});
    }
}

TEST_F(DialogTest, WindowTextureThatCannotBeReadFallsBackToTheSizeOrBuildsNothing) {
    const QString button = ButtonXml(10, 10, "first.png");
    const QString missing = StatelessTextureXml("missing.png");
    Build(Skin(WindowXml(missing + button)));
    // Without a size to fall back on, the unreadable texture leads to the second message and
    // nothing is built.
    EXPECT_EQ(sandbox.Messages(),
              QStringList({"Could not load texture: missing.png",
                           "Could not create window. No texture or window size given."}));
    EXPECT_FALSE(dialog.HasBackground());
    EXPECT_TRUE(dialog.Controls().empty());

    // With a size, the window is the grey hatched placeholder of that size, opaque and
    // rectangular, with its controls.
    sandbox.ClearMessages();
    Build(Skin(WindowXml(SizeXml(120, 80) + missing + button)));
    EXPECT_EQ(sandbox.Messages(), QStringList{"Could not load texture: missing.png"});
    EXPECT_EQ(WindowSize(), QSize(120, 80));
    // The region is the whole 120 x 80 rect, so nothing is cut away.
    ASSERT_TRUE(dialog.GetWindowRgn());
    EXPECT_EQ(*dialog.GetWindowRgn(), QRegion(0, 0, 120, 80));
    EXPECT_EQ(dialog.Controls().size(), 1u);
    const QImage shown = ShowAndGrab();
    // The two pixels sit side by side on row 60: column 100 lies on a red hatch line and column
    // 101 just off it.
    EXPECT_EQ(shown.pixel(101, 60), 0xFF808080u);
    EXPECT_EQ(shown.pixel(100, 60), 0xFFFF0000u);
}

TEST_F(DialogTest, ControlOffsetsBeyondTheIntRangeStayWithinIt) {
    // 2147483647 is the largest int and 4294967295 is 2^32 - 1.
    Build(Skin(WindowXml(SizeXml(100, 100) +
                         "<button><offsetx>2147483647</offsetx><offsety>4294967295</offsety>" +
                         TextureXml("up", "first.png") + "</button>")));
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
    ASSERT_EQ(dialog.Controls().size(), 1u);
    // Both offsets are held to kMaxSkinExtent, and the 40 x 40 picture gives the far corner.
    EXPECT_EQ(RectInParent(Controls()[0]),
              CRect(kMaxSkinExtent, kMaxSkinExtent, kMaxSkinExtent + 40, kMaxSkinExtent + 40));
}

TEST_F(DialogTest, SizeWithoutTextureGivesAHatchedRectangularWindowWithItsControls) {
    Build(Skin(WindowXml(SizeXml(400, 300) + ButtonXml(10, 10, "first.png"))));
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
    EXPECT_EQ(WindowSize(), QSize(400, 300));
    ASSERT_TRUE(dialog.GetWindowRgn());
    EXPECT_EQ(*dialog.GetWindowRgn(), QRegion(0, 0, 400, 300)) << "nothing cut away";
    ASSERT_EQ(dialog.Controls().size(), 1u);
    // The children are the controls, in the same order.
    EXPECT_EQ(dialog.GetChildren(), Controls());
    EXPECT_EQ(RectInParent(Controls()[0]), CRect(10, 10, 50, 50));
    ASSERT_TRUE(dialog.TransparentPart());
    EXPECT_TRUE(dialog.TransparentPart()->OverlayPicture().isNull())
        << "no pixel of the placeholder is left to the companion";

    const QImage shown = ShowAndGrab();
    ASSERT_EQ(shown.size(), QSize(400, 300));
    EXPECT_EQ(shown.pixel(20, 20), kFirst) << "the button over the background";
    const QRect button(10, 10, 40, 40);
    int red = 0, grey = 0, other = 0, unaligned = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Pixels under the button are skipped; only the background is counted.
            if (button.contains(x, y)) continue;
            const QRgb pixel = shown.pixel(x, y);
            if (pixel == kGrey) {
                ++grey;
            } else if (pixel == kRed) {
                ++red;
                // Lines run from the top left down to the bottom right.
                if (x + 1 < 400 && y + 1 < 300 && !button.contains(x + 1, y + 1) &&
                    shown.pixel(x + 1, y + 1) != kRed)
                    ++unaligned;
            } else {
                ++other;
            }
        }
    EXPECT_EQ(other, 0) << "only opaque red and grey";
    // More than 6000 red pixels, which is one in twenty of the 120000.
    EXPECT_GT(red, 400 * 300 / 20);
    // There is more grey than red: the lines are thinner than the gaps.
    EXPECT_GT(grey, red);
    EXPECT_EQ(unaligned, 0);
}

TEST_F(DialogTest, SizeGivenWithATextureChangesOnlyTheWindowRectangle) {
    // The picture is 587 x 366. The first case widens the window to 600 and keeps the picture's
    // height; the second shrinks it to 300 x 200.
    sandbox.AddPicture("window.png", Solid(587, 366, kBody));
    const struct {
        const char* name;
        QString size;
        QSize window;
    } cases[] = {
        {"wider than the picture", "<width>600</width>", {600, 366}},
        {"narrower and lower", SizeXml(300, 200), {300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Skin(WindowXml(c.size + StatelessTextureXml("window.png"))));
        EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
        EXPECT_EQ(WindowSize(), c.window);
        ASSERT_TRUE(dialog.GetWindowRgn());
        // The window's rect follows the given size, while the shape keeps the picture's 587 x 366.
        EXPECT_EQ(*dialog.GetWindowRgn(), QRegion(0, 0, 587, 366))
            << "the shape keeps the picture's size";

        CTransparentPartOfDlg* part = dialog.TransparentPart();
        ASSERT_TRUE(part);
        CRect dialogRect, partRect;
        dialog.GetWindowRect(&dialogRect);
        part->GetWindowRect(&partRect);
        // The companion sits at the dialog's top-left, at the picture's size.
        EXPECT_EQ(partRect, CRect(dialogRect.left, dialogRect.top, dialogRect.left + 587,
                                  dialogRect.top + 366));
        EXPECT_TRUE(part->OverlayPicture().isNull()) << "the picture is opaque";

        // Printing draws the picture within the window's client area only.
        QImage printed(700, 400, QImage::Format_ARGB32);
        // Zero marks the pixels that printing must leave untouched.
        printed.fill(0u);
        {
            CImageDC dc(&printed);
            // WM_PRINT carries the DC pointer in wParam; PRF_CLIENT asks for the client area.
            dialog.SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)),
                               PRF_CLIENT);
        }
        // For 600 x 366 the painted part is 587 x 366, where the picture ends; for 300 x 200 it is
        // 300 x 200, where the window ends.
        const QRect painted = QRect(QPoint(0, 0), c.window).intersected(QRect(0, 0, 587, 366));
        int wrong = 0;
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x)
                wrong += printed.pixel(x, y) != (painted.contains(x, y) ? kBody : 0u);
        EXPECT_EQ(wrong, 0);

        ShowAndGrab();
        // An opaque picture gives the companion nothing, so it stays hidden.
        EXPECT_FALSE(part->IsWindowVisible()) << "an opaque picture leaves it nothing to show";
    }
}

TEST_F(DialogTest, OnlyPixelsBelowAlpha253AreCutAwayAndGoToTheCompanion) {
    const struct {
        const char* name;
        int inside;
        int border;
        QRegion region;
    } cases[] = {
        {"opaque", 255, 255, QRegion(0, 0, 60, 40)},
        {"alpha 253 everywhere", 253, 253, QRegion(0, 0, 60, 40)},
        {"a one-pixel border of alpha 252", 255, 252, QRegion(1, 1, 58, 38)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(60, 40, QImage::Format_ARGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool edge = x == 0 || y == 0 || x == 59 || y == 39;
                // Border and inner pixels share one colour and differ only in alpha.
                picture.setPixel(x, y, qRgba(0x33, 0x66, 0x99, edge ? c.border : c.inside));
            }
        // One file name per case, so a picture from an earlier case is never reused.
        const QString file = QStringLiteral("alpha%1-%2.png").arg(c.inside).arg(c.border);
        sandbox.AddPicture(file, picture);
        Build(Skin(WindowXml(StatelessTextureXml(file))));
        ASSERT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();

        ASSERT_TRUE(dialog.GetWindowRgn());
        EXPECT_EQ(*dialog.GetWindowRgn(), c.region);
        ASSERT_TRUE(dialog.TransparentPart());
        const QImage overlay = dialog.TransparentPart()->OverlayPicture();
        QImage expected = picture;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                if (c.region.contains(QPoint(x, y))) expected.setPixel(x, y, 0u);
        // Only a region smaller than the picture leaves pixels to the companion.
        const bool translucent = c.region != QRegion(0, 0, 60, 40);
        if (translucent)
            EXPECT_TRUE(SameImage(overlay, expected));
        else
            EXPECT_TRUE(overlay.isNull()) << "no pixel is left to the companion";

        ShowAndGrab();  // a paint pushes the overlay to the companion, when it shows
        // The companion shows only when it has pixels to show.
        EXPECT_EQ(dialog.TransparentPart()->IsWindowVisible(), translucent);
        if (translucent) {
            EXPECT_TRUE(SameImage(dialog.TransparentPart()->LayeredPicture(), expected));
        }
    }
}

TEST_F(DialogTest, ChildrenWithAVariantAttributeAreSkipped) {
    Build(Skin(WindowXml(SizeXml(200, 100) +
                         ButtonXml(10, 10, "first.png", " variant=\"big\" id=\"ID_FIRST\"") +
                         ButtonXml(60, 10, "first.png", " variant=\"\" id=\"ID_FIRST\"") +
                         ButtonXml(110, 10, "second.png", " id=\"ID_SECOND\""))));
    // Only ID_SECOND, that is 502, is left.
    EXPECT_EQ(ControlIds(), (std::vector<UINT>{502}));
    ASSERT_EQ(dialog.GetChildren().size(), 1u);
    // The one child is the button at (110, 10) with its 40 x 40 picture.
    EXPECT_EQ(RectInParent(dialog.GetChildren()[0]), CRect(110, 10, 150, 50));
}

TEST_F(DialogTest, NodesThatAreNotElementsDoNotStopTheBuild) {
    const struct {
        const char* name;
        const char* node;
    } cases[] = {
        {"comment", "<!-- the second button follows -->"},
        {"processing instruction", "<?skin-tool keep?>"},
        {"text", "loose words"},
        {"character data", "<![CDATA[data]]>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.ClearMessages();
        Build(
            Skin(WindowXml(SizeXml(200, 100) + ButtonXml(10, 10, "first.png", " id=\"ID_FIRST\"") +
                           c.node + ButtonXml(60, 10, "second.png", " id=\"ID_SECOND\""))));
        EXPECT_TRUE(sandbox.Messages().isEmpty()) << sandbox.Messages().join('|').toStdString();
        // Both buttons are built, in document order, whatever lies between them.
        EXPECT_EQ(ControlIds(), (std::vector<UINT>{501, 502}));
    }
}

TEST_F(DialogTest, FirstWindowWithTheIdInDocumentOrderIsUsed) {
    Build(
        Skin("<skins><group>" +
             WindowXml(SizeXml(120, 80) + ButtonXml(10, 10, "first.png", " id=\"ID_FIRST\"")) +
             "</group></skins>" +
             WindowXml(SizeXml(300, 200) + ButtonXml(10, 10, "second.png", " id=\"ID_SECOND\""))));
    // The size is the first window's 120 x 80.
    EXPECT_EQ(WindowSize(), QSize(120, 80));
    EXPECT_EQ(ControlIds(), (std::vector<UINT>{501}));
}

TEST_F(DialogTest, LaterOfTwoOverlappingControlsLiesOnTop) {
    const struct {
        const char* earlier;
        const char* later;
        QRgb laterColour;
        QRgb earlierColour;
    } cases[] = {{"first.png", "second.png", kSecond, kFirst},
                 {"second.png", "first.png", kFirst, kSecond}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier);
        Build(Skin(WindowXml(SizeXml(200, 100) + ButtonXml(10, 10, c.earlier) +
                             ButtonXml(30, 20, c.later))));
        ASSERT_EQ(dialog.Controls().size(), 2u);
        EXPECT_EQ(dialog.GetChildren(), Controls()) << "stacked bottom to top in document order";
        const QImage shown = ShowAndGrab();
        // The earlier button covers 10..50 by 10..50 and the later one 30..70 by 20..60. (15, 15)
        // is covered only by the earlier, (40, 35) by both, and (65, 55) only by the later.
        EXPECT_EQ(shown.pixel(15, 15), c.earlierColour);
        EXPECT_EQ(shown.pixel(40, 35), c.laterColour) << "where they overlap";
        EXPECT_EQ(shown.pixel(65, 55), c.laterColour);
    }
}

TEST_F(DialogTest, AnotherBuildReplacesTheControlsAndKeepsTheBackground) {
    Build(Skin(WindowXml(SizeXml(200, 100) + ButtonXml(10, 10, "first.png", " id=\"ID_FIRST\"") +
                         ButtonXml(60, 10, "first.png", " id=\"ID_FIRST\""))));
    ASSERT_EQ(dialog.Controls().size(), 2u);
    // The second window has neither texture nor size, and it still builds without a message.
    Build(Skin(WindowXml(ButtonXml(110, 10, "second.png", " id=\"ID_SECOND\""))));
    EXPECT_TRUE(sandbox.Messages().isEmpty()) << "the background of the first build serves";
    EXPECT_EQ(ControlIds(), (std::vector<UINT>{502}));
    EXPECT_EQ(dialog.GetChildren(), Controls());
    // The size is still 200 x 100 from the first build.
    EXPECT_EQ(WindowSize(), QSize(200, 100));
}

TEST_F(DialogTest, PressOnTheBackgroundDragsAndTheCompanionFollowsMoves) {
    sandbox.AddPicture("window.png", Solid(60, 40, kBody));
    Build(Skin(WindowXml(StatelessTextureXml("window.png"))));
    ASSERT_TRUE(dialog.TransparentPart());

    dialog.hitTests.clear();
    // The press at (7, 9) lies on the background, away from any control.
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    // The hit-test message is posted, so nothing has arrived yet.
    EXPECT_TRUE(dialog.hitTests.empty()) << "posted to itself";
    // Delivering the posted events brings exactly one WM_NCLBUTTONDOWN, with the caption code.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.hitTests, (std::vector<WPARAM>{HTCAPTION}));

    dialog.MoveWindow(CRect(310, 220, 370, 260));
    CRect partRect;
    dialog.TransparentPart()->GetWindowRect(&partRect);
    // The companion moves to the dialog's new rect, which is as large as the 60 x 40 picture.
    EXPECT_EQ(partRect, CRect(310, 220, 370, 260));
}

TEST_F(DialogTest, FocusColourOfTheWindowColoursTheRingOfItsControls) {
    const struct {
        const char* name;
        QString focusColour;
        QRgb ring;
    } cases[] = {
        {"given", "<focuscolor>FF8000</focuscolor>", 0xFFFF8000u},
        {"given with an alpha child", "<focuscolor>FF8000<alpha>C0</alpha></focuscolor>",
         0xC0FF8000u},
        {"absent", "", kDefaultFocusColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(Skin(WindowXml(SizeXml(100, 80) + c.focusColour +
                             ButtonXml(10, 10, "first.png", " id=\"ID_FIRST\""))));
        EXPECT_EQ(dialog.FocusColour(), c.ring);
        CWnd* button = dialog.GetDlgItem(501);
        ASSERT_NE(button, nullptr);
        button->SetFocusFromKeyboard();
        const QImage shown = Grab(button);
        QImage expected = Solid(40, 40, kFirst);
        // QPainter draws over the existing pixels, so a ring with alpha C0 blends with kFirst, as
        // it does on the button.
        QPainter(&expected).fillRect(0, 0, 40, 40, QColor::fromRgba(c.ring));
        // (0, 20) lies on the button's left edge, where the ring runs.
        EXPECT_EQ(Hex(shown.pixel(0, 20)), Hex(expected.pixel(0, 0))) << "on the ring";
        // The centre of the 40 x 40 button has no ring.
        EXPECT_EQ(Hex(shown.pixel(20, 20)), Hex(kFirst)) << "inside it";
        // The focus is cleared so the next case starts without it.
        CWnd::ClearFocus();
    }
}

// Statics, frames and progress bars take no input: Tab passes them by unless the skin
// makes one a stop, so the focus starts on the first control that takes input.
TEST_F(DialogTest, TabStopsAreTheControlsThatTakeInputAndThoseTheSkinNames) {
    const QString box = SizeXml(20, 10);
    // In order: a static, a progress bar, a frame holding a static and the button, then a static,
    // a progress bar and a frame each marked as a stop, and last an edit.
    Build(Skin(WindowXml(SizeXml(200, 150) + "<static id=\"ID_FIRST\">" + box +
                         "<text>Title</text></static>" + "<progressbar>" +
                         TextureXml("empty", "first.png") + "</progressbar>" +
                         "<frame><visible>1</visible>" + box + "<static>" + box + "</static>" +
                         ButtonXml(0, 0, "first.png", " id=\"ID_SECOND\"") + "</frame>" +
                         "<static>" + box + "<tabstop>1</tabstop></static>" +
                         "<progressbar><tabstop>1</tabstop>" + TextureXml("empty", "first.png") +
                         "</progressbar>" + "<frame><tabstop>1</tabstop><visible>1</visible>" +
                         box + "</frame>" + "<edit>" + box + "</edit>")));
    const std::vector<CWnd*> controls = Controls();
    // Seven top-level controls; the button counts under its frame.
    ASSERT_EQ(controls.size(), 7u);
    // The button is a child of the frame, not of the dialog.
    CWnd* button = controls[2]->GetDlgItem(502);
    ASSERT_NE(button, nullptr);
    std::vector<CWnd*> order;
    CWnd* stop = dialog.GetNextDlgTabItem(nullptr);
    // Six steps cover the five stops and come back round to the first.
    for (int i = 0; i < 6 && stop; ++i, stop = dialog.GetNextDlgTabItem(stop))
        order.push_back(stop);
    const std::vector<CWnd*> expected = {button,      controls[3], controls[4],
                                         controls[5], controls[6], button};
    EXPECT_EQ(order, expected) << "in document order, and round again";
    // The first static, with an id but no tabstop, is not a stop.
    EXPECT_FALSE(controls[0]->GetStyle() & WS_TABSTOP);
}

TEST(ControlFactory, OnlyTheExactNameOfAKindMakesAControl) {
    ControlSandbox sandbox;
    sandbox.AddPicture("up.png", Solid(20, 10, kFirst));
    ParentWnd parent;
    ASSERT_TRUE(parent.Create(CRect(0, 0, 100, 100)));
    const struct {
        const char* name;
        bool creates;
    } cases[] = {{"button", true},   {"Button", false}, {"BUTTON", false}, {"buttons", false},
                 {"texture", false}, {"width", false},  {"height", false}, {"window", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinSnippet skin(QStringLiteral("<xml><%1><offsetx>3</offsetx>%2</%1></xml>")
                             .arg(c.name, TextureXml("up", "up.png")));
        const std::unique_ptr<CWnd> control = CreateSkinControl(skin.Element(c.name), &parent);
        EXPECT_EQ(control != nullptr, c.creates);
        if (!control) continue;
        EXPECT_NE(dynamic_cast<CSkinBtn*>(control.get()), nullptr);
        // offsetx 3 and the 20 x 10 up picture give this rect; offsety defaults to 0.
        EXPECT_EQ(RectInParent(control.get()), CRect(3, 0, 23, 10));
    }
}

}  // namespace

namespace {

// What a user may have changed in a window of every kind of control: returns a record of
// it, to compare after the window is built again.
struct UsedState {
    QString editText;
    int caret;
    int slider;
    int progress;
    int listSelection;
    int comboSelection;
    CRect buttonRect;
    bool buttonEnabled;
    UINT focusId;
    // The defaulted comparison compares every field.
    bool operator==(const UsedState&) const = default;
};

UsedState ReadState(const CSkinDialog& dialog) {
    // The focus is looked up across the whole process, not only in this dialog.
    const CWnd* focus = CWnd::GetFocus();
    return {FindKind<CSkinEdit>(dialog)->GetWindowText(),
            FindKind<CSkinEdit>(dialog)->CaretIndex(),
            FindKind<CSkinSliderCtrl>(dialog)->GetPos(),
            FindKind<CSkinProgressbar>(dialog)->GetPos(),
            FindKind<CSkinListBox>(dialog)->GetCurSel(),
            FindKind<CSkinCombo>(dialog)->GetCurSel(),
            RectInParent(FindKind<CSkinBtn>(dialog)),
            FindKind<CSkinBtn>(dialog)->IsWindowEnabled(),
            focus ? focus->GetDlgCtrlID() : 0};
}

}  // namespace

TEST_F(DialogTest, BuiltAgainForADenserScreenTheControlsKeepWhatTheUserMadeOfThem) {
    sandbox.AddPicture("back.png", Solid(300, 200, kBody));
    const QString box = "<width>80</width><height>20</height>";
    // The same 80 x 20 box with an adjust child, used for the slider's and the progress bar's
    // textures.
    const QString drawn = "<width>80</width><height>20</height><adjust/>";
    Build(Skin(WindowXml(
        StatelessTextureXml("back.png") + ButtonXml(10, 10, "first.png", " id=\"ID_FIRST\"") +
        "<edit id=\"ID_SECOND\"><offsety>60</offsety>" + box + "<text>Ann</text></edit>" +
        "<slider><offsety>90</offsety><texture state=\"channelempty\">" + drawn +
        "</texture></slider>" + "<progressbar><offsety>120</offsety><texture state=\"empty\">" +
        drawn + "</texture></progressbar>" + "<listbox><offsetx>150</offsetx>" + box +
        ItemsXml(3, 0) + "</listbox>" + "<combobox><offsetx>150</offsetx><offsety>40</offsety>" +
        box + "<text>Pick</text>" + ItemsXml(3, 0) + "</combobox>")));
    ASSERT_TRUE(dialog.HasBackground());
    // At ratio 1 the window picture is as wide as back.png, 300 px.
    ASSERT_EQ(dialog.GrabWindowPicture().width(), 300);

    dialog.ShowWindow(SW_SHOW);
    FindKind<CSkinEdit>(dialog)->SetWindowText(QStringLiteral("Grace"));
    FindKind<CSkinSliderCtrl>(dialog)->SetPos(70);
    FindKind<CSkinProgressbar>(dialog)->SetPos(35);
    FindKind<CSkinListBox>(dialog)->SetCurSel(2);
    FindKind<CSkinCombo>(dialog)->SetCurSel(1);
    // The button moves to (200, 150) and keeps its 40 x 40 size.
    FindKind<CSkinBtn>(dialog)->MoveWindow(200, 150, 40, 40);
    FindKind<CSkinBtn>(dialog)->EnableWindow(false);
    FindKind<CSkinEdit>(dialog)->SetFocus();
    FindKind<CSkinEdit>(dialog)->SetAccessibleCaret(2);
    // The state as the user left it, to compare after the rebuild.
    const UsedState before = ReadState(dialog);

    dialog.SetPictureRatio(2);
    dialog.RebuildKeepingState();

    // At ratio 2 the 300 px picture becomes 600 px.
    EXPECT_EQ(dialog.GrabWindowPicture().width(), 600) << "at the new density";
    EXPECT_EQ(FindKind<CSkinBtn>(dialog)->StateBitmap(kButtonUp)->devicePixelRatio(), 2)
        << "the controls are made anew, at the new density";
    const UsedState after = ReadState(dialog);
    EXPECT_EQ(after.editText, before.editText);
    EXPECT_EQ(after.caret, 2);
    EXPECT_EQ(after.slider, 70);
    EXPECT_EQ(after.progress, 35);
    EXPECT_EQ(after.listSelection, 2);
    EXPECT_EQ(after.comboSelection, 1);
    // 200 + 40 and 150 + 40 give the far corner.
    EXPECT_EQ(after.buttonRect, CRect(200, 150, 240, 190));
    EXPECT_FALSE(after.buttonEnabled);
    EXPECT_EQ(after.focusId, 502u) << "the focus stays in the edit field";
    // The whole record must match, including the edit's text "Grace" and the focus.
    EXPECT_EQ(after, before);
}

// Only what a window shows at start is made before its first frame: a button's other
// pictures (and the messages of broken ones) come right after it, or at once when needed.
TEST_F(DialogTest, PicturesOfStatesNotShownAtStartComeAfterTheFirstFrame) {
    // The first button has a hover picture that cannot be read; the second needs its disabled
    // picture only when it is disabled.
    const QString buttons =
        QStringLiteral("<button id=\"ID_FIRST\"><offsetx>10</offsetx><offsety>10</offsety>%1%2%3"
                       "</button>")
            .arg(TextureXml("up", "first.png"), TextureXml("hover", "missing.png"),
                 TextureXml("down", "second.png")) +
        QStringLiteral("<button id=\"ID_SECOND\"><offsetx>60</offsetx><offsety>10</offsety>%1%2"
                       "</button>")
            .arg(TextureXml("up", "first.png"), TextureXml("disabled", "second.png"));
    sandbox.ClearMessages();
    Build(Skin(WindowXml(SizeXml(120, 60) + buttons)));
    ASSERT_EQ(Controls().size(), 2u);
    // No message yet: the broken hover picture has not been tried.
    EXPECT_TRUE(sandbox.Messages().empty()) << sandbox.Messages().join('\n').toStdString();

    // A state needed before the first frame is made when asked for.
    auto* first = static_cast<CSkinBtn*>(Controls()[0]);
    auto* second = static_cast<CSkinBtn*>(Controls()[1]);
    // Disabling before the first frame makes the disabled picture needed at once.
    second->EnableWindow(false);
    const QImage shown = ShowAndGrab();
    // (70, 20) lies on the second button, which shows its disabled picture; (20, 20) lies on the
    // first, which shows its up picture.
    EXPECT_EQ(shown.pixel(70, 20), kSecond);
    EXPECT_EQ(shown.pixel(20, 20), kFirst);

    // Right after the first frame every picture is made, and the broken one has spoken.
    QTRY_COMPARE(sandbox.Messages().size(), 1);
    EXPECT_TRUE(sandbox.Messages().front().startsWith("Could not load texture: "));
    // The hover state that failed to load stays empty.
    EXPECT_EQ(first->StateBitmap(kButtonHover), nullptr);
    const QImage* down = first->StateBitmap(kButtonDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->pixel(5, 5), kSecond);
    QTest::qWait(20);
    // After a further wait there is still only one message: the broken picture reports once.
    EXPECT_EQ(sandbox.Messages().size(), 1);
}

// A button's up picture the program carries sizes and names the button before it is made,
// and is made when first shown: a button disabled before it shows never waits for it.
TEST_F(DialogTest, AnUpPictureTheProgramCarriesStandsInForItselfUntilItShows) {
    const QString skin = Skin(WindowXml(
        SizeXml(120, 60) +
        QStringLiteral("<button id=\"ID_FIRST\"><offsetx>10</offsetx><offsety>10</offsety>%1%2"
                       "</button>")
            .arg(TextureXml("up", "first.png"), TextureXml("disabled", "second.png"))));
    // The up picture's key, as the build's pack maker takes it.
    QByteArray upKey;
    // Only the up picture is filled with kFirst, so its key is the one kept.
    SetMadeTextureSink([&upKey](const TextureKeys& keys, const QImage& picture, const DrawnTexts&) {
        if (picture.pixel(0, 0) == kFirst) upKey = keys.content;
    });
    Build(skin);
    // The sink is taken away so later builds do not call it.
    SetMadeTextureSink(nullptr);
    ASSERT_FALSE(upKey.isEmpty());

    // The program's picture for that key differs from what the skin's files make.
    constexpr QRgb kCarried = 0xFF00A000u;
    const QImage carried = Solid(30, 20, kCarried);
    CShippedTexturePackWriter writer(skin);
    // The carried picture is 30 x 20, with two text rects: the top half and the bottom half.
    ASSERT_TRUE(writer.Add(upKey, carried,
                           {{QStringLiteral("Carried"), QRect(0, 0, 30, 10)},
                            {QStringLiteral("Its line"), QRect(0, 10, 30, 10)}},
                           PixelDigest(carried)));
    const QByteArray packBytes = writer.Pack();
    const CShippedTexturePack pack(packBytes);
    // The carried pictures are in use only while standIn holds a value.
    auto standIn = std::make_optional<CShippedTexturesStandIn>(pack);

    Build(skin);
    ASSERT_EQ(Controls().size(), 1u);
    auto* button = static_cast<CSkinBtn*>(Controls()[0]);
    // The rect comes from the carried 30 x 20 picture, not from first.png's 40 x 40.
    EXPECT_EQ(RectInParent(button), CRect(10, 10, 40, 30)) << "as large as the carried picture";
    EXPECT_EQ(button->AccessibleName(), "Carried") << "named by its texts";
    EXPECT_EQ(button->AccessibleDescription(), "Its line");

    // Made only when shown, here without the carried pictures: from the skin's own file.
    standIn.reset();
    // (20, 20) is inside the button under either size.
    EXPECT_EQ(ShowAndGrab().pixel(20, 20), kFirst) << "made when it first shows";
    button->EnableWindow(false);
    // Disabled, the button shows second.png.
    EXPECT_EQ(Grab(&dialog).pixel(20, 20), kSecond) << "disabled";
}
