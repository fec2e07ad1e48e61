/*
 * Builds the keys under which a texture's picture is cached, by feeding a CSkinCacheKey everything
 * the picture depends on. TextureCacheKeys adds these in a fixed order: the base's content key,
 * the picture ratio, the element's raw text, and the stamp of its file. It then goes through the
 * adjust operations, adding picture stamps for image operations and fonts and strings for text
 * operations. OfThisMachine wraps that content key, adding the installed font settings only when
 * some text is drawn.
 */
#include "skinning/imaging/TextureKey.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/FontSettings.h"
#include "platform/StartupTrace.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/PicturePartners.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinXml.h"

namespace {

// Gathers pugixml's printed output into one string, so the whole element goes into the key as a
// single part.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

void AddElement(CSkinCacheKey* key, pugi::xml_node element) {
    StringWriter writer;
    // Printed raw, with no indentation, so the same element always gives the same bytes.
    element.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    key->Add(QByteArrayView(writer.text.data(), qsizetype(writer.text.size())));
}

// Adds every setting the text is drawn with, plus the font file's stamp, so that changing the font
// file or any setting changes the key.
void AddFont(CSkinCacheKey* key, const FontDesc& font) {
    key->Add(font.name);
    key->Add(font.file);
    key->Add(SkinFileStamp(font.file));
    key->Add(std::int64_t(font.size));
    key->Add(std::int64_t(font.unit));
    key->Add(std::int64_t(font.style));
    key->Add(std::int64_t(font.color));
    key->Add(std::int64_t(font.trimming));
}

// The stamp of a picture file, and on a denser screen those of its partners, which make the
// picture there: a file or partner added, changed or taken away changes the key.
void AddPictureFile(CSkinCacheKey* key, const QString& fileName, const QByteArray& stamp,
                    qreal ratio) {
    key->Add(stamp);
    if (ratio == 1.0) return;
    for (const int density : kPartnerDensities)
        key->Add(SkinFileStamp(PartnerFileName(fileName, density)));
}

}  // namespace

QByteArray TextureKeys::OfThisMachine() const {
    CSkinCacheKey key("texture");
    key.Add(content);
    // Only pictures that draw text depend on the installed fonts; any other picture keeps one key
    // whatever the fonts are.
    if (drawsText) key.Add(FontSettingsStamp());
    return key.Name();
}

std::optional<TextureKeys> TextureCacheKeys(pugi::xml_node element,
                                            const std::optional<TextureKeys>* base) {
    // A base was given but cannot be kept, so a picture made on top of it cannot be kept either.
    if (base && !*base) return std::nullopt;
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    CSkinCacheKey key = CSkinCacheKey::OfContent("texture");
    // With no base, an empty array is added, so the later parts keep their places.
    key.Add(base ? (*base)->content : QByteArray());
    const qreal ratio = PictureRatio();
    // Stored in thousandths: a ratio of 1.25 adds 1250, and 1.5 adds 1500.
    key.Add(std::int64_t(std::lround(ratio * 1000)));
    AddElement(&key, element);
    if (const pugi::xml_node file = XmlSelectSingleNode(element, "file")) {
        QString fileName;
        XmlReadString(file, "filename", fileName);
        if (!fileName.isEmpty()) {
            const QByteArray stamp = SkinFileStamp(fileName);
            // An empty stamp means the file is not in the skin. Its picture shows a message on
            // every start, so it is not kept.
            if (stamp.isEmpty()) return std::nullopt;
            AddPictureFile(&key, fileName, stamp, ratio);
        }
    }
    // Text drawn by a base counts as text drawn by this picture.
    bool drawsText = base && (*base)->drawsText;
    const pugi::xml_node adjust = XmlSelectSingleNode(element, "adjust");
    for (pugi::xml_node op = adjust.first_child(); op; op = op.next_sibling()) {
        if (op.type() != pugi::node_element) continue;
        if (std::strcmp(op.name(), "image") == 0) {
            QString fileName;
            XmlReadString(op, "file/filename", fileName);
            AddPictureFile(&key, fileName, SkinFileStamp(fileName), ratio);
            continue;
        }
        // Any other operation is already covered by the element text added above.
        if (std::strcmp(op.name(), "text") != 0) continue;
        drawsText = true;
        AddFont(&key, TextOperationFont(op));
        // The string is read in the chosen language, so switching language changes the key.
        key.Add(ReadTranslatableText(op, "string"));
    }
    return TextureKeys{key.Name(), drawsText};
}
