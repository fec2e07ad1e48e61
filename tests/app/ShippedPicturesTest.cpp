// The built-in skin's pictures the program carries are the pictures it draws: every texture
// of the skin, in every language, at the densities the pack holds, pixel for pixel and
// text for text, on the machine the tests run on.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/ShippedTextures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinLoadCache.h"

namespace {

TEST(ShippedPicturesTest, ThePackHoldsWhatTheProgramDrawsInEveryLanguage) {
    QFile file(QStringLiteral(FITSCOUT_SHIPPED_TEXTURES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const CShippedTexturePack pack(bytes);

    const QTemporaryDir noLooseFiles;
    const QString previousFolder = SetSkinFolder(noLooseFiles.path());
    ASSERT_TRUE(OpenSkinArchiveResource());
    const QString skinText = ReadSkinMemberText(QStringLiteral("skin.xml"));
    ASSERT_TRUE(pack.IsMadeFor(skinText));
    CSkinDocument document;
    ASSERT_TRUE(document.Parse(skinText, nullptr));

    struct Case {
        QString language;
        qreal ratio;
    };
    std::vector<Case> cases;
    for (const QString& language : LanguageNames()) cases.push_back({language, 1.0});
    for (const char* language : {"English", "Japanese"}) {
        ASSERT_TRUE(LanguageNames().contains(QLatin1String(language)));
        cases.push_back({QLatin1String(language), 2.0});
    }

    int compared = 0;
    QString where;
    SetMadeTextureSink(
        [&](const TextureKeys& keys, const QImage& picture, const DrawnTexts& texts) {
            const std::optional<CachedTexture> shipped = pack.Find(keys.content);
            ASSERT_TRUE(shipped) << where.toStdString();
            EXPECT_TRUE(shipped->picture == picture) << where.toStdString();
            EXPECT_EQ(shipped->drawnTexts, texts) << where.toStdString();
            EXPECT_EQ(shipped->pixelDigest, PixelDigest(picture)) << where.toStdString();
            ++compared;
        });
    for (const Case& c : cases) {
        where = c.language + QStringLiteral(" at ") + QString::number(c.ratio);
        const QString previousChoice = SetLanguageChoice(c.language);
        {
            const CPictureRatioScope ratio(c.ratio);
            const CSkinLoadScope loads(document.Root());
            LoadEveryTexture(document.Root());
        }
        SetLanguageChoice(previousChoice);
    }
    SetMadeTextureSink(nullptr);
    SetSkinFolder(previousFolder);
    // Each language's window, tiles in every state and close button.
    EXPECT_GE(compared, int(cases.size()) * 10);
}

}  // namespace
