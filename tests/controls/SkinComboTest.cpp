// The skinned combo box and its drop list: loading (inherit, drop-list values, items,
// textures in any order), what the combo shows, SetCurSel, opening the list below the
// combo, choosing and cancelling with the mouse, the keys handed to the list in a dialog,
// the capture taken away, the list's size and look, hover, and the combo destroyed while
// its list is open. Texts use the block font: at 20 pixels every character is a 12-pixel
// advance with a solid box of ink from x + 1 to x + 11 and from the line top + 2 to + 16.
#include <gtest/gtest.h>

#include "ControlsSupport.h"
#include "platform/Dialog.h"
#include "skinning/controls/SkinCombo.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinFrame.h"
#include "skinning/controls/SkinListBox.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// The number the skin's "ID_TEST_COMBO" name resolves to once SetUp registers it; the loaded id
// and every CBN_SELCHANGE wParam are compared against it.
constexpr UINT kComboId = 4501;
constexpr QRgb kBackground = 0xFF202020u;
// kBackground fills the parent and kNormal and kHover fill the two 120 x 30 pictures, so a single
// printed pixel of the combo tells which picture is drawn.
constexpr QRgb kNormal = 0xFF3050A0u;
constexpr QRgb kHover = 0xFF50A030u;
// The parent's client area starts at (40, 40) on the screen, the combo 20, 30 inside it.
const CRect kComboOnScreen(60, 70, 180, 100);

// Font children for a combobox element, giving the block font at 20 pixels so that ink positions
// can be worked out from the 12-pixel advance.
const QString kBlockFont = BlockFontXml();

// Items from ItemsXml are named "A", "AA", "AAA" and so on, so the text of row r is Letters(r +
// 1); for example row 2 gives "AAA".
QString Letters(int count) {
    return QString(count, QLatin1Char('A'));
}

// Black text's ink in a part of the picture: darker than every fill and the outline.
QRect DarkInk(const QImage& picture, const QRect& part) {
    // The bounds grow by uniting 1 x 1 rectangles; if no pixel passes, the result stays an empty
    // QRect.
    QRect bounds;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 60) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Where a part of the picture differs from its fill.
QRect InkOn(const QImage& picture, const QRect& part, QRgb fill) {
    QRect bounds;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (picture.pixel(x, y) != fill) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A dialog that records whether a dialog key tried to end it, and its commands.
class KeyDialog : public CDialog {
public:
    // An empty template is enough: the tests only need a CDialog whose OnOK, OnCancel and
    // WM_COMMAND can be observed.
    KeyDialog() : CDialog(DialogTemplate{}) {}
    bool ended = false;
    std::vector<WPARAM> commands;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Each WM_COMMAND is recorded before the base class handles it, so a notification is seen
        // even when CDialog acts on it.
        if (msg == WM_COMMAND) commands.push_back(wParam);
        return CDialog::WindowProc(msg, wParam, lParam);
    }
    // Overriding OnOK and OnCancel keeps the dialog open and only flags that Enter or Escape
    // reached the dialog instead of the list.
    void OnOK() override { ended = true; }
    void OnCancel() override { ended = true; }
};

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this registration, the id attribute of the test skins would not resolve to
        // kComboId.
        RegisterControlId(QStringLiteral("ID_TEST_COMBO"), kComboId);
        sandbox.AddFile("skin/block.ttf", FixtureBytes("imaging/block-font.ttf"));
        sandbox.AddPicture("normal.png", Solid(120, 30, kNormal));
        sandbox.AddPicture("hover.png", Solid(120, 30, kHover));
        parent.picture = Solid(320, 200, kBackground);
        // The client area starts at (40, 40) on the screen and is 320 x 200, the size of the
        // background picture. A combo at offset (20, 30) therefore lands at kComboOnScreen (60,
        // 70, 180, 100).
        ASSERT_TRUE(parent.Create(CRect(40, 40, 360, 240)));
    }
    void TearDown() override {
        // The combo goes first so that its window and any open list are gone while the parent
        // still exists. ClearFocus keeps one test's focus from leaking into the next.
        combo.reset();
        parent.DestroyWindow();
        CWnd::ClearFocus();
    }

    // The first combobox element of the document, created in `in` (the parent).
    CSkinCombo* Make(const QString& xml, CWnd* in = nullptr) {
        // The previous combo and its list are destroyed before the new one is made, so List()
        // never refers to a stale combo.
        combo.reset();
        SkinSnippet skin("<xml>" + xml + "</xml>");
        combo = CreateComboFromXml(skin.Element("combobox"), in ? in : &parent);
        return combo.get();
    }
    // A combo at (20, 30) as large as its 120 x 30 pictures, with `count` items and drop
    // list rows 18 high.
    CSkinCombo* MakeCombo(int count, int selected = -1, const QString& more = {},
                          CWnd* in = nullptr) {
        // %1 is the block font, %2 the items with `selected` as the selection (-1 for none), %3
        // the normal texture that gives the 120 x 30 size, and %4 any extra children, such as a
        // hover texture.
        return Make(QStringLiteral("<combobox id=\"ID_TEST_COMBO\"><offsetx>20</offsetx>"
                                   "<offsety>30</offsety><text>Pick one</text>%1"
                                   "<droplist><itemheight>18</itemheight></droplist>%2%3%4"
                                   "</combobox>")
                        .arg(kBlockFont, ItemsXml(count, selected),
                             TextureXml("normal", "normal.png"), more),
                    in);
    }
    // Only the record is loaded; no window is created. With `name`, the element carrying that name
    // attribute is used, which lets an inheriting element come first in the document.
    static SkinComboRecord Load(const QString& xml, const char* name = nullptr) {
        SkinSnippet skin("<xml>" + xml + "</xml>");
        SkinComboRecord record;
        LoadCombo(name ? skin.Element("combobox", "name", name) : skin.Element("combobox"), record);
        return record;
    }

    // DropList() is null while no list is open, so List() doubles as an "is the list open" test.
    CSkinComboList* List() const { return combo->DropList(); }
    void ClickCombo() {
        // Client point (10, 10) lies inside the 120 x 30 combo, so the press opens the list.
        combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        // The release goes where the capture is: to the list that the press opened.
        if (CWnd* holder = CWnd::GetCapture()) ToList(holder, WM_LBUTTONUP, {70, 80});
    }
    // A mouse message to `wnd` at a screen point, as the capture delivers it.
    static void ToList(CWnd* wnd, UINT msg, CPoint screen) {
        // The capture delivers positions in the receiver's client coordinates, so the screen point
        // is converted first.
        wnd->ScreenToClient(&screen);
        // A release carries no button flag; every other message is sent with the left button held.
        wnd->SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(screen.x, screen.y));
    }
    void ListMouse(UINT msg, CPoint screen) { ToList(List(), msg, screen); }
    // The screen point in the middle of row `row` of the open list (rows 18 high).
    static CPoint RowPoint(int row) { return {100, kComboOnScreen.bottom + 1 + 18 * row + 9}; }
    // Delivers what is posted: the list's outcome first, then the notification the combo
    // posts while handling it.
    static void DeliverPosted() {
        // Several rounds are needed because handling the list's posted outcome posts the combo's
        // notification, which only arrives in a later round.
        for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
    }
    // What the parent got once the posted messages have arrived.
    const std::vector<ParentWnd::Command>& Delivered() {
        DeliverPosted();
        return parent.commands;
    }
    // The pixel at (110, 5) is inside the 120 x 30 picture near its right edge and shows which
    // state picture is painted.
    QRgb ComboPixel() { return PrintWindow(combo.get()).pixel(110, 5); }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinCombo> combo;
};

// ---- Loading ----------------------------------------------------------------------------

TEST_F(ComboTest, LoadsTheDropListItemsAndStaticPartThroughTheInheritChain) {
    // The inheriting element comes before its base, so the lookup does not depend on document
    // order. The comment inside <items> must be skipped like any non-item node.
    const SkinComboRecord record = Load(
        "<combobox inherit=\"base\"><paddingleft>12</paddingleft>"
        "<droplist><paddingright>6</paddingright></droplist>"
        "<items><!-- mine --><item>Three</item><item selected=\"1\">Four</item></items>"
        "</combobox>"
        "<combobox name=\"base\" id=\"ID_TEST_COMBO\"><text>Choose</text><height>40</height>"
        "<droplist><itemheight>24</itemheight><paddingleft>4</paddingleft>"
        "<paddingright>9</paddingright></droplist>"
        "<items><item selected=\"true\">One</item><item>Two</item></items></combobox>");
    // The id, text and height are not given by the element itself and come from "base".
    EXPECT_EQ(record.id, kComboId);
    EXPECT_EQ(record.text, "Choose");
    EXPECT_EQ(record.paddingLeft, 12u);
    EXPECT_EQ(record.height, 40u);
    EXPECT_EQ(record.rowHeight, 24u);
    EXPECT_EQ(record.rowPaddingLeft, 4u);
    EXPECT_EQ(record.rowPaddingRight, 6u) << "the element's own over the inherited";
    // Inherited items come first and the element's own follow. The own selected="1" on "Four"
    // (index 3) wins over base's selected="true" on "One".
    EXPECT_EQ(record.items.texts, (QStringList{"One", "Two", "Three", "Four"}));
    EXPECT_EQ(record.items.selection, 3);

    // An element with no droplist and no font shows the defaults: no row height, no padding, no
    // selection and opaque black text.
    const SkinComboRecord plain = Load("<combobox><items><item>x</item></items></combobox>");
    EXPECT_EQ(plain.rowHeight, 0u);
    EXPECT_EQ(plain.rowPaddingLeft, 0u);
    EXPECT_EQ(plain.items.selection, -1);
    EXPECT_EQ(plain.font.color, 0xFF000000u);
}

TEST_F(ComboTest, TexturesMayComeInAnyOrderAndTheNormalOneGivesTheSize) {
    // small.png is 40 x 10, unlike normal.png, so a size taken from the hover picture would show
    // up in the expected rectangle.
    sandbox.AddPicture("small.png", Solid(40, 10, kHover));
    const struct {
        const char* what;
        QString children;
        // 0 marks an absent picture; every present colour here has a full alpha byte, so it cannot
        // be 0.
        QRgb normal;  // 0: none
        QRgb hover;   // 0: none
        CRect rect;
        QStringList messages;
    } cases[] = {
        {"normal, then hover",
         TextureXml("normal", "normal.png") + TextureXml("hover", "small.png"),
         kNormal,
         kHover,
         CRect(0, 0, 120, 30),
         {}},
        {"hover first",
         TextureXml("hover", "small.png") + TextureXml("normal", "normal.png"),
         kNormal,
         kHover,
         CRect(0, 0, 120, 30),
         {}},
        {"an unknown name counts as normal",
         TextureXml("pressed", "normal.png"),
         kNormal,
         0,
         CRect(0, 0, 120, 30),
         {}},
        {"hover only: no size", TextureXml("hover", "small.png"), 0, kHover, CRect(0, 0, 0, 0), {}},
        {"a size given wins",
         "<width>70</width>" + TextureXml("normal", "normal.png"),
         kNormal,
         0,
         CRect(0, 0, 70, 30),
         {}},
        {"no state",
         StatelessTextureXml("small.png") + TextureXml("normal", "normal.png"),
         kNormal,
         0,
         CRect(0, 0, 120, 30),
         {"No state defined for static texture.", "No state defined for combobox texture."}},
    };
    // Each case loads a fresh record, and the messages are cleared so that only that case's
    // warnings are compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.ClearMessages();
        const SkinComboRecord record =
            Load(QStringLiteral("<combobox>%1</combobox>").arg(c.children));
        EXPECT_EQ(record.Rect(), c.rect);
        EXPECT_EQ(sandbox.Messages(), c.messages);
        // Each state must be present exactly when a colour is expected, and its picture's first
        // pixel tells which file it came from.
        for (const auto& [state, colour] :
             {std::pair{kComboNormal, c.normal}, std::pair{kComboHover, c.hover}}) {
            const auto it = record.comboPictures.find(state);
            if (colour == 0) {
                EXPECT_EQ(it, record.comboPictures.end()) << state;
            } else {
                ASSERT_NE(it, record.comboPictures.end()) << state;
                EXPECT_EQ(it->second.pixel(0, 0), colour) << state;
            }
        }
    }
}

// ---- What the combo shows ---------------------------------------------------------------

TEST_F(ComboTest, ShowsTheSelectedItemOrItsOwnTextAndPostsNothingAtCreation) {
    const struct {
        int selected;
        QString text;
    } cases[] = {{-1, "Pick one"}, {2, "AAA"}, {0, "A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        // Each case replaces the combo made by the previous one.
        ASSERT_TRUE(MakeCombo(4, c.selected));
        EXPECT_EQ(combo->GetCurSel(), c.selected);
        EXPECT_EQ(combo->GetWindowText(), c.text);
        EXPECT_EQ(combo->GetDlgCtrlID(), kComboId);
        // The offsets 20 and 30 plus the 120 x 30 normal picture give (20, 30, 140, 60) in the
        // parent.
        EXPECT_EQ(RectInParent(combo.get()), CRect(20, 30, 140, 60));
        EXPECT_EQ(PrintWindow(combo.get()).pixel(110, 5), kNormal);
    }
    // This is checked once after all three combos: none of their creations posted a notification
    // to the parent.
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ComboTest, SetCurSelTakesAnItemOrMinusOneAndNotifiesNoOne) {
    const struct {
        int index;
        int selection;
        QString text;
    } cases[] = {
        {2, 2, "AAA"}, {0, 0, "A"}, {-1, -1, "AA"}, {3, 1, "AA"}, {-2, 1, "AA"}, {1000, 1, "AA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(MakeCombo(3, 1));
        combo->SetCurSel(c.index);
        EXPECT_EQ(combo->GetCurSel(), c.selection);
        EXPECT_EQ(combo->GetWindowText(), c.text);
    }
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ComboTest, TheHoverPictureShowsWhileHoveredAndWhileTheListIsOpen) {
    // Without a hover texture, the hovered and open states fall back to the normal picture.
    for (const bool withHover : {true, false}) {
        SCOPED_TRACE(withHover);
        ASSERT_TRUE(MakeCombo(3, -1, withHover ? TextureXml("hover", "hover.png") : QString()));
        const QRgb hot = withHover ? kHover : kNormal;
        EXPECT_EQ(ComboPixel(), kNormal);
        combo->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        EXPECT_EQ(ComboPixel(), hot) << "hovered";
        combo->SendMessage(WM_MOUSELEAVE);
        EXPECT_EQ(ComboPixel(), kNormal);
        // A press without a release opens the list, and the combo stays hot while it is open.
        combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        ASSERT_TRUE(List());
        EXPECT_EQ(ComboPixel(), hot) << "open";
        ListMouse(WM_LBUTTONUP, RowPoint(1));
        // The list closes only once its posted outcome arrives, so delivery must come before
        // checking that the list is gone.
        Delivered();
        EXPECT_FALSE(List());
        EXPECT_EQ(ComboPixel(), kNormal) << "closed";
    }
}

// ---- The drop list and the mouse --------------------------------------------------------

TEST_F(ComboTest, AClickOpensTheListOnePixelBelowAndAClickOutsideItClosesIt) {
    ASSERT_TRUE(MakeCombo(3, 1));
    combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_TRUE(List());
    CRect place;
    List()->GetWindowRect(&place);
    // The list spans the combo's width, 60 to 180 on the screen. Its top is the combo's bottom 100
    // + 1, and its height is 3 rows of 18, which is 54.
    EXPECT_EQ(place, CRect(60, 101, 180, 101 + 3 * 18));
    // The list is a top-level popup with no parent, so it is positioned in screen coordinates.
    EXPECT_EQ(List()->GetParent(), nullptr);
    EXPECT_EQ(List()->GetExStyle(), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(List()->GetStyle() & (WS_POPUP | WS_VISIBLE | WS_CHILD), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(List()->GetClassName(), "SkinComboListBox");
    EXPECT_EQ(List()->CurrentRow(), 1) << "the selected item";
    EXPECT_EQ(List()->Items(), (QStringList{"A", "AA", "AAA"}));
    // The list holds the capture, so the release of the opening click and later mouse messages
    // reach it wherever the pointer is.
    EXPECT_EQ(CWnd::GetCapture(), List());

    // (100, 85) is inside the combo's screen rectangle (60, 70, 180, 100), so this release is
    // neither a choice nor a cancel.
    ListMouse(WM_LBUTTONUP, {100, 85});  // over the combo: the opening click's release
    Delivered();
    ASSERT_TRUE(List()) << "still open";
    ListMouse(WM_MOUSEMOVE, RowPoint(2));
    EXPECT_EQ(List()->CurrentRow(), 2) << "the row under the pointer";
    // x = 400 is right of the list, so moving there keeps row 2 as the current row.
    ListMouse(WM_MOUSEMOVE, {400, 130});
    EXPECT_EQ(List()->CurrentRow(), 2) << "outside, the row stays";

    // (300, 300) is below the list's 101 to 155 and right of its 180, so the press and release
    // cancel the list.
    ListMouse(WM_LBUTTONDOWN, {300, 300});
    ListMouse(WM_LBUTTONUP, {300, 300});
    EXPECT_TRUE(List()) << "closed by the outcome, which is posted";
    EXPECT_TRUE(Delivered().empty()) << "a cancel notifies no one";
    EXPECT_FALSE(List());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetWindowText(), "AA");
}

TEST_F(ComboTest, AReleaseOverARowChoosesItAndTellsTheParent) {
    const struct {
        const char* what;
        int selected;
        int row;
    } cases[] = {
        {"press on the combo, release over row 2", -1, 2},
        {"the item already selected", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeCombo(3, c.selected));
        parent.commands.clear();
        combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        // The move makes the row under the pointer current before the release chooses it.
        ListMouse(WM_MOUSEMOVE, RowPoint(c.row));
        ListMouse(WM_LBUTTONUP, RowPoint(c.row));
        // The capture is released at once on the release, before the posted outcome arrives.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        const auto& commands = Delivered();
        // The outcome goes to the combo; only the combo's notification reaches the parent, so
        // exactly one command arrives.
        ASSERT_EQ(commands.size(), 1u) << "one outcome, one notification";
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kComboId, CBN_SELCHANGE));
        EXPECT_EQ(FromLParam(commands[0].lParam), combo.get());
        EXPECT_EQ(combo->GetCurSel(), c.row);
        EXPECT_EQ(combo->GetWindowText(), Letters(c.row + 1));
        EXPECT_FALSE(List());
    }
}

TEST_F(ComboTest, ASecondPressOnTheComboClosesTheListWithoutAnOutcome) {
    ASSERT_TRUE(MakeCombo(3, 0));
    ClickCombo();
    ASSERT_TRUE(List());
    // Releasing the capture makes the list cancel, and that outcome is posted. The following press
    // reaches the combo before the cancel arrives.
    CWnd::ReleaseCapture();  // the list cancels, then the combo is pressed before that arrives
    combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_FALSE(List());
    // The stale cancel, once delivered, notifies no one and leaves the list closed.
    EXPECT_TRUE(Delivered().empty());
    EXPECT_FALSE(List()) << "the late cancel of the closed list opened or closed nothing";
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST_F(ComboTest, TheLateOutcomeOfAClosedListLeavesTheListOpenNowAlone) {
    const struct {
        const char* what;
        std::function<void()> decide;  // on the first list, before the combo is pressed
    } cases[] = {
        {"a choice", [this] { ListMouse(WM_LBUTTONUP, RowPoint(1)); }},
        {"a cancel", [] { CWnd::ReleaseCapture(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeCombo(3, 0));
        parent.commands.clear();
        ClickCombo();
        ASSERT_TRUE(List());
        // Either way, the first list has now posted an outcome that has not arrived yet.
        c.decide();
        // The outcome is on its way when the combo is pressed twice: the first list closes
        // without it, a second one opens.
        combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        ASSERT_FALSE(List());
        ClickCombo();
        ASSERT_TRUE(List());
        // Delivering the first list's outcome here must neither close the second list nor change
        // the selection.
        EXPECT_TRUE(Delivered().empty());
        ASSERT_TRUE(List()) << "the first list's outcome is not the second's";
        EXPECT_EQ(combo->GetCurSel(), 0);
        // The second list's own outcome counts.
        ListMouse(WM_MOUSEMOVE, RowPoint(2));
        ListMouse(WM_LBUTTONUP, RowPoint(2));
        // Choosing row 2 on the second list yields a single notification and selection 2.
        ASSERT_EQ(Delivered().size(), 1u);
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_FALSE(List());
    }
}

TEST_F(ComboTest, TheListCancelsWhenThePointerIsTakenFromIt) {
    CWnd other;
    // A visible sibling child of the parent at (200, 0) that can take the capture away from the
    // list.
    ASSERT_TRUE(other.CreateEx(0, "TestChild", "", WS_CHILD | WS_VISIBLE, CRect(200, 0, 220, 20),
                               &parent, 0));
    const struct {
        const char* what;
        std::function<void()> take;
    } cases[] = {
        {"another window captures it", [&] { other.SetCapture(); }},
        // What the framework does when another application or the window manager takes
        // the pointer, or the program loses the activation.
        {"lost outside the program", [] { CWnd::ReleaseCapture(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeCombo(3, 2));
        ClickCombo();
        // The pointer makes row 0 current, which differs from the selection 2, so the check shows
        // that a cancel does not adopt the hovered row.
        ListMouse(WM_MOUSEMOVE, RowPoint(0));
        ASSERT_TRUE(List());
        c.take();
        EXPECT_TRUE(Delivered().empty());
        EXPECT_FALSE(List());
        EXPECT_EQ(combo->GetCurSel(), 2);
        // Any capture still held by `other` is dropped so that the next case starts without one.
        CWnd::ReleaseCapture();
    }
}

TEST_F(ComboTest, TheListIsRowHeightTimesItemsHigh) {
    // Row heights beyond what a skin gives (it stops at 16777215) are set on the combo, so
    // that their product with the item count overflows 32 bits.
    const struct {
        int items;
        UINT rowHeight;
        int height;
    } cases[] = {
        {5, 18, 90},
        {5, 0, 0},
        {0, 18, 0},
        {6, 24, 144},
        {1, 16777215, 8192},
        {2, 0x80000001u, 8192},
        {5, 0xFFFFFFFFu, 8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowHeight);
        // Without offsets, the combo sits at the parent's origin; its size comes from width and
        // height, since there is no texture.
        ASSERT_TRUE(Make(QStringLiteral("<combobox><width>120</width><height>30</height>%1"
                                        "</combobox>")
                             .arg(ItemsXml(c.items))));
        combo->SetRowHeight(c.rowHeight);
        ClickCombo();
        ASSERT_TRUE(List());
        CRect place;
        List()->GetWindowRect(&place);
        EXPECT_EQ(place.Height(), c.height);
        EXPECT_EQ(place.Width(), 120);
        // Painting a capped or empty list must complete as well.
        PrintWindow(List());  // paints without trouble
        ListMouse(WM_LBUTTONUP, {300, 300});
        Delivered();
        EXPECT_FALSE(List()) << "a click closes even a list without height";
    }
}

TEST_F(ComboTest, TheListDrawsPaddedRowsInTheCombosFontAndAnOutline) {
    const struct {
        const char* align;
        int inkLeft;   // of "A" in row 0
        int inkRight;  // the last ink column, inclusive
    } cases[] = {
        // The text box runs from 4 to 114: paddings 4 and 6 in 120.
        {"left", 5, 14},
        {"right", 103, 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        ASSERT_TRUE(Make(QStringLiteral("<combobox><offsetx>20</offsetx><offsety>30</offsety>"
                                        "<width>120</width><height>30</height>"
                                        "<align>%1</align><font><file>block.ttf</file>"
                                        "<name>Fitscout Block</name><bold>1</bold>"
                                        "<size unit=\"pixels\">20</size></font>"
                                        "<droplist><itemheight>18</itemheight>"
                                        "<paddingleft>4</paddingleft>"
                                        "<paddingright>6</paddingright></droplist>%2</combobox>")
                             .arg(c.align, ItemsXml(3, 1))));
        ClickCombo();
        ASSERT_TRUE(List());
        // The list uses the family from the skin's font file, but drawn regular while the combo
        // itself is bold.
        EXPECT_EQ(List()->Font().Family(), combo->Font().Family()) << "the skin's font file";
        EXPECT_EQ(List()->Font().Style(), FontStyleRegular);
        EXPECT_EQ(combo->Font().Style(), FontStyleBold);
        const QImage picture = PrintWindow(List());
        // The list is as wide as the combo (120) and 3 rows of 18 = 54 high.
        ASSERT_EQ(picture.size(), QSize(120, 54));
        // Rows of 18 with 20-pixel lines centred: the ink starts 1 below the row top.
        EXPECT_EQ(DarkInk(picture, QRect(1, 1, 118, 17)), QRect(c.inkLeft, 1, 10, 14));
        // Row 2 spans y 36 to 53; its ink is checked from y 37 onward, inside the outline.
        const QRect row2 = DarkInk(picture, QRect(1, 37, 118, 16));
        EXPECT_EQ(c.align == std::string("left") ? row2.left() : row2.right(),
                  c.align == std::string("left") ? c.inkLeft : c.inkRight);
        // "AAA" is 36 pixels of advance, and its ink runs from 1 past the start to 1 short of the
        // end, so it is 34 wide.
        EXPECT_EQ(row2.width(), 34);
        // Row 0 shows the plain row fill. Row 1 is the current row, because item 1 is selected, so
        // it shows the current-row fill.
        EXPECT_EQ(picture.pixel(60, 9), 0xFFF4F4F4u);
        EXPECT_EQ(picture.pixel(60, 18 + 9), 0xFFCCCCCCu);
        // The outline covers the first and last rows (0 and 53) and columns (0 and 119) of the
        // list.
        for (const QPoint edge : {QPoint(0, 0), QPoint(60, 0), QPoint(119, 30), QPoint(60, 53),
                                  QPoint(0, 30), QPoint(119, 53)})
            EXPECT_EQ(picture.pixel(edge), 0xFF666666u) << edge.x() << "," << edge.y();
        // The list is cancelled and the outcome delivered so the next case starts with no list.
        ListMouse(WM_LBUTTONUP, {300, 300});
        Delivered();
    }
}

TEST_F(ComboTest, TheSkinMayColourTheListsRowsCurrentRowTextAndOutline) {
    const struct {
        const char* what;
        const char* droplist;  // children of droplist besides itemheight
        QRgb row, current, text, outline;
    } cases[] = {
        {"none given: light grey rows, black text", "", 0xFFF4F4F4u, 0xFFCCCCCCu, 0xFF000000u,
         0xFF666666u},
        {"all four", "<rowcolor>202830</rowcolor><selectedcolor>3A4A8C</selectedcolor>"
         "<textcolor>F2F5FA</textcolor><outlinecolor>101418</outlinecolor>",
         0xFF202830u, 0xFF3A4A8Cu, 0xFFF2F5FAu, 0xFF101418u},
        {"some, with rgb and alpha children as every colour", "<rowcolor>102030</rowcolor>"
         "<textcolor><rgb>FF0000</rgb></textcolor>",
         0xFF102030u, 0xFFCCCCCCu, 0xFFFF0000u, 0xFF666666u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The colours come from the combobox it inherits.
        SkinSnippet skin("<xml>" +
                         QStringLiteral("<combobox name=\"dark\"><droplist>%1</droplist>"
                                        "</combobox><combobox inherit=\"dark\"><offsetx>20"
                                        "</offsetx><offsety>30</offsety><width>120</width>"
                                        "<height>30</height>%2<droplist><itemheight>18"
                                        "</itemheight></droplist>%3</combobox>")
                             .arg(QLatin1String(c.droplist), kBlockFont, ItemsXml(3, 1)) +
                         "</xml>");
        // The element is picked by its inherit attribute, because the base element comes first in
        // the document.
        combo = CreateComboFromXml(skin.Element("combobox", "inherit", "dark"), &parent);
        ASSERT_TRUE(combo);
        ClickCombo();
        ASSERT_TRUE(List());
        const QImage picture = PrintWindow(List());
        ASSERT_EQ(picture.size(), QSize(120, 54));
        EXPECT_EQ(picture.pixel(60, 9), c.row);
        EXPECT_EQ(picture.pixel(60, 18 + 9), c.current);
        EXPECT_EQ(picture.pixel(0, 0), c.outline);
        EXPECT_EQ(picture.pixel(119, 53), c.outline);
        // The block font's glyphs are solid boxes: the middle of one is the text colour.
        const QRect glyph = InkOn(picture, QRect(1, 1, 118, 17), c.row);
        ASSERT_FALSE(glyph.isEmpty());
        EXPECT_EQ(picture.pixel(glyph.center()), c.text);
        ListMouse(WM_LBUTTONUP, {300, 300});
        Delivered();
    }
}

TEST_F(ComboTest, DestroyingTheCombosWindowClosesItsOpenList) {
    // The window goes while the object stays (as when its dialog destroys its windows):
    // the list goes with the window.
    ASSERT_TRUE(MakeCombo(3, 0));
    ClickCombo();
    ASSERT_TRUE(List());
    // The QPointer becomes null once the list's widget is deleted, which may happen after the
    // window is destroyed.
    const QPointer<QWidget> listWidget = List()->Widget();
    // The release posts the list's choice, which is still undelivered when the window goes.
    ListMouse(WM_LBUTTONUP, RowPoint(1));  // an outcome on its way
    combo->DestroyWindow();
    EXPECT_EQ(combo->DropList(), nullptr);
    EXPECT_TRUE(listWidget.isNull() || !listWidget->isVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The choice arriving after the window is destroyed sends no notification and keeps selection
    // 0.
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(combo->GetCurSel(), 0);
    // Deletion of the widget may come only after further event processing, so it is awaited.
    EXPECT_TRUE(WaitUntil([&] { return listWidget.isNull(); }));
}

TEST_F(ComboTest, AFrameHoldsListBoxesAndComboBoxesWhoseChoicesReachTheWindow) {
    // %2 appears twice, so the combo and the list box hold the same three items.
    SkinSnippet skin(QStringLiteral("<xml><frame><offsetx>20</offsetx><offsety>30</offsety>"
                                    "<width>280</width><height>150</height><visible>1</visible>"
                                    "<combobox id=\"ID_TEST_COMBO\"><width>120</width>"
                                    "<height>30</height>%1<droplist><itemheight>18</itemheight>"
                                    "</droplist>%2</combobox><listbox><offsety>40</offsety>"
                                    "<width>100</width><height>60</height>%2</listbox>"
                                    "</frame></xml>")
                         .arg(kBlockFont, ItemsXml(3)));
    const std::unique_ptr<CSkinFrame> frame =
        CSkinFrame::CreateFromSkin(skin.Element("frame"), &parent);
    ASSERT_TRUE(frame);
    // The controls come in document order: the combobox first, then the listbox.
    ASSERT_EQ(frame->Controls().size(), 2u);
    auto* inFrame = dynamic_cast<CSkinCombo*>(frame->Controls()[0].get());
    ASSERT_NE(inFrame, nullptr);
    EXPECT_NE(dynamic_cast<CSkinListBox*>(frame->Controls()[1].get()), nullptr);

    inFrame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ASSERT_TRUE(inFrame->DropList());
    CRect place;
    inFrame->DropList()->GetWindowRect(&place);
    // The frame is at (20, 30) in the parent and the combo at the frame's origin, so the combo
    // sits at the same screen position as kComboOnScreen. The list therefore opens at 101.
    EXPECT_EQ(place, CRect(60, 101, 180, 101 + 3 * 18)) << "below the combo, on the screen";
    ToList(inFrame->DropList(), WM_LBUTTONUP, RowPoint(1));
    const auto& commands = Delivered();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kComboId, CBN_SELCHANGE));
    // The notification reaches the parent window, not the frame, and carries the combo inside the
    // frame.
    EXPECT_EQ(FromLParam(commands[0].lParam), inFrame);
    EXPECT_EQ(inFrame->GetWindowText(), "AA");
}

// ---- Keys in a dialog -------------------------------------------------------------------

class ComboKeyTest : public ComboTest {
protected:
    void SetUp() override {
        ComboTest::SetUp();
        // The dialog covers the same screen rectangle as the parent, so combos made in it open
        // their list where RowPoint expects.
        ASSERT_TRUE(dialog.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, CRect(40, 40, 360, 240),
                                    nullptr, 0));
        // A tab-stop child ahead of the combo, so the dialog has another control that could hold
        // the focus.
        ASSERT_TRUE(before.CreateEx(0, "TestChild", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                    CRect(0, 0, 10, 10), &dialog, 1));
        dialog.SetActiveWindow();
        // Activation may not be immediate, so the test waits until the dialog is active.
        ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &dialog; }));
    }
    void TearDown() override {
        // The combo is a child of the dialog, so it is destroyed before the dialog's window.
        combo.reset();
        dialog.DestroyWindow();
        ComboTest::TearDown();
    }
    // Pressed and released where the window system sends keys: the focus window.
    static void Key(Qt::Key key) {
        // The focus is looked up at each press, so every key goes to whatever window holds the
        // keyboard at that moment.
        QTest::keyPress(CWnd::GetFocus()->Widget(), key);
        QTest::keyRelease(CWnd::GetFocus()->Widget(), key);
    }
    // The list is gone and the dialog active again with the combo's focus.
    bool BackToTheCombo() {
        // Closing the list and giving activation and focus back may take event processing, so the
        // state is polled.
        return WaitUntil([&] {
            return !List() && CWnd::GetActiveWindow() == &dialog && CWnd::GetFocus() == combo.get();
        });
    }

    KeyDialog dialog;
    CWnd before;
};

TEST_F(ComboKeyTest, AKeyOnTheComboHandsTheOpenListTheKeyboardToChooseOrCancel) {
    const struct {
        const char* what;
        int selected;
        std::vector<Qt::Key> keys;
        int selection;
        bool notified;
    } cases[] = {
        {"Down from none, Enter", -1, {Qt::Key_Down, Qt::Key_Return}, 0, true},
        {"Down twice, Enter", 0, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 2, true},
        {"Up at the first row, Enter", 0, {Qt::Key_Up, Qt::Key_Return}, 0, true},
        {"Down at the last row, Enter", 3, {Qt::Key_Down, Qt::Key_Return}, 3, true},
        {"Enter on the item already selected", 1, {Qt::Key_Return}, 1, true},
        {"Down, then Escape", 1, {Qt::Key_Down, Qt::Key_Escape}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeCombo(4, c.selected, {}, &dialog));
        dialog.commands.clear();
        ClickCombo();
        ASSERT_TRUE(List());
        // The key test starts from the state the mouse left: list open and combo focused.
        EXPECT_EQ(CWnd::GetFocus(), combo.get()) << "the click gave the combo the keyboard";
        for (const Qt::Key key : c.keys) Key(key);
        ASSERT_TRUE(BackToTheCombo());
        // The list may be gone before its posted outcome arrives, so posted messages are delivered
        // before the selection is checked.
        DeliverPosted();
        // OnOK and OnCancel were not called, so Enter and Escape never reached the dialog's
        // default handling.
        EXPECT_FALSE(dialog.ended) << "Enter and Escape were the list's";
        EXPECT_EQ(combo->GetCurSel(), c.selection);
        EXPECT_EQ(dialog.commands, c.notified
                                       ? std::vector<WPARAM>{MAKEWPARAM(kComboId, CBN_SELCHANGE)}
                                       : std::vector<WPARAM>{});
    }
}

}  // namespace
