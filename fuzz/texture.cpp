// Textures: every texture element of a skin text loaded as the control loaders load them,
// with the built-in skin's pictures to crop and the adjust operations to run.
#include "skinning/imaging/Texture.h"

#include "fuzz/FuzzSupport.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    static const bool skin = [] {
        OpenBuiltInSkin();
        return true;
    }();
    (void)skin;
    if (size > kMaxFuzzInput) return 0;
    CSkinDocument document;
    if (!document.Parse(InputSkinText(data, size))) return 0;
    try {
        for (const pugi::xml_node& texture : XmlSelectNodes(document.Root(), "//texture")) {
            const QImage picture = LoadTexture(texture);
            if (!picture.isNull() &&
                (picture.format() != QImage::Format_ARGB32 ||
                 qint64(picture.width()) * picture.height() * 4 > kMaxPictureBytes))
                __builtin_trap();
        }
    } catch (const CSkinError&) {
    }
    return 0;
}
