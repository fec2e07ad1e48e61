// Keyboard use of a dialog beyond Tab: whether the focus came from the keyboard (the
// mark a control shows), the arrows walking controls laid out in a grid, and Enter on a
// focused push button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include "platform/Dialog.h"
#include "support/RecordingWnd.h"

namespace {

// DoModal's result when Run's steps end without OnOK or OnCancel. The Enter cases rely on it
// differing from IDOK, which Enter gives when no push button takes it.
constexpr int kLeftOpen = 100;  // what a dialog that no key closed ends with

// A dialog laid out as the showcase is: a small close button at the top right, above the
// right column, then four 100 x 40 tiles in a 2 x 2 grid, created in the order close, top left, top
// right, bottom left, bottom right.
class GridDialog : public CDialog {
public:
    GridDialog() : CDialog(DialogTemplate{WS_POPUP, 0, CRect(0, 0, 200, 120), "grid", {}}) {}

    // Made in OnInitDialog in this order, which is also the tab order the cases expect: Tab from
    // top left reaches top right, and Shift+Tab from top left reaches close.
    RecordingWnd close, topLeft, topRight, bottomLeft, bottomRight;

    // Queues steps on a zero-delay timer, so they run inside DoModal's loop once the controls
    // exist, and returns DoModal's result. Without the EndDialog, a case that ends nothing would
    // never leave the loop.
    int Run(const std::function<void()>& steps) {
        QTimer::singleShot(0, [this, steps] {
            steps();
            // OnOK and OnCancel set m_ended, so a dialog a key already ended is not ended twice.
            if (!m_ended) EndDialog(kLeftOpen);
        });
        return DoModal();
    }

    // Gives "none" for null and "another window" for anything but the five controls, the dialog
    // itself included.
    std::string Name(const CWnd* wnd) const {
        const std::map<const CWnd*, std::string> names{{&close, "close"},
                                                       {&topLeft, "top left"},
                                                       {&topRight, "top right"},
                                                       {&bottomLeft, "bottom left"},
                                                       {&bottomRight, "bottom right"}};
        const auto it = names.find(wnd);
        return it == names.end() ? (wnd ? "another window" : "none") : it->second;
    }
    std::string FocusName() const { return Name(CWnd::GetFocus()); }

    // Clicks the key on the focused window's widget, where a real keystroke arrives, or on the
    // dialog's widget when nothing has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        CWnd* focus = CWnd::GetFocus();
        QTest::keyClick(focus ? focus->Widget() : Widget(), key, modifiers);
    }

protected:
    // The base runs first. The && chain stops at the first Make that fails, so the expectation
    // fails and the later controls are not made.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        const DWORD stop = WS_VISIBLE | WS_TABSTOP;
        EXPECT_TRUE(close.Make(this, stop, 1, CRect(205, 5, 220, 20)) &&
                    topLeft.Make(this, stop, 2, CRect(10, 30, 110, 70)) &&
                    topRight.Make(this, stop, 3, CRect(120, 30, 220, 70)) &&
                    bottomLeft.Make(this, stop, 4, CRect(10, 80, 110, 120)) &&
                    bottomRight.Make(this, stop, 5, CRect(120, 80, 220, 120)));
        return true;
    }
    void OnOK() override {
        m_ended = true;
        CDialog::OnOK();
    }
    void OnCancel() override {
        m_ended = true;
        CDialog::OnCancel();
    }

private:
    bool m_ended = false;
};

// ---- Where the focus came from ----------------------------------------------------------

TEST(FocusFromKeyboard, NavigationKeysMarkTheFocusAClickOrTheProgramDoesNot) {
    // Each case starts from top left focused by SetFocus, which is checked not to count as
    // keyboard. It then makes one move and records the focus and IsFocusFromKeyboard. NextDlgCtrl
    // counts as keyboard, as Tab does, and a SetFocus after Tab clears the mark.
    const struct {
        const char* name;
        std::function<void(GridDialog&)> move;
        const char* focus;
        bool fromKeyboard;
    } cases[] = {
        {"Tab", [](GridDialog& d) { d.Key(Qt::Key_Tab); }, "top right", true},
        {"Shift+Tab", [](GridDialog& d) { d.Key(Qt::Key_Tab, Qt::ShiftModifier); }, "close", true},
        {"an arrow", [](GridDialog& d) { d.Key(Qt::Key_Down); }, "bottom left", true},
        {"the program (or a click) gives the focus",
         [](GridDialog& d) { d.bottomRight.SetFocus(); }, "bottom right", false},
        {"a click after Tab",
         [](GridDialog& d) {
             d.Key(Qt::Key_Tab);
             d.bottomRight.SetFocus();
         },
         "bottom right", false},
        {"the dialog's own navigation", [](GridDialog& d) { d.NextDlgCtrl(); }, "top right", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridDialog dlg;
        std::string focus;
        // Starts opposite to the expected value, so a case whose steps never ran fails rather than
        // passes.
        bool fromKeyboard = !c.fromKeyboard;
        dlg.Run([&] {
            dlg.topLeft.SetFocus();
            EXPECT_FALSE(CWnd::IsFocusFromKeyboard());
            c.move(dlg);
            focus = dlg.FocusName();
            fromKeyboard = CWnd::IsFocusFromKeyboard();
        });
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(fromKeyboard, c.fromKeyboard);
    }
}

// topLeft keeps the focus throughout, so no call sends WM_SETFOCUS or WM_KILLFOCUS. The keyboard
// call sends WM_UPDATEUISTATE clearing UISF_HIDEFOCUS, which shows the mark. SetFocus sends one
// setting it, which hides the mark. A repeat of the same way sends nothing.
TEST(FocusFromKeyboard, TheFocusWindowHearsWhenOnlyTheWayItHasTheFocusChanges) {
    GridDialog dlg;
    std::vector<UINT> seen;
    std::vector<WPARAM> states;
    dlg.Run([&] {
        dlg.topLeft.SetFocus();
        // Drops the messages of the first SetFocus, so only the four calls below are counted.
        dlg.topLeft.seen.clear();
        dlg.topLeft.SetFocusFromKeyboard();  // Tab round to the same window, say
        dlg.topLeft.SetFocusFromKeyboard();  // no change: nothing said
        dlg.topLeft.SetFocus();              // then a click on it
        dlg.topLeft.SetFocus();
        seen = dlg.topLeft.Ids({WM_SETFOCUS, WM_KILLFOCUS, WM_UPDATEUISTATE});
        for (const RecordingWnd::Seen& s : dlg.topLeft.seen)
            if (s.msg == WM_UPDATEUISTATE) states.push_back(s.wParam);
    });
    EXPECT_EQ(seen, (std::vector<UINT>{WM_UPDATEUISTATE, WM_UPDATEUISTATE}))
        << "no WM_SETFOCUS again for the window that has the focus";
    EXPECT_EQ(states, (std::vector<WPARAM>{MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS),
                                           MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS)}));
}

TEST(FocusFromKeyboard, FocusMovingOnByItselfKeepsTheWayItCame) {
    for (const bool fromKeyboard : {true, false}) {
        SCOPED_TRACE(fromKeyboard ? "came by Tab" : "came by a click");
        GridDialog dlg;
        std::string focus;
        bool kept = !fromKeyboard;
        dlg.Run([&] {
            if (fromKeyboard)
                dlg.Key(Qt::Key_Tab);  // from close, the first tab stop, to top left
            else
                dlg.topLeft.SetFocus();
            // Disabling the focused window pushes the focus on to the next tab stop. The mark must
            // stay as it came: set after Tab, clear after SetFocus.
            dlg.topLeft.EnableWindow(false);
            focus = dlg.FocusName();
            kept = CWnd::IsFocusFromKeyboard();
        });
        EXPECT_EQ(focus, "top right");
        EXPECT_EQ(kept, fromKeyboard);
    }
}

// ---- Arrows ------------------------------------------------------------------------------

TEST(GridArrows, AnArrowGoesToTheNearestTabStopThatWayElseOnAsTabDoes) {
    using Member = RecordingWnd GridDialog::*;
    // Pointers to members let each case name controls of the fresh dialog made for it. Close spans
    // 205..220 across, above top right's 120..220, so Down from close lands on top right. Up from
    // top left finds close, the only stop above, even though it is outside that column. With
    // nothing that way, the step follows the tab order and wraps: Down from bottom right, the last
    // stop, reaches close.
    const struct {
        Member from;
        Qt::Key key;
        const char* to;
        Member disabled = nullptr;
    } cases[] = {
        {&GridDialog::topLeft, Qt::Key_Right, "top right"},
        {&GridDialog::topLeft, Qt::Key_Down, "bottom left"},
        {&GridDialog::bottomRight, Qt::Key_Up, "top right"},
        {&GridDialog::bottomRight, Qt::Key_Left, "bottom left"},
        {&GridDialog::bottomLeft, Qt::Key_Right, "bottom right"},
        {&GridDialog::topRight, Qt::Key_Up, "close"},
        {&GridDialog::topLeft, Qt::Key_Up, "close"},
        {&GridDialog::close, Qt::Key_Down, "top right"},
        // Nothing that way: on through the tab stops, right and down forward.
        {&GridDialog::topRight, Qt::Key_Right, "bottom left"},
        {&GridDialog::bottomRight, Qt::Key_Down, "close"},
        {&GridDialog::topLeft, Qt::Key_Left, "close"},
        // A disabled tile is no stop: the nearest one beyond it that way is.
        {&GridDialog::topLeft, Qt::Key_Right, "bottom right", &GridDialog::topRight},
    };
    for (const auto& c : cases) {
        GridDialog dlg;
        SCOPED_TRACE(dlg.Name(&(dlg.*c.from)) + " " + QKeySequence(c.key).toString().toStdString());
        std::string focus;
        dlg.Run([&] {
            // Disabled before the focus is placed, so the arrow meets the tile already out of the
            // stops.
            if (c.disabled) (dlg.*c.disabled).EnableWindow(false);
            (dlg.*c.from).SetFocus();
            dlg.Key(c.key);
            focus = dlg.FocusName();
        });
        EXPECT_EQ(focus, c.to);
    }
}

// ---- Enter --------------------------------------------------------------------------------

TEST(EnterKey, ClicksTheFocusedPushButtonOnceInsteadOfEndingTheDialog) {
    // dlgCode gives topRight DLGC_ flags, the kind a control reports to its dialog. Enter on any
    // push button, default or not, clicks it once, and the dialog stays open until Run ends it
    // with kLeftOpen. With no push button, Enter ends the dialog as OK without a click.
    const struct {
        const char* name;
        UINT code;
        int clicks;
        int result;
    } cases[] = {
        {"a push button", DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, 1, kLeftOpen},
        {"the default push button", DLGC_BUTTON | DLGC_DEFPUSHBUTTON, 1, kLeftOpen},
        {"no push button", 0, 0, static_cast<int>(IDOK)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridDialog dlg;
        dlg.topRight.dlgCode = c.code;
        const int result = dlg.Run([&] {
            dlg.topRight.SetFocus();
            QWidget* widget = dlg.topRight.Widget();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QApplication::sendEvent(widget, &press);
            // When Enter ended the dialog, the control is gone or hidden, and the repeat is
            // skipped.
            if (!CWnd::IsWindow(&dlg.topRight) || !dlg.topRight.IsWindowVisible()) return;
            // Held down: the window system repeats the key.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
            // The auto-repeated press must not click again, so the count stays at one.
            QApplication::sendEvent(widget, &repeat);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.topRight.Count(BM_CLICK), c.clicks);
        EXPECT_EQ(dlg.topRight.Count(WM_KEYDOWN), 0) << "Enter is the dialog's either way";
    }
}

}  // namespace
