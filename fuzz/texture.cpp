// Textures: every texture element of a skin text loaded as the control loaders load them,
// with the built-in skin's pictures to crop and the adjust operations to run.
#include "skinning/imaging/Texture.h"

#include "fuzz/FuzzSupport.h"
#include "skinning/imaging/PictureOps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    OpenBuiltInSkinOnce();
    ForEachSkinNode(data, size, "//texture", [](pugi::xml_node texture) {
        const QImage picture = LoadTexture(texture);
        if (!picture.isNull() && (picture.format() != QImage::Format_ARGB32 ||
                                  !FitsInPicture(picture.width(), picture.height())))
            __builtin_trap();
    });
    return 0;
}
