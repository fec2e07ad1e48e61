/*
 * Splits a dialog's picture into the overlay that a layered companion window shows, and keeps that
 * window showing it. MakeOverlayPicture clears the nearly opaque pixels, which the dialog shows
 * itself. SetOverlayPicture stores the result in the part and sizes the window to it.
 * UpdateOverlay then draws the stored overlay into a transparent frame the size of the window and
 * hands that frame to the layered window. Until SetOverlayPicture has run, the frame stays fully
 * transparent.
 */
#include "skinning/imaging/TransparentPartOfDlg.h"

#include <QPainter>

#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/PictureOps.h"

namespace {

// Stops at the first pixel that is neither zero nor a region pixel. A picture made only of such
// pixels gives false.
bool HasOverlayPixel(const QImage& picture) {
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x] != 0 && !IsRegionPixel(qAlpha(row[x]))) return true;
    }
    return false;
}

}  // namespace

QImage MakeOverlayPicture(const QImage& picture) {
    if (picture.isNull()) return {};
    // Most windows are opaque: no copy of their picture for an overlay that shows nothing.
    if (picture.format() == QImage::Format_ARGB32 && !HasOverlayPixel(picture)) return {};
    QImage overlay = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = overlay.width();
    const int height = overlay.height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (IsRegionPixel(qAlpha(row[x]))) row[x] = 0;
    }
    return overlay;
}

void SetOverlayPicture(const QImage& picture, CTransparentPartOfDlg* part) {
    if (!part) return;
    part->SetOverlay(MakeOverlayPicture(picture));
    // Without a window, only the overlay is stored.
    if (!part->GetSafeHwnd()) return;
    CRect rect;
    part->GetWindowRect(&rect);
    const QSize size = LogicalSize(picture);
    part->MoveWindow(rect.left, rect.top, size.width(), size.height(), true);
}

void UpdateOverlay(CDC* /*paintDc*/, CTransparentPartOfDlg* part) {
    if (!part || !part->GetSafeHwnd()) return;
    // UpdateLayeredWindow needs the layered style, so it is added the first time it is missing.
    if ((part->GetExStyle() & WS_EX_LAYERED) == 0) part->ModifyStyleEx(0, WS_EX_LAYERED);
    CRect rect;
    part->GetWindowRect(&rect);
    if (rect.IsRectEmpty()) return;
    // In the overlay's pixels: on a denser screen the frame is that much finer.
    const qreal ratio =
        part->OverlayPicture().isNull() ? 1.0 : part->OverlayPicture().devicePixelRatio();
    QImage frame(DevicePixels(rect.Width(), ratio), DevicePixels(rect.Height(), ratio),
                 QImage::Format_ARGB32);
    // Null when the frame could not be made.
    if (frame.isNull()) return;
    frame.setDevicePixelRatio(ratio);
    // Starts transparent, so any part the overlay does not cover shows what lies behind.
    frame.fill(Qt::transparent);
    if (!part->OverlayPicture().isNull()) {
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), part->OverlayPicture());
    }
    part->UpdateLayeredWindow(QPoint(rect.left, rect.top), QSize(rect.Width(), rect.Height()),
                              frame);
}
