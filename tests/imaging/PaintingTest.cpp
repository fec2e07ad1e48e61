// Double buffering with CMemDC2, and the overlay of the layered companion.
#include <gtest/gtest.h>

#include <QPainter>

#include "ImagingSupport.h"
#include "skinning/imaging/MemDC2.h"
#include "skinning/imaging/TransparentPartOfDlg.h"

namespace {

// The target's clip box, (10, 10) to (50, 30), gives a 40 x 20 buffer. The buffer's painter still
// takes window coordinates, so drawing at (10, 10) lands on the buffer's first pixel. The pixels
// left unpainted show the target's background colour. All of it reaches the window only when mem
// is destroyed at the end of the inner scope.
TEST(MemDC2, BuffersOnlyTheClipBoxInTheTargetsCoordinates) {
    QImage window = Filled(100, 60, 0xFF808080u);
    QPainter painter(&window);
    CDC target(&painter, CRect(10, 10, 50, 30));
    target.SetBkColor(QColor(0, 200, 0));
    {
        CMemDC2 mem(&target);
        ASSERT_TRUE(mem.IsBuffered());
        EXPECT_EQ(mem.Buffer().size(), QSize(40, 20));
        EXPECT_EQ(mem.GetClipBox(), CRect(10, 10, 50, 30));
        mem.Painter()->fillRect(QRect(10, 10, 1, 1), Qt::red);
        // Only the corner from (48, 28) to (49, 29) survives, because the buffer's last column is
        // x 49 and its last row is y 29.
        mem.Painter()->fillRect(QRect(48, 28, 5, 5), Qt::blue);  // partly outside the box
        // Nothing reaches the target before the buffer ends.
        EXPECT_EQ(window.pixel(10, 10), 0xFF808080u);
    }
    painter.end();
    EXPECT_EQ(window.pixel(10, 10), 0xFFFF0000u);
    // 0xFF00C800 is the QColor(0, 200, 0) set as the background, written in ARGB.
    EXPECT_EQ(window.pixel(11, 11), 0xFF00C800u);  // not drawn: the background colour
    EXPECT_EQ(window.pixel(49, 29), 0xFF0000FFu);
    // x 50 and y 30 are the exclusive right and bottom edges of the clip box, so they lie just
    // outside it.
    EXPECT_EQ(window.pixel(50, 29), 0xFF808080u);  // outside the box: untouched
    EXPECT_EQ(window.pixel(9, 9), 0xFF808080u);
    EXPECT_EQ(window.pixel(10, 30), 0xFF808080u);
}

// With printing set, no buffer is made and the target's own painter is handed back, so drawing
// reaches the paper at once. The background colour still fills the clip box, which is why (6, 6)
// turns blue while (25, 25) stays white.
TEST(MemDC2, APrinterTargetIsDrawnOnDirectly) {
    QImage paper = Filled(40, 40, 0xFFFFFFFFu);
    QPainter painter(&paper);
    CDC target(&painter, CRect(0, 0, 20, 20));
    target.SetPrinting(true);
    target.SetBkColor(QColor(0, 0, 255));
    {
        CMemDC2 mem(&target);
        EXPECT_FALSE(mem.IsBuffered());
        EXPECT_TRUE(mem.Buffer().isNull());
        EXPECT_EQ(mem.Painter(), &painter);
        mem.Painter()->fillRect(QRect(5, 5, 1, 1), Qt::red);
    }
    painter.end();
    EXPECT_EQ(paper.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(paper.pixel(6, 6), 0xFF0000FFu);
    EXPECT_EQ(paper.pixel(25, 25), 0xFFFFFFFFu);
}

// An opaque body inside a soft shadow of alpha 0 to 200.
QImage ShadowedBody() {
    QImage picture(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // edge is the distance to the nearest border, 0 on the rim. Below 5 the pixel is black
            // with alpha 40 per step, that is 0, 40, 80, 120 or 160. From 5 inward the pixel is
            // opaque body colour.
            const int edge = std::min(std::min(x, y), std::min(39 - x, 29 - y));
            picture.setPixel(x, y,
                             edge >= 5 ? qRgba(200, 100, 50, 255) : qRgba(0, 0, 0, 40 * edge));
        }
    // These two body pixels sit either side of the overlay's cut-off: alpha 252 is kept and alpha
    // 253 is dropped.
    picture.setPixel(20, 15, qRgba(1, 2, 3, 252));
    picture.setPixel(21, 15, qRgba(1, 2, 3, 253));
    return picture;
}

TEST(Overlay, KeepsOnlyTheTranslucentPixels) {
    const QImage picture = ShadowedBody();
    const QImage overlay = MakeOverlayPicture(picture);
    ASSERT_EQ(overlay.size(), picture.size());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = picture.pixel(x, y);
            // A pixel with alpha below 253 is copied unchanged, and any other pixel becomes fully
            // transparent 0.
            EXPECT_EQ(overlay.pixel(x, y), qAlpha(p) >= 253 ? 0u : p) << x << "," << y;
        }
    // When every overlay pixel would be 0, the result is a null image. That happens for all alpha
    // 0xFD (253) and for all fully clear pixels alike.
    EXPECT_TRUE(MakeOverlayPicture(Filled(8, 8, 0xFDFFFFFFu)).isNull()) << "nothing left";
    EXPECT_TRUE(MakeOverlayPicture(Filled(8, 8, 0u)).isNull()) << "nothing to show";
}

TEST(Overlay, CompanionIsSizedToThePictureAndShowsTheOverlayAtItsRectangle) {
    CTransparentPartOfDlg part;
    ASSERT_TRUE(part.CreateEx(0, QStringLiteral("companion"), QString(), WS_POPUP,
                              CRect(30, 40, 50, 50), nullptr, 0));
    const QImage picture = ShadowedBody();
    SetOverlayPicture(picture, &part);
    CRect rect;
    part.GetWindowRect(&rect);
    // The top-left (30, 40) is kept and the size becomes the picture's 40 x 30, so the right edge
    // is 70 and the bottom is 70.
    EXPECT_EQ(rect, CRect(30, 40, 70, 70));
    EXPECT_EQ(part.OverlayPicture(), MakeOverlayPicture(picture));

    // Even with a null first argument, the companion becomes layered and shows the overlay. The
    // corner (edge 0) is alpha 0. (2, 10) has edge 2, so alpha 80. (20, 20) is body, so it is
    // cleared.
    UpdateOverlay(nullptr, &part);
    EXPECT_NE(part.GetExStyle() & WS_EX_LAYERED, 0u);
    const QImage shown = part.LayeredPicture().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(shown.pixel(0, 0), 0u);
    EXPECT_EQ(shown.pixel(2, 10), qRgba(0, 0, 0, 80));
    EXPECT_EQ(shown.pixel(20, 20), 0u);
    part.DestroyWindow();
}

}  // namespace
