// What screen readers learn of windows through Qt's accessibility interfaces: the state
// every window has and what a window tells of itself.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTimer>
#include <vector>

#include "platform/Dialog.h"
#include "support/RecordingWnd.h"
#include "support/ToldScreenReaders.h"

namespace {

// Returns the interface Qt builds for the window's widget, the same one a screen reader would
// query; Qt keeps it, so the tests never delete what this returns.
QAccessibleInterface* Describe(const CWnd& wnd) {
    return QAccessible::queryAccessibleInterface(wnd.Widget());
}

// A window that tells everything a control kind may tell.
class DescribedWnd : public RecordingWnd {
public:
    // The accessible value text: while it is empty, the Value text falls back to the range's
    // current number, as the slider test shows by switching between the two.
    QString value;
    // Empty means no range: the slider then offers no value interface at all.
    std::optional<AccessibleRange> range;
    bool checked = false;
    // Each value a screen reader sets, in order; the test checks that a disabled window adds
    // nothing here.
    std::vector<double> valuesSet;
    int actionsDone = 0;

    // Always Slider, yet the destroyed-window test expects another role, so the wrapper must stop
    // asking a destroyed window.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Slider; }
    QString AccessibleName() const override { return "Volume"; }
    QString AccessibleDescription() const override { return "How loud"; }
    QString AccessibleValue() const override { return value; }
    void AccessibleState(QAccessible::State* state) const override {
        state->checkable = true;
        state->checked = checked;
    }
    std::optional<AccessibleRange> AccessibleRangeValue() const override { return range; }
    // Records the value and reports success, so the test can check what arrived rather than
    // whether it was accepted.
    bool SetAccessibleRangeValue(double v) override {
        valuesSet.push_back(v);
        return true;
    }
    bool HasAccessibleAction() const override { return true; }
    void DoAccessibleAction() override { ++actionsDone; }

    // Rows 10 pixels high, those below the window not shown.
    QStringList items;
    // -1 selects no item, since no index equals it; the selection test ends on -1 to clear the
    // selection.
    int selected = -1;
    std::vector<int> selectedByReader;
    int AccessibleItemCount() const override { return int(items.size()); }
    QString AccessibleItemText(int index) const override { return items.value(index); }
    bool IsAccessibleItemSelected(int index) const override { return index == selected; }
    // Row i spans y 10i to 10i+9. Example: row 1 has bottom 19 < 20 and is shown; row 2 has bottom
    // 29 and gives an empty rect, which the list reports as invisible.
    QRect AccessibleItemRect(int index) const override {
        const QRect row(0, index * 10, 100, 10);
        return row.bottom() < 20 ? row : QRect();
    }
    // Records the item index, not the child index: pressing child 1 records 0, because the child
    // windows come first.
    void SelectAccessibleItem(int index) override { selectedByReader.push_back(index); }

    DrawnTexts drawn;
    // These texts become the window's first accessible children, read in reading order.
    DrawnTexts AccessibleDrawnTexts() const override { return drawn; }
};

// The 20-pixel height given to described is what makes AccessibleItemRect hide rows from index 2
// on; top's text is the name its interface reports.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, "TestTop", "Top window", WS_POPUP | WS_VISIBLE,
                                 CRect(10, 10, 210, 110), nullptr, 0));
        ASSERT_TRUE(child.Make(&top, WS_VISIBLE | WS_TABSTOP, 1));
        child.SetWindowText("OK");
        ASSERT_TRUE(described.Make(&top, WS_VISIBLE, 2, CRect(30, 0, 130, 20)));
    }
    // The focus is held by CWnd as a whole rather than per fixture, so it is cleared to keep one
    // test's focus out of the next.
    void TearDown() override { CWnd::ClearFocus(); }

    RecordingWnd top;
    RecordingWnd child;
    DescribedWnd described;
};

TEST_F(Accessibility, EveryWindowIsDescribedByItsTextAndState) {
    QAccessibleInterface* window = Describe(top);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Top window");

    QAccessibleInterface* ok = Describe(child);
    ASSERT_NE(ok, nullptr);
    // A plain child window reports Client, while the top-level popup reports Window.
    EXPECT_EQ(ok->role(), QAccessible::Client);
    EXPECT_EQ(ok->text(QAccessible::Name), "OK");
    EXPECT_EQ(ok->parent()->object(), top.Widget());
    // The child must appear among its window's children, not merely name it as parent.
    EXPECT_GE(window->indexOfChild(ok), 0) << "screen readers find it inside its window";

    const struct {
        const char* name;
        std::function<void()> change;
        bool disabled, invisible, focusable, focused;
    } cases[] = {
        {"as made", [] {}, false, false, true, false},
        {"with the focus", [&] { child.SetFocus(); }, false, false, true, true},
        {"disabled", [&] { child.EnableWindow(false); }, true, false, true, false},
        {"hidden", [&] { child.ShowWindow(SW_HIDE); }, false, true, true, false},
        {"no tab stop", [&] { child.ModifyStyle(WS_TABSTOP, 0); }, false, false, false, false},
    };
    // Each case starts from the window as made: the lines after the checks undo every change, or a
    // hidden or disabled state would carry into the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Queried afresh after each change, so the state is computed from the window at the time
        // of asking.
        const QAccessible::State state = Describe(child)->state();
        EXPECT_EQ(bool(state.disabled), c.disabled);
        EXPECT_EQ(bool(state.invisible), c.invisible);
        EXPECT_EQ(bool(state.focusable), c.focusable);
        EXPECT_EQ(bool(state.focused), c.focused);
        child.EnableWindow(true);
        child.ShowWindow(SW_SHOW);
        child.ModifyStyle(0, WS_TABSTOP);
        CWnd::ClearFocus();
    }
}

TEST_F(Accessibility, ADialogIsNamedByItsCaption) {
    CDialog dialog(DialogTemplate{WS_POPUP, 0, CRect(0, 0, 100, 50), "Norvale Fitscout", {}});
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    // DoModal runs its own loop and returns only after EndDialog, so the zero-delay timer does its
    // reading while the dialog is up and then ends it with IDOK.
    QTimer::singleShot(0, [&] {
        role = Describe(dialog)->role();
        name = Describe(dialog)->text(QAccessible::Name);
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(role, QAccessible::Dialog);
    EXPECT_EQ(name, "Norvale Fitscout");
}

TEST_F(Accessibility, AWindowTellsItsRoleNameValueRangeStateAndAction) {
    QAccessibleInterface* slider = Describe(described);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), "Volume");
    EXPECT_EQ(slider->text(QAccessible::Description), "How loud");
    EXPECT_TRUE(slider->state().checkable);
    EXPECT_FALSE(slider->state().checked);
    described.checked = true;
    EXPECT_TRUE(slider->state().checked);

    // The same interface gains a value interface once range is set, so its presence is decided on
    // each call.
    EXPECT_EQ(slider->valueInterface(), nullptr) << "no range, no value interface";
    EXPECT_EQ(slider->text(QAccessible::Value), "");
    // Fields in the order current, minimum, maximum, step, as the next four checks read them.
    described.range = AccessibleRange{25, 0, 100, 5};
    QAccessibleValueInterface* range = slider->valueInterface();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->currentValue().toDouble(), 25);
    EXPECT_EQ(range->minimumValue().toDouble(), 0);
    EXPECT_EQ(range->maximumValue().toDouble(), 100);
    EXPECT_EQ(range->minimumStepSize().toDouble(), 5);
    EXPECT_EQ(slider->text(QAccessible::Value), "25") << "the number, without a text value";
    described.value = "a quarter";
    EXPECT_EQ(slider->text(QAccessible::Value), "a quarter");

    QAccessibleActionInterface* actions = slider->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Setting the value and pressing reach SetAccessibleRangeValue and DoAccessibleAction, which
    // the two checks below count.
    range->setCurrentValue(40);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(described.valuesSet, std::vector<double>{40});
    EXPECT_EQ(described.actionsDone, 1);

    // A disabled window is neither pressed nor set by a screen reader.
    described.EnableWindow(false);
    // Once the window is disabled, press leaves the list of actions, and the setting and pressing
    // that follow change neither record.
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    range->setCurrentValue(60);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(described.valuesSet, std::vector<double>{40});
    EXPECT_EQ(described.actionsDone, 1);
}

TEST_F(Accessibility, ItemsFollowTheChildWindowsAndAScreenReaderSelectsThem) {
    RecordingWnd inner;
    ASSERT_TRUE(inner.Make(&described, WS_VISIBLE, 3));
    described.items = {"Red", "Green", "Blue"};
    described.selected = 1;
    QAccessibleInterface* list = Describe(described);
    // Four children: the one child window first, then the three items, so item i is child i+1 and
    // child 4 lies past the end.
    ASSERT_EQ(list->childCount(), 4);
    EXPECT_EQ(list->child(0)->object(), inner.Widget());
    EXPECT_EQ(list->child(4), nullptr);

    QAccessibleInterface* green = list->child(2);
    ASSERT_NE(green, nullptr);
    // Asking for the same child twice must give the same interface, which the parent and index
    // checks below rely on.
    EXPECT_EQ(list->child(2), green) << "the same item each time";
    EXPECT_EQ(green->role(), QAccessible::ListItem);
    EXPECT_EQ(green->text(QAccessible::Name), "Green");
    EXPECT_EQ(green->parent(), list);
    EXPECT_EQ(list->indexOfChild(green), 2);
    EXPECT_TRUE(green->state().selectable);
    EXPECT_TRUE(green->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
    EXPECT_FALSE(green->state().focused);
    // Child 3 is item 2, whose row would start at y 20, below the 20-pixel window.
    EXPECT_TRUE(list->child(3)->state().invisible) << "the row below the window";

    // Item 1's row, local y 10 to 19, mapped to screen coordinates as rect() and childAt use them.
    const QRect greenOnScreen(described.Widget()->mapToGlobal(QPoint(0, 10)), QSize(100, 10));
    EXPECT_EQ(green->rect(), greenOnScreen);
    EXPECT_EQ(list->childAt(greenOnScreen.center().x(), greenOnScreen.center().y()), green);

    described.SetFocus();
    EXPECT_TRUE(green->state().focused) << "the keyboard works on the selected item";
    EXPECT_EQ(list->focusChild(), green);
    {
        // Selection 1 to 2 tells children 2 and 3, the list, then Focus 3 while the window has the
        // focus; after ClearFocus, 2 to 0 gives no focus event; 0 to -1 tells only the row that
        // lost it.
        ToldScreenReaders told;
        described.selected = 2;
        described.NotifyAccessibleItemSelected(1, 2);
        CWnd::ClearFocus();
        described.selected = 0;
        described.NotifyAccessibleItemSelected(2, 0);
        described.selected = -1;
        described.NotifyAccessibleItemSelected(0, -1);
        EXPECT_EQ(told.Events(),
                  "Selection 2 | Selection 3 | SelectionWithin | Focus 3 | "
                  "Selection 3 | Selection 1 | SelectionWithin | "
                  "Selection 1 | SelectionWithin")
            << "the rows that lose and gain the selection, and the list; the focus moves "
               "with the selection only while the window has it";
    }

    // Child 1 is item 0, "Red"; its press selects through SelectAccessibleItem with index 0.
    QAccessibleActionInterface* pressRed = list->child(1)->actionInterface();
    ASSERT_NE(pressRed, nullptr);
    pressRed->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(described.selectedByReader, std::vector<int>{0});
    described.EnableWindow(false);
    EXPECT_TRUE(pressRed->actionNames().isEmpty());
    pressRed->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(described.selectedByReader, std::vector<int>{0});

    // With one item left there are two children, the inner window and "Red"; green's item is gone,
    // so it turns invalid and answers empty.
    described.items = {"Red"};
    EXPECT_EQ(list->childCount(), 2);
    EXPECT_FALSE(green->isValid()) << "an item the window no longer has";
    EXPECT_EQ(green->text(QAccessible::Name), "");
    EXPECT_EQ(list->indexOfChild(green), -1);
}

// The texts a window's picture draws are its first children, static texts read top to
// bottom and left to right (those that start above the middle of a line stand on it);
// a text that shows nowhere is left out.
TEST_F(Accessibility, TheTextsAWindowsPictureDrawsAreReadFirstInReadingOrder) {
    RecordingWnd inner;
    ASSERT_TRUE(inner.Make(&described, WS_VISIBLE, 3));
    described.items = {"Red"};
    // Beside starts at y 9, above Headline's middle at 15, so it stands on Headline's line and
    // comes first, being further left; Below is on the next line; Nowhere has an empty box and is
    // left out, leaving five children.
    described.drawn = {{"Below", QRect(10, 40, 50, 10)},
                       {"Headline", QRect(30, 5, 60, 20)},
                       {"Nowhere", QRect()},
                       {"Beside", QRect(0, 9, 20, 10)}};
    QAccessibleInterface* window = Describe(described);
    ASSERT_EQ(window->childCount(), 5);
    QStringList read;
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* text = window->child(i);
        EXPECT_EQ(text->role(), QAccessible::StaticText) << i;
        EXPECT_EQ(text->parent(), window);
        EXPECT_EQ(window->indexOfChild(text), i);
        read << text->text(QAccessible::Name);
    }
    EXPECT_EQ(read, QStringList({"Beside", "Headline", "Below"}));
    EXPECT_EQ(window->child(3)->object(), inner.Widget()) << "then the child windows";
    EXPECT_EQ(window->child(4)->text(QAccessible::Name), "Red") << "then the items";

    // Text boxes are in window pixels, so rect() maps them to the screen like an item's row.
    const QRect headline(described.Widget()->mapToGlobal(QPoint(30, 5)), QSize(60, 20));
    EXPECT_EQ(window->child(1)->rect(), headline);
    EXPECT_EQ(window->childAt(headline.center().x(), headline.center().y()), window->child(1));
    // Texts are read, not reached with the keyboard.
    EXPECT_FALSE(window->child(1)->state().focusable);

    // With the texts gone, only the inner window and the one item remain.
    described.drawn.clear();
    EXPECT_EQ(window->childCount(), 2);
    EXPECT_EQ(window->child(0)->object(), inner.Widget()) << "without texts, the window first";
}

// A hidden child window is no child until it shows, and screen readers hear it come and
// go; the caret is drawn by the window system and no child at all.
TEST_F(Accessibility, HiddenWindowsAndTheCaretAreNoChildren) {
    QAccessibleInterface* window = Describe(top);
    const int shown = window->childCount();
    {
        ToldScreenReaders told;
        child.ShowWindow(SW_HIDE);
        EXPECT_EQ(window->childCount(), shown - 1);
        EXPECT_EQ(window->indexOfChild(Describe(child)), -1);
        child.ShowWindow(SW_SHOW);
        // Showing a window that is already shown tells nothing, so only one ObjectCreated follows
        // the ObjectDestroyed.
        child.ShowWindow(SW_SHOW);
        EXPECT_EQ(told.Events(), "ObjectDestroyed | ObjectCreated");
    }
    EXPECT_EQ(window->childCount(), shown);

    described.CreateSolidCaret(1, 10);
    described.ShowCaret();
    // The caret's widget is a QObject child yet is no accessible child; described has no items,
    // texts or child windows here, so the count is zero.
    EXPECT_EQ(Describe(described)->childCount(), 0);
    ASSERT_EQ(described.Widget()->children().size(), 1) << "the caret's block";
    QAccessibleInterface* caret =
        QAccessible::queryAccessibleInterface(described.Widget()->children().first());
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(caret->isValid()) << "a screen reader finds no caret object";
    CWnd::DestroyCaret();
}

// Device rect equals origin plus (logical minus origin) times factor. Example: x 1300 with origin
// 1280 at factor 2 gives 1280 + 20 * 2 = 1320; the size 10 becomes 20, and at factor 1.5 a size of
// 3 becomes 5.
TEST(ToDevicePixels, ScalesFromTheScreensCorner) {
    const struct {
        QRect logical;
        QPoint origin;
        qreal factor;
        QRect device;
    } cases[] = {
        {QRect(400, 237, 587, 366), QPoint(), 1, QRect(400, 237, 587, 366)},
        {QRect(80, 37, 587, 366), QPoint(), 2, QRect(160, 74, 1174, 732)},
        {QRect(1300, 10, 10, 10), QPoint(1280, 0), 2, QRect(1320, 20, 20, 20)},
        {QRect(10, 10, 3, 3), QPoint(), 1.5, QRect(15, 15, 5, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToDevicePixels(c.logical, c.origin, c.factor), c.device) << c.factor;
}

// Only child has WS_TABSTOP, so described offers no set-focus action; a focus set by a screen
// reader is not counted as coming from the keyboard.
TEST_F(Accessibility, SettingTheFocusIsAnActionOfTabStopsOnly) {
    QAccessibleActionInterface* actions = Describe(child)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(CWnd::GetFocus(), &child);
    EXPECT_FALSE(CWnd::IsFocusFromKeyboard());
    EXPECT_FALSE(Describe(described)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::setFocusAction()));
}

// The interface obtained before DestroyWindow remains usable and must fall back to plain widget
// answers: no slider role, name, value or actions.
TEST_F(Accessibility, AWindowDestroyedBeforeItsWidgetAnswersAsAPlainWidget) {
    QAccessibleInterface* slider = Describe(described);
    ASSERT_NE(slider, nullptr);
    described.range = AccessibleRange{1, 0, 2, 1};
    described.DestroyWindow();  // the widget itself goes later
    EXPECT_NE(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), "");
    EXPECT_EQ(slider->valueInterface(), nullptr);
    EXPECT_TRUE(slider->actionInterface()->actionNames().isEmpty());
}

}  // namespace
