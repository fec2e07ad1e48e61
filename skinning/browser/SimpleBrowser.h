// The embedded browser: a child window that shows a web page and tells its parent about
// the page's navigation as WM_NOTIFY notifications. The page itself comes from the web
// engine module, loaded only when the first browser is created.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>

#include "platform/Wnd.h"
#include "skinning/browser/BrowserEngine.h"

// Notification codes of the browser.
enum SimpleBrowserNotification : UINT {
    SBN_BEFORENAVIGATE2 = 0,
    SBN_DOCUMENTCOMPLETE = 1,
    SBN_DOWNLOADBEGIN = 2,
    SBN_PROGRESSCHANGE = 3,
    SBN_DOWNLOADCOMPLETE = 4,
    SBN_NAVIGATECOMPLETE2 = 5,
    SBN_STATUSTEXTCHANGE = 6,
    SBN_TITLECHANGE = 7,
};

// What a browser notification carries (lParam of WM_NOTIFY). Fields an event does not
// set are empty or 0. Post data belongs to the sender and lives only as long as the
// notification.
struct NMSIMPLEBROWSER {
    NMHDR hdr;
    QString url;
    QString frame;
    const BYTE* postData = nullptr;
    DWORD postDataSize = 0;
    QString headers;
    std::int32_t progress = 0;
    std::int32_t progressMax = 0;
    QString text;
};

// The browser element of a skin.
struct BrowserRecord {
    UINT id = 0;
    UINT x = 0;
    UINT y = 0;
    UINT width = 0;
    UINT height = 0;
    QString url;
};

// Loads a browser element (with the elements it inherits from) into the record.
void LoadBrowserRecord(pugi::xml_node element, BrowserRecord& record);

class CSimpleBrowser : public CWnd {
public:
    CSimpleBrowser();
    ~CSimpleBrowser() override;

    // Creates a browser from its skin element and shows it. The browser comes back even
    // when its window or page cannot be made; it then shows nothing.
    static std::unique_ptr<CSimpleBrowser> CreateFromSkin(pugi::xml_node element, CWnd* parent);

    // Creates the window with its page, which shows "about:blank" first. Without the
    // engine there is no window and the answer is false.
    bool Create(const CRect& rect, CWnd* parent, UINT id);
    // Opens the address in the page; does nothing without a page.
    void Navigate(const QString& url);
    // The widget that shows the page; null without one.
    QWidget* PageView() const;

    // A web page to screen readers, named by its title, its address as its value. The
    // page's own content is the web engine's to describe, inside this window.
    QAccessible::Role AccessibleRole() const override { return QAccessible::WebDocument; }
    QString AccessibleName() const override { return m_title; }
    QString AccessibleValue() const override { return m_url; }

protected:
    // The page's events. Each default sends its notification to the parent;
    // OnBeforeNavigate2 answers the parent's reply, and true cancels the navigation.
    virtual bool OnBeforeNavigate2(const QString& url, const QString& frame, const BYTE* postData,
                                   DWORD postDataSize, const QString& headers);
    virtual void OnDocumentComplete(const QString& url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(std::int32_t progress, std::int32_t progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete2(const QString& url);
    virtual void OnStatusTextChange(const QString& text);
    virtual void OnTitleChange(const QString& text);

    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* oldWnd) override;
    UINT OnGetDlgCode() override;
    void OnDestroy() override;

private:
    class CEngineEvents;

    // Sends the record, completed with this window's header, to the parent; 0 without one.
    LRESULT NotifyParent(UINT code, NMSIMPLEBROWSER record);

    std::unique_ptr<CEngineEvents> m_events;
    std::unique_ptr<IBrowserEngine> m_engine;
    QString m_title;  // the page's, as last reported
    QString m_url;    // where the last navigation ended
};
