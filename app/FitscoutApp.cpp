#include "app/FitscoutApp.h"

#include "app/FitscoutDlg.h"

bool CFitscoutApp::InitInstance() {
    CWinApp::InitInstance();
    SetRegistryKey(QStringLiteral("Norvale"));
    CFitscoutDlg dialog;  // reads the display adapters
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return false;
}
