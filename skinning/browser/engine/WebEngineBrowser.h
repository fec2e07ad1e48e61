// The page of a browser window on the web engine: a view inside the host widget whose
// loading signals become the browser's events.
#pragma once

#include <QPointer>

#include "skinning/browser/BrowserEngine.h"

class QWebEngineView;
class CSimpleBrowserControlSite;

class CWebEngineBrowser final : public IBrowserEngine {
public:
    CWebEngineBrowser(QWidget* host, IBrowserEngineEvents* events);
    ~CWebEngineBrowser() override;

    void Navigate(const QString& url) override;
    void Resize(int width, int height) override;
    QWidget* View() const override;

private:
    void ConnectEvents();
    void OnLoadFinished(bool ok);

    IBrowserEngineEvents* m_events;
    QPointer<QWebEngineView> m_view;
    CSimpleBrowserControlSite* m_site;  // owned by the view
};
