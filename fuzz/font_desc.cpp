// Font descriptions: every font element of a skin text read as the loaders read it (with
// the elements it inherits from), made into a font, and used to lay out and draw a line in
// a box, as the text operation and the text controls do.
#include <QImage>
#include <QPainter>

#include "fuzz/FuzzSupport.h"
#include "skinning/imaging/FontDesc.h"
#include "skinning/imaging/SkinFont.h"
#include "skinning/imaging/SkinText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    ForEachSkinNode(data, size, "//font", [](pugi::xml_node element) {
        FontDesc desc;
        LoadFont(element, &desc);
        const CSkinFont font =
            CreateSkinFont(nullptr, desc.name, double(desc.size), desc.style, desc.unit);
        CSkinStringFormat format;
        format.trimming = desc.trimming;
        QImage canvas(64, 32, QImage::Format_ARGB32);
        canvas.fill(0);
        QPainter painter(&canvas);
        DrawSkinString(&painter, QStringLiteral("Fitscout\ttiles"), font, format,
                       QRectF(2, 2, 60, 28), QColor::fromRgba(desc.color));
    });
    return 0;
}
