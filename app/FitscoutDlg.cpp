#include "app/FitscoutDlg.h"

#include <QFile>

#include "app/Browser.h"
#include "app/MainDialogTemplate.h"
#include "app/ProductConfig.h"
#include "app/Report.h"
#include "app/TileLayout.h"
#include "platform/Dc.h"
#include "platform/WinApp.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureDecodeAhead.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinCache.h"

namespace {
QIcon LoadAppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QFile file(QStringLiteral(":/fitscout/icons/fitscout-%1.png").arg(size));
        const QImage picture =
            file.open(QIODevice::ReadOnly) ? ReadPicture(file.readAll()) : QImage();
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}
}  // namespace

CFitscoutDlg::CFitscoutDlg() : CFitscoutDlg(BuildAdapterIdList()) {}

CFitscoutDlg::CFitscoutDlg(AdapterIdList adapterIds)
    : CSkinDialog(MainDialogTemplate()), m_adapterIds(std::move(adapterIds)) {}

void CFitscoutDlg::DoDataExchange(CDataExchange* dx) {
    CSkinDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LANGUAGE_COMBO, m_languageCombo);
}

bool CFitscoutDlg::OnInitDialog() {
    // The look comes from the skin alone: no caption, no frame.
    SetStyle(WS_CLIPCHILDREN);
    RegisterTileControlIds();

    if (m_skinText.isEmpty()) m_skinText = OpenSkinAndReadText();
    if (m_skinText.isEmpty())
        AfxMessageBox(QStringLiteral("Could not load skin xml."), MB_OK);
    else
        BuildFromSkin(m_skinText, QStringLiteral("main"));
    if (!HasBackground()) {
        // No window could be built, and the message has said why: the run ends as if the
        // user had closed the window (the report still goes out, once).
        EndDialog(IDCANCEL);
        return false;
    }
    CSkinDialog::OnInitDialog();
    // Available applications first; only they are enabled.
    PlaceTiles(*this, PlanTileLayout(m_adapterIds));
    SelectSavedLanguage();
    // The icon shows in the task bar, not in the window, and reading its pictures costs
    // about as much as the whole first frame: it comes right after that frame, as does
    // writing the pictures and window shapes this start made to the skin cache and the
    // settings (the pictures of states not shown at start are made before).
    AfterFirstFrame([this] {
        m_icon = LoadAppIcon();
        SetIcon(&m_icon, true);
        SetIcon(&m_icon, false);
        FlushSkinCache();
        FlushRegionCache();
        DropSkinPicturesDecodedAhead();
        ShippedTextures().ReleasePages();
    });
    return true;
}

void CFitscoutDlg::SelectSavedLanguage() {
    const QString saved =
        AfxGetApp() ? AfxGetApp()->GetProfileString({}, QStringLiteral("Language")) : QString();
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
    return CSkinDialog::OnCommand(wParam, lParam);
}

bool CFitscoutDlg::OnCmdMsg(UINT id, int code) {
    if (id == IDC_LANGUAGE_COMBO && code == CBN_SELCHANGE) {
        if (m_languageCombo)
            OnLanguageSelectionChange(m_languageCombo->GetLBText(m_languageCombo->GetCurSel()));
        return true;
    }
    return CSkinDialog::OnCmdMsg(id, code);
}

void CFitscoutDlg::OnPaint() {
    if (!IsIconic()) return CSkinDialog::OnPaint();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    constexpr int kIconSize = 32;
    m_icon.paint(dc.Painter(), (client.Width() - kIconSize + 1) / 2,
                 (client.Height() - kIconSize + 1) / 2, kIconSize, kIconSize);
}

bool CFitscoutDlg::DestroyWindow() {
    // Whatever ends the run, the report goes out once, as the window goes.
    if (GetSafeHwnd()) OpenInBrowser(BuildReportUrl(GetCpuBrand(), m_clickedApps));
    return CSkinDialog::DestroyWindow();
}
