// The skin cache's texture reader: an entry file in the user's cache folder, which anything
// may have written or cut short. An entry it accepts must be exactly as large as its header
// says, and must read back the same after it is kept and written again.
#include <QFile>
#include <QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "skinning/resources/SkinCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    if (size > kMaxFuzzInput) return 0;
    static const QTemporaryDir folder;
    static const QByteArray key = [] {
        CSkinCacheKey name("fuzz");
        return name.Name();
    }();
    InstallSkinCache(folder.path());
    {
        QFile entry(folder.filePath(QString::fromLatin1(key) + QStringLiteral(".texture")));
        if (!entry.open(QIODevice::WriteOnly)) __builtin_trap();
        entry.write(InputBytes(data, size));
    }
    const std::optional<CachedTexture> found = FindCachedTexture(key);
    if (!found) return 0;
    const QImage& picture = found->picture;
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32 ||
        qint64(picture.width()) * picture.height() * 4 > qint64(size))
        __builtin_trap();
    // Touch every pixel: a picture larger than its file would read past it.
    quint32 sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) sum += picture.pixel(x, y);
    (void)sum;

    const CachedTexture read = *found;
    KeepTexture(key, read.picture, read.drawnTexts);
    FlushSkinCache();
    const std::optional<CachedTexture> again = FindCachedTexture(key);
    if (!again || again->picture != read.picture || again->drawnTexts != read.drawnTexts)
        __builtin_trap();
    return 0;
}
