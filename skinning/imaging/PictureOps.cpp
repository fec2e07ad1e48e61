/*
 * Implements pixel operations on ARGB32 skin pictures and the conversions between skin units and
 * device pixels. A thread-local ratio, set for a stretch of code by CPictureRatioScope, tells
 * MakeHatchPicture how dense to make new pictures; the other operations use the ratio a picture
 * already carries. Per-pixel operations convert their target with EnsureArgb32 and then edit scan
 * lines in place. Both drawing operations share one clipping loop, CombineOver.
 */
#include "skinning/imaging/PictureOps.h"

#include <QPainter>
#include <QRect>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
thread_local qreal t_pictureRatio = 1.0;
}  // namespace

qreal PictureRatio() {
    return t_pictureRatio;
}

// Keeps the ratio it replaces so that scopes nest: the destructor restores exactly what was there.
// A ratio below 1, such as 0.5, becomes 1.
CPictureRatioScope::CPictureRatioScope(qreal ratio) : m_previous(t_pictureRatio) {
    // Pictures are never coarser than the skin's own units.
    t_pictureRatio = std::max<qreal>(ratio, 1.0);
}

CPictureRatioScope::~CPictureRatioScope() {
    t_pictureRatio = m_previous;
}

QSize LogicalSize(const QImage& picture) {
    return LogicalSize(picture.size(), picture.devicePixelRatio());
}

// Rounds to the nearest unit: 8 pixels at ratio 1.5 are 5.33, so 5 units.
QSize LogicalSize(QSize pixels, qreal ratio) {
    if (ratio == 1.0) return pixels;
    return QSize(qRound(pixels.width() / ratio), qRound(pixels.height() / ratio));
}

int DevicePixels(int units, qreal ratio) {
    return ratio == 1.0 ? units : int(std::lround(double(units) * ratio));
}

std::optional<int> AlphaAt(const QImage& picture, int x, int y) {
    const qreal ratio = picture.devicePixelRatio();
    // Samples the pixel under the unit's centre: unit (2, 0) at ratio 2 reads pixel (floor(2.5 *
    // 2), floor(0.5 * 2)) = (5, 1).
    const QPoint pixel(int(std::floor((x + 0.5) * ratio)), int(std::floor((y + 0.5) * ratio)));
    if (x < 0 || y < 0 || !picture.valid(pixel)) return std::nullopt;
    return qAlpha(picture.pixel(pixel));
}

void DrawPicturePart(QPainter* painter, QPoint at, const QImage& picture, const QRect& source) {
    const qreal ratio = picture.devicePixelRatio();
    if (ratio == 1.0) return painter->drawImage(at, picture, source);
    // The source rectangle is scaled into pixels while the target rectangle stays in units: source
    // (1, 1, 3, 2) at ratio 2 reads pixels (2, 2, 6, 4) into a 3 x 2 unit area.
    painter->drawImage(QRectF(at, source.size()), picture,
                       QRectF(source.left() * ratio, source.top() * ratio, source.width() * ratio,
                              source.height() * ratio));
}

void EnsureArgb32(QImage* picture) {
    if (picture && !picture->isNull() && picture->format() != QImage::Format_ARGB32)
        picture->convertTo(QImage::Format_ARGB32);
}

int DesaturatedGrey(QRgb pixel) {
    const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // The order of the additions is part of the result: doubles do not associate.
    const double grey = (g * 0.587 + r * 0.299) + b * 0.114;
    // Truncates: pure red (255, 0, 0) gives 76.245, so 76.
    return static_cast<int>(grey);
}

int ScaledAlpha(int alpha, unsigned percent) {
    if (percent > 100) percent = 100;
    // Alpha 200 at 50 percent gives 2.0 * 50 + 0.5 = 100.5, truncated to 100; the added 0.5 makes
    // the truncation round to nearest.
    const double scaled = (alpha / 100.0) * static_cast<double>(percent) + 0.5;
    return static_cast<int>(scaled);
}

void DesaturatePicture(QImage* picture) {
    if (!picture || picture->isNull()) return;
    EnsureArgb32(picture);
    const int width = picture->width();
    const int height = picture->height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture->scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grey = DesaturatedGrey(row[x]);
            row[x] = qRgba(grey, grey, grey, qAlpha(row[x]));
        }
    }
}

void SetPictureOpacity(QImage* picture, unsigned percent) {
    if (!picture || picture->isNull()) return;
    EnsureArgb32(picture);
    // Only 256 alphas exist: work each out once.
    int table[256];
    for (int a = 0; a < 256; ++a) table[a] = ScaledAlpha(a, percent);
    const int width = picture->width();
    const int height = picture->height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture->scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (QRgb(table[qAlpha(row[x])]) << 24);
    }
}

int AnchoredPosition(int newSize, int oldSize, CanvasAnchor anchor) {
    switch (anchor) {
        case CanvasAnchor::Far:
            // Far lines up the far edges: new 10, old 7 gives 3. A smaller canvas gives a negative
            // position (new 7, old 10 gives -3 for Far and -1 for Center), and the overhang is
            // clipped when drawn.
            return newSize - oldSize;
        // An odd difference drops its half pixel (the quotient is truncated toward zero).
        case CanvasAnchor::Center:
            return (newSize - oldSize) / 2;
        default:
            return 0;
    }
}

bool FitsInPicture(int width, int height) {
    // The product is formed in 64 bits so it cannot overflow int; at 4 bytes a pixel, 8192 x 8192
    // is exactly the limit and fits, while 8193 x 8192 does not.
    return width > 0 && height > 0 && qint64(width) * qint64(height) * 4 <= kMaxPictureBytes;
}

QImage MakePicture(int width, int height, QRgb fill) {
    if (!FitsInPicture(width, height)) return {};
    QImage picture(width, height, QImage::Format_ARGB32);
    if (!picture.isNull()) picture.fill(fill);
    return picture;
}

QImage MakePictureAt(int width, int height, qreal ratio, QRgb fill) {
    QImage picture = MakePicture(DevicePixels(width, ratio), DevicePixels(height, ratio), fill);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QImage ScaledToRatio(const QImage& picture, int width, int height, qreal ratio) {
    if (picture.isNull()) return picture;
    const QSize pixels(DevicePixels(width, ratio), DevicePixels(height, ratio));
    // The limit applies to the dense pixel size, so an oversized target gives null rather than a
    // scaled picture.
    if (!FitsInPicture(pixels.width(), pixels.height())) return {};
    QImage scaled = picture.size() == pixels
                        ? picture
                        : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EnsureArgb32(&scaled);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QImage MakeHatchPicture(int width, int height, QRgb line, QRgb background) {
    constexpr int kPeriod = 8;
    QImage picture = MakePicture(width, height);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // A pixel is on a line when x - y is a multiple of eight, negative multiples included, so
        // the lines run down and to the right, eight units apart.
        for (int x = 0; x < picture.width(); ++x)
            row[x] = ((x - y) % kPeriod == 0) ? line : background;
    }
    // On a denser screen the same lines, each unit's pixels alike.
    const qreal ratio = PictureRatio();
    if (ratio == 1.0 || picture.isNull()) return picture;
    const QSize pixels(DevicePixels(width, ratio), DevicePixels(height, ratio));
    if (!FitsInPicture(pixels.width(), pixels.height())) return {};
    // Fast scaling repeats pixels instead of blending them, so the lines stay as sharp as at ratio
    // 1.
    QImage dense = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    dense.setDevicePixelRatio(ratio);
    return dense;
}

namespace {

// Calls combine(out, in) for each pixel of the target that the source, placed at atUnits
// (units of the target's ratio), covers: both in ARGB32.
template <class Combine>
void CombineOver(QImage* target, QPoint atUnits, const QImage& sourceImage, Combine combine) {
    if (!target || target->isNull() || sourceImage.isNull()) return;
    EnsureArgb32(target);
    const QImage source = sourceImage.convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = target->devicePixelRatio();
    // The unit position is converted at the target's ratio. Intersecting with the target's
    // rectangle clips whatever part of the source falls outside, negative positions included. The
    // source's own ratio is not read.
    const QPoint at(DevicePixels(atUnits.x(), ratio), DevicePixels(atUnits.y(), ratio));
    const QRect area = QRect(at, source.size()).intersected(target->rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(target->scanLine(y));
        // Target pixel (x, y) takes source pixel (x - at.x, y - at.y).
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) combine(out[x], in[x - at.x()]);
    }
}

}  // namespace

void DrawOverTransparent(QImage* target, QPoint atUnits, const QImage& sourceImage) {
    CombineOver(target, atUnits, sourceImage, [](QRgb& out, QRgb in) {
        // A fully transparent source pixel leaves the target as it was; any other replaces it
        // whole, alpha included.
        if (qAlpha(in) != 0) out = in;
    });
}

void CopyPictureOver(QImage* target, QPoint atUnits, const QImage& sourceImage,
                     unsigned percent) {
    int alphas[256];
    for (int a = 0; a < 256; ++a) alphas[a] = ScaledAlpha(a, percent);
    CombineOver(target, atUnits, sourceImage, [&alphas](QRgb& out, QRgb in) {
        // Unlike DrawOverTransparent, every covered pixel is overwritten, including those under
        // transparent source pixels.
        out = (in & 0x00FFFFFFu) | (QRgb(alphas[qAlpha(in)]) << 24);
    });
}

QImage ResizeCanvas(const QImage& picture, int width, int height, CanvasAnchor horizontal,
                    CanvasAnchor vertical) {
    // The canvas is filled with alpha 0, so DrawOverTransparent copies the old pixels exactly; a
    // width or height of 0 gets null from MakePicture.
    QImage canvas = MakePictureAt(width, height, picture.devicePixelRatio(), 0x00FFFFFFu);
    if (canvas.isNull()) return {};
    const QSize old = LogicalSize(picture);
    // The offsets are in units, and CombineOver turns them into pixels at the canvas's ratio,
    // which is the picture's.
    DrawOverTransparent(&canvas,
                        QPoint(AnchoredPosition(width, old.width(), horizontal),
                               AnchoredPosition(height, old.height(), vertical)),
                        picture);
    return canvas;
}
