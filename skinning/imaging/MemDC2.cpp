#include "skinning/imaging/MemDC2.h"

#include <QtMath>

CMemDC2::CMemDC2(CDC* target)
    : m_target(target),
      m_rect(target ? target->GetClipBox() : CRect()),
      m_memDC(target && target->IsValid() && !target->IsPrinting()) {
    if (!target) return;
    SetBkColor(target->GetBkColor());
    SetPrinting(target->IsPrinting());
    if (!m_memDC) {
        Attach(target->Painter(), m_rect);
    } else if (!m_rect.IsRectEmpty()) {
        // The target keeps what it draws; premultiplied is the format it blends fastest. The
        // buffer has the target's pixels, so that what is drawn keeps the screen's fineness.
        const qreal ratio = target->Painter()->device()->devicePixelRatioF();
        m_bitmap = QImage(qCeil(m_rect.Width() * ratio), qCeil(m_rect.Height() * ratio),
                          QImage::Format_ARGB32_Premultiplied);
        m_bitmap.setDevicePixelRatio(ratio);
        if (!m_bitmap.isNull()) {
            m_ownPainter = std::make_unique<QPainter>(&m_bitmap);
            // Logical coordinates mean the same on the buffer as on the target.
            m_ownPainter->translate(-m_rect.left, -m_rect.top);
            Attach(m_ownPainter.get(), m_rect);
        }
    }
    if (QPainter* painter = Painter(); painter && painter->isActive())
        painter->fillRect(m_rect.ToQRect(), target->GetBkColor());
}

CMemDC2::~CMemDC2() {
    if (!m_memDC || !m_ownPainter) return;
    m_ownPainter->end();
    QPainter* target = m_target->Painter();
    if (!target || !target->isActive()) return;
    // A plain copy, as a block transfer: the buffer replaces what the clip box held.
    const QPainter::CompositionMode mode = target->compositionMode();
    target->setCompositionMode(QPainter::CompositionMode_Source);
    target->drawImage(QPoint(m_rect.left, m_rect.top), m_bitmap);
    target->setCompositionMode(mode);
}
