// CWnd: painting, the window's shape and layered pictures.
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QWidget>
#include <utility>

#include "platform/Dc.h"
#include "platform/NativeWindow.h"
#include "platform/Wnd.h"
#include "platform/WndWidget.h"

// ---- Painting ---------------------------------------------------------------------------

void CWnd::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const CRect* rect, bool) {
    if (!m_widget) return;
    if (rect)
        m_widget->update(rect->ToQRect());
    else
        m_widget->update();
}

void CWnd::AfterFirstFrame(std::function<void()> work) {
    if (m_framePainted)
        work();
    else
        m_afterFirstFrame.push_back(std::move(work));
}

void CWnd::RunAfterFirstFrame() {
    const std::vector<std::function<void()>> work = std::exchange(m_afterFirstFrame, {});
    for (const std::function<void()>& item : work) item();
}

void CWnd::UpdateWindow() {
    if (m_widget && m_widget->isVisible()) m_widget->repaint();
}

void CWnd::RedrawWindow(const CRect* rect, UINT flags) {
    if (!m_widget) return;
    if (flags & RDW_UPDATENOW) {
        if (!m_widget->isVisible()) return;
        if (rect)
            m_widget->repaint(rect->ToQRect());
        else
            m_widget->repaint();
    } else if (flags & RDW_INVALIDATE) {
        InvalidateRect(rect, flags & RDW_ERASE);
    }
}

CDC* CWnd::GetDC() {
    return m_widget ? new CClientDC(this) : nullptr;
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return dc ? 1 : 0;
}

// ---- Shape and layering -----------------------------------------------------------------

void CWnd::SetWindowRgn(std::optional<QRegion> region, bool redraw, qreal ratio) {
    m_region = std::move(region);
    m_regionRatio = ratio > 0 ? ratio : 1.0;
    if (!m_widget) return;
    ApplyShape();
    if (redraw) m_widget->update();
}

namespace {

// An empty mask would mean "no mask": a pixel outside the window stands for nothing.
void SetWidgetMask(QWidget* widget, const QRegion& mask) {
    widget->setMask(mask.isEmpty() ? QRegion(-1, -1, 1, 1) : mask);
}

}  // namespace

// The region limits where the window takes the pointer, and what it shows. A top-level
// window whose surface has per-pixel alpha on a desktop that blends it shows its layers'
// translucent pixels outside the region: there the region shapes the input alone, and
// painting keeps inside it by itself (ClipToShape).
void CWnd::ApplyShape() {
    if (!m_widget) return;
    const bool topLevel = m_widget->isWindow();
    // Wayland has no shape that cuts a window: what lies outside the region must be
    // transparent pixels.
    if (IsWaylandSession() && topLevel && m_region &&
        RegionInUnits(*m_region, m_regionRatio) != QRegion(m_widget->rect()) &&
        !m_widget->testAttribute(Qt::WA_TranslucentBackground)) {
        MakeSurfaceTranslucent();  // shapes the window anew
        return;
    }
    const bool inputOnly = m_region && topLevel &&
                           m_widget->testAttribute(Qt::WA_TranslucentBackground) &&
                           DesktopComposites();
    if (inputOnly) {
        m_widget->clearMask();
        SetInputShape(m_widget, *m_region, m_regionRatio);  // else once the native window exists
        return;
    }
    if (topLevel) ClearInputShape(m_widget);
    if (!m_region) {
        m_widget->clearMask();
        if (topLevel) ClearBoundingShape(m_widget);
        return;
    }
    // A finer region than the window's units is set as it is where the window system can.
    if (!(topLevel && m_regionRatio != 1.0 &&
          SetBoundingShape(m_widget, *m_region, m_regionRatio)))
        SetWidgetMask(m_widget, RegionInUnits(*m_region, m_regionRatio));
}

void CWnd::ClipToShape(QPainter* painter) const {
    QPointF offset;  // of `wnd` in this window's client coordinates
    for (const CWnd* wnd = this; wnd && wnd->m_widget; wnd = wnd->m_parent) {
        if (wnd->m_region) {
            // Set under a transform from region pixels to this window's coordinates, the
            // clip keeps the region's own fineness on the device.
            const QTransform world = painter->worldTransform();
            painter->setWorldTransform(QTransform::fromScale(1 / wnd->m_regionRatio,
                                                             1 / wnd->m_regionRatio) *
                                       QTransform::fromTranslate(offset.x(), offset.y()));
            painter->setClipRegion(*wnd->m_region, painter->hasClipping() ? Qt::IntersectClip
                                                                          : Qt::ReplaceClip);
            painter->setWorldTransform(world);
        }
        if (!wnd->m_widget->isWindow()) offset -= wnd->m_widget->pos();
    }
}

void CWnd::MakeSurfaceTranslucent() {
    if (!m_widget || !m_widget->isWindow() ||
        m_widget->testAttribute(Qt::WA_TranslucentBackground))
        return;
    m_widget->setAttribute(Qt::WA_TranslucentBackground);
    // A native window takes its pixel format when it is made: one made already is made anew.
    if (m_widget->testAttribute(Qt::WA_WState_Created))
        static_cast<CWndWidget*>(m_widget.data())->RecreateNativeWindow();
    ApplyShape();
}

bool CWnd::UpdateLayeredWindow(const QPoint& screenPos, const QSize& size, const QImage& picture) {
    if (!m_widget || !(m_exStyle & WS_EX_LAYERED)) return false;
    // An owner refreshes its layers at each of its paints, and a layer's repaint is one of
    // its owner's too: a layer that repainted itself unchanged would keep them both
    // painting without end.
    const bool unchanged = picture.devicePixelRatio() == m_layeredPicture.devicePixelRatio() &&
                           picture == m_layeredPicture;
    m_layeredPicture = picture;
    SetWidgetGeometry(QRect(screenPos, size));
    ReportMoveAndSize();
    if (!unchanged) m_widget->update();
    return true;
}

QImage CWnd::PrintWindow(QRgb underneath, qreal ratio) const {
    if (!m_widget) return {};
    if (ratio <= 0) ratio = m_widget->devicePixelRatioF();
    QImage picture(qCeil(m_widget->width() * ratio), qCeil(m_widget->height() * ratio),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor::fromRgb(underneath));
    // The whole window, at its own place: with its mask, the painted part would be moved
    // to the picture's corner.
    m_widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}
