// CWnd: painting, the window's shape and layered pictures.
#include <QImage>
#include <QWidget>
#include <utility>

#include "platform/Dc.h"
#include "platform/Wnd.h"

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
    if (!m_region)
        m_widget->clearMask();
    else if (m_region->isEmpty())
        m_widget->setMask(QRegion(-1, -1, 1, 1));  // an empty mask would mean "no mask"
    else
        m_widget->setMask(*m_region);
    if (redraw) m_widget->update();
}

bool CWnd::UpdateLayeredWindow(const QPoint& screenPos, const QSize& size, const QImage& picture) {
    if (!m_widget || !(m_exStyle & WS_EX_LAYERED)) return false;
    m_layeredPicture = picture;
    m_widget->setGeometry(QRect(screenPos, size));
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
