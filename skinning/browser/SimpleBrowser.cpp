/*
 * A child window that hosts one engine page. The engine reports to CEngineEvents, which forwards
 * each report to a virtual handler; each default handler packs the report into an NMSIMPLEBROWSER
 * and sends it to the parent as WM_NOTIFY. Create registers the class, makes the window and only
 * then the engine, with this window's widget as host. OnDestroy drops the engine before the widget
 * goes. The last title and address are kept for screen readers.
 */
#include "skinning/browser/SimpleBrowser.h"

#include <QWidget>

#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/WndClass.h"
#include "skinning/browser/BrowserModule.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

const QString kClassName = QStringLiteral("SimpleBrowser");

}  // namespace

// Turns the engine's reports into the browser's event handlers.
class CSimpleBrowser::CEngineEvents final : public IBrowserEngineEvents {
public:
    // The browser owns this object through m_events, declared before m_engine, so the engine is
    // destroyed first and never reports to a destroyed object.
    explicit CEngineEvents(CSimpleBrowser& browser) : m_browser(browser) {}

    bool OnBeforeNavigate(const QString& url) override {
        // The engine tells neither the request's body nor its headers.
        return m_browser.OnBeforeNavigate2(url, QString(), nullptr, 0, QString());
    }
    void OnDocumentComplete(const QString& url) override { m_browser.OnDocumentComplete(url); }
    void OnDownloadBegin() override { m_browser.OnDownloadBegin(); }
    void OnProgressChange(int progress, int progressMax) override {
        m_browser.OnProgressChange(progress, progressMax);
    }
    void OnDownloadComplete() override { m_browser.OnDownloadComplete(); }
    void OnNavigateComplete(const QString& url) override {
        // Stored before the parent hears of it, so a handler that asks for the accessible value
        // already gets the new address.
        m_browser.m_url = url;
        m_browser.NotifyAccessible(QAccessible::ValueChanged);
        m_browser.OnNavigateComplete2(url);
    }
    void OnStatusTextChange(const QString& text) override { m_browser.OnStatusTextChange(text); }
    void OnTitleChange(const QString& text) override {
        m_browser.m_title = text;
        m_browser.NotifyAccessible(QAccessible::NameChanged);
        m_browser.OnTitleChange(text);
    }
    // The engine waits here until the box is closed.
    void ShowPageMessage(const QString& text) override { AfxMessageBox(text, MB_OK); }
    void OnLeavePage(bool forward) override {
        // Only a browser inside a dialog hands the focus on; anywhere else it stays in the page.
        auto* dialog = dynamic_cast<CDialog*>(m_browser.GetTopLevelParent());
        if (!dialog) return;
        if (forward)
            dialog->NextDlgCtrl();
        else
            dialog->PrevDlgCtrl();
    }

private:
    CSimpleBrowser& m_browser;
};

void LoadBrowserRecord(pugi::xml_node element, BrowserRecord& record) {
    LoadRecordWithInherit(element, "browser", record, [](pugi::xml_node own, auto& record) {
        ApplyIdRule(own, record.id);
        XmlReadExtent(own, "offsetx", record.x);
        XmlReadExtent(own, "offsety", record.y);
        XmlReadExtent(own, "width", record.width);
        XmlReadExtent(own, "height", record.height);
        XmlReadString(own, "url", record.url);
    });
}

// The events object exists before Create can hand it to the engine.
CSimpleBrowser::CSimpleBrowser() : m_events(std::make_unique<CEngineEvents>(*this)) {}

CSimpleBrowser::~CSimpleBrowser() {
    // Destroyed here, while the object is still a CSimpleBrowser, so the OnDestroy override runs
    // and drops the engine.
    DestroyWindow();
}

std::unique_ptr<CSimpleBrowser> CSimpleBrowser::CreateFromSkin(pugi::xml_node element,
                                                               CWnd* parent) {
    BrowserRecord record;
    LoadBrowserRecord(element, record);
    auto browser = std::make_unique<CSimpleBrowser>();
    // The skin gives an offset and a size: offset (10, 20) with size 300 by 200 gives CRect(10,
    // 20, 310, 220).
    const auto x = static_cast<int>(record.x);
    const auto y = static_cast<int>(record.y);
    browser->Create(
        CRect(x, y, x + static_cast<int>(record.width), y + static_cast<int>(record.height)),
        parent, record.id);
    // Replaces the about:blank that Create opened; without an engine it does nothing.
    if (!record.url.isEmpty()) browser->Navigate(record.url);
    browser->ShowWindow(SW_SHOWNORMAL);
    return browser;
}

bool CSimpleBrowser::Create(const CRect& rect, CWnd* parent, UINT id) {
    AfxRegisterClass(kClassName, CS_HREDRAW | CS_VREDRAW);
    // WS_TABSTOP lets the dialog's Tab order reach the browser.
    if (!CreateEx(0, kClassName, QString(), WS_CHILD | WS_TABSTOP, rect, parent, id)) return false;
    m_engine = CreateBrowserEngine(Widget(), m_events.get());
    // Without an engine no empty window is left behind.
    if (!m_engine) {
        DestroyWindow();
        return false;
    }
    CRect client;
    GetClientRect(&client);
    // Any OnSize during CreateEx came before the engine existed and was skipped, so the page gets
    // the client size here.
    m_engine->Resize(client.Width(), client.Height());
    // The first document arrives later; nothing waits for it.
    Navigate(QStringLiteral("about:blank"));
    return true;
}

void CSimpleBrowser::Navigate(const QString& url) {
    if (m_engine) m_engine->Navigate(url);
}

QWidget* CSimpleBrowser::PageView() const {
    return m_engine ? m_engine->View() : nullptr;
}

void CSimpleBrowser::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_engine) m_engine->Resize(cx, cy);
}

// Keys typed while the browser has the focus go to the page.
void CSimpleBrowser::OnSetFocus(CWnd* oldWnd) {
    CWnd::OnSetFocus(oldWnd);
    // The page's view takes the Qt focus so that keys reach the page itself.
    if (m_engine) m_engine->View()->setFocus(Qt::OtherFocusReason);
}

// Every key the page leaves stays the browser's: Enter in a page's field or Escape never
// end the dialog. Tab never comes here: the page moves through its own fields and hands
// the focus on at their end (OnLeavePage).
UINT CSimpleBrowser::OnGetDlgCode() {
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void CSimpleBrowser::OnDestroy() {
    // The page goes before its host widget does.
    m_engine.reset();
    CWnd::OnDestroy();
}

// The record is filled and sent synchronously, so the pointer in lParam, and any post data it
// holds, stays valid only during SendMessage; wParam and idFrom both carry the control id.
LRESULT CSimpleBrowser::NotifyParent(UINT code, NMSIMPLEBROWSER record) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    record.hdr.hwndFrom = this;
    record.hdr.idFrom = GetDlgCtrlID();
    record.hdr.code = code;
    return parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&record));
}

bool CSimpleBrowser::OnBeforeNavigate2(const QString& url, const QString& frame,
                                       const BYTE* postData, DWORD postDataSize,
                                       const QString& headers) {
    NMSIMPLEBROWSER record;
    record.url = url;
    record.frame = frame;
    record.postData = postData;
    record.postDataSize = postDataSize;
    record.headers = headers;
    // A nonzero reply from the parent cancels the navigation.
    return NotifyParent(SBN_BEFORENAVIGATE2, std::move(record)) != 0;
}

void CSimpleBrowser::OnDocumentComplete(const QString& url) {
    NMSIMPLEBROWSER record;
    record.url = url;
    NotifyParent(SBN_DOCUMENTCOMPLETE, std::move(record));
}

void CSimpleBrowser::OnDownloadBegin() {
    // An empty record: every field besides the header stays empty or 0.
    NotifyParent(SBN_DOWNLOADBEGIN, {});
}

void CSimpleBrowser::OnProgressChange(std::int32_t progress, std::int32_t progressMax) {
    NMSIMPLEBROWSER record;
    record.progress = progress;
    record.progressMax = progressMax;
    // The values pass on as the engine reports them, with no scaling.
    NotifyParent(SBN_PROGRESSCHANGE, std::move(record));
}

void CSimpleBrowser::OnDownloadComplete() {
    NotifyParent(SBN_DOWNLOADCOMPLETE, {});
}

void CSimpleBrowser::OnNavigateComplete2(const QString& url) {
    NMSIMPLEBROWSER record;
    record.url = url;
    NotifyParent(SBN_NAVIGATECOMPLETE2, std::move(record));
}

void CSimpleBrowser::OnStatusTextChange(const QString& text) {
    NMSIMPLEBROWSER record;
    record.text = text;
    NotifyParent(SBN_STATUSTEXTCHANGE, std::move(record));
}

void CSimpleBrowser::OnTitleChange(const QString& text) {
    NMSIMPLEBROWSER record;
    record.text = text;
    NotifyParent(SBN_TITLECHANGE, std::move(record));
}
