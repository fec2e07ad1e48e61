#include "skinning/imaging/PlainPng.h"

#include <png.h>

#include <QtEndian>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "skinning/imaging/PictureOps.h"

namespace {

// libpng reports errors by jumping back to the setjmp of the call that reads: between
// the setjmp and the jump nothing with a destructor may change, so the reading functions
// below hold only plain values and the caller owns every object.

struct Source {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void ReadFromSource(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "cut short");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void Quiet(png_structp, png_const_charp) {}
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
};

// Reads the header and, when `rows` is given, the pixels into them (as B, G, R, A bytes,
// the layout of QImage's 32-bit formats on a little-endian machine). False when the file
// is damaged or not of the plain kind.
bool Read(const QByteArray& bytes, Header* header, png_bytep* rows) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    Source source{reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<size_t>(bytes.size()), 0};
    volatile bool read = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, ReadFromSource);
        png_read_info(png, info);
        const int colourType = png_get_color_type(png, info);
        header->width = png_get_image_width(png, info);
        header->height = png_get_image_height(png, info);
        header->alpha = colourType == PNG_COLOR_TYPE_RGB_ALPHA;
        const bool plain = png_get_bit_depth(png, info) == 8 &&
                           (colourType == PNG_COLOR_TYPE_RGB || header->alpha) &&
                           !png_get_valid(png, info, PNG_INFO_tRNS);
        if (plain && rows) {
            png_set_bgr(png);
            if (!header->alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            png_read_image(png, rows);
            png_read_end(png, nullptr);
        }
        read = plain;
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return read;
}

}  // namespace

std::optional<QImage> DecodePlainPng(const QByteArray& bytes) {
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) return std::nullopt;
    Header header;
    if (!Read(bytes, &header, nullptr) || header.width > 0x7FFFFFFF || header.height > 0x7FFFFFFF ||
        !FitsInPicture(static_cast<int>(header.width), static_cast<int>(header.height)))
        return std::nullopt;
    QImage picture(static_cast<int>(header.width), static_cast<int>(header.height),
                   header.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) return std::nullopt;
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = picture.scanLine(static_cast<int>(y));
    if (!Read(bytes, &header, rows.data())) return std::nullopt;
    return picture;
}
