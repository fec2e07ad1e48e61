// The skin cache's reader while other programs change its folder: an entry is kept and read
// back, then cut short or has one byte changed on the disk. The picture already read must
// stay whole and unchanged; the entry read again must be a miss, never a wrong picture;
// and once kept again it must read back right.
//
// Input: width - 1, height - 1, text count, what to do (bit 0: cut, bit 1: change a byte),
// where to cut (two bytes), where to change (two bytes) and the bits to flip; the texts'
// lengths and boxes and the pixels come from the rest, repeated.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinCacheReadAhead.h"

namespace {

QImage MakePicture(CFuzzChoices& in, int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(in.Next(), in.Next(), in.Next(), in.Next()));
    return picture;
}

bool Same(const std::optional<CachedTexture>& found, const QImage& picture,
          const DrawnTexts& texts) {
    return found && found->picture == picture && found->drawnTexts == texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    if (size > kMaxFuzzInput) return 0;
    static const QTemporaryDir folder;
    static const QByteArray key = [] {
        CSkinCacheKey name("fuzz cut");
        return name.Name();
    }();
    CFuzzChoices in(data, size);
    const int width = 1 + in.Next() % 64;
    const int height = 1 + in.Next() % 64;
    const int textCount = in.Next() % 4;
    const std::uint8_t action = in.Next();
    const qint64 cutAt = (qint64(in.Next()) << 8) | in.Next();
    const qint64 changeAt = (qint64(in.Next()) << 8) | in.Next();
    const std::uint8_t flip = in.Next();
    DrawnTexts texts;
    for (int i = 0; i < textCount; ++i)
        texts.append({QString(in.Next() % 8, QChar(u'a' + i)),
                      QRect(0, 0, in.Next() % (width + 1), in.Next() % (height + 1))});
    const QImage picture = MakePicture(in, width, height);

    InstallSkinCache(folder.path());
    QFile::remove(folder.filePath(QString::fromLatin1(key) + QStringLiteral(".texture")));
    KeepTexture(key, picture, texts);
    FlushSkinCache();
    const std::optional<CachedTexture> shown = FindCachedTexture(key);
    if (!Same(shown, picture, texts)) __builtin_trap();

    QFile entry(folder.filePath(QString::fromLatin1(key) + QStringLiteral(".texture")));
    const qint64 length = entry.size();
    bool changed = false;
    if ((action & 1) && cutAt < length) {
        if (!entry.resize(cutAt)) __builtin_trap();
        changed = true;
    }
    if ((action & 2) && flip != 0 && changeAt < entry.size()) {
        if (!entry.open(QIODevice::ReadWrite) || !entry.seek(changeAt)) __builtin_trap();
        char byte = 0;
        entry.getChar(&byte);
        entry.seek(changeAt);
        entry.putChar(char(byte ^ char(flip)));
        entry.close();
        changed = true;
    }
    // What was read stays as it was read, every pixel of it.
    if (shown->picture != picture) __builtin_trap();

    const std::optional<CachedTexture> again = FindCachedTexture(key);
    if (changed ? again.has_value() : !Same(again, picture, texts)) __builtin_trap();
    KeepTexture(key, picture, texts);
    FlushSkinCache();
    if (!Same(FindCachedTexture(key), picture, texts)) __builtin_trap();
    // No half-written file stays behind: the entry and the list of entries to read ahead.
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QFileInfo(SkinCacheReadAheadList(folder.path())).fileName());
    if (left.size() != 1) __builtin_trap();
    return 0;
}
