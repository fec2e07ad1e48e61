#include "platform/Dc.h"

#include "platform/Wnd.h"
#include "platform/WndWidget.h"

CDC::CDC(QPainter* painter, const CRect& clipBox) {
    Attach(painter, clipBox);
}

CDC::~CDC() = default;

void CDC::Attach(QPainter* painter, const CRect& clipBox) {
    m_painter = painter;
    m_clipBox = clipBox;
}

CImageDC::CImageDC(QImage* image) : m_image(image) {
    if (image && !image->isNull()) {
        m_ownPainter = std::make_unique<QPainter>(image);
        Attach(m_ownPainter.get(), CRect(0, 0, image->width(), image->height()));
    }
}

CImageDC::~CImageDC() {
    if (m_ownPainter) m_ownPainter->end();
}

namespace {
// Painting outside a paint event reaches nothing, as on a window that has nothing to update.
QImage& Scratch() {
    static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    return scratch;
}
}  // namespace

CPaintDC::CPaintDC(CWnd* wnd) {
    auto* widget = static_cast<CWndWidget*>(wnd ? wnd->Widget() : nullptr);
    if (widget && widget->InPaintEvent()) {
        m_ownPainter = std::make_unique<QPainter>(widget);
        const CRect rect = wnd->PaintRectForDc();
        m_ownPainter->setClipRect(rect.ToQRect());
        Attach(m_ownPainter.get(), rect);
        wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)), 0);
    } else {
        m_ownPainter = std::make_unique<QPainter>(&Scratch());
        Attach(m_ownPainter.get(), CRect());
    }
}

CPaintDC::~CPaintDC() {
    m_ownPainter->end();
}
