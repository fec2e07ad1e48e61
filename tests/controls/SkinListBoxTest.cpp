// The skinned list box: loading (inherit, items, selection, item height, selected colour),
// what it paints, picking a row with the mouse (by the pointer's height only), Up and Down
// on release, the wheel, zero and huge item heights, and the keys in a dialog. Texts use
// the block font: at 20 pixels every character is a 12-pixel advance with a solid box of
// ink from x + 1 to x + 11 and from the line top + 2 to the line top + 16.
#include <gtest/gtest.h>

#include "ControlsSupport.h"
#include "platform/Dialog.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinListBox.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// Tests the skinned list box: each test builds a list from a skin snippet inside a 320 x 200
// parent on a dark background, drives it with sent mouse, key and wheel messages, and checks
// GetCurSel, printed pixels and the commands the parent received. The fixture registers the list's
// id name and adds the block font to a sandbox before the parent is created. Selection
// notifications are posted, so Delivered flushes posted events before reading parent.commands, and
// tests that count them clear that list first. Most lists come from MakeList: row i spans y 24i to
// 24i + 23, so four full rows and the top of a fifth fit in the 100-pixel height.
constexpr UINT kListId = 4401;
constexpr QRgb kBackground = 0xFF202020u;
constexpr int kRow = 24;
// The list box's own fills over the dark background: the light wash alone, and a row
// (half-transparent black) over the wash.
constexpr int kWashGrey = 157;
constexpr int kRowGrey = 78;

// Built once and spliced into MakeList's element, so every row's text uses the block font and its
// ink can be located exactly.
const QString kBlockFont = BlockFontXml();

// Allows 3 on each channel because the row and wash greys are blends and may round either way.
bool IsGrey(QRgb pixel, int grey) {
    return std::abs(qRed(pixel) - grey) <= 3 && std::abs(qGreen(pixel) - grey) <= 3 &&
           std::abs(qBlue(pixel) - grey) <= 3;
}

// The white text's ink in a part of the picture (the fills are all darker).
QRect TextInk(const QImage& picture, const QRect& part) {
    // A default QRect is null; uniting each bright pixel grows it into the ink's bounding box, so
    // a part without ink returns a null rectangle, which tests check with isNull.
    QRect bounds;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 200) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lets the id attribute ID_TEST_LIST resolve to kListId, which both the loader and the
        // factory tests read back.
        RegisterControlId(QStringLiteral("ID_TEST_LIST"), kListId);
        sandbox.AddFile("skin/block.ttf", FixtureBytes("imaging/block-font.ttf"));
        parent.picture = Solid(320, 200, kBackground);
        // The parent spans 320 x 200, matching its solid picture; ASSERT in SetUp stops the test
        // if it cannot be created.
        ASSERT_TRUE(parent.Create(CRect(40, 40, 360, 240)));
    }
    void TearDown() override {
        // The list is destroyed before the window it lives in.
        list.reset();
        parent.DestroyWindow();
    }

    // The first listbox element of the document, created in the parent.
    CSkinListBox* Make(const QString& xml) {
        // Destroys any earlier list first, so a looped case never leaves two lists in the parent.
        list.reset();
        SkinSnippet skin("<xml>" + xml + "</xml>");
        // The element is the first listbox in the snippet; tests ASSERT on the returned pointer,
        // so a failed creation stops the case.
        list = CreateListBoxFromXml(skin.Element("listbox"), &parent);
        return list.get();
    }
    // A list at (10, 10), 200 x 100, rows 24 high, with `count` items.
    CSkinListBox* MakeList(int count, int selected = -1, const QString& more = {}) {
        // %1 is the block font, %2 the items with the chosen selection and %3 any extra children
        // such as valign or selectedcolor; item i has i + 1 characters (ItemsXml(2, 1) reads back
        // as A and AA).
        return Make(QStringLiteral("<listbox id=\"ID_TEST_LIST\"><offsetx>10</offsetx>"
                                   "<offsety>10</offsety><width>200</width><height>100</height>"
                                   "<itemheight>24</itemheight>%1%2%3</listbox>")
                        .arg(kBlockFont, ItemsXml(count, selected), more));
    }
    // Runs only the loader into a record, with no window; a name picks the listbox with that name
    // attribute, otherwise the first one is taken, which lets a derived element precede its base.
    static SkinListBoxRecord Load(const QString& xml, const char* name = nullptr) {
        SkinSnippet skin("<xml>" + xml + "</xml>");
        SkinListBoxRecord record;
        LoadListBox(name ? skin.Element("listbox", "name", name) : skin.Element("listbox"), record);
        return record;
    }

    void Mouse(UINT msg, int x, int y) {
        // Press and move report the left button held; the release reports none, as the button is
        // already up.
        list->SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // Repeat count 1 with bits 30 and 31 set: a key that was down and is now released.
    void KeyUp(UINT vk) { list->SendMessage(WM_KEYUP, vk, 1 | (LPARAM(3) << 30)); }
    // The commands the parent got once everything posted has arrived.
    const std::vector<ParentWnd::Command>& Delivered() {
        // Posted notifications reach parent.commands only once the posted events are delivered.
        QCoreApplication::sendPostedEvents();
        return parent.commands;
    }

    ControlSandbox sandbox;
    ParentWnd parent;
    std::unique_ptr<CSkinListBox> list;
};

TEST_F(ListBoxTest, LoadsTheStaticPartItemsAndItsOwnValuesThroughTheInheritChain) {
    const SkinListBoxRecord record = Load(
        "<listbox inherit=\"base\"><height>90</height><items><!-- a comment -->"
        "<item> Three </item><entry>not an item</entry><item selected=\"true\">Four</item>"
        "<item>Five</item></items></listbox>"
        "<listbox name=\"base\" id=\"ID_TEST_LIST\"><offsetx>7</offsetx><width>200</width>"
        "<align>center</align><itemheight>30</itemheight><selectedcolor>2F7FE8</selectedcolor>"
        "<items><item>One</item><item selected=\"1\">Two</item></items></listbox>");
    EXPECT_EQ(record.id, kListId);
    // Offset x 7 and width 200 come from the base, y stays 0 as neither element gives it, and the
    // height 90 is the element's own: (7, 0) to (207, 90).
    EXPECT_EQ(record.Rect(), CRect(7, 0, 207, 90));
    EXPECT_EQ(record.alignment, StringAlignmentCenter);
    EXPECT_EQ(record.itemHeight, 30u) << "kept from the base: the element gives none";
    EXPECT_EQ(record.selectedColor, std::optional<QRgb>(0xFF2F7FE8u));
    // The comment and the entry element are skipped, and " Three " loses its spaces.
    EXPECT_EQ(record.items.texts, (QStringList{"One", "Two", "Three", "Four", "Five"}))
        << "inherited items first, texts without the white space at their ends";
    EXPECT_EQ(record.items.selection, 3) << "Four, counted over the whole list";

    const SkinListBoxRecord plain = Load("<listbox><items><item>x</item></items></listbox>");
    // With nothing given: rows 20 high, no selected colour, no selection and black text.
    EXPECT_EQ(plain.itemHeight, 20u);
    EXPECT_EQ(plain.selectedColor, std::nullopt);
    EXPECT_EQ(plain.items.selection, -1);
    EXPECT_EQ(plain.font.color, 0xFF000000u);

    const SkinListBoxRecord inheritedSelection = Load(
        "<listbox inherit=\"base\"><items><item>Three</item></items></listbox>"
        "<listbox name=\"base\"><items><item>One</item><item selected=\"1\">Two</item></items>"
        "</listbox>");
    EXPECT_EQ(inheritedSelection.items.selection, 1) << "an element without one keeps it";
}

TEST_F(ListBoxTest, OnlyOneOrTrueSelectsAndTheLastSelectedItemWins) {
    const struct {
        const char* items;
        int selection;
    } cases[] = {
        {"<item selected=\"1\">a</item><item>b</item>", 0},
        {"<!-- before --><item selected=\"1\">a</item><item>b</item>", 0},
        {"<item>a</item><item selected=\"true\">b</item><item>c</item>", 1},
        {"<item selected=\"1\">a</item><item>b</item><item selected=\"true\">c</item>", 2},
        {"<item selected=\"TRUE\">a</item>", -1},
        {"<item selected=\"yes\">a</item>", -1},
        {"<item selected=\"2\">a</item>", -1},
        {"<item selected=\" 1\">a</item>", -1},
        {"<item selected=\"\">a</item>", -1},
        {"<item select=\"1\">a</item>", -1},
    };
    // Only exactly "1" or lower-case "true" selects; other case, a leading space, other numbers or
    // an empty value do not, and of two selected items the later one (index 2) wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        EXPECT_EQ(Load(QStringLiteral("<listbox><items>%1</items></listbox>").arg(c.items))
                      .items.selection,
                  c.selection);
    }
}

TEST_F(ListBoxTest, SelectedItemShowsInTheSelectedColourFromCreationWithoutNotifying) {
    const struct {
        const char* what;
        QString color;
        QRgb fill;
    } cases[] = {
        {"selectedcolor", "<selectedcolor>2F7FE8</selectedcolor>", 0xFF2F7FE8u},
        {"with alpha", "<selectedcolor>FF00A000</selectedcolor>", 0xFF00A000u},
        {"none: red", "", CSkinListBox::kDefaultSelectedColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Item 1 is selected from the element itself, so no SetCurSel call is made.
        ASSERT_TRUE(MakeList(3, 1, c.color));
        EXPECT_EQ(list->GetCurSel(), 1);
        const QImage picture = PrintWindow(list.get());
        EXPECT_TRUE(IsGrey(picture.pixel(150, 12), kRowGrey)) << Hex(picture.pixel(150, 12));
        // Row 1 at y 36 shows the selected colour exactly, not blended with the wash, in each of
        // the three cases.
        EXPECT_EQ(picture.pixel(150, kRow + 12), c.fill);
        EXPECT_TRUE(IsGrey(picture.pixel(150, 2 * kRow + 12), kRowGrey));
        // y 84 lies in row 3, which three items do not fill, so only the wash shows.
        EXPECT_TRUE(IsGrey(picture.pixel(150, 3 * kRow + 12), kWashGrey)) << "no fourth row";
    }
    // One check after all three cases: a selection made at creation posts no LBN_SELCHANGE.
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ListBoxTest, EachRowShowsItsTextLaidOutInTheRow) {
    // valign center is what places the 20-pixel line in the middle of each row.
    ASSERT_TRUE(MakeList(3, -1, "<valign>center</valign>"));
    const QImage picture = PrintWindow(list.get());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // 20-pixel lines centred in 24-pixel rows: the ink starts 2 + 2 below the row top.
        EXPECT_EQ(TextInk(picture, QRect(0, i * kRow, 200, kRow)),
                  QRect(1, i * kRow + 4, 12 * (i + 1) - 2, 14));
    }
    // Rows 3 and below (y 72 to 99) hold no text.
    EXPECT_TRUE(TextInk(picture, QRect(0, 3 * kRow, 200, 100 - 3 * kRow)).isNull());
}

TEST_F(ListBoxTest, ThePointersHeightPicksTheRowBetweenPressAndRelease) {
    constexpr int kBeside = -30;
    constexpr int kRight = 260;  // beyond the 200-pixel width
    // Only the height of the release point picks the row: a release beside the control in x still
    // picks the row at its y, a drag ends on the row at release rather than one passed over, and y
    // beyond the items or above the control picks none.
    const struct {
        const char* what;
        std::vector<CPoint> path;  // press at the first point, moves, release at the last
        int selection;
    } cases[] = {
        {"press on row 2, release on it", {{50, 2 * kRow + 5}, {50, 2 * kRow + 5}}, 2},
        {"release left of the control", {{50, 2 * kRow + 5}, {kBeside, 2 * kRow + 20}}, 2},
        {"release right of the control", {{50, 2 * kRow + 5}, {kRight, 2 * kRow + 1}}, 2},
        {"drag from row 0 to row 3", {{50, 5}, {60, kRow + 5}, {70, 3 * kRow + 2}}, 3},
        {"below the last row", {{50, 4 * kRow + 2}, {50, 4 * kRow + 2}}, -1},
        {"dragged above the control", {{50, 5}, {50, -1}}, -1},
        {"dragged below the items", {{50, 5}, {50, 3 * kRow}, {50, 300}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list of four items (rows 0 to 3, y 0 to 95) for each case, so no selection
        // carries over.
        ASSERT_TRUE(MakeList(4));
        parent.commands.clear();
        Mouse(WM_LBUTTONDOWN, c.path.front().x, c.path.front().y);
        // The press captures the mouse, so moves and the release outside the control still reach
        // the list.
        EXPECT_EQ(CWnd::GetCapture(), list.get());
        // The first move repeats the press point, then follows the path to the release point.
        for (const CPoint& point : c.path) Mouse(WM_MOUSEMOVE, point.x, point.y);
        Mouse(WM_LBUTTONUP, c.path.back().x, c.path.back().y);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(list->GetCurSel(), c.selection);
        // Nothing is sent synchronously; the notification waits in the event queue.
        EXPECT_TRUE(parent.commands.empty()) << "posted, not sent";
        const auto& commands = Delivered();
        // One LBN_SELCHANGE per chosen row and none when no row is chosen.
        ASSERT_EQ(commands.size(), c.selection == -1 ? 0u : 1u);
        if (c.selection == -1) continue;
        // The control id in the low word, the notification code in the high word, and the list's
        // own window in lParam.
        EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kListId, LBN_SELCHANGE));
        EXPECT_EQ(FromLParam(commands[0].lParam), list.get());
    }
}

TEST_F(ListBoxTest, ACaptureTakenAwayEndsTheTrackingWithoutAChoice) {
    ASSERT_TRUE(MakeList(4));
    Mouse(WM_LBUTTONDOWN, 50, kRow + 5);
    // The capture is taken from the list between press and release, as another window would.
    CWnd::ReleaseCapture();
    Mouse(WM_LBUTTONUP, 50, kRow + 5);
    // The later release no longer picks the row under it.
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ListBoxTest, UpAndDownMoveTheSelectionByOneWhenReleased) {
    const struct {
        const char* what;
        int count;
        int selection;
        std::vector<UINT> keys;
        int result;
        size_t notifications;
    } cases[] = {
        {"Down from none selects the first", 3, -1, {VK_DOWN}, 0, 1},
        {"Up from none does nothing", 3, -1, {VK_UP}, -1, 0},
        {"Up at the first does nothing", 3, 0, {VK_UP}, 0, 0},
        {"Down at the last does nothing", 3, 2, {VK_DOWN}, 2, 0},
        {"each release moves by one", 3, 0, {VK_DOWN, VK_DOWN, VK_UP}, 1, 3},
        {"other keys do nothing", 3, 1, {VK_LEFT, VK_RIGHT, VK_SPACE, VK_RETURN}, 1, 0},
        // Rows 4 and 5 lie below the 100-pixel bottom; Down still reaches them.
        {"Down into the clipped rows", 6, 3, {VK_DOWN, VK_DOWN}, 5, 2},
    };
    // Up and Down move by one on WM_KEYUP: Down from no selection goes to 0, Up from none stays at
    // -1, the ends neither move nor notify, and each move posts its own notification, so three
    // releases give three.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeList(c.count, c.selection));
        parent.commands.clear();
        for (UINT vk : c.keys) {
            // Each key is pressed and then released, as a real keystroke would be.
            list->SendMessage(WM_KEYDOWN, vk, 1);
            KeyUp(vk);
        }
        EXPECT_EQ(list->GetCurSel(), c.result);
        const auto& commands = Delivered();
        EXPECT_EQ(commands.size(), c.notifications);
        for (const auto& command : commands)
            EXPECT_EQ(command.wParam, MAKEWPARAM(kListId, LBN_SELCHANGE));
    }

    ASSERT_TRUE(MakeList(3, 0));
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    // Bit 30 set marks an auto-repeat of a key still held.
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 1 | (LPARAM(1) << 30));  // held: a repeat
    EXPECT_EQ(list->GetCurSel(), 0) << "nothing moves before the release";
}

TEST_F(ListBoxTest, RowsBelowTheBottomAreClipped) {
    // Six items: row 4 spans y 96 to 119, so only its top four rows show, and row 5 starts at y
    // 120, below the bottom.
    ASSERT_TRUE(MakeList(6, -1));
    const QImage none = PrintWindow(list.get());
    EXPECT_TRUE(IsGrey(none.pixel(150, 98), kRowGrey)) << "the top of row 4 shows";
    list->SetCurSel(5);
    // Selecting row 5 changes no visible pixel.
    EXPECT_TRUE(SameImage(PrintWindow(list.get()), none)) << "row 5 lies wholly below";
    list->SetCurSel(4);
    // Selecting row 4 paints the default selected colour into its visible top at y 98.
    EXPECT_EQ(PrintWindow(list.get()).pixel(150, 98), CSkinListBox::kDefaultSelectedColor);
}

TEST_F(ListBoxTest, TheWheelDoesNothing) {
    ASSERT_TRUE(MakeList(4, 1));
    for (const int delta : {-WHEEL_DELTA, WHEEL_DELTA, -3 * WHEEL_DELTA}) {
        // Key state 0 in the low word, the signed delta as a WORD in the high word: one or three
        // notches in either direction.
        list->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                          MAKELPARAM(100, 100));
    }
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ListBoxTest, ItemHeightsBelowOneDrawAndHitNoRowsAndHugeOnesOneRow) {
    // A skin's item height stops at 16777215; the heights beyond it are set on the list,
    // where a row's far edge and the next row's top no longer fit in 32 bits.
    EXPECT_EQ(Load("<listbox><itemheight>4294967295</itemheight></listbox>").itemHeight, 16777215u);
    const struct {
        UINT itemHeight;
        bool rows;
        int pressed;  // the selection after a click at y 50
    } cases[] = {
        {0, false, -1},         {16777215, true, 0},    {4294967295u, true, 0},
        {2147483648u, true, 0}, {2147483647u, true, 0},
    };
    // Height 0 draws and hits no row at all; every larger height makes row 0 cover the whole
    // 100-pixel list, so a click at y 50 picks row 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemHeight);
        ASSERT_TRUE(Make(QStringLiteral("<listbox><width>200</width><height>100</height>"
                                        "<itemheight>18</itemheight>%1%2</listbox>")
                             .arg(kBlockFont, ItemsXml(3))));
        // SetItemHeight bypasses the loader's cap, so heights up to 4294967295 reach the list.
        list->SetItemHeight(c.itemHeight);
        const QImage picture = PrintWindow(list.get());
        // Three heights across the list: all row grey when row 0 covers it, all wash when there
        // are no rows.
        for (const int y : {1, 50, 99})
            EXPECT_TRUE(IsGrey(picture.pixel(150, y), c.rows ? kRowGrey : kWashGrey))
                << y << " " << Hex(picture.pixel(150, y));
        Mouse(WM_LBUTTONDOWN, 50, 50);
        Mouse(WM_LBUTTONUP, 50, 50);
        EXPECT_EQ(list->GetCurSel(), c.pressed);
        // A release alone, with no WM_KEYDOWN before it, still moves: from -1 to 0 at height 0,
        // from 0 to 1 otherwise.
        KeyUp(VK_DOWN);
        EXPECT_EQ(list->GetCurSel(), c.pressed + 1) << "the keys do not need rows";
    }
}

TEST_F(ListBoxTest, AClickGivesTheListTheKeyboardAndTheArrowsStayWithIt) {
    class Dialog : public CDialog {
    public:
        Dialog() : CDialog(DialogTemplate{}) {}
        // Set by OnOK and OnCancel, so it shows whether a key ended the dialog.
        bool ended = false;

    protected:
        void OnOK() override { ended = true; }
        void OnCancel() override { ended = true; }
    } dialog;
    ASSERT_TRUE(dialog.CreateEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, CRect(40, 40, 300, 200),
                                nullptr, 0));
    // A tab-stop child that holds the focus first, so the click has to take the focus from it.
    CWnd before;
    ASSERT_TRUE(before.CreateEx(0, "TestChild", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                CRect(0, 0, 10, 10), &dialog, 1));
    // No id and no font: the keyboard checks need neither.
    SkinSnippet skin(QStringLiteral("<xml><listbox><offsety>20</offsety><width>200</width>"
                                    "<height>100</height><itemheight>24</itemheight>%1</listbox>"
                                    "</xml>")
                         .arg(ItemsXml(3)));
    std::unique_ptr<CSkinListBox> inDialog = CreateListBoxFromXml(skin.Element("listbox"), &dialog);
    ASSERT_TRUE(inDialog);
    before.SetFocus();

    // The press at y 5 lies in row 0.
    inDialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    inDialog->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    EXPECT_EQ(CWnd::GetFocus(), inDialog.get());
    EXPECT_EQ(inDialog->GetCurSel(), 0);
    // keyClick goes through the widget, so the dialog's own key handling sees Down before the list
    // does.
    QTest::keyClick(inDialog->Widget(), Qt::Key_Down);
    QTest::keyClick(inDialog->Widget(), Qt::Key_Down);
    EXPECT_EQ(inDialog->GetCurSel(), 2);
    EXPECT_EQ(CWnd::GetFocus(), inDialog.get()) << "Down did not move the focus on";
    QTest::keyClick(inDialog->Widget(), Qt::Key_Up);
    EXPECT_EQ(inDialog->GetCurSel(), 1);
    EXPECT_FALSE(dialog.ended);
    // The list is destroyed before the focus is cleared.
    inDialog.reset();
    CWnd::ClearFocus();
}

TEST_F(ListBoxTest, TheFactoryMakesAListBoxOfAListboxElement) {
    SkinSnippet skin(QStringLiteral("<xml><listbox id=\"ID_TEST_LIST\"><offsetx>5</offsetx>"
                                    "<width>50</width><height>40</height>%1</listbox></xml>")
                         .arg(ItemsXml(2, 1)));
    const std::unique_ptr<CWnd> made = CreateSkinControl(skin.Element("listbox"), &parent);
    auto* madeList = dynamic_cast<CSkinListBox*>(made.get());
    ASSERT_NE(madeList, nullptr);
    EXPECT_EQ(made->GetDlgCtrlID(), kListId);
    // Offset x 5, y 0, 50 wide and 40 high within the parent.
    EXPECT_EQ(RectInParent(made.get()), CRect(5, 0, 55, 40));
    EXPECT_EQ(made->GetStyle() & (WS_CHILD | WS_TABSTOP | WS_VISIBLE),
              WS_CHILD | WS_TABSTOP | WS_VISIBLE);
    EXPECT_EQ(madeList->Items(), (QStringList{"A", "AA"}));
    EXPECT_EQ(madeList->GetCurSel(), 1);
    // With no itemheight element the rows are 20 high.
    EXPECT_EQ(madeList->ItemHeight(), 20u);
}

}  // namespace
