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

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

void AddElement(CSkinCacheKey* key, pugi::xml_node element) {
    StringWriter writer;
    element.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    key->Add(QByteArrayView(writer.text.data(), qsizetype(writer.text.size())));
}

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

}  // namespace

std::optional<QByteArray> TextureCacheKey(pugi::xml_node element,
                                          const std::optional<QByteArray>* baseKey) {
    if (baseKey && !*baseKey) return std::nullopt;
    const StartupTrace::Scope trace(StartupTrace::Phase::SkinCache);
    CSkinCacheKey key("texture");
    key.Add(baseKey ? **baseKey : QByteArray());
    const qreal ratio = PictureRatio();
    key.Add(std::int64_t(std::lround(ratio * 1000)));
    AddElement(&key, element);
    if (const pugi::xml_node file = XmlSelectSingleNode(element, "file")) {
        QString fileName;
        XmlReadString(file, "filename", fileName);
        if (!fileName.isEmpty()) {
            const QByteArray stamp = SkinFileStamp(fileName);
            if (stamp.isEmpty()) return std::nullopt;
            key.Add(stamp);
            // On a denser screen the partners make the picture; a partner added, changed or
            // taken away changes it.
            if (ratio != 1.0)
                for (const int density : kPartnerDensities)
                    key.Add(SkinFileStamp(PartnerFileName(fileName, density)));
        }
    }
    bool drawsText = false;
    const pugi::xml_node adjust = XmlSelectSingleNode(element, "adjust");
    for (pugi::xml_node op = adjust.first_child(); op; op = op.next_sibling()) {
        if (op.type() != pugi::node_element || std::strcmp(op.name(), "text") != 0) continue;
        drawsText = true;
        AddFont(&key, TextOperationFont(op));
        key.Add(ReadTranslatableText(op, "string"));
    }
    if (drawsText) key.Add(FontSettingsStamp());
    return key.Name();
}
