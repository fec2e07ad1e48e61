// CWnd: painting, the window's shape and layered pictures.
#include <QImage>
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

void CWnd::SetWindowRgn(std::optional<QRegion> region, bool redraw) {
    m_region = std::move(region);
    if (!m_widget) return;
    ApplyShape();
    if (redraw) m_widget->update();
}

// The region limits where the window takes the pointer, and what it shows. A top-level
// window whose surface has per-pixel alpha on a desktop that blends it shows its layers'
// translucent pixels outside the region: there the region shapes the input alone, and
// painting keeps inside it by itself (VisibleShape).
void CWnd::ApplyShape() {
    if (!m_widget) return;
    // Wayland has no shape that cuts a window: what lies outside the region must be
    // transparent pixels.
    if (IsWaylandSession() && m_widget->isWindow() && m_region &&
        *m_region != QRegion(m_widget->rect()) &&
        !m_widget->testAttribute(Qt::WA_TranslucentBackground)) {
        MakeSurfaceTranslucent();  // shapes the window anew
        return;
    }
    const bool inputOnly = m_region && m_widget->isWindow() &&
                           m_widget->testAttribute(Qt::WA_TranslucentBackground) &&
                           DesktopComposites();
    if (inputOnly) {
        m_widget->clearMask();
        SetInputShape(m_widget, *m_region);  // else once the native window exists
        return;
    }
    if (m_widget->isWindow()) ClearInputShape(m_widget);
    if (!m_region)
        m_widget->clearMask();
    else if (m_region->isEmpty())
        m_widget->setMask(QRegion(-1, -1, 1, 1));  // an empty mask would mean "no mask"
    else
        m_widget->setMask(*m_region);
}

std::optional<QRegion> CWnd::VisibleShape() const {
    std::optional<QRegion> shape;
    QPoint offset;  // of `wnd` in this window's client coordinates
    for (const CWnd* wnd = this; wnd && wnd->m_widget; wnd = wnd->m_parent) {
        if (wnd->m_region) {
            const QRegion here = wnd->m_region->translated(offset);
            shape = shape ? *shape & here : here;
        }
        offset -= wnd->m_widget->isWindow() ? QPoint() : wnd->m_widget->pos();
    }
    return shape;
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
    m_layeredPicture = picture;
    SetWidgetGeometry(QRect(screenPos, size));
    ReportMoveAndSize();
    m_widget->update();
    return true;
}

QImage CWnd::PrintWindow(QRgb underneath) const {
    if (!m_widget) return {};
    QImage picture(m_widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromRgb(underneath));
    // The whole window, at its own place: with its mask, the painted part would be moved
    // to the picture's corner.
    m_widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}
