// Makes the pack of finished texture pictures the program carries for its built-in skin
// (skinning/resources/ShippedTextures.h): every texture of the skin, in every language, at
// each screen density a pack holds. Run by the build on the offscreen platform:
//
//     make-shipped-textures PACK
//
// A texture that gives a message is left out: the program makes it, message and all.

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinLoadCache.h"

namespace {

// The screen densities packed: most screens are at one of them; at another the program
// makes its pictures.
constexpr qreal kRatios[] = {1.0, 2.0};

int Fail(const char* what) {
    std::fprintf(stderr, "make-shipped-textures: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) return Fail("usage: make-shipped-textures PACK");
    // The built-in skin alone: no loose file stands in for its members.
    const QTemporaryDir noLooseFiles;
    SetSkinFolder(noLooseFiles.path());
    if (!OpenSkinArchiveResource()) return Fail("the built-in skin cannot be opened");
    const QString skinText = ReadSkinMemberText(QStringLiteral("skin.xml"));
    CSkinDocument document;
    QString reason;
    if (!document.Parse(skinText, &reason)) return Fail(qPrintable(reason));

    SetMessageSink([](const QString& text, UINT) {
        std::fprintf(stderr, "make-shipped-textures: left out, with its message: %s\n",
                     qPrintable(text));
        return int(IDOK);
    });
    // In the order made: one language at one density after another.
    CShippedTexturePackWriter pack(skinText);
    bool packed = true;
    SetMadeTextureSink(
        [&](const TextureKeys& keys, const QImage& picture, const DrawnTexts& texts) {
            packed = pack.Add(keys.content, picture, texts, PixelDigest(picture)) && packed;
        });
    try {
        for (const QString& language : LanguageNames()) {
            SetLanguageChoice(language);
            for (const qreal ratio : kRatios) {
                const CPictureRatioScope scope(ratio);
                const CSkinLoadScope loads(document.Root());
                LoadEveryTexture(document.Root());
            }
        }
    } catch (const CSkinError& error) {
        return Fail(qPrintable(error.Message()));
    }
    SetMadeTextureSink(nullptr);

    if (!packed) return Fail("a picture cannot be packed");
    const QByteArray bytes = pack.Pack();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        return Fail("the pack cannot be written");
    std::printf("make-shipped-textures: %lld pictures, %lld bytes\n",
                static_cast<long long>(pack.Count()), static_cast<long long>(bytes.size()));
    return 0;
}
