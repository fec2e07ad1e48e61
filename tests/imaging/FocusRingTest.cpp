// The focus ring's picture: a band along the outline of a control's picture.
#include <gtest/gtest.h>

#include "ImagingSupport.h"
#include "skinning/imaging/FocusRing.h"

namespace {

constexpr QRgb kBlue = 0xFF0000FFu;

// Which pixels of a picture have any alpha, as rows of '#' and '.'.
std::vector<std::string> Ink(const QImage& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.width(); ++x) row += qAlpha(picture.pixel(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(FocusRing, WithoutTransparencyTheRingRunsAlongTheInsideOfTheRectangle) {
    const std::vector<std::string> band{"########", "########", "##....##", "########",
                                        "########"};
    EXPECT_EQ(Ink(MakeFocusRing(QImage(), QSize(8, 5), kBlue)), band) << "no picture";
    EXPECT_EQ(Ink(MakeFocusRing(Filled(8, 5, 0xFF123456u), QSize(8, 5), kBlue)), band)
        << "an opaque picture";
    const QImage ring = MakeFocusRing(QImage(), QSize(8, 5), kBlue);
    EXPECT_EQ(ring.pixel(0, 0), kBlue);
    EXPECT_EQ(ring.pixel(3, 2), 0u);
}

TEST(FocusRing, FollowsTheOutlineOfTheOpaquePartOneOutsideTwoInside) {
    // A 4 x 3 opaque block at (2, 2) in an 9 x 8 picture, the rest transparent.
    QImage shape = Filled(9, 8, 0);
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 6; ++x) shape.setPixel(x, y, 0xFF808080u);
    const std::vector<std::string> expected{
        ".........",  //
        ".######..",  //
        ".######..",  //
        ".######..",  //
        ".######..",  //
        ".######..",  //
        ".........",  //
        ".........",
    };
    EXPECT_EQ(Ink(MakeFocusRing(shape, shape.size(), kBlue)), expected);
}

TEST(FocusRing, WhatLiesBeyondTheShapeCountsAsOutside) {
    // A 3 x 3 opaque picture in a 6 x 5 control: the ring closes round the picture.
    const std::vector<std::string> expected{"####..", "####..", "####..", "####..", "......"};
    EXPECT_EQ(Ink(MakeFocusRing(Filled(3, 3, 0xFF000000u), QSize(6, 5), kBlue)), expected);
}

TEST(FocusRing, AlphaOfShapeAndColourShadeTheRing) {
    const struct {
        const char* name;
        QRgb shapePixel;
        QRgb colour;
        int alpha;  // at the ring's outer edge, inside the picture
    } cases[] = {
        {"opaque", 0xFF000000u, kBlue, 255},
        {"half transparent counts as inside", 0x80000000u, kBlue, 255},
        {"a faint edge gives a faint ring", 0x20000000u, kBlue, 0x40},
        {"a translucent colour", 0xFF000000u, 0x800000FFu, 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage ring = MakeFocusRing(Filled(6, 6, c.shapePixel), QSize(6, 6), c.colour);
        EXPECT_EQ(qAlpha(ring.pixel(0, 3)), c.alpha);
        EXPECT_EQ(qRgb(qRed(ring.pixel(0, 3)), qGreen(ring.pixel(0, 3)), qBlue(ring.pixel(0, 3))),
                  qRgb(qRed(c.colour), qGreen(c.colour), qBlue(c.colour)));
    }
}

TEST(FocusRing, NoSizeGivesNoRing) {
    EXPECT_TRUE(MakeFocusRing(QImage(), QSize(0, 10), kBlue).isNull());
    EXPECT_TRUE(MakeFocusRing(QImage(), QSize(-3, 10), kBlue).isNull());
    EXPECT_TRUE(MakeFocusRing(QImage(), QSize(100000, 100000), kBlue).isNull()) << "too large";
}

}  // namespace
