#include "skinning/imaging/AlphaRegion.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/StartupTrace.h"
#include "platform/WinApp.h"

namespace {

// Layout of a cached region, all numbers unsigned 32-bit little-endian:
//   bytes 0-3    magic "FRGN"
//   bytes 4-7    layout version, 1
//   bytes 8-11   picture width in pixels
//   bytes 12-15  picture height in pixels
//   bytes 16-19  rectangle count N
//   then N rectangles of 16 bytes: left, top, right, bottom (right and bottom exclusive),
//   in y-x banded order: sorted by top, then left; rectangles do not overlap.
// The size of the picture is part of the value because the key covers only the pixel
// bytes: a 4 x 2 and a 2 x 4 picture with the same bytes share a key.
constexpr char kMagic[4] = {'F', 'R', 'G', 'N'};
constexpr quint32 kVersion = 1;
constexpr int kHeaderSize = 20;
constexpr int kRectSize = 16;

QImage AsArgb32(const QImage& picture) {
    return picture.format() == QImage::Format_ARGB32
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32);
}

void PutU32(QByteArray* out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out->append(bytes, 4);
}

quint32 GetU32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

QRegion FromRects(const std::vector<QRect>& rects) {
    QRegion region;
    if (!rects.empty()) region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace

namespace {

// Digests told by KnowPixelDigest, by the cache key of the picture they belong to: a
// picture changed since has another cache key. The latest few are kept.
struct KnownDigest {
    qint64 picture;
    QString digest;
};
std::vector<KnownDigest>& KnownDigests() {
    static std::vector<KnownDigest> known;
    return known;
}
constexpr size_t kKnownDigests = 64;

}  // namespace

void KnowPixelDigest(const QImage& picture, const QString& digest) {
    if (picture.isNull()) return;
    std::vector<KnownDigest>& known = KnownDigests();
    if (known.size() == kKnownDigests) known.erase(known.begin());
    known.push_back({picture.cacheKey(), digest});
}

QString PixelDigest(const QImage& source) {
    for (const KnownDigest& known : KnownDigests())
        if (known.picture == source.cacheKey()) return known.digest;
    const QImage picture = AsArgb32(source);
    QCryptographicHash md5(QCryptographicHash::Md5);
    const qsizetype rowBytes = qsizetype(picture.width()) * 4;
    if constexpr (std::endian::native == std::endian::little) {
        // ARGB32 keeps each pixel as one native 32-bit word 0xAARRGGBB; in little-endian
        // memory that already is B, G, R, A.
        for (int y = 0; y < picture.height(); ++y)
            md5.addData(
                QByteArrayView(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes));
    } else {
        QByteArray row(rowBytes, Qt::Uninitialized);
        for (int y = 0; y < picture.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                qToLittleEndian(quint32(pixels[x]), row.data() + 4 * x);
            md5.addData(row);
        }
    }
    return QString::fromLatin1(md5.result().toHex());
}

QString AlphaRegionKey(const QImage& source) {
    const QString digest = PixelDigest(source);
    // A picture for a denser screen names its ratio too; at 1 the key stays as it was.
    const qreal ratio = source.devicePixelRatio();
    return ratio == 1.0 ? digest : digest + QStringLiteral("@%1x").arg(ratio);
}

namespace {

// Appends the runs of kept pixels of one row as [start, end) pairs.
void FindRuns(const QRgb* row, int width, std::vector<std::pair<int, int>>* runs) {
    // Alpha is the top byte of the pixel word, so "alpha >= threshold" is one compare.
    constexpr QRgb kKept = QRgb(kRegionAlphaThreshold) << 24;
    constexpr int kBlock = 32;
    bool inRun = false;
    int start = 0;
    for (int x = 0; x < width;) {
        int end = width;
        if (x + kBlock <= width) {
            // A block that does not change the state is passed in one step; the branch-free
            // count lets the compiler use vector compares. A block that does is walked
            // pixel by pixel, once.
            int kept = 0;
            for (int k = 0; k < kBlock; ++k) kept += row[x + k] >= kKept;
            if (kept == (inRun ? kBlock : 0)) {
                x += kBlock;
                continue;
            }
            end = x + kBlock;
        }
        for (; x < end; ++x) {
            const bool keep = row[x] >= kKept;
            if (keep == inRun) continue;
            if (keep)
                start = x;
            else
                runs->emplace_back(start, x);
            inRun = keep;
        }
    }
    if (inRun) runs->emplace_back(start, width);
}

}  // namespace

QRegion ScanAlphaRegion(const QImage& source) {
    const QImage picture = AsArgb32(source);
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous, current;  // runs as [start, end)
    size_t bandStart = 0;  // first rectangle of the band the previous row belongs to
    for (int y = 0; y < picture.height(); ++y) {
        current.clear();
        FindRuns(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), picture.width(),
                 &current);
        if (y > 0 && !current.empty() && current == previous) {
            // Same runs as the row above: grow that band instead of starting one.
            for (size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
            continue;
        }
        bandStart = rects.size();
        for (auto [start, end] : current) rects.emplace_back(QPoint(start, y), QPoint(end - 1, y));
        previous.swap(current);
    }
    return FromRects(rects);
}

QRegion ScanAlphaRegionPerPixel(const QImage& source) {
    const QImage picture = AsArgb32(source);
    QRegion region(0, 0, picture.width(), picture.height());
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb pixel = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
            if (!IsRegionPixel(qAlpha(pixel))) region = region.xored(QRegion(x, y, 1, 1));
        }
    }
    return region;
}

QByteArray EncodeRegionCacheValue(const QRegion& region, int width, int height) {
    QByteArray value;
    value.reserve(kHeaderSize + kRectSize * region.rectCount());
    value.append(kMagic, 4);
    PutU32(&value, kVersion);
    PutU32(&value, quint32(width));
    PutU32(&value, quint32(height));
    PutU32(&value, quint32(region.rectCount()));
    for (const QRect& r : region) {
        PutU32(&value, quint32(r.left()));
        PutU32(&value, quint32(r.top()));
        PutU32(&value, quint32(r.right() + 1));
        PutU32(&value, quint32(r.bottom() + 1));
    }
    return value;
}

bool DecodeRegionCacheValue(const QByteArray& value, int width, int height, QRegion* region) {
    if (value.size() < kHeaderSize || std::memcmp(value.constData(), kMagic, 4) != 0) return false;
    const char* data = value.constData();
    if (GetU32(data + 4) != kVersion || GetU32(data + 8) != quint32(width) ||
        GetU32(data + 12) != quint32(height))
        return false;
    const quint64 count = GetU32(data + 16);
    if (quint64(value.size()) != kHeaderSize + count * kRectSize) return false;
    // More rectangles than pixels cannot come from a picture of this size.
    if (count > quint64(width) * quint64(height)) return false;
    std::vector<QRect> rects;
    rects.reserve(count);
    const char* at = data + kHeaderSize;
    for (quint64 i = 0; i < count; ++i, at += kRectSize) {
        const quint32 left = GetU32(at), top = GetU32(at + 4), right = GetU32(at + 8),
                      bottom = GetU32(at + 12);
        if (left >= right || top >= bottom || right > quint32(width) || bottom > quint32(height))
            return false;
        const QRect rect(int(left), int(top), int(right - left), int(bottom - top));
        if (!rects.empty()) {
            const QRect& before = rects.back();
            const bool sameBand = before.top() == rect.top() && before.bottom() == rect.bottom();
            const bool inOrder =
                sameBand ? before.right() < rect.left() : before.bottom() < rect.top();
            if (!inOrder) return false;
        }
        rects.push_back(rect);
    }
    *region = FromRects(rects);
    return true;
}

namespace {

// A key AlphaRegionKey makes: a digest, for a denser screen followed by its ratio.
bool IsRegionKey(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}(@[0-9]+(\\.[0-9]+)?x)?$"));
    return form.match(text).hasMatch();
}

// Puts key at the head of the recent list and drops every region that falls off it, and
// any entry no list names (left by a damaged list or an older program). A start that
// shows the picture at the head writes nothing.
void RememberRecentRegion(CWinApp* app, const QString& key) {
    const QString section = QString::fromLatin1(kRegionCacheSection);
    const QString recentEntry = QString::fromLatin1(kRegionCacheRecentEntry);
    QStringList recent;
    for (const QString& name : app->GetProfileString(section, recentEntry).split(QLatin1Char(',')))
        if (IsRegionKey(name) && !recent.contains(name)) recent << name;
    const QStringList entries = app->GetProfileEntries(section);
    if (!recent.isEmpty() && recent.front() == key && entries.size() <= recent.size() + 1) return;

    recent.removeAll(key);
    recent.prepend(key);
    while (recent.size() > kRegionCacheEntries) recent.removeLast();
    app->WriteProfileString(section, recentEntry, recent.join(QLatin1Char(',')));
    for (const QString& entry : entries)
        if (entry != recentEntry && !recent.contains(entry))
            app->DeleteProfileEntry(section, entry);
}

// The cache's changes while writes are held, in order: each picture shaped, with the
// region built for it when it was not found.
struct HeldRegionWrites {
    struct Shaped {
        QString key;
        std::optional<QByteArray> builtValue;
    };
    bool holding = false;
    std::vector<Shaped> shaped;
};

HeldRegionWrites& Held() {
    static HeldRegionWrites held;
    return held;
}

std::optional<QByteArray> CachedRegionValue(CWinApp* app, const QString& key) {
    for (const HeldRegionWrites::Shaped& shaped : Held().shaped)
        if (shaped.key == key && shaped.builtValue) return shaped.builtValue;
    QByteArray value;
    if (app->GetProfileBinary(QString::fromLatin1(kRegionCacheSection), key, &value)) return value;
    return std::nullopt;
}

// A picture shaped, with the region built for it (nullopt: found in the cache).
void NoteShaped(CWinApp* app, const QString& key, std::optional<QByteArray> builtValue) {
    if (Held().holding) {
        Held().shaped.push_back({key, std::move(builtValue)});
        return;
    }
    if (builtValue)
        app->WriteProfileBinary(QString::fromLatin1(kRegionCacheSection), key, *builtValue);
    RememberRecentRegion(app, key);
}

}  // namespace

void BuildAlphaRegion(const QImage& picture, QRegion* region, const AlphaRegionScanner& scanner) {
    if (!region) return;
    *region = QRegion();
    if (picture.isNull()) return;
    const StartupTrace::Scope trace(StartupTrace::Phase::Region);
    CWinApp* app = AfxGetApp();
    const QString key = AlphaRegionKey(picture);
    if (app) {
        const std::optional<QByteArray> value = CachedRegionValue(app, key);
        if (value && DecodeRegionCacheValue(*value, picture.width(), picture.height(), region)) {
            NoteShaped(app, key, std::nullopt);
            return;
        }
    }
    *region = scanner ? scanner(picture) : ScanAlphaRegion(picture);
    // A damaged value is overwritten here, so the next start reads a sound one.
    if (app)
        NoteShaped(app, key, EncodeRegionCacheValue(*region, picture.width(), picture.height()));
}

void HoldRegionCacheWrites() {
    Held().holding = true;
}

void FlushRegionCache() {
    HeldRegionWrites held = std::exchange(Held(), {});
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (HeldRegionWrites::Shaped& shaped : held.shaped)
        NoteShaped(app, shaped.key, std::move(shaped.builtValue));
}
