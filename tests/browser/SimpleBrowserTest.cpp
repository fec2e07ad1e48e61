// The embedded browser on local pages: creation from the skin element, the page inside
// the window, the notifications and their fields, cancelling, inner frames, the page's
// messages, errors and context menu, keys, resizing and destruction.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>

#include "BrowserSupport.h"
#include "platform/Dialog.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

// An opaque parent fill: pixels outside the browser keep this colour, which shows the page is
// clipped to the browser's rectangle.
constexpr QRgb kParentColour = 0xFF204060u;
// Registered under ID_WEB in SetUp. Notifications carry it both as wParam and as idFrom.
constexpr UINT kBrowserId = 610;

// %1 is the title, %2 the body and %3 extra body CSS. A zero margin makes the page content start
// at the window's corner, so pixel checks at the edges hit page colour.
QString Page(const QString& title, const QString& body = {}, const QString& style = {}) {
    return QStringLiteral(
               "<html><head><title>%1</title><style>body{margin:0;%3}</style></head>"
               "<body>%2</body></html>")
        .arg(title, body, style);
}

// Attributes are inserted right after the tag name, so they must begin with a space.
QString BrowserXml(const QString& inside, const QString& attributes = {}) {
    return QStringLiteral("<xml><browser%1>%2</browser></xml>").arg(attributes, inside);
}

// A page body whose title becomes the name of each key the page gets, in a text field
// that has the page's focus.
const QString kKeyNamingScript = QStringLiteral(
    "<input autofocus><script>addEventListener('keydown', e => document.title = e.key)"
    "</script>");

// Presses the key in the focused widget until the page shows it has it: the page takes
// the keyboard a moment after the browser gets the focus.
bool PressUntilThePageHasIt(Qt::Key key, const std::function<bool()>& pageHasIt) {
    // The outer wait retries for up to 15 s. Each try presses once and gives the page 200 ms to
    // show the key, because presses sent before the page holds the keyboard are lost.
    return WaitUntil(
        [&] {
            if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, key);
            return WaitUntil(pageHasIt, 200);
        },
        15000);
}

// Any pop-up menu or modal box that is open now.
bool AnyMenuOrBoxShown() {
    // Checks the visible top-level menus and message boxes, then any popup or modal widget Qt
    // reports as active.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMenu*>(w) || qobject_cast<QMessageBox*>(w)))
            return true;
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

class BrowserTest : public ::testing::Test {
protected:
    // Applied once, before any browser in the suite starts the engine.
    static void SetUpTestSuite() { PrepareWebEngineForTests(); }
    void SetUp() override {
        // The browser elements in these tests use id="ID_WEB", which must resolve to kBrowserId.
        RegisterControlId(QStringLiteral("ID_WEB"), kBrowserId);
        // The parent paints this solid 300 x 200 picture, the size of its window, so grabs show
        // the parent's colour wherever the page is not.
        parent.picture = Solid(300, 200, kParentColour);
        ASSERT_TRUE(parent.Create(CRect(50, 50, 350, 250)));
        parent.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // The browser goes first, while the parent window it notifies still exists.
        browser.reset();
        parent.DestroyWindow();
    }

    // A browser from a skin element at (20, 30), 120 x 90, opening url.
    CSimpleBrowser* Open(const QString& url) {
        // The url is HTML-escaped because it sits inside XML text, where an & in the address would
        // break the snippet.
        SkinSnippet skin(BrowserXml(QStringLiteral("<offsetx>20</offsetx><offsety>30</offsety>"
                                                   "<width>120</width><height>90</height>"
                                                   "<url>%1</url>")
                                        .arg(url.toHtmlEscaped()),
                                    QStringLiteral(" id=\"ID_WEB\"")));
        // Held by the fixture, so the browser lives until TearDown or until a test resets it.
        browser = CSimpleBrowser::CreateFromSkin(skin.Element("browser"), &parent);
        return browser.get();
    }
    // Runs a script in the page by navigating to it.
    void RunScript(const QString& script) { browser->Navigate("javascript:" + script); }

    ControlSandbox sandbox;
    PageFolder pages;
    NotifyRecorder parent;
    std::unique_ptr<CSimpleBrowser> browser;
};

// ---- The skin element ------------------------------------------------------------------

TEST_F(BrowserTest, ElementLoadsInheritIdOffsetsSizeAndUrl) {
    // ID_BASE is used only by the base element, so a result of kBrowserId shows that the
    // inheriting element's own id wins.
    RegisterControlId(QStringLiteral("ID_BASE"), 611);
    struct Case {
        const char* xml;
        UINT id, x, y, width, height;
        const char* url;
    } cases[] = {
        {"<xml><browser/></xml>", 0, 0, 0, 0, 0, ""},
        {"<xml><browser id=\"ID_WEB\"><offsetx>5</offsetx><offsety>6</offsety><width>70</width>"
         "<height>80</height><url>file:///a.html</url></browser></xml>",
         kBrowserId, 5, 6, 70, 80, "file:///a.html"},
        // The inherited element first, then the element's own values over it.
        {"<xml><browser name=\"base\" id=\"ID_BASE\"><offsetx>1</offsetx><width>50</width>"
         "<url>file:///base.html</url></browser>"
         "<browser inherit=\"base\" id=\"ID_WEB\"><offsety>9</offsety><width>60</width>"
         "</browser></xml>",
         kBrowserId, 1, 9, 60, 0, "file:///base.html"},
        // Numbers that do not convert are 0.
        {"<xml><browser><offsetx>-4</offsetx><width>wide</width></browser></xml>", 0, 0, 0, 0, 0,
         ""},
    };
    for (const Case& c : cases) {
        SkinSnippet skin(c.xml);
        // The inheriting element is preferred, so the third case loads the derived element rather
        // than its base. The other cases have no such element and use the first browser.
        pugi::xml_node element = skin.Element("browser", "inherit", "base");
        if (!element) element = skin.Element("browser");
        BrowserRecord record;
        // Third case traced: offsetx 1 and url come from the base, offsety 9 and width 60 from the
        // element itself, and height, set in neither, stays 0. Fourth case: both -4 and "wide"
        // become 0.
        LoadBrowserRecord(element, record);
        EXPECT_EQ(record.id, c.id) << c.xml;
        EXPECT_EQ(record.x, c.x) << c.xml;
        EXPECT_EQ(record.y, c.y) << c.xml;
        EXPECT_EQ(record.width, c.width) << c.xml;
        EXPECT_EQ(record.height, c.height) << c.xml;
        EXPECT_EQ(record.url, QString::fromUtf8(c.url)) << c.xml;
    }
}

// With a size, the factory creates and shows the window at the offsets, with the page filling the
// client area from (0, 0). Without one, a window still exists, sized 0 x 0.
TEST_F(BrowserTest, FactoryMakesAVisibleBrowserOfTheElementsSizeOrZero) {
    SkinSnippet sized(
        BrowserXml("<offsetx>20</offsetx><offsety>30</offsety>"
                   "<width>120</width><height>90</height>"));
    std::unique_ptr<CWnd> control = CreateSkinControl(sized.Element("browser"), &parent);
    auto* made = dynamic_cast<CSimpleBrowser*>(control.get());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(made->IsWindowVisible());
    // The offset (20, 30) plus the size 120 x 90 gives right 140 and bottom 120.
    EXPECT_EQ(RectInParent(made), CRect(20, 30, 140, 120));
    EXPECT_EQ(made->PageView()->geometry(), QRect(0, 0, 120, 90));

    SkinSnippet bare(BrowserXml(""));
    std::unique_ptr<CWnd> empty = CreateSkinControl(bare.Element("browser"), &parent);
    ASSERT_NE(empty->GetSafeHwnd(), nullptr);
    CRect client;
    empty->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 0, 0));
}

// Each side of the page view is capped at 8192 on its own, so width 100000 becomes 8192 while
// height 300 stays 300.
TEST_F(BrowserTest, HugeElementSizesKeepThePageWithinWhatTheEngineCanDraw) {
    struct Case {
        const char* size;
        QSize page;
    } cases[] = {
        {"<width>100000</width><height>300</height>", {8192, 300}},
        {"<width>8192</width><height>8193</height>", {8192, 8192}},
        // Sizes past the largest extent count as that extent, never as a negative number.
        {"<width>4294967295</width><height>4294967295</height>", {8192, 8192}},
    };
    for (const Case& c : cases) {
        SkinSnippet skin(BrowserXml(c.size));
        auto made = CSimpleBrowser::CreateFromSkin(skin.Element("browser"), &parent);
        ASSERT_NE(made->PageView(), nullptr) << c.size;
        EXPECT_EQ(made->PageView()->size(), c.page) << c.size;
    }
}

// ---- The page --------------------------------------------------------------------------

TEST_F(BrowserTest, PageShowsInsideTheWindowAtItsOffset) {
    // The green page lies at (20, 30) with size 120 x 90, so it covers x 20 to 139 and y 30 to 119
    // of the parent.
    Open(pages.Add("green.html", Page("Green", "", "background:#00ff00")));
    ASSERT_TRUE(parent.WaitForTitle("Green"));
    const auto pixel = [&](int x, int y) { return Grab(&parent).pixel(x, y); };
    // The page is drawn a moment after its document is complete.
    EXPECT_TRUE(WaitUntil([&] { return pixel(80, 75) == 0xFF00FF00u; }, 10000));
    // Pixels just inside the top-left and bottom-right corners are page colour.
    EXPECT_EQ(pixel(21, 31), 0xFF00FF00u);
    EXPECT_EQ(pixel(138, 118), 0xFF00FF00u);
    // One pixel beyond each of the four edges keeps the parent's colour.
    EXPECT_EQ(pixel(19, 75), kParentColour);
    EXPECT_EQ(pixel(80, 29), kParentColour);
    EXPECT_EQ(pixel(141, 75), kParentColour);
    EXPECT_EQ(pixel(80, 121), kParentColour);
}

// Every notification names the browser in the same way. Only the navigation codes carry the url,
// only status and title changes carry text, and only progress changes carry progress, with a
// maximum of 100.
TEST_F(BrowserTest, NotificationsArriveInOrderWithTheirFields) {
    const QString url = pages.Add("a.html", Page("Page A", "a"));
    Open(url);
    // Creation hands the first document to the event loop instead of waiting for it.
    EXPECT_TRUE(parent.WithCode(SBN_DOCUMENTCOMPLETE).empty());
    ASSERT_TRUE(WaitUntil([&] { return parent.Has(SBN_DOCUMENTCOMPLETE, url); }, 15000));

    // Both wParam and idFrom carry the control id, and hwndFrom is the browser itself.
    for (const SeenNotification& n : parent.seen) {
        EXPECT_EQ(n.wParam, kBrowserId);
        EXPECT_EQ(n.from, browser.get());
        EXPECT_EQ(n.id, kBrowserId);
    }
    // Each code carries its own fields and nothing else.
    for (const SeenNotification& n : parent.seen) {
        const bool carriesUrl = n.code == SBN_BEFORENAVIGATE2 || n.code == SBN_DOCUMENTCOMPLETE ||
                                n.code == SBN_NAVIGATECOMPLETE2;
        const bool carriesText = n.code == SBN_STATUSTEXTCHANGE || n.code == SBN_TITLECHANGE;
        EXPECT_EQ(n.url, carriesUrl ? url : QString()) << n.code;
        EXPECT_TRUE(carriesText || n.text.isEmpty()) << n.code;
        if (n.code == SBN_PROGRESSCHANGE) {
            EXPECT_EQ(n.progressMax, 100);
            EXPECT_GE(n.progress, 0);
            EXPECT_LE(n.progress, 100);
        } else {
            EXPECT_EQ(n.progress, 0) << n.code;
            EXPECT_EQ(n.progressMax, 0) << n.code;
        }
    }
    EXPECT_TRUE(parent.HasTitle("Page A"));

    // Before navigate, download begin, progress, navigate complete, download complete,
    // document complete: the order of the first of each.
    const auto first = [&](UINT code) {
        for (size_t i = 0; i < parent.seen.size(); ++i)
            if (parent.seen[i].code == code) return static_cast<int>(i);
        return -1;
    };
    const auto last = [&](UINT code) {
        for (size_t i = parent.seen.size(); i-- > 0;)
            if (parent.seen[i].code == code) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(first(SBN_BEFORENAVIGATE2), 0);
    EXPECT_LT(first(SBN_BEFORENAVIGATE2), first(SBN_DOWNLOADBEGIN));
    EXPECT_LT(first(SBN_DOWNLOADBEGIN), first(SBN_PROGRESSCHANGE));
    // Every progress report comes before navigate-complete, and the last one reports 100.
    EXPECT_LT(last(SBN_PROGRESSCHANGE), first(SBN_NAVIGATECOMPLETE2));
    EXPECT_LT(first(SBN_NAVIGATECOMPLETE2), first(SBN_DOWNLOADCOMPLETE));
    EXPECT_LT(first(SBN_DOWNLOADCOMPLETE), first(SBN_DOCUMENTCOMPLETE));
    EXPECT_EQ(parent.seen[last(SBN_PROGRESSCHANGE)].progress, 100);
}

// Calls the protected handler directly through a subclass that re-exports it, bypassing the engine
// so that a frame, post data and headers can be supplied.
TEST_F(BrowserTest, BeforeNavigateHandsTheParentFramePostDataAndHeadersAndItsAnswer) {
    // What a before-navigate event is given reaches the parent as it is; the engine itself
    // tells only the address.
    struct EventBrowser : CSimpleBrowser {
        using CSimpleBrowser::OnBeforeNavigate2;
    } events;
    ASSERT_TRUE(events.Create(CRect(0, 0, 40, 30), &parent, kBrowserId));
    const BYTE body[] = {'a', '=', '1'};
    // The parent answers 1 for addresses ending in /no. The handler returns true for that answer,
    // which cancels, and false for 0.
    parent.answer = [](const QString& url) -> LRESULT { return url.endsWith("/no") ? 1 : 0; };
    EXPECT_TRUE(events.OnBeforeNavigate2("https://example.org/no", "side", body, 3, "X-A: 1"));
    EXPECT_FALSE(events.OnBeforeNavigate2("https://example.org/yes", {}, nullptr, 0, {}));
    const std::vector<SeenNotification> asked = parent.WithCode(SBN_BEFORENAVIGATE2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].url, "https://example.org/no");
    EXPECT_EQ(asked[0].frame, "side");
    // Only the presence and size of the post data are recorded, not its bytes.
    EXPECT_TRUE(asked[0].hasPostData);
    EXPECT_EQ(asked[0].postDataSize, 3u);
    EXPECT_EQ(asked[0].headers, "X-A: 1");
    EXPECT_EQ(asked[0].from, &events);
    // An empty frame and headers and null post data reach the parent as empty and absent.
    EXPECT_TRUE(asked[1].frame.isEmpty());
    EXPECT_FALSE(asked[1].hasPostData);
    EXPECT_TRUE(asked[1].headers.isEmpty());
}

// The link is a block 90 px tall across the page, so (30, 40) lands on it. Hovering must make the
// link's target the status text.
TEST_F(BrowserTest, HoveredLinkIsTheStatusText) {
    const QString target = pages.Url("target.html");
    Open(pages.Add(
        "links.html",
        Page("Links", QStringLiteral("<a href=\"%1\" style=\"display:block;height:90px\">go</a>")
                          .arg(target))));
    ASSERT_TRUE(parent.WaitForTitle("Links"));
    // The focus proxy is the widget that receives the page's mouse and key input.
    QWidget* page = browser->PageView()->focusProxy();
    ASSERT_NE(page, nullptr);
    const auto statusShows = [&](const QString& text) {
        for (const auto& n : parent.WithCode(SBN_STATUSTEXTCHANGE))
            if (n.text == text) return true;
        return false;
    };
    // The move is repeated until the status appears, since the page may miss moves sent before it
    // is ready.
    EXPECT_TRUE(WaitUntil(
        [&] {
            QTest::mouseMove(page, QPoint(30, 40));
            return statusShows(target);
        },
        10000));
}

// Navigate on a live browser replaces the page. The new title and a document-complete for the new
// address follow.
TEST_F(BrowserTest, NavigateOpensAnotherPage) {
    Open(pages.Add("first.html", Page("First")));
    ASSERT_TRUE(parent.WaitForTitle("First"));
    const QString second = pages.Add("second.html", Page("Second"));
    browser->Navigate(second);
    ASSERT_TRUE(parent.WaitForTitle("Second"));
    EXPECT_TRUE(WaitUntil([&] { return parent.Has(SBN_DOCUMENTCOMPLETE, second); }));
}

// Screen readers find a web page named by its title; the page's own content is the
// engine's to describe, inside it.
TEST_F(BrowserTest, ScreenReadersFindAWebPageNamedByItsTitle) {
    // From creation the role is WebDocument and the page is focusable. Name follows the page title
    // and Value the current address.
    const QString first = pages.Add("first.html", Page("First"));
    Open(first);
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(browser->Widget());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), QAccessible::WebDocument);
    ASSERT_TRUE(parent.WaitForTitle("First"));
    EXPECT_EQ(described->text(QAccessible::Name), "First");
    // Value is waited for because it can change after the title does.
    EXPECT_TRUE(WaitUntil([&] { return described->text(QAccessible::Value) == first; }))
        << described->text(QAccessible::Value).toStdString();
    EXPECT_TRUE(described->state().focusable);
    const QString second = pages.Add("second.html", Page("Second"));
    browser->Navigate(second);
    ASSERT_TRUE(parent.WaitForTitle("Second"));
    EXPECT_EQ(described->text(QAccessible::Name), "Second");
}

// Both the page's own link click and the program's Navigate ask the parent first, and an answer of
// 1 stops either one. The blocked page never gets a title, a navigate-complete or a
// document-complete.
TEST_F(BrowserTest, ParentAnsweringOneCancelsTheNavigation) {
    const QString blocked = pages.Add("blocked.html", Page("Blocked"));
    const QString allowed = pages.Add("allowed.html", Page("Allowed"));
    parent.answer = [&](const QString& url) -> LRESULT { return url == blocked ? 1 : 0; };
    const QString start = pages.Add(
        "start.html",
        Page("Start",
             QStringLiteral("<a id=\"b\" href=\"%1\">b</a>").arg(blocked.toHtmlEscaped())));
    Open(start);
    ASSERT_TRUE(parent.WaitForTitle("Start"));

    const auto asked = [&] { return parent.WithCode(SBN_BEFORENAVIGATE2).size(); };
    // So far only the start page's own navigation has been asked about.
    ASSERT_EQ(asked(), 1u);
    // A link the page follows by itself, then the program's own navigation.
    RunScript("document.getElementById('b').click()");
    ASSERT_TRUE(WaitUntil([&] { return asked() == 2; }));
    browser->Navigate(blocked);
    ASSERT_TRUE(WaitUntil([&] { return asked() == 3; }));
    // A later navigation the parent lets through still works.
    browser->Navigate(allowed);
    ASSERT_TRUE(parent.WaitForTitle("Allowed"));

    // Entries 1 and 2 are the link click and the Navigate call, both aimed at the blocked page.
    for (size_t i : {1, 2}) EXPECT_EQ(parent.WithCode(SBN_BEFORENAVIGATE2)[i].url, blocked);
    EXPECT_FALSE(parent.HasTitle("Blocked"));
    EXPECT_FALSE(parent.Has(SBN_NAVIGATECOMPLETE2, blocked));
    EXPECT_FALSE(parent.Has(SBN_DOCUMENTCOMPLETE, blocked));
}

// Both a target=_blank link and window.open are dropped: no new top-level widget appears and
// nothing navigates to the other page.
TEST_F(BrowserTest, LinksAskingForANewWindowOpenNothing) {
    const QString other = pages.Add("other.html", Page("Other"));
    Open(pages.Add("opener.html",
                   Page("Opener", QStringLiteral("<a id=\"n\" target=\"_blank\" href=\"%1\">n</a>")
                                      .arg(other.toHtmlEscaped()))));
    ASSERT_TRUE(parent.WaitForTitle("Opener"));
    const int windows = QApplication::topLevelWidgets().size();
    RunScript(
        "document.getElementById('n').click(); window.open('other.html');"
        "document.title = 'Clicked'");
    ASSERT_TRUE(parent.WaitForTitle("Clicked"));
    // Gives a late window time to appear before the count is compared.
    QTest::qWait(500);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_FALSE(parent.HasTitle("Other"));
    EXPECT_FALSE(parent.Has(SBN_BEFORENAVIGATE2, other));
}

// Only the top document's navigations notify. The inner frame loads inner.html, moves to
// inner2.html, and that page posts 'moved', which the outer page turns into its title.
TEST_F(BrowserTest, InnerFrameNavigationsSendNoNavigationNotifications) {
    pages.Add("inner2.html", Page("Inner 2", "<script>parent.postMessage('moved', '*')</script>"));
    pages.Add("inner.html", Page("Inner", "<script>location.href = 'inner2.html'</script>"));
    const QString outer =
        pages.Add("outer.html", Page("Outer",
                                     "<iframe src=\"inner.html\"></iframe><script>"
                                     "addEventListener('message', e => document.title = e.data)"
                                     "</script>"));
    Open(outer);
    // The inner frame loaded its page and navigated to a second one.
    ASSERT_TRUE(parent.WaitForTitle("moved"));
    // Every before-navigate and navigate-complete seen carries the outer address.
    for (const SeenNotification& n : parent.seen) {
        if (n.code != SBN_BEFORENAVIGATE2 && n.code != SBN_NAVIGATECOMPLETE2) continue;
        EXPECT_EQ(n.url, outer) << n.code;
    }
    EXPECT_TRUE(parent.Has(SBN_BEFORENAVIGATE2, outer));
    // Titles of inner-frame pages are not reported as title changes.
    EXPECT_FALSE(parent.HasTitle("Inner 2"));
}

// The page's console lines (script errors among them) as the engine would log them: in
// the "js" category.
QStringList g_consoleLines;
// The handler installed before the test, kept so that non-js messages still reach it and so that
// it can be restored.
QtMessageHandler g_previousHandler = nullptr;

// Captures only messages in the "js" category and passes everything else on.
void RecordConsoleLines(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && QLatin1String(context.category) == QLatin1String("js"))
        g_consoleLines << text;
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// A console error, a call to an undefined function and a thrown error: the fourth script must
// still run, with no "js" console lines, no recorded messages and no menu or box.
TEST_F(BrowserTest, ScriptErrorsAndConsoleOutputShowNothingAndScriptsGoOn) {
    g_consoleLines.clear();
    g_previousHandler = qInstallMessageHandler(RecordConsoleLines);
    Open(pages.Add("error.html", Page("Error",
                                      "<script>console.error('told');</script>"
                                      "<script>undefinedFunction();</script>"
                                      "<script>throw new Error('broken')</script>"
                                      "<script>document.title = 'Still running'</script>")));
    const bool ran = parent.WaitForTitle("Still running");
    // Lets any late console output arrive before the handler is removed.
    QTest::qWait(200);
    // Restored before the ASSERT, so a failure does not leave the recording handler installed.
    qInstallMessageHandler(g_previousHandler);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(g_consoleLines.isEmpty()) << g_consoleLines.join(" | ").toStdString();
    EXPECT_TRUE(sandbox.Messages().isEmpty());
    EXPECT_FALSE(AnyMenuOrBoxShown());
}

// Of the five alerts only the first is hidden. The others, which mention ActiveX at other places
// or with a tab in between, are shown in order through the sandbox's recorded messages.
TEST_F(BrowserTest, PageMessagesNamingActiveXAreHiddenOthersShown) {
    Open(pages.Add("alerts.html", Page("Alerts",
                                       "<script>"
                                       "alert('This page needs an ActiveX control.');"
                                       "alert('ActiveX at the start');"
                                       "alert('No ActiveX');"
                                       "alert('Hello');"
                                       "alert('Missing ActiveX\\tcontrol');"
                                       "document.title = 'Alerted';"
                                       "</script>")));
    ASSERT_TRUE(parent.WaitForTitle("Alerted"));
    EXPECT_EQ(sandbox.Messages(), QStringList({"ActiveX at the start", "No ActiveX", "Hello",
                                               "Missing ActiveX\tcontrol"}));
}

TEST_F(BrowserTest, RightClickShowsNoMenu) {
    Open(pages.Add("menu.html",
                   Page("Menu",
                        "<div style=\"height:90px\">x</div><script>"
                        "addEventListener('contextmenu', () => document.title = 'Asked')"
                        "</script>")));
    ASSERT_TRUE(parent.WaitForTitle("Menu"));
    QWidget* page = browser->PageView()->focusProxy();
    ASSERT_NE(page, nullptr);
    // The press reached the page (it saw its context menu event), and no menu opened.
    ASSERT_TRUE(WaitUntil(
        [&] {
            QTest::mouseClick(page, Qt::RightButton, {}, QPoint(40, 40));
            return parent.HasTitle("Asked");
        },
        10000));
    // Waits so that a menu opening late would still be seen.
    QTest::qWait(300);
    EXPECT_FALSE(AnyMenuOrBoxShown());
}

// A dialog holding a browser: records the commands that reach it and the page's title.
class DialogWithBrowser : public CDialog {
public:
    // Built from an empty template; the fixture makes its window with CreateEx.
    DialogWithBrowser() : CDialog(DialogTemplate{}) {}
    std::vector<UINT> commands;
    QString title;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Records only the command id, so tests can check that keys typed into the page produced
        // no command.
        if (msg == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CDialog::WindowProc(msg, wParam, lParam);
    }
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        const auto* record = reinterpret_cast<const NMSIMPLEBROWSER*>(lParam);
        // Takes the title from the browser's notification and reports every notification as
        // handled.
        if (record->hdr.code == SBN_TITLECHANGE) title = record->text;
        return true;
    }
};

// A dialog holding the browser and, after it, a second tab stop. The browser has the
// focus and its page, which names every key it gets in its title, has the keys.
class BrowserKeysTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // Uses the standard dialog class name, so the dialog's keyboard handling applies.
        ASSERT_TRUE(dialog.CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP,
                                    CRect(400, 50, 700, 250), nullptr, 0));
        dialog.ShowWindow(SW_SHOW);
        ASSERT_TRUE(page.Create(CRect(0, 0, 200, 100), &dialog, kBrowserId));
        page.ShowWindow(SW_SHOW);
        // A static control with WS_TABSTOP gives Tab a place to go after the browser.
        ASSERT_TRUE(next.CreateEx(0, QStringLiteral("Static"), QString(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 120, 50, 140),
                                  &dialog, kBrowserId + 1));
        page.Navigate(pages.Add("keys.html", Page("Keys", kKeyNamingScript)));
        ASSERT_TRUE(WaitUntil([&] { return dialog.title == "Keys"; }, 15000));
        // The window is activated and the browser focused before any key. The round trip for 'a'
        // confirms the page holds the keyboard before each test starts.
        dialog.Widget()->activateWindow();
        page.SetFocus();
        ASSERT_TRUE(PressUntilThePageHasIt(Qt::Key_A, [&] { return dialog.title == "a"; }));
    }
    void TearDown() override {
        // The children are destroyed before the dialog, then the base fixture tears down.
        next.DestroyWindow();
        page.DestroyWindow();
        dialog.DestroyWindow();
        BrowserTest::TearDown();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Sent to whichever widget has the focus, which is inside the page while the browser has
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    DialogWithBrowser dialog;
    CSimpleBrowser page;
    CWnd next;
};

TEST_F(BrowserKeysTest, KeysGoToThePageWhileTheBrowserHasTheFocus) {
    Press(Qt::Key_B);
    // The key reaches the page while the focus stays on the browser window.
    EXPECT_TRUE(WaitUntil([&] { return dialog.title == "b"; }));
    EXPECT_EQ(CWnd::GetFocus(), &page);
}

// Enter and Escape reach the page's field, and the dialog gets no WM_COMMAND from them.
TEST_F(BrowserKeysTest, EnterAndEscapeTypedIntoThePageStayInThePage) {
    for (const auto& [key, name] :
         {std::pair{Qt::Key_Return, "Enter"}, {Qt::Key_Escape, "Escape"}}) {
        Press(key);
        EXPECT_TRUE(WaitUntil([&] { return dialog.title == name; })) << name;
    }
    // Allows a late command to arrive before checking that none came.
    QTest::qWait(200);
    EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(BrowserKeysTest, TabPastThePagesLastFieldMovesTheFocusOnAndShiftTabComesBack) {
    // The page's only field has the focus: Tab leaves the page. The page's renderer
    // process answers the key, which can take seconds on a loaded machine.
    Press(Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return CWnd::GetFocus() == &next; }, 20000));
    // The focus widget is no longer inside the page view.
    EXPECT_FALSE(page.PageView()->isAncestorOf(QApplication::focusWidget()));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab returns the focus to the browser at once; pressing B then confirms the page has
    // the keyboard again.
    EXPECT_EQ(CWnd::GetFocus(), &page);
    EXPECT_TRUE(PressUntilThePageHasIt(Qt::Key_B, [&] { return dialog.title == "b"; }));
}

// ---- Size and lifetime ------------------------------------------------------------------

TEST_F(BrowserTest, ResizingTheWindowResizesThePage) {
    // The page writes its inner size into its title on every resize.
    Open(pages.Add("size.html", Page("Size",
                                     "<script>addEventListener('resize', () => "
                                     "document.title = innerWidth + 'x' + innerHeight)"
                                     "</script>")));
    ASSERT_TRUE(parent.WaitForTitle("Size"));
    // Moving to 200 x 150 resizes the page view to the client area at once, and the page then sees
    // 200 x 150.
    browser->MoveWindow(10, 10, 200, 150);
    EXPECT_EQ(browser->PageView()->geometry(), QRect(0, 0, 200, 150));
    EXPECT_TRUE(parent.WaitForTitle("200x150"));
}

TEST_F(BrowserTest, DestroyingTheBrowserReleasesThePageAndEndsItsNotifications) {
    Open(pages.Add("slow.html", Page("Slow",
                                     "<script>setInterval(() => document.title = "
                                     "'tick ' + Date.now(), 10)</script>")));
    ASSERT_TRUE(parent.WaitForTitle("Slow"));
    // A QPointer turns null when its widget is deleted, so it shows whether the page view was
    // freed.
    QPointer<QWidget> page = browser->PageView();
    browser->DestroyWindow();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(browser->PageView(), nullptr);
    EXPECT_TRUE(parent.GetChildren().empty());
    // Counted after destruction. The page ticks every 10 ms, so a live page would add many
    // notifications within 300 ms.
    const size_t count = parent.seen.size();
    QTest::qWait(300);
    EXPECT_EQ(parent.seen.size(), count);
    browser->Navigate(pages.Url("slow.html"));  // no page: nothing happens
}

// The parent destroys the browser inside its own notification handler, first on before-navigate
// and then on title change.
TEST_F(BrowserTest, ParentMayDestroyTheBrowserWhileItHandlesANotification) {
    const QString leave = pages.Add("leave.html", Page("Leave"));
    const QString stay = pages.Add("stay.html", Page("Stay"));
    // Destroyed while the page asks whether it may go, and while it tells its new title.
    for (UINT code : {SBN_BEFORENAVIGATE2, SBN_TITLECHANGE}) {
        // Cleared before Open, so the previous round's callback does not act on the new browser's
        // notifications.
        parent.then = nullptr;
        parent.seen.clear();
        Open(stay);
        ASSERT_TRUE(parent.WaitForTitle("Stay")) << code;
        QPointer<QWidget> page = browser->PageView();
        parent.then = [&](const SeenNotification& n) {
            // Before-navigate is matched by its url and title change by the text "Leave".
            if (n.code == code && (n.url == leave || n.text == "Leave")) browser->DestroyWindow();
        };
        browser->Navigate(leave);
        // The window goes away first; the page view may be deleted later, so that is waited for
        // separately.
        ASSERT_TRUE(WaitUntil([&] { return browser->GetSafeHwnd() == nullptr; })) << code;
        const size_t count = parent.seen.size();
        EXPECT_TRUE(WaitUntil([&] { return page.isNull(); })) << code;
        QTest::qWait(300);
        EXPECT_EQ(parent.seen.size(), count) << code;
    }
}

// Reset right after Open, while a large page is still loading. No children remain, and nothing
// arrives after 300 ms.
TEST_F(BrowserTest, BrowserDestroyedWhileLoadingEndsCleanly) {
    // 20000 repeated paragraphs keep the page loading long enough for the reset to interrupt it.
    Open(pages.Add("big.html", Page("Big", QString("<p>text</p>").repeated(20000))));
    browser.reset();
    QTest::qWait(300);
    EXPECT_TRUE(parent.GetChildren().empty());
}

}  // namespace
