// The page as the browser window hosts it: navigations of the top-level page are offered
// to the window first, script errors stay silent, and page messages (alerts) are shown by
// the window, except those naming " ActiveX ", which pages raise about plug-ins that a
// hosted page never has.
#pragma once

#include <QWebEnginePage>

#include "skinning/browser/BrowserEngine.h"

class CSimpleBrowserControlSite : public QWebEnginePage {
    Q_OBJECT
public:
    CSimpleBrowserControlSite(IBrowserEngineEvents* events, QObject* parent);

    // True when the message is one a hosted page must not show (it names " ActiveX ").
    static bool IsHiddenPageMessage(const QString& text);
    // From now on the page reports nothing (its window is going away).
    void DetachEvents() { m_events = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& text) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& sourceId) override;

private:
    IBrowserEngineEvents* m_events;
};
