/*
 * Builds a focus-ring picture in three steps: the shape's alpha becomes a coverage grid, the grid
 * is grown with a max filter and shrunk with a min filter, and the difference between the two is
 * coloured. Each filter is separable: Spread runs once along rows and once down columns, which
 * gives a square neighbourhood of side 2·radius+1. All sizes and places are turned into device
 * pixels first.
 */
#include "skinning/imaging/FocusRing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "skinning/imaging/PictureOps.h"

namespace {

// Coverage of the shape per pixel, 0..255, row by row.
using Coverage = std::vector<std::uint8_t>;

// Alpha is doubled and capped, so alpha 128 or more gives full coverage 255 and alpha 64 gives
// 128. Pixels outside the placed shape stay 0, while a null shape covers everything with 255.
Coverage ShapeCoverage(const QImage& shape, QPoint at, int width, int height) {
    Coverage cover(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (shape.isNull()) {
        std::fill(cover.begin(), cover.end(), std::uint8_t(255));
        return cover;
    }
    const QImage argb = shape.format() == QImage::Format_ARGB32
                            ? shape
                            : shape.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap of the placed shape and the grid is visited, so a shape at a negative or
    // large offset never reads a row or column out of range. Indices are shifted back by `at` to
    // read the shape.
    const QRect inside = QRect(at, argb.size()) & QRect(0, 0, width, height);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y - at.y()));
        for (int x = inside.left(); x <= inside.right(); ++x)
            cover[static_cast<size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::min(255, 2 * qAlpha(line[x - at.x()])));
    }
    return cover;
}

// The largest (grow) or smallest (shrink) value within `radius` along one axis; what lies
// beyond the edges counts as 0.
Coverage Spread(const Coverage& in, int width, int height, int radius, bool grow, bool across) {
    Coverage out(in.size());
    const int length = across ? width : height;
    const int lines = across ? height : width;
    // Maps a (line, position) pair to a grid index: across walks along a row, otherwise down a
    // column, so one loop serves both axes.
    const auto at = [&](int line, int i) -> size_t {
        return across ? static_cast<size_t>(line) * width + i
                      : static_cast<size_t>(i) * width + line;
    };
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            int value = grow ? 0 : 255;
            for (int d = -radius; d <= radius; ++d) {
                const int j = i + d;
                // Neighbours beyond the edge count as 0, so shrinking also erodes at the grid's
                // border. This is how a null shape gets a band along the inside of the rectangle.
                const int v = (j < 0 || j >= length) ? 0 : in[at(line, j)];
                value = grow ? std::max(value, v) : std::min(value, v);
            }
            out[at(line, i)] = static_cast<std::uint8_t>(value);
        }
    }
    return out;
}

}  // namespace

QImage MakeFocusRing(const QImage& shape, QSize size, QRgb colour, QPoint shapeAt, qreal ratio) {
    // Worked out in the pixels of the ratio: the band keeps its depth in units.
    const int width = DevicePixels(size.width(), ratio);
    const int height = DevicePixels(size.height(), ratio);
    // Each depth is at least one device pixel, so a small ratio never makes a side of the band
    // vanish.
    const int outside = std::max(1, DevicePixels(kFocusRingOutside, ratio));
    const int inside = std::max(1, DevicePixels(kFocusRingInside, ratio));
    QImage ring = MakePicture(width, height);
    // MakePicture's null, for an empty or oversized size, is passed straight back.
    if (ring.isNull()) return ring;
    ring.setDevicePixelRatio(ratio);
    const QPoint at(DevicePixels(shapeAt.x(), ratio), DevicePixels(shapeAt.y(), ratio));
    const Coverage cover = ShapeCoverage(shape, at, width, height);
    const Coverage grown = Spread(Spread(cover, width, height, outside, true, true), width,
                                  height, outside, true, false);
    const Coverage shrunk = Spread(Spread(cover, width, height, inside, false, true), width,
                                   height, inside, false, false);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(ring.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // Grown minus shrunk is 255 across the ring and 0 both deep inside and far outside;
            // the result is clamped at 0.
            const int band = std::max(0, grown[i] - shrunk[i]);
            // The colour's alpha is scaled by the band: alpha 255 with band 128 gives 128. Zero
            // alpha writes a plain 0 pixel.
            const int alpha = qAlpha(colour) * band / 255;
            line[x] = alpha ? qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha) : 0u;
        }
    }
    return ring;
}
