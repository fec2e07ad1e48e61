#include "skinning/browser/engine/WebEngineBrowser.h"

#include <QLoggingCategory>
#include <QWebEngineView>
#include <algorithm>

#include "skinning/browser/engine/SimpleBrowserControlSite.h"

namespace {

// The engine draws the page into pictures of the page's whole size; far larger ones (a
// browser element 100000 pixels wide) exhaust memory and bring the process down. A page
// is at most 8192 pixels a side (a 256 MiB picture); a larger browser shows the top-left
// part of it.
constexpr int kLargestPageSide = 8192;

// The page's view. The engine asks it to pass the keyboard focus on when Tab goes past the
// page's last field (or Shift+Tab past its first); the browser's window decides where.
class CPageView final : public QWebEngineView {
public:
    CPageView(QWidget* host, IBrowserEngineEvents* events)
        : QWebEngineView(host), m_events(events) {}
    void DetachEvents() { m_events = nullptr; }

protected:
    bool focusNextPrevChild(bool next) override {
        if (m_events) m_events->OnLeavePage(next);
        return true;
    }

private:
    IBrowserEngineEvents* m_events;
};

}  // namespace

CWebEngineBrowser::CWebEngineBrowser(QWidget* host, IBrowserEngineEvents* events)
    : m_events(events), m_view(new CPageView(host, events)) {
    m_view->setObjectName(QStringLiteral("SimpleBrowserPage"));
    // The page shows no context menu of its own.
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_site = new CSimpleBrowserControlSite(events, m_view);
    m_view->setPage(m_site);
    ConnectEvents();
    m_view->show();
}

CWebEngineBrowser::~CWebEngineBrowser() {
    if (!m_view) return;
    // Nothing the page does while it is torn down reaches the window any more.
    m_site->DetachEvents();
    static_cast<CPageView*>(m_view.data())->DetachEvents();
    m_site->disconnect(m_view);
    delete m_view;
}

void CWebEngineBrowser::ConnectEvents() {
    QObject::connect(m_site, &QWebEnginePage::loadStarted, m_view,
                     [this] { m_events->OnDownloadBegin(); });
    QObject::connect(m_site, &QWebEnginePage::loadProgress, m_view,
                     [this](int progress) { m_events->OnProgressChange(progress, 100); });
    QObject::connect(m_site, &QWebEnginePage::loadFinished, m_view,
                     [this](bool ok) { OnLoadFinished(ok); });
    QObject::connect(m_site, &QWebEnginePage::linkHovered, m_view,
                     [this](const QString& url) { m_events->OnStatusTextChange(url); });
    QObject::connect(m_site, &QWebEnginePage::titleChanged, m_view,
                     [this](const QString& title) { m_events->OnTitleChange(title); });
}

// The engine tells when a load ends, not when its document arrives (its address changes
// as soon as a navigation is asked for), so a navigation counts as complete when its load
// ends well.
void CWebEngineBrowser::OnLoadFinished(bool ok) {
    const QString url = m_site->url().toString();
    if (ok) m_events->OnNavigateComplete(url);
    m_events->OnDownloadComplete();
    if (ok) m_events->OnDocumentComplete(url);
}

void CWebEngineBrowser::Navigate(const QString& url) {
    // Addresses as a user would type them: "example.org" is a web address, "/srv/a.html"
    // a file.
    m_view->setUrl(QUrl::fromUserInput(url));
}

void CWebEngineBrowser::Resize(int width, int height) {
    m_view->setGeometry(0, 0, std::clamp(width, 0, kLargestPageSide),
                        std::clamp(height, 0, kLargestPageSide));
}

QWidget* CWebEngineBrowser::View() const {
    return m_view;
}

extern "C" Q_DECL_EXPORT IBrowserEngine* FitscoutCreateBrowserEngine(int interfaceVersion,
                                                                     QWidget* host,
                                                                     IBrowserEngineEvents* events) {
    if (interfaceVersion != kBrowserEngineInterfaceVersion || !host || !events) return nullptr;
    // The engine describes its graphics set-up on every start; the program writes nothing
    // to the console.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    return new CWebEngineBrowser(host, events);
}
