// A test picture whose every pixel differs from its neighbours, alpha included: a picture
// that comes back with any pixel moved, dropped or premultiplied is told apart.
#pragma once

#include <QImage>

inline QImage Pattern(int width, int height, int seed = 0) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             qRgba(x + seed, y, (x * 7 + y * 3) & 0xFF, (x + y + seed) & 0xFF));
    return picture;
}
