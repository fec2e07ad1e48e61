#include "app/FitscoutApp.h"

#include <QStandardPaths>

#include "app/FitscoutDlg.h"
#include "app/ProductConfig.h"
#include "skinning/resources/SkinCache.h"

bool CFitscoutApp::InitInstance() {
    CWinApp::InitInstance();
    SetRegistryKey(QLatin1String(ProductConfig::kProfileKey));
    // The skin's pictures made on an earlier start are read instead of made again.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) InstallSkinCache(cache + QStringLiteral("/fitscout/skin"));
    CFitscoutDlg dialog;  // reads the display adapters
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    FlushSkinCache();  // when the window closed before its first frame
    return false;
}
