// Keys, focus and activation as controls rely on them: pre-translation from the focus
// window up before the dialog keys, what WM_GETDLGCODE keeps for a window, dialog
// navigation, the focus leaving and coming back with activation, pop-up windows, the
// capture lost with activation, and the wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <map>
#include <string>

#include "platform/Dialog.h"
#include "support/RecordingWnd.h"
#include "support/WaitUntil.h"

namespace {

constexpr int kLeftOpen = 100;  // what a dialog that no key closed ends with

// A dialog holding, in creation order: a (tab stop), b (hidden tab stop), c (disabled tab
// stop), frame f (no tab stop) with d (tab stop) and e (no tab stop) inside, g (tab stop).
class TestDialog : public CDialog {
public:
    // The template holds no controls: OnInitDialog creates all seven, so they exist before its
    // answer decides where the focus starts.
    TestDialog() : CDialog(DialogTemplate{WS_POPUP, 0, CRect(0, 0, 160, 80), "test", {}}) {}

    RecordingWnd a, b, c, f, d, e, g;
    std::vector<MSG> pretranslated;  // what reached the dialog's own pre-translation
    std::function<bool()> init;      // runs once the controls exist; answers WM_INITDIALOG
    // Set by OnOK and OnCancel; Run then skips its own EndDialog, so DoModal returns the command's
    // IDOK or IDCANCEL rather than kLeftOpen.
    bool closedByCommand = false;

    // Runs the dialog with `steps` inside its message loop; answers what DoModal gives.
    int Run(const std::function<void()>& steps) {
        // A zero-delay timer fires only once DoModal's message loop runs, so steps see the dialog
        // created, initialised and given its first focus, and their keys pass through that loop.
        QTimer::singleShot(0, [this, steps] {
            steps();
            // When no key ended the dialog, ending it here lets DoModal return kLeftOpen, which
            // cases compare against IDOK and IDCANCEL.
            if (!closedByCommand) EndDialog(kLeftOpen);
        });
        return DoModal();
    }

    std::string FocusName() const {
        const std::map<const CWnd*, std::string> names{{&a, "a"}, {&b, "b"},       {&c, "c"},
                                                       {&d, "d"}, {&e, "e"},       {&f, "f"},
                                                       {&g, "g"}, {this, "dialog"}};
        const CWnd* focus = CWnd::GetFocus();
        // No focus reads as "none" and a focus outside this dialog's windows as "another window",
        // so both show up distinctly in the expected strings.
        if (!focus) return "none";
        const auto it = names.find(focus);
        return it == names.end() ? "another window" : it->second;
    }

    // A key pressed and released where the window system sends it: the focus window.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        CWnd* focus = CWnd::GetFocus();
        // With nothing focused the key goes to the dialog's own widget, so dialog keys such as
        // Escape still have somewhere to land.
        QTest::keyClick(focus ? focus->Widget() : Widget(), key, modifiers);
    }

    bool PreTranslateMessage(MSG* msg) override {
        // Recorded before the base runs, so a key the base consumes still appears in the list.
        pretranslated.push_back(*msg);
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // Chained with && so creation stops at the first failure. b lacks WS_VISIBLE and c carries
        // WS_DISABLED, so neither can take the focus; d and e are children of f, which is no tab
        // stop itself.
        EXPECT_TRUE(a.Make(this, WS_VISIBLE | WS_TABSTOP, 1) && b.Make(this, WS_TABSTOP, 2) &&
                    c.Make(this, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 3) &&
                    f.Make(this, WS_VISIBLE, 4, CRect(0, 30, 80, 80)) &&
                    d.Make(&f, WS_VISIBLE | WS_TABSTOP, 5) && e.Make(&f, WS_VISIBLE, 6) &&
                    g.Make(this, WS_VISIBLE | WS_TABSTOP, 7));
        // Without a handler the answer is true, which leaves the first visible enabled tab stop,
        // a, with the focus; a handler answering false leaves no window focused.
        return init ? init() : true;
    }
    void OnOK() override {
        closedByCommand = true;
        CDialog::OnOK();
    }
    void OnCancel() override {
        closedByCommand = true;
        CDialog::OnCancel();
    }
};

int KeyDowns(const RecordingWnd& wnd, UINT vk) {
    // Counts WM_KEYDOWN records for that virtual key; a nonzero count means the key was dispatched
    // to the window rather than consumed on the way.
    return static_cast<int>(std::count_if(wnd.seen.begin(), wnd.seen.end(), [vk](const auto& s) {
        return s.msg == WM_KEYDOWN && s.wParam == vk;
    }));
}

// ---- Dialog navigation ----------------------------------------------------------------

TEST(DialogNavigation, FirstTabStopHasTheFocusAfterInitUnlessTheHandlerDecided) {
    const struct {
        const char* name;
        std::function<bool(TestDialog&)> init;
        const char* focus;
    } cases[] = {
        {"handler leaves the focus", nullptr, "a"},
        {"handler focuses g",
         [](TestDialog& dlg) {
             dlg.g.SetFocus();
             return true;
         },
         "g"},
        {"handler answers false", [](TestDialog&) { return false; }, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dlg;
        // The lambda captures c and dlg by reference; both outlive Run, during which OnInitDialog
        // calls it.
        if (c.init) dlg.init = [&] { return c.init(dlg); };
        std::string focus;
        // The focus is read inside the loop, before Run ends the dialog.
        dlg.Run([&] { focus = dlg.FocusName(); });
        EXPECT_EQ(focus, c.focus);
    }
}

TEST(DialogNavigation, TabWalksVisibleEnabledTabStopsInCreationOrderInsideFramesAndWraps) {
    TestDialog dlg;
    std::vector<std::string> forward, back;
    dlg.Run([&] {
        for (int i = 0; i < 4; ++i) {
            dlg.Key(Qt::Key_Tab);
            forward.push_back(dlg.FocusName());
        }
        for (int i = 0; i < 4; ++i) {
            dlg.Key(Qt::Key_Tab, Qt::ShiftModifier);
            back.push_back(dlg.FocusName());
        }
    });
    // From a, Tab skips hidden b, disabled c and f, which is no tab stop, and lands on d inside f;
    // it then skips e to reach g, wraps to a, then returns to d. Shift+Tab from d retraces: a,
    // wrap to g, d, a.
    EXPECT_EQ(forward, (std::vector<std::string>{"d", "g", "a", "d"}));
    EXPECT_EQ(back, (std::vector<std::string>{"a", "g", "d", "a"}));
    // Zero because the dialog took every Tab in pre-translation; none was dispatched to the
    // focused control.
    EXPECT_EQ(KeyDowns(dlg.a, VK_TAB) + KeyDowns(dlg.d, VK_TAB) + KeyDowns(dlg.g, VK_TAB), 0)
        << "Tab is the dialog's";
}

TEST(DialogNavigation, HidingOrDisablingTheFocusWindowMovesTheFocusOn) {
    const struct {
        const char* name;
        RecordingWnd TestDialog::*focus;
        std::function<void(TestDialog&)> change;
        const char* expected;
    } cases[] = {
        {"disabling the focus window", &TestDialog::d,
         [](TestDialog& dlg) { dlg.d.EnableWindow(false); }, "g"},
        {"hiding the focus window", &TestDialog::g,
         [](TestDialog& dlg) { dlg.g.ShowWindow(SW_HIDE); }, "a"},
        {"disabling its frame", &TestDialog::d, [](TestDialog& dlg) { dlg.f.EnableWindow(false); },
         "g"},
        {"hiding its frame", &TestDialog::d, [](TestDialog& dlg) { dlg.f.ShowWindow(SW_HIDE); },
         "g"},
        {"hiding the last tab stop left", &TestDialog::a,
         [](TestDialog& dlg) {
             // With d and g disabled, a is the last tab stop; hiding it leaves nothing the focus
             // can move to.
             dlg.d.EnableWindow(false);
             dlg.g.EnableWindow(false);
             dlg.a.ShowWindow(SW_HIDE);
         },
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dlg;
        std::string focus;
        int kills = 0;
        dlg.Run([&] {
            RecordingWnd& first = dlg.*c.focus;
            first.SetFocus();
            c.change(dlg);
            focus = dlg.FocusName();
            kills = first.Count(WM_KILLFOCUS);
        });
        EXPECT_EQ(focus, c.expected);
        // Exactly one WM_KILLFOCUS per case, including the last, where no window receives the
        // focus.
        EXPECT_EQ(kills, 1);
    }
}

// ---- Pre-translation and the dialog keys ------------------------------------------------

TEST(PreTranslation, KeyPassesTheFocusWindowThenEachParentThenTheDialogUntilTaken) {
    const struct {
        const char* name;
        RecordingWnd TestDialog::*taker;  // null: nobody takes it
        std::vector<std::string> passes;
        bool dispatched;
    } cases[] = {
        {"nobody takes it", nullptr, {"d", "f", "dialog"}, true},
        {"the focus window takes it", &TestDialog::d, {"d"}, false},
        {"its frame takes it", &TestDialog::f, {"d", "f"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dlg;
        // The taker answers true for WM_KEYDOWN in its pre-translation, which stops the key there;
        // with no taker it reaches the dialog and is dispatched.
        if (c.taker) (dlg.*c.taker).takes = [](const MSG& m) { return m.message == WM_KEYDOWN; };
        std::vector<std::string> passes;
        dlg.Run([&] {
            dlg.d.SetFocus();
            QTest::keyPress(dlg.d.Widget(), Qt::Key_X);
            // passes follows this array's order (focus window, frame, dialog), so it shows which
            // stations saw the key-down; the expected lists show where the chain stopped.
            const std::pair<const std::vector<MSG>*, std::string> stations[] = {
                {&dlg.d.pretranslated, "d"},
                {&dlg.f.pretranslated, "f"},
                {&dlg.pretranslated, "dialog"}};
            for (const auto& [seen, name] : stations)
                for (const MSG& m : *seen) {
                    if (m.message != WM_KEYDOWN) continue;
                    passes.push_back(name);
                    EXPECT_EQ(m.hwnd, &dlg.d) << "the message is for the focus window";
                    EXPECT_EQ(m.wParam, WPARAM('X'));
                    EXPECT_EQ(m.text, "x") << "what the key types";
                }
        });
        EXPECT_EQ(passes, c.passes);
        // Dispatch and translation happen only when no station took the key: then d gets one
        // WM_KEYDOWN for 'X' and a WM_CHAR for 'x'.
        EXPECT_EQ(KeyDowns(dlg.d, 'X'), c.dispatched ? 1 : 0);
        const RecordingWnd::Seen* typed = dlg.d.Last(WM_CHAR);
        EXPECT_EQ(typed != nullptr, c.dispatched) << "translated into a character";
        if (typed) {
            EXPECT_EQ(typed->wParam, WPARAM('x'));
        }
    }
}

TEST(PreTranslation, EscapeEndsTheDialogOnlyWhenNoWindowOnTheWayTakesIt) {
    const struct {
        const char* name;
        bool focusTakesEscape;
        int result;
    } cases[] = {{"the focus window takes Escape", true, kLeftOpen},
                 {"nobody takes Escape", false, static_cast<int>(IDCANCEL)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dlg;
        if (c.focusTakesEscape)
            dlg.d.takes = [](const MSG& m) {
                return m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
            };
        // When d takes Escape no OnCancel runs, closedByCommand stays false and Run ends the
        // dialog with kLeftOpen; otherwise the dialog's Escape gives IDCANCEL.
        EXPECT_EQ(dlg.Run([&] {
            dlg.d.SetFocus();
            dlg.Key(Qt::Key_Escape);
        }),
                  c.result);
    }
}

TEST(DialogKeys, TheFocusWindowGetsWhatItsDialogCodeAsksFor) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT code;
        UINT vk;
        const char* focusAfter;  // while the dialog is open
        int result;
    } cases[] = {
        {"Tab moves on", Qt::Key_Tab, Qt::NoModifier, 0, VK_TAB, "g", kLeftOpen},
        {"Shift+Tab moves back", Qt::Key_Tab, Qt::ShiftModifier, 0, VK_TAB, "a", kLeftOpen},
        {"a window that wants Tab gets it", Qt::Key_Tab, Qt::NoModifier, DLGC_WANTTAB, VK_TAB, "d",
         kLeftOpen},
        {"Right moves on", Qt::Key_Right, Qt::NoModifier, 0, VK_RIGHT, "g", kLeftOpen},
        {"Up moves back", Qt::Key_Up, Qt::NoModifier, 0, VK_UP, "a", kLeftOpen},
        {"a window that wants arrows gets them", Qt::Key_Down, Qt::NoModifier, DLGC_WANTARROWS,
         VK_DOWN, "d", kLeftOpen},
        {"Tab is not an arrow", Qt::Key_Tab, Qt::NoModifier, DLGC_WANTARROWS, VK_TAB, "g",
         kLeftOpen},
        {"Enter gives IDOK", Qt::Key_Return, Qt::NoModifier, 0, VK_RETURN, nullptr,
         static_cast<int>(IDOK)},
        {"Escape gives IDCANCEL", Qt::Key_Escape, Qt::NoModifier, DLGC_WANTARROWS | DLGC_WANTTAB,
         VK_ESCAPE, nullptr, static_cast<int>(IDCANCEL)},
        {"a window that wants all keys gets Escape", Qt::Key_Escape, Qt::NoModifier,
         DLGC_WANTALLKEYS, VK_ESCAPE, "d", kLeftOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dlg;
        // Set before Run, so d already has it when the dialog first asks about a key; with zero,
        // every key in the table goes to the dialog.
        dlg.d.dlgCode = c.code;
        std::string focus;
        const int result = dlg.Run([&] {
            dlg.d.SetFocus();
            dlg.Key(c.key, c.modifiers);
            focus = dlg.FocusName();
        });
        EXPECT_EQ(result, c.result);
        if (c.focusAfter) {
            EXPECT_EQ(focus, c.focusAfter);
        }
        // The key reached d only if the dialog stayed open and d kept the focus. With
        // DLGC_WANTTAB, Tab leaves the focus on d and one key-down is expected; plain Tab moves
        // the focus to g and none is expected. The Enter and Escape cases have no focusAfter and
        // also expect none.
        const bool dispatched = c.focusAfter && focus == "d";
        EXPECT_EQ(KeyDowns(dlg.d, c.vk), dispatched ? 1 : 0);
        // Even when the dialog uses the key itself, it asks the focus window first, with that
        // key's virtual code in wParam.
        const RecordingWnd::Seen* asked = dlg.d.Last(WM_GETDLGCODE);
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->wParam, c.vk) << "the dialog asks about the key at hand";
    }
}

// ---- Activation, pop-ups and capture ----------------------------------------------------

class Activation : public ::testing::Test {
protected:
    // Two visible top-level pop-ups, with x as a tab stop inside first; every test starts with
    // first active.
    void SetUp() override {
        ASSERT_TRUE(first.CreateEx(0, "TestTop", "first", WS_POPUP | WS_VISIBLE,
                                   CRect(10, 10, 210, 110), nullptr, 0));
        ASSERT_TRUE(x.Make(&first, WS_VISIBLE | WS_TABSTOP, 1, CRect(20, 20, 120, 40)));
        ASSERT_TRUE(second.CreateEx(0, "TestTop", "second", WS_POPUP | WS_VISIBLE,
                                    CRect(300, 10, 400, 110), nullptr, 0));
        Activate(first);
    }
    void TearDown() override {
        // Capture and focus are read through static CWnd calls, so they are reset here to keep one
        // test's state out of the next.
        CWnd::ReleaseCapture();
        CWnd::ClearFocus();
    }
    static void Activate(CWnd& wnd) {
        wnd.SetActiveWindow();
        // Activation comes later from the window system, hence the wait. An ASSERT failure here
        // returns only from Activate, not from the calling test.
        ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &wnd; }));
    }

    RecordingWnd first;
    RecordingWnd x;
    RecordingWnd second;
};

TEST_F(Activation, FocusLeavesWithItsWindowsActivationAndComesBack) {
    x.SetFocus();
    Activate(second);
    const RecordingWnd::Seen* kill = x.Last(WM_KILLFOCUS);
    ASSERT_NE(kill, nullptr) << "a caret stops, an edit field tells its parent";
    // wParam 0 and, below, GetFocus null: while second is active no window of the program has the
    // focus.
    EXPECT_EQ(kill->wParam, 0u);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    const RecordingWnd::Seen* off = first.Last(WM_ACTIVATE);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(LOWORD(off->wParam), WA_INACTIVE);
    const RecordingWnd::Seen* on = second.Last(WM_ACTIVATE);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(LOWORD(on->wParam), WA_ACTIVE);
    EXPECT_EQ(FromLParam(on->lParam), &first) << "the window that was active";

    // Counted first so the check below measures only the focus restored by reactivating first.
    const int sets = x.Count(WM_SETFOCUS);
    Activate(first);
    EXPECT_EQ(x.Count(WM_SETFOCUS), sets + 1);
    EXPECT_EQ(CWnd::GetFocus(), &x);
}

TEST_F(Activation, FocusComingBackWithActivationKeepsTheWayItCame) {
    for (const bool fromKeyboard : {true, false}) {
        SCOPED_TRACE(fromKeyboard ? "came by the keyboard" : "came by a click");
        // Each round ends with first active again, so the second round starts like the first.
        fromKeyboard ? x.SetFocusFromKeyboard() : x.SetFocus();
        Activate(second);
        EXPECT_FALSE(CWnd::IsFocusFromKeyboard()) << "no window has the focus meanwhile";
        Activate(first);
        EXPECT_EQ(CWnd::GetFocus(), &x);
        EXPECT_EQ(CWnd::IsFocusFromKeyboard(), fromKeyboard);
    }
}

TEST_F(Activation, CaptureIsLostWhenItsWindowLosesActivation) {
    x.SetCapture();
    Activate(second);
    const RecordingWnd::Seen* changed = x.Last(WM_CAPTURECHANGED);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(FromLParam(changed->lParam), nullptr) << "no window of the program holds it now";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(Activation, PopupShowsWhereAskedWithoutActivationAndTakesTheKeyboardOnRequest) {
    x.SetFocus();
    CRect below;
    x.GetWindowRect(&below);
    // The requested rectangle sits one pixel below x, as wide as x and 90 pixels tall.
    const CRect place(below.left, below.bottom + 1, below.right, below.bottom + 1 + 90);
    RecordingWnd list;
    ASSERT_TRUE(list.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TestDropList", "",
                              WS_POPUP | WS_VISIBLE, place, nullptr, 0));
    CRect shown;
    list.GetWindowRect(&shown);
    EXPECT_EQ(shown, place);
    // Gives the window system time to deliver any activation, so the checks below would catch one.
    QTest::qWait(50);
    EXPECT_EQ(CWnd::GetActiveWindow(), &first) << "showing the pop-up activates nothing";
    EXPECT_EQ(CWnd::GetFocus(), &x);

    // A key on x hands the keyboard to the pop-up; the release of that same key, which
    // the window system may still deliver to x, already reaches the pop-up.
    x.onMessage = [&](UINT msg, WPARAM) {
        if (msg != WM_KEYDOWN) return;
        list.SetActiveWindow();
        list.SetFocus();
    };
    QTest::keyPress(x.Widget(), Qt::Key_Down);
    QTest::keyRelease(x.Widget(), Qt::Key_Down);
    const RecordingWnd::Seen* up = list.Last(WM_KEYUP);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->wParam, VK_DOWN);
    EXPECT_EQ(x.Count(WM_KEYUP), 0);
    // Activation arrives later from the window system, so it is awaited before the focus is
    // checked.
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &list; }));
    EXPECT_EQ(CWnd::GetFocus(), &list);

    // The pop-up goes: the window active before it takes over, with its focus.
    const int sets = x.Count(WM_SETFOCUS);
    // Destroying the pop-up restores first and x's focus, with exactly one new WM_SETFOCUS counted
    // from sets.
    list.DestroyWindow();
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &first; }));
    EXPECT_EQ(CWnd::GetFocus(), &x);
    EXPECT_EQ(x.Count(WM_SETFOCUS), sets + 1);
}

TEST_F(Activation, PopupGoneBeforeItsActivationArrivedLeavesTheWindowBeforeItActive) {
    x.SetFocus();
    RecordingWnd list;
    ASSERT_TRUE(list.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TestDropList", "",
                              WS_POPUP | WS_VISIBLE, CRect(20, 200, 120, 260), nullptr, 0));
    list.SetActiveWindow();
    list.SetFocus();
    list.DestroyWindow();  // before the window system has activated it
    EXPECT_TRUE(
        WaitUntil([&] { return CWnd::GetActiveWindow() == &first && CWnd::GetFocus() == &x; }));
    // A late activation of the destroyed pop-up would arrive in this pause; first and x are
    // checked again after it.
    QTest::qWait(50);
    EXPECT_EQ(CWnd::GetActiveWindow(), &first) << "and it stays active";
    EXPECT_EQ(CWnd::GetFocus(), &x);
}

TEST_F(Activation, HostedQtWidgetTakesTheKeysItUsesAndLeavesTheRestToItsWindow) {
    RecordingWnd host;
    ASSERT_TRUE(host.Make(&first, WS_VISIBLE | WS_TABSTOP, 3, CRect(20, 50, 180, 80)));
    // Parented to host's widget, so Qt deletes it with that widget.
    auto* page = new QLineEdit(host.Widget());  // stands in for a web page
    page->show();
    x.SetFocus();
    page->setFocus(Qt::MouseFocusReason);  // a click into it
    // Qt focus on a child widget counts as the host window's focus: x loses it once and host gains
    // it once.
    EXPECT_EQ(CWnd::GetFocus(), &host);
    EXPECT_EQ(x.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(host.Count(WM_SETFOCUS), 1);

    QTest::keyClicks(page, "ab");
    EXPECT_EQ(page->text(), "ab");
    // The line edit consumes letter keys, so host sees neither key-downs nor characters. It leaves
    // Escape, which then reaches host's pre-translation first and is dispatched once.
    EXPECT_EQ(host.Count(WM_KEYDOWN) + host.Count(WM_CHAR), 0) << "the page used them";
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(KeyDowns(host, VK_ESCAPE), 1) << "the page leaves Escape to the window";
    ASSERT_FALSE(host.pretranslated.empty());
    EXPECT_EQ(host.pretranslated.front().wParam, VK_ESCAPE);

    // Focusing host hands the focus to the page inside it; clearing the focus takes it from both,
    // with one WM_KILLFOCUS to host.
    host.SetFocus();
    EXPECT_TRUE(page->hasFocus()) << "the window's focus is the page's";
    CWnd::ClearFocus();
    EXPECT_FALSE(page->hasFocus());
    EXPECT_EQ(host.Count(WM_KILLFOCUS), 1);
}

// ---- Wheel ------------------------------------------------------------------------------

TEST(Wheel, GoesToTheFocusWindowFirstThenUpToParentsUntilHandled) {
    RecordingWnd top;
    RecordingWnd focus;
    RecordingWnd under;  // the window under the pointer
    ASSERT_TRUE(
        top.CreateEx(0, "TestTop", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(focus.Make(&top, WS_VISIBLE, 1, CRect(0, 0, 50, 50)));
    // Both children sit side by side in top. The wheel is sent to under, away from focus, so
    // reaching focus first shows that the focus window comes before the pointer.
    ASSERT_TRUE(under.Make(&top, WS_VISIBLE, 2, CRect(100, 0, 150, 50)));
    // delta goes in; arrives is what the message's wheel delta carries. 40000 does not fit the
    // signed 16-bit field and arrives as 32767, and -240 keeps its sign. reached lists windows in
    // the order focus, under, top.
    const struct {
        const char* name;
        bool focused;
        bool focusHandles;
        int delta;
        short arrives;
        std::vector<const RecordingWnd*> reached;
    } cases[] = {
        {"one notch, unhandled", true, false, 120, 120, {&focus, &top}},
        {"a fine step, handled", true, true, 60, 60, {&focus}},
        {"backwards", true, true, -240, -240, {&focus}},
        {"more than 16 bits hold", true, true, 40000, 32767, {&focus}},
        {"no focus: the window under the pointer", false, false, 120, 120, {&under, &top}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records are cleared each case so Last sees only this case's wheel message.
        for (RecordingWnd* wnd : {&top, &focus, &under}) wnd->seen.clear();
        focus.handlesWheel = c.focusHandles;
        if (c.focused)
            focus.SetFocus();
        else
            CWnd::ClearFocus();
        // Local point (10,10) on under, screen point (110,10); the angle delta is vertical and no
        // pixel delta is given.
        QWheelEvent wheel(QPointF(10, 10), QPointF(110, 10), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under.Widget(), &wheel);
        std::vector<const RecordingWnd*> reached;
        // Checked in a fixed order, so reached matches a case only when the same windows got the
        // message, regardless of arrival time.
        for (const RecordingWnd* wnd : {&focus, &under, &top}) {
            const RecordingWnd::Seen* got = wnd->Last(WM_MOUSEWHEEL);
            if (!got) continue;
            reached.push_back(wnd);
            EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got->wParam), c.arrives);
            EXPECT_EQ(CPoint(got->lParam), CPoint(110, 10)) << "the pointer on the screen";
        }
        EXPECT_EQ(reached, c.reached);
    }
    // Clears the focus left by the last case, so a later test does not start with a focused
    // window.
    CWnd::ClearFocus();
}

}  // namespace
