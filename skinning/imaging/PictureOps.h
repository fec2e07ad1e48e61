// Pixel operations on skin pictures (QImage::Format_ARGB32, straight alpha). Pictures in
// another format are converted to it first; a null picture is left alone.
#pragma once

#include <QImage>
#include <QRgb>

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
// A new width x height picture, transparent white, with the old picture drawn unscaled at
// the anchored position; null when width or height is 0.
QImage ResizeCanvas(const QImage& picture, int width, int height, CanvasAnchor horizontal,
                    CanvasAnchor vertical);
// Where the old picture lands along one axis.
int AnchoredPosition(int newSize, int oldSize, CanvasAnchor anchor);

// Makes sure the picture is a 32-bit straight-alpha picture.
void EnsureArgb32(QImage* picture);

// A new picture filled with `fill`; null for a size of 0 or less, or one beyond
// kMaxPictureBytes (skins are not trusted to ask for sane sizes).
QImage MakePicture(int width, int height, QRgb fill = 0);
constexpr qint64 kMaxPictureBytes = 256ll * 1024 * 1024;
// Whether a picture of that size may be made (positive, and within kMaxPictureBytes).
bool FitsInPicture(int width, int height);

// A new picture of forward-diagonal lines (top left to bottom right, one every eight
// pixels) in `line` on `background`; null as MakePicture gives null. Placeholders look so.
QImage MakeHatchPicture(int width, int height, QRgb line, QRgb background);

// Draws `source` onto a transparent area of *target with its top-left corner at `at`: every
// source pixel that is not fully transparent replaces the target pixel exactly, as blending
// over a fully transparent pixel does without the rounding of premultiplied drawing.
void DrawOverTransparent(QImage* target, QPoint at, const QImage& source);
