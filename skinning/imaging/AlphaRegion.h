// The window region of a picture: its nearly opaque pixels. Alpha 253 and above is kept,
// 252 and below is cut away. Built regions are kept in the profile section "RgnCache",
// keyed by the MD5 digest of the picture's pixels, so the next start reads them back. The
// section keeps the regions of the kRegionCacheEntries pictures shaped most recently.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRegion>
#include <QString>
#include <functional>

constexpr int kRegionAlphaThreshold = 253;  // 99 % of 255, rounded up to a whole alpha
inline bool IsRegionPixel(int alpha) {
    return alpha >= kRegionAlphaThreshold;
}

// Builds the region from the pixels; BuildAlphaRegion calls one only on a cache miss.
using AlphaRegionScanner = std::function<QRegion(const QImage&)>;

// Fills *region with the picture's region, from the cache when it holds a sound value for
// the picture, else by scanning with `scanner` (ScanAlphaRegion when empty) and storing
// the result. Works without an application object (then nothing is cached).
void BuildAlphaRegion(const QImage& picture, QRegion* region,
                      const AlphaRegionScanner& scanner = {});

// While held, the cache's changes (a region built, a picture shaped again) stay in memory,
// read back by BuildAlphaRegion, until FlushRegionCache writes them to the profile: a
// start writes its settings file after its first frame, not before.
void HoldRegionCacheWrites();
void FlushRegionCache();

// 32 lower-case hexadecimal digits: MD5 over the rows top to bottom, each pixel as the
// bytes blue, green, red, alpha; for a picture of another device pixel ratio than 1
// followed by "@<ratio>x". The region has the picture's pixels.
QString AlphaRegionKey(const QImage& picture);
// The digest part of the key.
QString PixelDigest(const QImage& picture);
// Tells the digest of `picture`, known from elsewhere (the pictures the program carries
// come with theirs): PixelDigest gives it without reading the pixels for as long as the
// picture is unchanged (a changed picture is digested anew). User-interface thread only.
void KnowPixelDigest(const QImage& picture, const QString& digest);

// The region from runs of kept pixels: one rectangle per run, rows with equal runs merged.
QRegion ScanAlphaRegion(const QImage& picture);
// The same pixel set from the rule one pixel at a time: the whole rectangle, each cut-away
// pixel removed by exclusive or. Slow; kept to check and to measure the run scan against.
QRegion ScanAlphaRegionPerPixel(const QImage& picture);

// The profile value of a cached region, and back. Decoding gives false for any value that
// is not a sound region of a width x height picture.
QByteArray EncodeRegionCacheValue(const QRegion& region, int width, int height);
bool DecodeRegionCacheValue(const QByteArray& value, int width, int height, QRegion* region);

inline constexpr char kRegionCacheSection[] = "RgnCache";
// How many regions the cache keeps, and the entry of its section that lists their keys,
// most recently used first (keys are hexadecimal digests, so no key has this name).
inline constexpr int kRegionCacheEntries = 8;
inline constexpr char kRegionCacheRecentEntry[] = "recent";
