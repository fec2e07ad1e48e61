/*
 * Lays a red strip with white, word-wrapped text across the top of another window, as a child
 * window of it. Show stores the text, finds the part of the window its shape leaves visible,
 * measures the text at the banner font inside that part's width less padding, and then creates the
 * child on the first call or moves it on later ones, raises it and asks for a repaint. OnPaint
 * fills the client area and draws m_text with the same font and padding, so the drawn wrapping
 * matches the measured one.
 */
#include "tools/PreviewBanner.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "platform/Dc.h"

namespace {

constexpr int kPadding = 8;
constexpr QRgb kBackground = 0xFFB3261Eu;  // a red no skin is likely to use for its top
constexpr QRgb kText = 0xFFFFFFFFu;

QFont BannerFont() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

// The part of `window` its shape shows, in client coordinates: the banner lies inside it,
// or a rounded or shadowed window would hide it.
CRect ShownPart(const CWnd& window) {
    CRect client;
    window.GetClientRect(&client);
    const std::optional<QRegion> shape = window.GetWindowRgn();
    // With no shape, or an empty one, the whole client area counts as shown.
    if (!shape || shape->isEmpty()) return client;
    const qreal ratio = window.GetWindowRgnRatio();
    const QRect box = shape->boundingRect();
    // The shape is in device pixels and QRect's right and bottom are inclusive; rounding inward
    // keeps the rectangle inside it. With ratio 2 and a box from 3 to 200: left ceil(1.5) = 2,
    // right floor(201 / 2) = 100.
    return CRect(qCeil(box.left() / ratio), qCeil(box.top() / ratio),
                 qFloor((box.right() + 1) / ratio), qFloor((box.bottom() + 1) / ratio));
}

}  // namespace

void CPreviewBanner::Show(CWnd& window, const QString& text) {
    m_text = text;
    const CRect part = ShownPart(window);
    const QRect textBox =
        QFontMetrics(BannerFont())
            .boundingRect(QRect(0, 0, part.Width() - 2 * kPadding, 0), Qt::TextWordWrap, text);
    // Text 30 px high makes a strip 46 px high, unless the shown part is shorter.
    const CRect rect(part.left, part.top, part.right,
                     part.top + std::min(part.Height(), textBox.height() + 2 * kPadding));
    if (!GetSafeHwnd())
        CreateEx(0, QStringLiteral("PreviewBanner"), QString(), WS_CHILD | WS_VISIBLE, rect,
                 &window, 0);
    else
        MoveWindow(rect, true);
    // Raised so that it lies above the window's controls.
    BringWindowToTop();
    Invalidate();
}

void CPreviewBanner::OnPaint() {
    CPaintDC dc(this);
    QPainter* painter = dc.Painter();
    CRect client;
    GetClientRect(&client);
    painter->fillRect(client.ToQRect(), QColor::fromRgba(kBackground));
    painter->setPen(QColor::fromRgba(kText));
    painter->setFont(BannerFont());
    painter->drawText(client.ToQRect().adjusted(kPadding, kPadding, -kPadding, -kPadding),
                      Qt::TextWordWrap, m_text);
}
