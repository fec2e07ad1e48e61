#include "skinning/browser/engine/SimpleBrowserControlSite.h"

#include <QWebEngineProfile>

CSimpleBrowserControlSite::CSimpleBrowserControlSite(IBrowserEngineEvents* events, QObject* parent)
    // The default profile keeps nothing on disk: the program writes no files.
    : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), m_events(events) {}

bool CSimpleBrowserControlSite::IsHiddenPageMessage(const QString& text) {
    return text.contains(QLatin1String(" ActiveX "));
}

bool CSimpleBrowserControlSite::acceptNavigationRequest(const QUrl& url, NavigationType,
                                                        bool isMainFrame) {
    if (!isMainFrame || !m_events) return true;
    return !m_events->OnBeforeNavigate(url.toString());
}

void CSimpleBrowserControlSite::javaScriptAlert(const QUrl&, const QString& text) {
    if (IsHiddenPageMessage(text) || !m_events) return;
    m_events->ShowPageMessage(text);
}

// Script errors and console output are the page's business: no dialog, no log line, and
// the page's scripts keep running.
void CSimpleBrowserControlSite::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel,
                                                         const QString&, int, const QString&) {}
