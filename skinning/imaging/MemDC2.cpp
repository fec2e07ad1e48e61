#include "skinning/imaging/MemDC2.h"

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
        // The target keeps what it draws; premultiplied is the format it blends fastest.
        m_bitmap = QImage(m_rect.Width(), m_rect.Height(), QImage::Format_ARGB32_Premultiplied);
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
