/*
 * Maps anonymous private memory with MAP_POPULATE so every page is present before drawing, then
 * hands it to a QImage whose cleanup function, Unmap, unmaps it and frees its Mapping record once
 * the image lets the buffer go.
 */
#include "platform/PictureMemory.h"

#include <sys/mman.h>

namespace {

struct Mapping {
    void* base;
    size_t length;
};

void Unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}

}  // namespace

QImage MakePicturePrepared(int width, int height, QImage::Format format) {
    const QImage shape(1, 1, format);  // for the depth of a pixel
    if (width <= 0 || height <= 0 || shape.isNull()) return {};
    // Rows are padded to whole 32-bit words: width 100 at depth 24 gives (2400 + 31) / 32 = 75
    // words, so 300 bytes per row.
    const qsizetype rowBytes = ((qsizetype(width) * shape.depth() + 31) / 32) * 4;
    const auto length = size_t(rowBytes) * size_t(height);
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (base == MAP_FAILED) return {};
    auto* mapping = new Mapping{base, length};
    QImage picture(static_cast<uchar*>(base), width, height, rowBytes, format, Unmap, mapping);
    if (picture.isNull()) Unmap(mapping);
    return picture;
}
