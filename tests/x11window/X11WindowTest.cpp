// The window framework on a real X server, driven from outside as a user and other
// programs would: keys and the wheel typed through the server, a pop-up's place and
// stacking on the screen, activation taken by another application and given back.
// Runs on the xcb platform under a virtual screen without a window manager.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "support/RecordingWnd.h"
#include "support/WaitUntil.h"

namespace {

// Runs xdotool with the arguments; answers whether it succeeded.
bool Xdo(const QStringList& arguments) {
    // execute blocks until xdotool exits. A program that cannot start or that crashes gives a
    // negative code, so this answers false.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The widget's X window id in decimal, the form xwininfo -id and xdotool take.
QString WindowId(const CWnd& wnd) {
    return QString::number(wnd.Widget()->winId());
}

// What the X server says about a window: "Absolute upper-left X:  150" and the like.
QString WindowInfo(const CWnd& wnd) {
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), WindowId(wnd)});
    // Blocks until xwininfo exits, so the whole report can be read at once.
    info.waitForFinished();
    return QString::fromLocal8Bit(info.readAllStandardOutput());
}

int InfoNumber(const QString& info, const QString& label) {
    // The label is escaped so that it matches literally. Given "Width:  200", this answers 200; a
    // label that is absent gives -1, the same as a real -1.
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"))
            .match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The colour the screen shows at a point.
QRgb ScreenPixel(int x, int y) {
    // Grabs a 1 x 1 area of the root window (id 0), so the pixel is whatever is on screen there,
    // from any program.
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0);
}

// A recording window that paints itself in one colour.
class ColourWnd : public RecordingWnd {
public:
    explicit ColourWnd(QColor colour) : m_colour(colour) {}

protected:
    // Fills the whole client area, so that a screen pixel tells which window lies on top there.
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.Painter()->fillRect(client.ToQRect(), m_colour);
    }

private:
    QColor m_colour;
};

// A top-level window with a child that takes the focus, active and with the X focus.
class OnScreen : public ::testing::Test {
protected:
    // The window must be exposed before it is activated, and active before the child takes the
    // focus.
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, "TestTop", "top", WS_POPUP | WS_VISIBLE,
                                 CRect(100, 100, 400, 300), nullptr, 0));
        // In screen terms, since top sits at (100, 100): the child spans x 120 to 220 and y 120 to
        // 160, and `other` spans x 250 to 350.
        ASSERT_TRUE(child.Make(&top, WS_VISIBLE | WS_TABSTOP, 1, CRect(20, 20, 120, 60)));
        ASSERT_TRUE(other.Make(&top, WS_VISIBLE | WS_TABSTOP, 2, CRect(150, 20, 250, 60)));
        ASSERT_TRUE(WaitUntil([&] { return top.Widget()->windowHandle()->isExposed(); }));
        top.SetActiveWindow();
        ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &top; }));
        child.SetFocus();
    }
    void TearDown() override {
        // Capture and focus are reached through CWnd statics, so they are released here for the
        // next test.
        CWnd::ReleaseCapture();
        CWnd::ClearFocus();
    }

    // Red, against the pop-ups' blue.
    ColourWnd top{Qt::red};
    RecordingWnd child;
    RecordingWnd other;
};

TEST_F(OnScreen, PopupShowsAtItsPlaceAboveTheProgramOutsideTheWindowManager) {
    ColourWnd popup(Qt::blue);
    // `top` ends at y 300, so the point (200, 280) lies in both windows.
    const CRect place(150, 250, 350, 350);  // over the lower edge of `top`
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TestDropList", "",
                               WS_POPUP | WS_VISIBLE, place, nullptr, 0));
    ASSERT_TRUE(WaitUntil([&] { return popup.Widget()->windowHandle()->isExposed(); }));
    // Lets the server finish the mapping and the painting before anything is asked of it.
    QTest::qWait(300);

    const QString info = WindowInfo(popup);
    EXPECT_EQ(InfoNumber(info, "Absolute upper-left X"), place.left) << info.toStdString();
    EXPECT_EQ(InfoNumber(info, "Absolute upper-left Y"), place.top);
    EXPECT_EQ(InfoNumber(info, "Width"), place.Width());
    EXPECT_EQ(InfoNumber(info, "Height"), place.Height());
    // Not the window manager's: no frame, no placement of its own, no task-bar entry.
    EXPECT_TRUE(info.contains(QStringLiteral("Override Redirect State: yes")));

    EXPECT_EQ(CWnd::GetActiveWindow(), &top) << "showing the pop-up leaves activation alone";
    EXPECT_EQ(CWnd::GetFocus(), &child);
    EXPECT_EQ(ScreenPixel(200, 280), QColor(Qt::blue).rgb()) << "above the window it overlaps";
    // Raising `top` would cover the point if the pop-up were not kept above it.
    top.BringWindowToTop();
    QTest::qWait(300);
    EXPECT_EQ(ScreenPixel(200, 280), QColor(Qt::blue).rgb()) << "and it stays there";
}

TEST_F(OnScreen, PopupTakesTheKeyboardOnRequestAndTheWindowBeforeGetsItBack) {
    ColourWnd popup(Qt::blue);
    // Just below the child on screen, where a drop list would open.
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TestDropList", "",
                               WS_POPUP | WS_VISIBLE, CRect(120, 161, 220, 241), nullptr, 0));
    ASSERT_TRUE(WaitUntil([&] { return popup.Widget()->windowHandle()->isExposed(); }));
    // On the key press, the handler hands activation and focus to the pop-up, so the release of
    // the same key should reach the pop-up and not the child.
    child.onMessage = [&](UINT msg, WPARAM) {
        if (msg != WM_KEYDOWN) return;
        popup.SetActiveWindow();
        popup.SetFocus();
    };
    ASSERT_TRUE(Xdo({"key", "Down"}));
    ASSERT_TRUE(WaitUntil([&] { return popup.Count(WM_KEYUP) == 1; }))
        << "the release of the key that handed over the keyboard";
    EXPECT_EQ(child.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(child.Count(WM_KEYUP), 0);
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &popup; }));

    // Without this, the Escape press would hand the keyboard over again.
    child.onMessage = nullptr;
    ASSERT_TRUE(Xdo({"key", "Escape"}));
    ASSERT_TRUE(WaitUntil([&] { return popup.Count(WM_KEYUP) == 2; }));
    EXPECT_EQ(popup.Last(WM_KEYDOWN)->wParam, VK_ESCAPE) << "typed into the pop-up";

    // Counted before the pop-up goes, so that exactly one new WM_SETFOCUS is expected.
    const int sets = child.Count(WM_SETFOCUS);
    popup.DestroyWindow();
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &top; }));
    EXPECT_EQ(CWnd::GetFocus(), &child);
    EXPECT_EQ(child.Count(WM_SETFOCUS), sets + 1);
    ASSERT_TRUE(Xdo({"key", "a"}));
    ASSERT_TRUE(WaitUntil([&] { return child.Count(WM_CHAR) == 1; }));
    EXPECT_EQ(child.Last(WM_CHAR)->wParam, WPARAM('a'));
}

TEST_F(OnScreen, AnotherApplicationTakingTheKeyboardTakesFocusAndCaptureUntilItComesBack) {
    child.SetCapture();
    QProcess another;
    const QString title = QStringLiteral("another application");
    // Placed at x 600, clear of `top`, which ends at x 400.
    another.start(QStringLiteral("xmessage"),
                  {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                   QStringLiteral("+600+100"), title});
    ASSERT_TRUE(another.waitForStarted());
    QString anotherId;
    // xmessage maps its window some time after it starts, so the search is repeated. The anchored
    // name and --onlyvisible pick its visible window, and only the first id is kept.
    ASSERT_TRUE(WaitUntil([&] {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), "^" + title + "$"});
        search.waitForFinished();
        anotherId = QString::fromLocal8Bit(search.readAllStandardOutput()).section('\n', 0, 0);
        return !anotherId.isEmpty();
    }));
    // --sync waits until the X focus has moved.
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", anotherId}));

    ASSERT_TRUE(WaitUntil([&] { return child.Count(WM_KILLFOCUS) == 1; }));
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    const RecordingWnd::Seen* lost = child.Last(WM_CAPTURECHANGED);
    ASSERT_NE(lost, nullptr) << "the capture holder is told";
    // A null window in lParam: the capture passed to no window of this program.
    EXPECT_EQ(FromLParam(lost->lParam), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return top.Count(WM_ACTIVATEAPP) == 1; }));
    // A wParam of 0 tells that the program was deactivated.
    EXPECT_EQ(top.Last(WM_ACTIVATEAPP)->wParam, 0u);

    ASSERT_TRUE(Xdo({"windowfocus", "--sync", WindowId(top)}));
    // A count of 2: one from SetUp and one on coming back.
    ASSERT_TRUE(WaitUntil([&] { return child.Count(WM_SETFOCUS) == 2; }));
    EXPECT_EQ(CWnd::GetFocus(), &child);
    another.kill();
    another.waitForFinished();
}

TEST_F(OnScreen, WheelTurnedOverAnotherWindowReachesTheFocusWindow) {
    // The child handles the wheel, so nothing is passed on to `top`.
    child.handlesWheel = true;
    ASSERT_TRUE(Xdo({"mousemove", "300", "140"}));  // over `other`
    ASSERT_TRUE(Xdo({"click", "4"}));               // one notch away from the user
    ASSERT_TRUE(WaitUntil([&] { return child.Count(WM_MOUSEWHEEL) == 1; }));
    // One notch upwards gives one positive WHEEL_DELTA.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(child.Last(WM_MOUSEWHEEL)->wParam), WHEEL_DELTA);
    // lParam carries the pointer's screen position, as given to xdotool.
    EXPECT_EQ(CPoint(child.Last(WM_MOUSEWHEEL)->lParam), CPoint(300, 140));
    EXPECT_EQ(other.Count(WM_MOUSEWHEEL), 0);
    EXPECT_EQ(top.Count(WM_MOUSEWHEEL), 0) << "handled: it goes no further";
}

// A dialog whose first control may take Escape before the dialog sees it.
class EscapeDialog : public CDialog {
public:
    EscapeDialog() : CDialog(DialogTemplate{WS_POPUP, 0, CRect(0, 0, 120, 60), "escape", {}}) {}
    RecordingWnd field;

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        return field.Make(this, WS_VISIBLE | WS_TABSTOP, 1);
    }
};

TEST(Dialog, EscapeTypedOnTheKeyboardGoesToTheFocusWindowBeforeTheDialog) {
    const struct {
        const char* name;
        bool fieldTakesEscape;
        int result;
    } cases[] = {{"the field takes Escape", true, 100}, {"nobody does", false, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscapeDialog dialog;
        if (c.fieldTakesEscape)
            dialog.field.takes = [](const MSG& m) { return m.wParam == VK_ESCAPE; };
        // Runs once DoModal's loop is running, and types into the dialog from inside that loop. A
        // failed ASSERT leaves only this lambda.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(WaitUntil([&] { return dialog.Widget()->windowHandle()->isExposed(); }));
            ASSERT_TRUE(Xdo({"windowfocus", "--sync", WindowId(dialog)}));
            ASSERT_TRUE(Xdo({"key", "Escape"}));
            QTest::qWait(300);
            // The dialog is still open only if Escape did not close it.
            if (dialog.IsWindowVisible()) dialog.EndDialog(100);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        // `pretranslated` records what the field saw before the dialog handled it.
        EXPECT_FALSE(dialog.field.pretranslated.empty()) << "the field saw it first";
    }
}

}  // namespace
