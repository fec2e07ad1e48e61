// The boundary between the browser window and the web engine. The engine lives in a
// module of its own (a shared library) that only the first browser window loads, so a
// skin without a browser never brings the engine into the process. The window and the
// module talk only through these two interfaces and one exported entry point.
#pragma once

#include <QString>

class QWidget;

// What the engine reports to the window that hosts it, on the user-interface thread.
// Navigations of inner frames are not reported.
class IBrowserEngineEvents {
public:
    // A top-level navigation is about to start; true cancels it.
    virtual bool OnBeforeNavigate(const QString& url) = 0;
    virtual void OnDocumentComplete(const QString& url) = 0;
    virtual void OnDownloadBegin() = 0;
    virtual void OnProgressChange(int progress, int progressMax) = 0;
    virtual void OnDownloadComplete() = 0;
    virtual void OnNavigateComplete(const QString& url) = 0;
    virtual void OnStatusTextChange(const QString& text) = 0;
    virtual void OnTitleChange(const QString& text) = 0;
    // A page message to show as a modal box; returns when the box is closed.
    virtual void ShowPageMessage(const QString& text) = 0;
    // Tab (forward) or Shift+Tab went past the page's last or first field: the keyboard
    // focus moves on to the next or previous control.
    virtual void OnLeavePage(bool forward) = 0;

protected:
    ~IBrowserEngineEvents() = default;
};

// One page shown inside a host widget.
class IBrowserEngine {
public:
    virtual ~IBrowserEngine() = default;
    virtual void Navigate(const QString& url) = 0;
    // Places the page at (0, 0) of its host with this size.
    virtual void Resize(int width, int height) = 0;
    // The widget that shows the page and takes its keys.
    virtual QWidget* View() const = 0;
};

// The module's entry point: a new engine with an empty page inside host, reporting to
// events (which must outlive it); null when the module was built for another interface
// version or the engine cannot start.
constexpr int kBrowserEngineInterfaceVersion = 1;
using CreateBrowserEngineFunction = IBrowserEngine* (*)(int interfaceVersion, QWidget* host,
                                                        IBrowserEngineEvents* events);
constexpr char kCreateBrowserEngineSymbol[] = "FitscoutCreateBrowserEngine";
