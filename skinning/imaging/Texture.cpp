#include "skinning/imaging/Texture.h"

#include <QBuffer>
#include <QImageReader>
#include <QRect>
#include <cstring>

#include "platform/WinApp.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinXml.h"

namespace {

const char kTextureChain[] = "texture";
constexpr QRgb kHatchColor = 0xFFFF0000u;
constexpr QRgb kHatchBackground = 0x01000000u;

// The inherit target of a texture: a sibling serving that state, else a texture of that
// name anywhere; one already being loaded in this chain does not count.
pugi::xml_node FindTextureBase(pugi::xml_node element, const QString& name) {
    pugi::xml_node base;
    if (element.parent())
        base = XmlSelectSingleNode(element.parent(), "texture[@state=$name]", {{"name", name}});
    if (base && !IsInInheritChain(base, kTextureChain)) return base;
    base = XmlSelectSingleNode(element, "//texture[@name=$name]", {{"name", name}});
    if (base && !IsInInheritChain(base, kTextureChain)) return base;
    return {};
}

QImage LoadTextureFile(const QString& file, int offsetX, int offsetY, int width, int height) {
    QImage picture =
        LoadSkinFileBlock(QStringLiteral("skin\\") + file, offsetX, offsetY, width, height);
    if (picture.isNull()) picture = LoadSkinMemberBlock(file, offsetX, offsetY, width, height);
    if (picture.isNull()) AfxMessageBox(QStringLiteral("Could not load texture: ") + file);
    return picture;
}

}  // namespace

QImage DecodeTexture(const QByteArray& bytes, int offsetX, int offsetY, int width, int height) {
    if (bytes.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (decoded.isNull()) return {};
    if (width == 0) width = decoded.width();
    if (height == 0) height = decoded.height();
    QImage picture = MakePicture(width, height);
    if (picture.isNull()) return {};
    // A pixel-for-pixel copy of the part of the source rectangle that lies in the image.
    const QRect source = QRect(offsetX, offsetY, width, height).intersected(decoded.rect());
    for (int y = source.top(); y <= source.bottom(); ++y) {
        std::memcpy(picture.scanLine(y - offsetY) + 4 * (source.left() - offsetX),
                    decoded.constScanLine(y) + 4 * source.left(), size_t(source.width()) * 4);
    }
    return picture;
}

void InstallTextureDecoder() {
    static const bool installed = [] {
        SetSkinPictureDecoder(&DecodeTexture);
        return true;
    }();
    (void)installed;
}

QImage MakePlaceholderPicture(int width, int height) {
    return MakeHatchPicture(width, height, kHatchColor, kHatchBackground);
}

QImage LoadTexture(pugi::xml_node element) {
    InstallTextureDecoder();
    CInheritChainGuard guard(element, kTextureChain);
    if (!guard.Entered()) return {};

    int width = 0, height = 0;
    QImage picture;
    bool havePicture = false;
    if (const std::optional<QString> inherit = XmlGetAttribute(element, "inherit")) {
        if (const pugi::xml_node base = FindTextureBase(element, *inherit)) {
            picture = LoadTexture(base);
            width = picture.width();
            height = picture.height();
            havePicture = true;
        }
    }
    XmlReadInt(element, "width", width);
    XmlReadInt(element, "height", height);

    if (const pugi::xml_node file = XmlSelectSingleNode(element, "file")) {
        QString fileName;
        int offsetX = 0, offsetY = 0;
        XmlReadString(file, "filename", fileName);
        XmlReadInt(file, "offsetx", offsetX);
        XmlReadInt(file, "offsety", offsetY);
        if (!fileName.isEmpty()) {
            QImage loaded = LoadTextureFile(fileName, offsetX, offsetY, width, height);
            if (!loaded.isNull()) {
                picture = std::move(loaded);
                havePicture = true;
            }
        }
    }
    if (!havePicture) picture = MakePlaceholderPicture(width, height);

    if (const pugi::xml_node adjust = XmlSelectSingleNode(element, "adjust")) {
        for (pugi::xml_node op = adjust.first_child(); op; op = op.next_sibling())
            ApplyAdjustOperation(op, &picture);
    }
    return picture;
}
