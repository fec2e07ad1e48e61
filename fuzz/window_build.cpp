// A whole window build from a skin text, offscreen: the dialog, its background, shape and
// companion, and every control the window element declares.
#include "fuzz/FuzzDialog.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Messages.h"
#include "skinning/browser/BrowserModule.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/resources/ControlIdMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    static const bool skin = [] {
        OpenBuiltInSkin();
        RegisterControlId(QStringLiteral("ID_GAME_DECK"), 101);
        RegisterControlId(QStringLiteral("ID_HAND_WAVE"), 102);
        // A browser element is read and its window made, but no web engine starts: the
        // engine is a program of its own, with processes of its own, and not ours to fuzz.
        SetBrowserModuleFileForTest(QStringLiteral("/nonexistent/fitscout-browser-module"));
        return true;
    }();
    (void)skin;
    if (size > kMaxFuzzInput) return 0;
    CFuzzDialog dialog(WS_POPUP | WS_CAPTION);
    if (!dialog.Create()) return 0;
    dialog.BuildFromSkin(InputSkinText(data, size), QStringLiteral("main"));
    // Once more over the first build, as a second BuildFromSkin replaces it.
    if (size % 7 == 0) dialog.BuildFromSkin(InputSkinText(data, size), QStringLiteral("main"));
    dialog.DestroyWindow();
    DeleteDestroyedWindows();
    return 0;
}
