// Double buffering for one paint: drawing goes to an off-screen picture the size of the
// target's clip box, in the target's own logical coordinates, and reaches the target in
// one copy when the buffer ends. A printer target is drawn on directly.
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/Dc.h"

class CMemDC2 : public CDC {
public:
    explicit CMemDC2(CDC* target);
    ~CMemDC2() override;

    // The off-screen picture; null when drawing passes through to the target.
    const QImage& Buffer() const { return m_bitmap; }
    bool IsBuffered() const { return m_memDC; }

private:
    QImage m_bitmap;
    CDC* m_target;
    CRect m_rect;
    bool m_memDC;
    std::unique_ptr<QPainter> m_ownPainter;
};
