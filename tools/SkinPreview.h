// "fitscout-skin preview": a window of a skin shown on the screen as the program shows it,
// built anew whenever a file of the skin changes, with the problems of each build told in
// the terminal.
#pragma once

#include <QString>
#include <QTimer>
#include <memory>

#include "app/GraphicsCheck.h"
#include "skinning/controls/SkinDialog.h"

class CSkinSource;
class CSkinWatcher;
class CPreviewBanner;
class CSkinDocument;

struct SkinPreviewOptions {
    QString skinPath;  // as CSkinSource takes it
    QString windowId = QStringLiteral("main");
};

class CSkinPreview : public CSkinDialog {
public:
    explicit CSkinPreview(SkinPreviewOptions options);
    ~CSkinPreview() override;

    // Reads the skin and builds the window again; a skin that cannot be built leaves the
    // window as it was, under a banner that says why. Then checks the whole skin.
    void Rebuild();

protected:
    bool OnInitDialog() override;
    // The program's commands of a skin's buttons: close and minimise the window.
    bool OnCmdMsg(UINT id, int code) override;
    // The pictures are made again for the density of the new screen.
    void OnDpiChanged(UINT dpi) override;

private:
    // Builds the window from `document` when it can be built; the reason why not otherwise.
    QString Build(const CSkinDocument& document);
    void ShowBanner(const QString& reason);
    void CheckWholeSkin();

    SkinPreviewOptions m_options;
    AdapterIdList m_adapterIds;
    std::unique_ptr<CSkinSource> m_source;  // open while the window shows it
    std::unique_ptr<CSkinWatcher> m_watcher;
    std::unique_ptr<CPreviewBanner> m_banner;
    bool m_built = false;  // a build has succeeded: the window shows the skin
    QTimer m_checkTimer;
};

// Shows the preview until its window is closed. Answers the tool's exit code.
int RunSkinPreview(const SkinPreviewOptions& options);
