#include "skinning/imaging/Texture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "platform/Messages.h"
#include "platform/StartupTrace.h"
#include "platform/WinApp.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureDecodeAhead.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/PicturePartners.h"
#include "skinning/imaging/TextureKey.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinMessage.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

const char kTextureChain[] = "texture";
constexpr QRgb kHatchColor = 0xFFFF0000u;
constexpr QRgb kHatchBackground = 0x01000000u;

// The inherit target of a texture: a sibling serving that state, else a texture of that
// name anywhere; one already being loaded in this chain does not count, and *passedOver
// is set when one was passed over for that.
pugi::xml_node FindTextureBase(pugi::xml_node element, bool* passedOver) {
    const std::optional<QString> name = XmlGetAttribute(element, "inherit");
    if (!name) return {};
    pugi::xml_node base;
    if (element.parent())
        base = FindChildWithAttribute(element.parent(), "texture", "state", *name);
    if (base && !IsInInheritChain(base, kTextureChain)) return base;
    if (base) *passedOver = true;
    const pugi::xml_node sibling = base;
    base = FindNamedElement(element, "texture", *name);
    if (base && !IsInInheritChain(base, kTextureChain)) return base;
    // Only a texture being loaded already: the chain comes back on itself and ends there.
    if (sibling || base) return sibling ? sibling : base;
    NoteSkin(element, QStringLiteral("inherit \"%1\" names nothing: no texture beside this one "
                                     "has that state, and no texture that name")
                          .arg(*name));
    return {};
}

// Why a file gave no picture, for the skin checker.
void NoteTextureFile(pugi::xml_node fileElement, const QString& file) {
    if (SkinFileExists(file))
        NoteSkinFile(file, QStringLiteral("cannot be decoded as a picture"));
    else
        NoteSkin(fileElement, QStringLiteral("picture \"%1\" is not in the skin").arg(file));
}

// A crop rectangle that reaches past the image leaves that part of the picture clear,
// which is seldom meant.
void NoteCropOutside(qint64 offsetX, qint64 offsetY, const QSize& crop, const QSize& image) {
    if (!SkinListening()) return;
    if (offsetX >= 0 && offsetY >= 0 && offsetX + crop.width() <= image.width() &&
        offsetY + crop.height() <= image.height())
        return;
    NoteSkin({}, QStringLiteral("the crop rectangle %1 x %2 at (%3, %4) reaches outside its %5 x "
                                "%6 picture: that part stays clear")
                     .arg(crop.width())
                     .arg(crop.height())
                     .arg(offsetX)
                     .arg(offsetY)
                     .arg(image.width())
                     .arg(image.height()));
}

// Copies, pixel for pixel, the part of the rectangle (offsetX, offsetY, picture's size) that
// lies in the source into *picture; the rest stays as it is. Edges are worked out in 64 bits:
// the skin's numbers reach the int range, and an edge past it must not wrap around.
void CopyCrop(const QImage& source, qint64 offsetX, qint64 offsetY, QImage* picture) {
    const qint64 left = std::max<qint64>(offsetX, 0);
    const qint64 top = std::max<qint64>(offsetY, 0);
    const qint64 right = std::min<qint64>(offsetX + picture->width(), source.width());
    const qint64 bottom = std::min<qint64>(offsetY + picture->height(), source.height());
    if (left >= right || top >= bottom) return;
    const size_t rowBytes = size_t(right - left) * 4;
    for (qint64 y = top; y < bottom; ++y) {
        std::memcpy(picture->scanLine(int(y - offsetY)) + 4 * (left - offsetX),
                    source.constScanLine(int(y)) + 4 * left, rowBytes);
    }
}

// Tells the skin checker what is wrong with the partners of `file`: one whose size is not
// its density times the picture's, and none of a density other pictures have.
void NotePartners(pugi::xml_node fileElement, const QString& file) {
    const std::optional<QByteArray> own = ReadSkinFileBytes(file);
    const QSize size = own ? PictureFileSize(*own) : QSize();
    if (!size.isValid()) return;  // the picture itself is noted
    const std::vector<int> partners = PartnerDensities(file);
    for (const int density : kPartnerDensities) {
        const QString partner = PartnerFileName(file, density);
        if (std::find(partners.begin(), partners.end(), density) == partners.end()) {
            if (SkinHasPartners(density))
                NoteSkin(fileElement,
                         QStringLiteral("picture \"%1\" has no partner \"%2\" for screens of "
                                        "density %3, which other pictures have: it shows coarser")
                             .arg(file, partner)
                             .arg(density));
            continue;
        }
        const std::optional<QByteArray> bytes = ReadSkinFileBytes(partner);
        const QString problem = PartnerSizeProblem(file, size, partner,
                                                   bytes ? PictureFileSize(*bytes) : QSize(),
                                                   density);
        if (!problem.isEmpty()) NoteSkinFile(partner, problem);
    }
}

// A picture without a colour space or resolution of its own, as one made anew.
QImage PlainPicture(QImage picture) {
    EnsureArgb32(&picture);
    const QImage fresh(1, 1, QImage::Format_ARGB32);
    picture.setDotsPerMeterX(fresh.dotsPerMeterX());
    picture.setDotsPerMeterY(fresh.dotsPerMeterY());
    picture.setColorSpace(QColorSpace());
    return picture;
}

// The picture of `file`, cropped to the rectangle in units, made at `ratio` from the
// partner that suits it; nothing when no partner suits or the partner must be refused
// (*told is then set: a message said why).
std::optional<QImage> LoadFromPartner(pugi::xml_node fileElement, const QString& file, int offsetX,
                                      int offsetY, int width, int height, qreal ratio, bool* told) {
    const int density = ChoosePictureDensity(ratio, PartnerDensities(file));
    if (density == 1) return std::nullopt;
    const QString partnerName = PartnerFileName(file, density);
    const std::optional<QByteArray> own = ReadSkinFileBytes(file);
    const QSize size = own ? PictureFileSize(*own) : QSize();
    if (!size.isValid()) return std::nullopt;  // the file itself tells what is wrong
    const std::optional<QByteArray> bytes = ReadSkinFileBytes(partnerName);
    const QImage partner = bytes ? ReadPicture(*bytes) : QImage();
    const QString problem =
        partner.isNull() ? partnerName
                         : PartnerSizeProblem(file, size, partnerName, partner.size(), density);
    if (!problem.isEmpty()) {
        *told = true;
        AfxMessageBox(QStringLiteral("Could not load texture: ") + problem, MB_OK,
                      SkinFilePlace(partnerName, fileElement));
        return std::nullopt;
    }
    const int units[2] = {width ? width : size.width(), height ? height : size.height()};
    NoteCropOutside(offsetX, offsetY, QSize(units[0], units[1]), size);
    QImage crop = MakePicture(DevicePixels(units[0], density), DevicePixels(units[1], density));
    if (crop.isNull()) return QImage();
    CopyCrop(PlainPicture(partner), qint64(offsetX) * density, qint64(offsetY) * density, &crop);
    return ScaledToRatio(crop, units[0], units[1], ratio);
}

}  // namespace

QImage LoadSkinPicture(pugi::xml_node fileElement, const QString& file, int offsetX, int offsetY,
                       int width, int height, qreal ratio, bool* told) {
    const CSkinNoteContext context(fileElement);
    if (SkinListening()) NotePartners(fileElement, file);
    if (ratio != 1.0) {
        if (std::optional<QImage> dense =
                LoadFromPartner(fileElement, file, offsetX, offsetY, width, height, ratio, told))
            return *dense;
    }
    QImage picture = LoadSkinFileBlock(SkinFolderFile(file), offsetX, offsetY, width, height);
    if (picture.isNull()) picture = LoadSkinMemberBlock(file, offsetX, offsetY, width, height);
    if (picture.isNull()) {
        *told = true;
        // A file that is there but does not decode is at fault itself.
        AfxMessageBox(
            QStringLiteral("Could not load texture: ") + file, MB_OK,
            SkinFileExists(file) ? SkinFilePlace(file, fileElement) : SkinPlace(fileElement));
        if (SkinListening()) NoteTextureFile(fileElement, file);
        return picture;
    }
    return ScaledToRatio(picture, picture.width(), picture.height(), ratio);
}

namespace {

// One texture element's own part, on the picture its base gave (null when it has none).
// The texts its operations draw, and the operations that drew them, are added to the
// canvas; a file of its own replaces the picture, and with it the texts the base drew.
// The canvas tells when a message about a file was shown.
QImage LoadOwnTexture(pugi::xml_node element, QImage picture, bool havePicture,
                      const AdjustCanvas& canvas) {
    int width = LogicalWidth(picture);
    int height = LogicalHeight(picture);
    XmlReadExtent(element, "width", width);
    XmlReadExtent(element, "height", height);

    if (const pugi::xml_node file = XmlSelectSingleNode(element, "file")) {
        QString fileName;
        int offsetX = 0, offsetY = 0;
        XmlReadString(file, "filename", fileName);
        XmlReadExtent(file, "offsetx", offsetX);
        XmlReadExtent(file, "offsety", offsetY);
        if (!fileName.isEmpty()) {
            QImage loaded = LoadSkinPicture(file, fileName, offsetX, offsetY, width, height,
                                            PictureRatio(), canvas.told);
            if (!loaded.isNull()) {
                picture = std::move(loaded);
                havePicture = true;
                canvas.drawnTexts->clear();
                canvas.textOperations->clear();
            }
        }
    }
    if (!havePicture) picture = MakePlaceholderPicture(width, height);

    if (const pugi::xml_node adjust = XmlSelectSingleNode(element, "adjust")) {
        if (SkinListening()) {
            for (const char* name : AdjustOperationNames()) TraceSkinSought(adjust, name);
        }
        AdjustCanvas on = canvas;
        on.picture = &picture;
        for (pugi::xml_node op = adjust.first_child(); op; op = op.next_sibling())
            ApplyAdjustOperation(op, on);
    }
    return picture;
}

// The formats Qt reads itself, by their first bytes.
const char* BuiltInFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "png";
    if (bytes.startsWith("BM")) return "bmp";
    return nullptr;
}

}  // namespace

QImage DecodeTexture(const QByteArray& bytes, int offsetX, int offsetY, int width, int height) {
    if (bytes.isEmpty()) return {};
    const StartupTrace::Scope trace(StartupTrace::Phase::PictureDecoding);
    QImage decoded = ReadPicture(bytes);
    EnsureArgb32(&decoded);
    if (decoded.isNull()) return {};
    if (width == 0) width = decoded.width();
    if (height == 0) height = decoded.height();
    // The whole picture: it is the block, with no copy. Like a picture made anew, it keeps
    // no resolution or colour space the file declares (texts in points are sized by it).
    if (offsetX == 0 && offsetY == 0 && decoded.size() == QSize(width, height))
        return FitsInPicture(width, height) ? PlainPicture(std::move(decoded)) : QImage();
    NoteCropOutside(offsetX, offsetY, QSize(width, height), decoded.size());
    QImage picture = MakePicture(width, height);
    if (picture.isNull()) return {};
    CopyCrop(decoded, offsetX, offsetY, &picture);
    return picture;
}

QImage ReadPicture(const QByteArray& bytes) {
    if (std::optional<QImage> ahead = SkinPictureDecodedAhead(bytes)) return *ahead;
    return DecodePictureBytes(bytes);
}

QImage DecodePictureBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (const char* format = BuiltInFormat(bytes)) {
        QImageReader named(&buffer, format);
        named.setAutoDetectImageFormat(false);
        QImage picture = named.read();
        if (!picture.isNull()) return picture;
        buffer.seek(0);  // not that format after all: let the plugins look
    }
    QImageReader reader(&buffer);
    return reader.read();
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

namespace {

// What a texture element gives: its picture and the texts drawn on it (an inherited
// picture's first) with the operations that drew them; told when a message about a file
// came with it.
struct MadeTexture {
    QImage picture;
    DrawnTexts drawnTexts;
    TextOperationsDrawn textOperations;
    bool told = false;
};

// The keys of a texture element with its bases: nothing when its picture cannot be kept
// (see TextureCacheKeys).
struct TextureKeyChain {
    std::optional<TextureKeys> keys;
};

MadeTextureSink& Sink() {
    static MadeTextureSink sink;
    return sink;
}

qint64 SkinLoadBytes(const MadeTexture& texture) {
    return texture.picture.sizeInBytes();
}

// A picture found kept (carried or cached), ready for use: the key holds the ratio.
QImage Taken(CachedTexture found, DrawnTexts* drawnTexts) {
    if (drawnTexts) *drawnTexts += found.drawnTexts;
    found.picture.setDevicePixelRatio(PictureRatio());
    if (!found.pixelDigest.isEmpty()) KnowPixelDigest(found.picture, found.pixelDigest);
    return std::move(found.picture);
}

std::optional<TextureKeys> KeysOf(pugi::xml_node element) {
    return LoadSharedWithInherit<TextureKeyChain>(
               element, kTextureChain, FindTextureBase,
               [](pugi::xml_node own, const TextureKeyChain* base) {
                   return TextureKeyChain{TextureCacheKeys(own, base ? &base->keys : nullptr)};
               })
        .keys;
}

}  // namespace

void LoadEveryTexture(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "texture") == 0) LoadTexture(child);
        LoadEveryTexture(child);
    }
}

void SetMadeTextureSink(MadeTextureSink sink) {
    Sink() = std::move(sink);
}

std::optional<CarriedTexture> FindCarriedTexture(pugi::xml_node element) {
    if (ShippedTextures().IsEmpty() || SkinListening()) return std::nullopt;
    const std::optional<TextureKeys> keys = KeysOf(element);
    if (!keys) return std::nullopt;
    std::optional<TextureOutline> outline = ShippedTextures().FindOutline(keys->content);
    if (!outline) return std::nullopt;
    return CarriedTexture{keys->content, std::move(*outline)};
}

QImage LoadCarriedTexture(const QByteArray& key, DrawnTexts* drawnTexts) {
    std::optional<CachedTexture> found = ShippedTextures().Find(key);
    return found ? Taken(std::move(*found), drawnTexts) : QImage();
}

QImage LoadTexture(pugi::xml_node element, DrawnTexts* drawnTexts) {
    InstallTextureDecoder();
    // The skin checker must see every picture made, and every note it gives.
    std::optional<TextureKeys> keys;
    if ((SkinCacheInstalled() || !ShippedTextures().IsEmpty() || Sink()) && !SkinListening())
        keys = KeysOf(element);
    // The pictures the program carries first: they stand for the skin cache's on every
    // machine.
    std::optional<QByteArray> cacheKey;
    if (keys) {
        std::optional<CachedTexture> found = ShippedTextures().Find(keys->content);
        if (!found && SkinCacheInstalled()) {
            cacheKey = keys->OfThisMachine();
            found = FindCachedTexture(*cacheKey);
        }
        if (found) return Taken(std::move(*found), drawnTexts);
    }
    // Each element starts from the picture the one below it made.
    const MadeTexture made = LoadSharedWithInherit<MadeTexture>(
        element, kTextureChain, FindTextureBase, [](pugi::xml_node own, const MadeTexture* base) {
            MadeTexture texture;
            if (base) texture = *base;
            const AdjustCanvas canvas{nullptr, &texture.drawnTexts, &texture.textOperations,
                                      &texture.told};
            texture.picture =
                LoadOwnTexture(own, std::move(texture.picture), base != nullptr, canvas);
            return texture;
        });
    // A picture that came with a message is made again next time, message and all.
    if (keys && !made.told) {
        if (cacheKey) KeepTexture(*cacheKey, made.picture, made.drawnTexts);
        if (Sink()) Sink()(*keys, made.picture, made.drawnTexts);
    }
    if (drawnTexts) *drawnTexts += made.drawnTexts;
    return made.picture;
}
