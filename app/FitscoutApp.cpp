#include "app/FitscoutApp.h"

#include <QStandardPaths>

#include "app/FitscoutDlg.h"
#include "app/ProductConfig.h"
#include "platform/FontWarmUp.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureDecodeAhead.h"
#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinDocument.h"

namespace {
// The skin cache's folder: empty when the desktop gives no cache folder.
QString SkinCacheFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/fitscout/skin");
}
}  // namespace

void CFitscoutApp::StartEarlyWork() {
    // While Qt starts, the pictures the last start read from the skin cache are read again;
    // a start without them reads the font configuration for the texts it will draw, and
    // decodes the skin's pictures meanwhile, unless the program carries the skin's pictures.
    const bool cached = ReadSkinCacheAhead(SkinCacheFolder());
    m_skinText = OpenSkinAndReadText();
    if (cached || ShippedTextures().IsMadeFor(m_skinText)) return;
    StartFontConfigurationWarmUp();
    DecodeSkinPicturesAhead(m_skinText);
}

bool CFitscoutApp::ShowsWebPages() {
    return SkinDeclaresBrowser(m_skinText);
}

bool CFitscoutApp::InitInstance() {
    CWinApp::InitInstance();
    SetRegistryKey(QLatin1String(ProductConfig::kProfileKey));
    // The skin's pictures made on an earlier start are read instead of made again.
    if (const QString cache = SkinCacheFolder(); !cache.isEmpty()) InstallSkinCache(cache);
    // Writing the settings file waits for the first frame too.
    HoldRegionCacheWrites();
    CFitscoutDlg dialog;  // reads the display adapters
    dialog.SetSkinText(m_skinText);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    FlushSkinCache();  // when the window closed before its first frame
    FlushRegionCache();
    DropSkinPicturesDecodedAhead();
    return false;
}
