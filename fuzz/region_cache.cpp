// The region cache's value reader: a value from the profile, which anything may have
// written, for a picture of a given size. A value it accepts must be a sound region of the
// picture, and must read back the same after writing it again.
#include <QRegion>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "skinning/imaging/AlphaRegion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    if (size < 4 || size > kMaxFuzzInput) return 0;
    // The picture size comes first (two 16-bit numbers), the value after it.
    const int width = data[0] | (data[1] << 8);
    const int height = data[2] | (data[3] << 8);
    const QByteArray value = InputBytes(data + 4, size - 4);
    QRegion region;
    if (!DecodeRegionCacheValue(value, width, height, &region)) return 0;
    if (!QRect(0, 0, width, height).contains(region.boundingRect()) && !region.isEmpty())
        __builtin_trap();
    QRegion again;
    if (!DecodeRegionCacheValue(EncodeRegionCacheValue(region, width, height), width, height,
                                &again) ||
        again != region)
        __builtin_trap();
    return 0;
}
