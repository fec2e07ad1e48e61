#include "platform/Dc.h"

#include <algorithm>
#include <utility>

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

QPen CDC::SelectObject(const QPen& pen) {
    return std::exchange(m_pen, pen);
}

QBrush CDC::SelectObject(const QBrush& brush) {
    return std::exchange(m_brush, brush);
}

void CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_painter) return;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (width < 1 || height < 1) return;
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    if (width == 1 || height == 1) {
        // Nothing inside: the outline is all there is.
        if (m_pen.style() != Qt::NoPen)
            m_painter->fillRect(QRect(left, top, width, height), m_pen.color());
    } else {
        m_painter->setPen(m_pen);
        m_painter->setBrush(m_brush);
        // A one-pixel pen strokes a QRect on its edges, one pixel beyond its width and
        // height; without a pen the fill covers the QRect exactly.
        m_painter->drawRect(QRect(left, top, width - 1, height - 1));
    }
    m_painter->restore();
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
        // A window shows nothing outside its region and its parents' regions.
        wnd->ClipToShape(m_ownPainter.get());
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

CClientDC::CClientDC(CWnd* wnd) {
    QWidget* widget = wnd ? wnd->Widget() : nullptr;
    m_image =
        QImage(widget ? std::max(widget->width(), 1) : 1,
               widget ? std::max(widget->height(), 1) : 1, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    if (widget) {
        // Text measures as on the window itself.
        constexpr double kInchesPerMetre = 1 / 0.0254;
        m_image.setDotsPerMeterX(qRound(widget->logicalDpiX() * kInchesPerMetre));
        m_image.setDotsPerMeterY(qRound(widget->logicalDpiY() * kInchesPerMetre));
    }
    m_ownPainter = std::make_unique<QPainter>(&m_image);
    if (widget) m_ownPainter->setFont(widget->font());
    Attach(m_ownPainter.get(), CRect(0, 0, m_image.width(), m_image.height()));
}

CClientDC::~CClientDC() {
    m_ownPainter->end();
}
