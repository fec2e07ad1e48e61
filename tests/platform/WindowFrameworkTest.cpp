// The window framework as controls rely on it: message order, capture, hover tracking,
// timers, state messages, notifications, device contexts, command routing and the modal
// dialog. Keys, focus and activation have their own file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>
#include <string>

#include "platform/ComboBox.h"
#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "platform/MessageBeep.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "support/RecordingWnd.h"
#include "support/WaitUntil.h"

namespace {

// Ids in the WM_USER range, the range for a program's own messages.
constexpr UINT WM_TEST_A = WM_USER + 1;
constexpr UINT WM_TEST_B = WM_USER + 2;
constexpr UINT WM_TEST_C = WM_USER + 3;

// Each test gets a visible 200 x 100 popup with two visible children side by side: a with id 11
// and b with id 12. TearDown releases the single capture, which a test may leave set, then
// destroys top, which takes the children with it.
struct Windows : ::testing::Test {
    RecordingWnd top;
    RecordingWnd a;
    RecordingWnd b;

    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, "TestTop", "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                                 nullptr, 0));
        ASSERT_TRUE(
            a.CreateEx(0, "TestChild", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 11));
        ASSERT_TRUE(b.CreateEx(0, "TestChild", "", WS_CHILD | WS_VISIBLE, CRect(70, 10, 120, 40),
                               &top, 12));
    }
    void TearDown() override {
        CWnd::ReleaseCapture();
        top.DestroyWindow();
    }
};

TEST_F(Windows, PostedMessagesArriveAfterTheCurrentOneInPostingOrder) {
    // Both posts are queued while WM_TEST_A is still being handled. sendPostedEvents then delivers
    // them after A, in the order posted.
    a.onMessage = [&](UINT msg, WPARAM) {
        if (msg != WM_TEST_A) return;
        a.PostMessage(WM_TEST_B);
        a.PostMessage(WM_TEST_C);
        EXPECT_EQ(a.Count(WM_TEST_B), 0) << "a post must not be delivered inside the sender";
    };
    a.SendMessage(WM_TEST_A);
    EXPECT_EQ(a.Count(WM_TEST_B), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(a.Ids({WM_TEST_A, WM_TEST_B, WM_TEST_C}),
              (std::vector<UINT>{WM_TEST_A, WM_TEST_B, WM_TEST_C}));
}

TEST_F(Windows, PostsToADestroyedWindowAreDropped) {
    // The post made before the destroy is dropped too, not only the one after it, which
    // PostMessage refuses with false. A send to the dead window answers 0.
    a.PostMessage(WM_TEST_A);
    a.DestroyWindow();
    EXPECT_FALSE(a.PostMessage(WM_TEST_B));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(a.Count(WM_TEST_A), 0);
    EXPECT_EQ(a.SendMessage(WM_TEST_C), 0);
}

TEST_F(Windows, CaptureChangeIsToldToTheWindowThatLosesIt) {
    // Taking the capture from a tells a with WM_CAPTURECHANGED, whose lParam names the new holder
    // b; the new holder hears nothing. Releasing it tells b, the holder losing it.
    a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &a);
    b.SetCapture();
    ASSERT_EQ(a.Count(WM_CAPTURECHANGED), 1);
    EXPECT_EQ(FromLParam(a.seen.back().lParam), &b);
    EXPECT_EQ(b.Count(WM_CAPTURECHANGED), 0);
    CWnd::ReleaseCapture();
    EXPECT_EQ(b.Count(WM_CAPTURECHANGED), 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(Windows, OneLeaveMessagePerTrackingRequest) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a.Widget(), &leave);
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0) << "no leave without a request";
    // One request arms one WM_MOUSELEAVE, so the second leave event finds it spent.
    a.TrackMouseEvent(TME_LEAVE);
    QApplication::sendEvent(a.Widget(), &leave);
    QApplication::sendEvent(a.Widget(), &leave);
    EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
}

TEST_F(Windows, TimersTickWithTheirIdsUntilKilled) {
    // Two 10 ms timers, waited on for up to 5 s until each id has ticked twice. KillTimer answers
    // true for a live id and false once it is gone. In the 60 ms after the kill, timer 1 adds no
    // tick.
    a.SetTimer(1, 10);
    a.SetTimer(7, 10);
    QElapsedTimer clock;
    clock.start();
    auto ticks = [&](WPARAM id) {
        return std::count_if(a.seen.begin(), a.seen.end(),
                             [&](const auto& s) { return s.msg == WM_TIMER && s.wParam == id; });
    };
    while ((ticks(1) < 2 || ticks(7) < 2) && clock.elapsed() < 5000) QTest::qWait(5);
    EXPECT_GE(ticks(1), 2);
    EXPECT_GE(ticks(7), 2);
    EXPECT_TRUE(a.KillTimer(1));
    EXPECT_FALSE(a.KillTimer(1));
    const auto before = ticks(1);
    QTest::qWait(60);
    EXPECT_EQ(ticks(1), before);
    a.KillTimer(7);
}

TEST_F(Windows, EnableAndTextChangesAreMessages) {
    // EnableWindow answers whether the window was disabled before: false the first time, true the
    // second. Only real changes send WM_ENABLE, so the list holds 0 then 1, with no second 0.
    EXPECT_FALSE(a.EnableWindow(false));
    EXPECT_TRUE(a.EnableWindow(false)) << "already disabled: no second WM_ENABLE";
    EXPECT_TRUE(a.EnableWindow(true));
    std::vector<WPARAM> enables;
    for (const auto& s : a.seen)
        if (s.msg == WM_ENABLE) enables.push_back(s.wParam);
    EXPECT_EQ(enables, (std::vector<WPARAM>{0, 1}));

    a.SetWindowText("Hello");
    EXPECT_EQ(a.Count(WM_SETTEXT), 1);
    EXPECT_EQ(a.GetWindowText(), "Hello");
}

TEST_F(Windows, FocusMovesWithKillAndSetMessages) {
    // Moving the focus from a to b kills a's focus. ClearFocus then kills b's and leaves no window
    // focused.
    a.SetFocus();
    b.SetFocus();
    ASSERT_EQ(a.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(b.Count(WM_SETFOCUS), 1);
    CWnd::ClearFocus();
    EXPECT_EQ(b.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(Windows, ChildrenAreFoundByIdAndStackInRaisingOrder) {
    EXPECT_EQ(top.GetDlgItem(12), &b);
    EXPECT_EQ(top.GetDlgItem(99), nullptr);
    // a was made before b, so the list starts as a, b. Raising a puts it last, which shows that
    // GetChildren lists from bottom to top.
    a.BringWindowToTop();
    EXPECT_EQ(top.GetChildren(), (std::vector<CWnd*>{&b, &a}));
}

TEST_F(Windows, MoveWindowReportsMoveAndSizeOnce) {
    a.MoveWindow(CRect(20, 30, 80, 50));
    EXPECT_EQ(a.Count(WM_MOVE), 1);
    EXPECT_EQ(a.Count(WM_SIZE), 1);
    // The same rect again sends no second WM_MOVE. The client rect is the window's size at the
    // origin: 80 - 20 wide and 50 - 30 high.
    a.MoveWindow(CRect(20, 30, 80, 50));
    EXPECT_EQ(a.Count(WM_MOVE), 1);
    CRect r;
    a.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 60, 20));
}

TEST_F(Windows, DestroyingTheParentDestroysChildrenAfterIt) {
    std::vector<CWnd*> order;
    auto note = [&order](CWnd* w) {
        return [&order, w](UINT msg, WPARAM) {
            if (msg == WM_DESTROY) order.push_back(w);
        };
    };
    // Only top and a record WM_DESTROY, so the order shows the parent hears it before its child. b
    // is checked by its handle only.
    top.onMessage = note(&top);
    a.onMessage = note(&a);
    top.DestroyWindow();
    EXPECT_EQ(order, (std::vector<CWnd*>{&top, &a}));
    EXPECT_EQ(a.GetSafeHwnd(), nullptr);
    EXPECT_EQ(b.GetSafeHwnd(), nullptr);
}

TEST_F(Windows, AWindowDeletedByItsOwnHandlerIsLeftAloneAndItsAddressMayBeReused) {
    // The handler deletes the window and makes another in its place, at the same address:
    // the message that deleted the first must not touch the second.
    struct Deleting : CWnd {
        std::function<void()>* onTestMessage = nullptr;  // the test's, outliving the window

    protected:
        LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
            // Only WM_TEST_A with a handler set is taken here. The 7 returned shows the handler's
            // result reaches the sender even though the window object was replaced meanwhile.
            if (msg != WM_TEST_A || !onTestMessage) return CWnd::WindowProc(msg, wParam, lParam);
            (*onTestMessage)();
            return 7;
        }
    };
    // Raw storage with placement new, so the second window is built at exactly the first one's
    // address. These objects are ended by explicit destructor calls, never by delete.
    alignas(Deleting) unsigned char place[sizeof(Deleting)];
    auto* first = new (place) Deleting;
    ASSERT_TRUE(first->CreateEx(0, "TestChild", "", WS_CHILD, CRect(0, 0, 5, 5), &top, 21));
    // The watch is taken on the first window. After the swap it reports that window dead and gone,
    // even though the address holds a live window again, so it tells the two apart by more than
    // the address.
    const CWndWatch watch(first);
    Deleting* second = nullptr;
    std::function<void()> replace = [&] {
        first->~Deleting();
        second = new (place) Deleting;
        second->CreateEx(0, "TestChild", "", WS_CHILD, CRect(0, 0, 5, 5), &top, 22);
    };
    first->onTestMessage = &replace;
    EXPECT_EQ(first->SendMessage(WM_TEST_A), 7);
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(place));
    EXPECT_FALSE(watch.Alive());
    EXPECT_FALSE(watch.Exists());
    EXPECT_TRUE(CWnd::IsWindow(second));
    EXPECT_TRUE(CWndWatch(second).Exists());
    // The second window's messages and their default processing go on as ever.
    EXPECT_EQ(second->SendMessage(WM_GETDLGCODE), 0);
    EXPECT_EQ(second->GetDlgCtrlID(), 22u);
    // Ended by hand, because the object lives in the local buffer.
    second->~Deleting();
}

// A sender's notification record: the header, then its own fields.
struct TestNotify {
    // Must come first for OnNotify's cast to reach both hdr and url.
    NMHDR hdr;
    QString url;
};

// Code 0 is handled and answered 1, and code 5 is handled and answered 0. Code 9 is declined with
// false, which leaves SendMessage answering 0 and records nothing, so got holds only the first
// two.
TEST_F(Windows, NotifyReachesOnNotifyWithTheHeaderAndAnswersItsResult) {
    struct Listener : CWnd {
        std::vector<std::pair<UINT, QString>> got;  // code, url
        bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
            const auto* record = reinterpret_cast<const TestNotify*>(lParam);
            if (record->hdr.code == 9) return false;  // not ours
            EXPECT_EQ(wParam, record->hdr.idFrom);
            got.emplace_back(record->hdr.code, record->url);
            *result = record->hdr.code == 0 ? 1 : 0;  // cancels what code 0 asks
            return true;
        }
    } listener;
    ASSERT_TRUE(listener.CreateEx(0, "L", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    const struct {
        UINT code;
        LRESULT answer;
    } cases[] = {{0, 1}, {5, 0}, {9, 0}};
    for (const auto& c : cases) {
        // The header names a as the sender with id 11, matching the wParam sent, which OnNotify
        // checks.
        TestNotify record{{&a, 11, c.code}, "https://example.org/"};
        EXPECT_EQ(listener.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&record)), c.answer)
            << c.code;
    }
    EXPECT_EQ(listener.got, (std::vector<std::pair<UINT, QString>>{{0, "https://example.org/"},
                                                                   {5, "https://example.org/"}}));
}

// AfterFirstFrame holds work until the window's first paint, then runs it in the order queued. A
// hidden window is never painted, so processing events runs nothing; after ShowWindow both pieces
// run. Work queued once the frame exists runs at once, inside the call.
TEST(FirstFrame, WorkWaitsForTheFirstPaintAndDiesWithTheWindow) {
    RecordingWnd window;
    ASSERT_TRUE(window.CreateEx(0, "TestTop", "top", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
    std::vector<std::string> done;
    window.AfterFirstFrame([&] { done.push_back("first"); });
    window.AfterFirstFrame([&] { done.push_back("second"); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(done.empty()) << "nothing is painted while the window is hidden";

    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return done.size() == 2; }));
    EXPECT_GE(window.Count(WM_PAINT), 1);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    window.AfterFirstFrame([&] { done.push_back("late"); });
    EXPECT_EQ(done.back(), "late");  // the frame is there: at once

    // A window destroyed before its first frame drops its work; made again, it waits anew.
    window.DestroyWindow();
    ASSERT_TRUE(window.CreateEx(0, "TestTop", "top", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
    window.AfterFirstFrame([&] { done.push_back("dropped"); });
    window.DestroyWindow();
    // Gives any work that survived the destroy time to run; none may.
    QTest::qWait(20);
    EXPECT_EQ(done.back(), "late");
}

TEST(DeviceContext, RectangleUsesThePenForTheOutlineAndTheBrushInside) {
    // A background colour that none of the four drawing colours equals, so untouched pixels show
    // as '.'.
    const QRgb none = 0xFF336699u;
    const struct {
        const char* name;
        std::optional<QPen> pen;
        std::optional<QBrush> brush;
        std::vector<const char*> rows;  // '.' untouched, 'k' black, 'w' white, 'r' red, 'b' blue
    } cases[] = {
        {"a fresh context: black outline, white fill",
         std::nullopt,
         std::nullopt,
         {".......", ".kkkkk.", ".kwwwk.", ".kkkkk.", "......."}},
        {"no pen: the fill stops one short right and below",
         QPen(Qt::NoPen),
         std::nullopt,
         {".......", ".wwww..", ".wwww..", ".......", "......."}},
        {"no brush: the outline only",
         std::nullopt,
         QBrush(Qt::NoBrush),
         {".......", ".kkkkk.", ".k...k.", ".kkkkk.", "......."}},
        {"red pen, blue brush",
         QPen(Qt::red, 1),
         QBrush(Qt::blue),
         {".......", ".rrrrr.", ".rbbbr.", ".rrrrr.", "......."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(7, 5, QImage::Format_ARGB32);
        image.fill(none);
        {
            // The block ends the context before the pixels are read.
            CImageDC dc(&image);
            EXPECT_EQ(dc.GetCurrentPen(), QPen(Qt::black, 1));
            EXPECT_EQ(dc.GetCurrentBrush(), QBrush(Qt::white));
            if (c.pen) {
                // SelectObject answers the object it replaces, here the default black pen; the
                // brush below answers the default white brush the same way.
                EXPECT_EQ(dc.SelectObject(*c.pen), QPen(Qt::black, 1));
            }
            if (c.brush) {
                EXPECT_EQ(dc.SelectObject(*c.brush), QBrush(Qt::white));
            }
            // The rect runs 1..6 across and 1..4 down, with right and bottom excluded. The outline
            // takes columns 1 to 5 of rows 1 to 3, leaving columns 2 to 4 of row 2 for the brush.
            // With no pen, the brush alone fills columns 1 to 4 of rows 1 and 2.
            dc.Rectangle(CRect(1, 1, 6, 4));
        }
        for (int y = 0; y < 5; ++y) {
            std::string row;
            for (int x = 0; x < 7; ++x) {
                const QRgb p = image.pixel(x, y);
                row += p == none          ? '.'
                       : p == 0xFF000000u ? 'k'
                       : p == 0xFFFFFFFFu ? 'w'
                       : p == 0xFFFF0000u ? 'r'
                       : p == 0xFF0000FFu ? 'b'
                                          : '?';
            }
            EXPECT_EQ(row, c.rows[static_cast<size_t>(y)]) << "row " << y;
        }
    }
}

// a is 50 x 30 (10..60 by 10..40), so its context's clip box is exactly that client area. Text
// measured through the context's painter must match the metrics of the widget itself.
TEST_F(Windows, ClientContextCoversTheClientAreaAndMeasuresLikeTheWindow) {
    QFont font("Liberation Sans");
    font.setPointSizeF(20);
    CDC* dc = a.GetDC();
    ASSERT_TRUE(dc && dc->IsValid());
    EXPECT_EQ(dc->GetClipBox(), CRect(0, 0, 50, 30));
    dc->Painter()->setFont(font);
    EXPECT_EQ(dc->Painter()->fontMetrics().height(), QFontMetrics(font, a.Widget()).height());
    // ReleaseDC answers 1 for the context GetDC handed out.
    EXPECT_EQ(a.ReleaseDC(dc), 1);
    a.DestroyWindow();
    EXPECT_EQ(a.GetDC(), nullptr) << "no window, no context";
}

TEST_F(Windows, CaretShowsAfterAsManyShowsAsHidesAndBlinks) {
    // Shows and hides count against each other. A new caret is hidden, so one show shows it; after
    // two hides, a single show does not.
    a.CreateSolidCaret(2, 14);
    CWnd::SetCaretPos(CPoint(5, 3));
    EXPECT_FALSE(CWnd::IsCaretShownForTest()) << "a new caret is hidden";
    a.ShowCaret();
    EXPECT_TRUE(CWnd::IsCaretShownForTest());
    a.HideCaret();
    a.HideCaret();
    a.ShowCaret();
    EXPECT_FALSE(CWnd::IsCaretShownForTest());
    a.ShowCaret();
    ASSERT_TRUE(CWnd::IsCaretShownForTest());

    QWidget* block = nullptr;
    // The caret is drawn as a non-hidden child widget of a, placed at the caret position with the
    // caret's size.
    for (QObject* child : a.Widget()->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) block = w;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->geometry(), QRect(5, 3, 2, 14));
    const bool shownNow = block->isVisible();
    QElapsedTimer clock;
    clock.start();
    while (block->isVisible() == shownNow && clock.elapsed() < 3000) QTest::qWait(10);
    EXPECT_NE(block->isVisible(), shownNow) << "the caret blinks";

    b.CreateSolidCaret(1, 10);  // one caret per process: the new owner takes it
    a.ShowCaret();
    // The caret left a when b took it, so a's show does nothing.
    EXPECT_FALSE(CWnd::IsCaretShownForTest());
    CWnd::DestroyCaret();
}

TEST(Combo, SortedListSelectsByCaseInsensitivePrefix) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(
        combo.CreateEx(0, "COMBOBOX", "", WS_CHILD | CBS_SORT, CRect(0, 0, 10, 10), &parent, 1000));
    // With CBS_SORT the strings are kept in the order Chinese, English, French, Spanish,
    // Taiwanese, whatever order they are added in.
    for (const char* name : {"Chinese", "Taiwanese", "English", "French", "Spanish"})
        combo.AddString(name);
    EXPECT_EQ(combo.GetLBText(4), "Taiwanese");
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    const struct {
        const char* text;
        int expected;
    } cases[] = {{"fr", 2}, {"CHIN", 0}, {"tai", 4}, {"xyz", CB_ERR}};
    for (const auto& c : cases) {
        combo.SetCurSel(CB_ERR);
        const QString text = c.text;
        // wParam -1 searches from the start of the list, and lParam points at a QString, not a C
        // string. The match is by prefix with case ignored: "fr" gives French at 2 and "CHIN"
        // gives Chinese at 0, while "xyz" gives CB_ERR and leaves the selection cleared.
        EXPECT_EQ(combo.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(&text)),
                  c.expected)
            << c.text;
        EXPECT_EQ(combo.GetCurSel(), c.expected) << c.text;
    }
}

// ---- Application, commands and the modal dialog --------------------------------------------

class ClosingDialog : public CDialog {
public:
    ClosingDialog()
        : CDialog(DialogTemplate{WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 100, 60), "t", {}}) {}
    UINT commandToPost = ID_APP_EXIT;
    // Counts DestroyWindow calls, so the exit path can be shown to destroy the dialog only once.
    int destroyCalls = 0;
    bool DestroyWindow() override {
        ++destroyCalls;
        return CDialog::DestroyWindow();
    }

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        // Posted, so the command arrives only once DoModal's loop is running.
        PostMessage(WM_COMMAND, commandToPost, 0);
        return true;
    }
};

// With the dialog as the application's main window, ID_APP_EXIT makes DoModal answer IDCANCEL and
// leaves no handle behind.
TEST(Dialog, AppExitCommandClosesTheMainDialogThroughTheApplication) {
    CWinApp app("fitscout-framework-test");
    ClosingDialog dialog;
    app.m_pMainWnd = &dialog;
    EXPECT_EQ(dialog.DoModal(), static_cast<int>(IDCANCEL));
    EXPECT_EQ(dialog.destroyCalls, 1);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(Dialog, EscapeEndsTheDialogAsCancelled) {
    CWinApp app("fitscout-framework-test");
    ClosingDialog dialog;
    dialog.commandToPost = WM_USER;  // nothing that closes it
    // Clicked on the dialog's own widget once the modal loop runs.
    QTimer::singleShot(0, [&] { QTest::keyClick(dialog.Widget(), Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), static_cast<int>(IDCANCEL));
}

TEST(Profile, StringAndBinaryValuesRoundTrip) {
    QTemporaryDir config;
    // Points user-scope INI files at the temporary folder, so the profile under test lives there.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    CWinApp app("fitscout-profile-test");
    app.SetRegistryKey("Norvale");
    EXPECT_EQ(app.GetProfileString("", "Language", "none"), "none");
    EXPECT_TRUE(app.WriteProfileString("", "Language", "Français"));
    // The length 7 is given because the literal holds a zero byte, where a C-string length would
    // stop.
    const QByteArray bytes(
        "\x00\x01\xFF\x7F"
        "abc",
        7);
    EXPECT_TRUE(app.WriteProfileBinary("RgnCache", "0123abcd", bytes));

    // A second application object with the same key reads back what the first one wrote.
    CWinApp reader("fitscout-profile-test");
    reader.SetRegistryKey("Norvale");
    EXPECT_EQ(reader.GetProfileString("", "Language"), "Français");
    QByteArray read;
    EXPECT_TRUE(reader.GetProfileBinary("RgnCache", "0123abcd", &read));
    EXPECT_EQ(read, bytes);
    // A missing entry answers false and leaves the buffer empty rather than holding the value last
    // read.
    EXPECT_FALSE(reader.GetProfileBinary("RgnCache", "missing", &read));
    EXPECT_TRUE(read.isEmpty());
    // The file sits in a folder named after the registry key and is named after the application.
    EXPECT_TRUE(QFile::exists(config.path() + "/Norvale/fitscout-profile-test.ini"));
}

TEST(Profile, IsReadOnceAStartAndSeesItsOwnWritesAtOnce) {
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    const QString file = config.path() + "/Norvale/fitscout-profile-once.ini";
    // A failed ASSERT_TRUE here returns from the lambda only, not from the test.
    auto writeFile = [&file](const QByteArray& text) {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    writeFile("[General]\nLanguage=French\n");

    CWinApp app("fitscout-profile-once");
    app.SetRegistryKey("Norvale");
    EXPECT_EQ(app.GetProfileString("", "Language"), "French");
    // Another program changes the file while this one runs: this run keeps what it read.
    writeFile("[General]\nLanguage=Japanese\n[RgnCache]\nabc=@ByteArray(x)\n");
    EXPECT_EQ(app.GetProfileString("", "Language"), "French");
    // The RgnCache entry the file now holds is not seen either.
    EXPECT_TRUE(app.GetProfileEntries("RgnCache").isEmpty());
    // The next start reads the file anew.
    {
        CWinApp next("fitscout-profile-once");
        next.SetRegistryKey("Norvale");
        EXPECT_EQ(next.GetProfileString("", "Language"), "Japanese");
        // QSettings stores a byte array in INI text as @ByteArray(...); only the key abc matters
        // here.
        EXPECT_EQ(next.GetProfileEntries("RgnCache"), QStringList{"abc"});
    }
    // Its own writes are seen at once and reach the file.
    EXPECT_TRUE(app.WriteProfileString("", "Language", "German"));
    EXPECT_EQ(app.GetProfileString("", "Language"), "German");
    EXPECT_TRUE(app.WriteProfileBinary("RgnCache", "def", "y"));
    app.DeleteProfileEntry("RgnCache", "abc");
    // The delete is seen at once, leaving only def.
    EXPECT_EQ(app.GetProfileEntries("RgnCache"), QStringList{"def"});
    CWinApp reader("fitscout-profile-once");
    reader.SetRegistryKey("Norvale");
    EXPECT_EQ(reader.GetProfileString("", "Language"), "German");
    EXPECT_EQ(reader.GetProfileEntries("RgnCache"), QStringList{"def"});
}

TEST(MessageBox, ShowsTheTextWithAnOkButtonUntilTheUserAnswers) {
    // An empty sink makes a real box show; the sink that was there before is put back afterwards.
    const MessageSink previous = SetMessageSink({});
    QString text;
    QString detail;
    QStringList buttons;
    bool modal = false;
    // The user reads the box and presses OK; should no box come, the wait ends anyway.
    QTimer::singleShot(0, [&] {
        // Runs once the box's modal loop is up: records what the box shows, then presses OK.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        modal = box->isModal() && box->isVisible();
        text = box->text();
        detail = box->informativeText();
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        box->button(QMessageBox::Ok)->click();
    });
    // Closes any modal widget still open after 5 s, so a box that never got its OK cannot hang the
    // run.
    QTimer::singleShot(5000, [] {
        if (QWidget* left = QApplication::activeModalWidget()) left->close();
    });
    EXPECT_EQ(AfxMessageBox("No state defined for button texture.", MB_OK, "skin.xml:72"),
              static_cast<int>(IDOK));
    SetMessageSink(previous);
    EXPECT_TRUE(modal);
    EXPECT_EQ(text, "No state defined for button texture.");
    EXPECT_EQ(detail, "skin.xml:72") << "below the text, as its detail";
    EXPECT_EQ(buttons.size(), 1);
}

// Receivers that want the text alone and those that want the detail too both hear every
// box.
TEST(MessageBox, SinksTakeTheTextAndTheDetailTheyAskFor) {
    QStringList heard;
    // The first sink takes only the text and the type; the answer of the call it serves is not
    // checked.
    MessageSink previous = SetMessageSink([&](const QString& text, UINT) {
        heard << text;
        return 1;
    });
    AfxMessageBox("Could not load texture: a.png", MB_OK, "skin.xml:3");
    // The second sink takes the detail too, and its 2 becomes AfxMessageBox's answer. A box with
    // no detail hands it an empty one, which gives the trailing " | ".
    SetMessageSink([&](const QString& text, UINT, const QString& detail) {
        heard << text + " | " + detail;
        return 2;
    });
    EXPECT_EQ(AfxMessageBox("Could not load texture: b.png", MB_OK, "skin.xml:9"), 2);
    EXPECT_EQ(AfxMessageBox("Could not load skin xml.", MB_OK), 2);
    SetMessageSink(std::move(previous));
    EXPECT_EQ(heard, QStringList({"Could not load texture: a.png",
                                  "Could not load texture: b.png | skin.xml:9",
                                  "Could not load skin xml. | "}));
}

TEST(MessageBox, BellGoesThroughTheInstalledSink) {
    std::vector<UINT> beeps;
    // SetBeepSink answers the sink it replaced, which is put back after the beep.
    auto previousBeep = SetBeepSink([&](UINT type) { beeps.push_back(type); });
    EXPECT_TRUE(MessageBeep(MB_OK));
    SetBeepSink(previousBeep);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_OK});
}

}  // namespace
