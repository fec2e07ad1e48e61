#include "app/FitscoutDlg.h"

#include "app/Browser.h"
#include "app/MainDialogTemplate.h"
#include "app/ProductConfig.h"
#include "app/Report.h"
#include "platform/WinApp.h"
#include "skinning/resources/ControlIdMap.h"

CFitscoutDlg::CFitscoutDlg()
    : CDialog(MainDialogTemplate()),
      m_adapterIds(BuildAdapterIdList()),
      m_icon(QStringLiteral(":/icons/fitscout.png")) {}

void CFitscoutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LANGUAGE_COMBO, m_languageCombo);
}

bool CFitscoutDlg::OnInitDialog() {
    // The look comes from the skin alone: no caption, no frame.
    SetStyle(WS_CLIPCHILDREN);
    for (const ProductConfig::TileInfo& tile : ProductConfig::kTiles)
        RegisterControlId(QString::fromLatin1(tile.controlName), static_cast<UINT>(tile.id));

    if (m_skinText.isEmpty()) {
        AfxMessageBox(QStringLiteral("Could not load skin xml."), MB_OK);
        return false;
    }
    CDialog::OnInitDialog();
    SelectSavedLanguage();
    SetIcon(&m_icon, true);
    SetIcon(&m_icon, false);
    return true;
}

void CFitscoutDlg::SelectSavedLanguage() {
    const QString saved = AfxGetApp() ? AfxGetApp()->GetProfileString({}, QStringLiteral("Language")) : QString();
    if (!saved.isEmpty() && m_languageCombo)
        m_languageCombo->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(&saved));
}

bool CFitscoutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == 0) {
        if (const ProductConfig::TileInfo* tile = ProductConfig::FindTile(LOWORD(wParam))) {
            OpenInBrowser(ProductConfig::TilePageUrl(*tile));
            m_clickedApps.append(QString::fromLatin1(tile->reportKey));
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

bool CFitscoutDlg::OnCmdMsg(UINT id, int code) {
    return CDialog::OnCmdMsg(id, code);
}

bool CFitscoutDlg::DestroyWindow() {
    // Whatever ends the run, the report goes out once, as the window goes.
    if (GetSafeHwnd()) OpenInBrowser(BuildReportUrl(GetCpuBrand(), m_clickedApps));
    return CDialog::DestroyWindow();
}
