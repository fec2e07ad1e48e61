// Pixel operations on skin pictures (QImage::Format_ARGB32, straight alpha). Pictures in
// another format are converted to it first; a null picture is left alone.
//
// A picture may be made for a denser screen: its device pixel ratio r then gives it r x r
// pixels for each unit of the skin, and every skin number (sizes, offsets, crops) stays in
// units. LogicalSize tells a picture's size in units.
#pragma once

#include <QImage>
#include <QRgb>
#include <optional>

class QPainter;

// The device pixel ratio pictures are made at now: the density of the screen the window
// being built shows on; 1 unless a scope says otherwise. Each thread has its own.
qreal PictureRatio();
class CPictureRatioScope {
public:
    explicit CPictureRatioScope(qreal ratio);
    ~CPictureRatioScope();
    CPictureRatioScope(const CPictureRatioScope&) = delete;
    CPictureRatioScope& operator=(const CPictureRatioScope&) = delete;

private:
    qreal m_previous;
};

// A picture's size in units: its pixels divided by its device pixel ratio.
QSize LogicalSize(const QImage& picture);
QSize LogicalSize(QSize pixels, qreal ratio);
inline int LogicalWidth(const QImage& picture) {
    return LogicalSize(picture).width();
}
inline int LogicalHeight(const QImage& picture) {
    return LogicalSize(picture).height();
}
inline QRect UnitRect(const QImage& picture) {
    return QRect(QPoint(0, 0), LogicalSize(picture));
}
// The number of pixels that `units` take at `ratio`.
int DevicePixels(int units, qreal ratio);
// The alpha of the pixel under the middle of unit (x, y); nothing outside the picture.
std::optional<int> AlphaAt(const QImage& picture, int x, int y);
// Draws the part `source` (in units) of `picture` at `at`.
void DrawPicturePart(QPainter* painter, QPoint at, const QImage& picture, const QRect& source);

// Every pixel becomes grey = truncate((G * 0.587 + R * 0.299) + B * 0.114), alpha kept.
void DesaturatePicture(QImage* picture);
// Every alpha becomes truncate((A / 100.0) * percent + 0.5); percent above 100 acts as 100.
void SetPictureOpacity(QImage* picture, unsigned percent);

// The grey of one pixel, as DesaturatePicture computes it.
int DesaturatedGrey(QRgb pixel);
// The alpha of one pixel after SetPictureOpacity.
int ScaledAlpha(int alpha, unsigned percent);

// Horizontal anchor words of a canvas resize and vertical ones share these values.
enum class CanvasAnchor { Near, Center, Far };
// A new width x height picture (units, at the old picture's ratio), transparent white, with
// the old picture drawn unscaled at the anchored position; null when width or height is 0.
QImage ResizeCanvas(const QImage& picture, int width, int height, CanvasAnchor horizontal,
                    CanvasAnchor vertical);
// Where the old picture lands along one axis.
int AnchoredPosition(int newSize, int oldSize, CanvasAnchor anchor);

// Makes sure the picture is a 32-bit straight-alpha picture: converted in place where the
// formats allow, and left alone when it is one already (not copied, as converting a picture
// shared with others would be).
void EnsureArgb32(QImage* picture);

// A new picture filled with `fill`; null for a size of 0 or less, or one beyond
// kMaxPictureBytes (skins are not trusted to ask for sane sizes).
QImage MakePicture(int width, int height, QRgb fill = 0);
// The same, width x height units at `ratio`.
QImage MakePictureAt(int width, int height, qreal ratio, QRgb fill = 0);
// `picture` (of ratio 1) as a picture of width x height units at `ratio`, scaled smoothly;
// the same picture when nothing changes.
QImage ScaledToRatio(const QImage& picture, int width, int height, qreal ratio);
constexpr qint64 kMaxPictureBytes = 256ll * 1024 * 1024;
// Whether a picture of that size may be made (positive, and within kMaxPictureBytes).
bool FitsInPicture(int width, int height);

// A new picture of forward-diagonal lines (top left to bottom right, one every eight
// units) in `line` on `background`, at PictureRatio(); null as MakePicture gives null.
// Placeholders look so.
QImage MakeHatchPicture(int width, int height, QRgb line, QRgb background);

// Draws `source` onto a transparent area of *target with its top-left corner at `at` (in
// units; both pictures of one ratio): every source pixel that is not fully transparent
// replaces the target pixel exactly, as blending over a fully transparent pixel does
// without the rounding of premultiplied drawing.
void DrawOverTransparent(QImage* target, QPoint at, const QImage& source);
// Copies `source` into *target with its top-left corner at `at` (in units; both pictures of
// one ratio): its pixels take the place of the target's, their alpha scaled to `percent`
// as SetPictureOpacity does. Parts outside the target are left out.
void CopyPictureOver(QImage* target, QPoint at, const QImage& source, unsigned percent);
