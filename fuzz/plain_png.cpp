// The plain PNG decoder: any bytes a skin's picture file may hold. A picture it gives must
// be exactly what Qt's own reader makes of the same bytes.
#include <QBuffer>
#include <QImageReader>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "skinning/imaging/PlainPng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QImage> picture = DecodePlainPng(bytes);
    if (!picture) return 0;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    const QImage expected = reader.read();
    if (expected.isNull() || expected.format() != picture->format() ||
        expected.size() != picture->size())
        __builtin_trap();
    for (int y = 0; y < expected.height(); ++y)
        if (std::memcmp(expected.constScanLine(y), picture->constScanLine(y),
                        size_t(expected.bytesPerLine())) != 0)
            __builtin_trap();
    return 0;
}
