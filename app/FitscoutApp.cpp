#include "app/FitscoutApp.h"

#include "app/FitscoutDlg.h"
#include "app/ProductConfig.h"

bool CFitscoutApp::InitInstance() {
    CWinApp::InitInstance();
    SetRegistryKey(QLatin1String(ProductConfig::kProfileKey));
    CFitscoutDlg dialog;  // reads the display adapters
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
