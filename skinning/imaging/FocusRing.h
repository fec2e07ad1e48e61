// The ring that marks the control holding the keyboard focus.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>

// The ring's colour when the window names none: a strong blue, clear on light and dark
// pictures alike.
constexpr QRgb kDefaultFocusColour = 0xFF1A73E8u;

// A picture of `size` holding a ring of `colour` along the outline of `shape`: a band
// kFocusRingInside units deep inside the shape's edge and kFocusRingOutside units out
// from it, antialiased as the shape's alpha is. The shape is the picture drawn at
// `shapeAt`: pixels of alpha 128 or more count as inside, lower alphas partly; whatever
// lies beyond `shape` or `size` counts as outside. A null shape gives a band along the
// inside of the whole rectangle. Null when the size is empty or too large for a picture.
// Sizes and places are in units; the ring, and `shape`, have the pixels of `ratio`.
QImage MakeFocusRing(const QImage& shape, QSize size, QRgb colour, QPoint shapeAt = {},
                     qreal ratio = 1.0);

constexpr int kFocusRingInside = 2;
constexpr int kFocusRingOutside = 1;
