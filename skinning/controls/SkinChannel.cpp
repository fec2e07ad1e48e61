/*
 * Helpers for a value channel. ReadRangeValues fills optional range values from a skin element.
 * FullWidth maps a position to a count of full-picture columns, using ClampToRange and
 * TruncateToInt. DrawChannelPictures then splits the channel at that count, with both pictures'
 * tops at ChannelPicturesTop. DrawPlainChannel is the bar drawn without pictures, and
 * NoteChannelPairing reports unpaired or mismatched pictures to the skin checker.
 */
#include "skinning/controls/SkinChannel.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Dc.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

void ReadRangeValues(pugi::xml_node element, SkinRangeValues& values) {
    XmlReadSignedInt(element, "rangemin", values.rangeMin);
    XmlReadSignedInt(element, "rangemax", values.rangeMax);
    XmlReadSignedInt(element, "position", values.position);
}

AccessibleRange ScreenReaderRange(int minimum, int maximum, int position) {
    return {double(position), double(std::min(minimum, maximum)),
            double(std::max(minimum, maximum)), 1};
}

long long ClampToRange(long long value, int minimum, int maximum) {
    const long long low = std::min(minimum, maximum);
    const long long high = std::max(minimum, maximum);
    return std::clamp(value, low, high);
}

int TruncateToInt(double value) {
    // NaN compares false against both ends, so std::clamp would let it through to the cast.
    if (std::isnan(value)) return 0;
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    // Truncation and clamping both happen before the cast, because casting a double outside int's
    // range is undefined.
    return static_cast<int>(std::clamp(std::trunc(value), kLow, kHigh));
}

int SaturateToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

int FullWidth(int fullWidth, int minimum, int maximum, int position) {
    // The span is computed in long long because maximum - minimum can overflow int, for example
    // INT_MAX - INT_MIN.
    const long long span = static_cast<long long>(maximum) - minimum;
    // This guard avoids dividing by zero.
    if (span == 0) return 0;
    const long long inside = ClampToRange(position, minimum, maximum) - minimum;
    // For fullWidth 200, range 0..50 and position 30, f is 200 / 50 * 30 = 120. For the reversed
    // range 100..0, span -100 and inside -70 give 140, so the signs cancel.
    const double f =
        static_cast<double>(fullWidth) / static_cast<double>(span) * static_cast<double>(inside);
    // A negative fullWidth yields 0.
    return std::clamp(TruncateToInt(f), 0, std::max(fullWidth, 0));
}

void DrawChannelPictures(CDC* dc, const CRect& client, int x0, int f, const QImage& full,
                         const QImage& empty) {
    QPainter* painter = dc ? dc->Painter() : nullptr;
    if (!painter) return;
    const int y0 = ChannelPicturesTop(client, full);
    // The f > 0 test skips a zero-width source rectangle.
    if (f > 0) DrawPicturePart(painter, QPoint(x0, y0), full, QRect(0, 0, f, LogicalHeight(full)));
    const QSize emptySize = LogicalSize(empty);
    // The empty part starts at x0 + f so the two pictures meet. With an empty width of 200 and f =
    // 120, columns 120..199 are drawn.
    if (f < emptySize.width())
        DrawPicturePart(painter, QPoint(x0 + f, y0), empty,
                        QRect(f, 0, emptySize.width() - f, emptySize.height()));
}

int ChannelPicturesTop(const CRect& client, const QImage& full) {
    // With top 10, bottom 50 and a full height of 12, the top is 20 - 6 + 10 = 24.
    return (client.bottom - client.top) / 2 - LogicalHeight(full) / 2 + client.top;
}

void DrawPlainChannel(CDC* dc, const CRect& client, int left, int right) {
    if (!dc) return;
    const QRect bar = PlainChannelRect(client, left, right);
    // QRect's bottom is inclusive, so adding 1 makes it exclusive like right.
    dc->Rectangle(left, bar.top(), right, bar.bottom() + 1);
}

QRect PlainChannelRect(const CRect& client, int left, int right) {
    const int middle = client.top + (client.bottom - client.top) / 2;
    // The bar runs from middle - 5 to middle + 4 inclusive, which is 10 rows.
    return QRect(QPoint(left, middle - 5), QPoint(right - 1, middle + 4));
}

void NoteChannelPairing(pugi::xml_node element, const char* emptyState, const QImage* empty,
                        const char* fullState, const QImage* full) {
    if (!SkinListening() || (!empty && !full)) return;
    const QString kind = QString::fromUtf8(element.name());
    // Exactly one picture is present, and the message names it first.
    if (!empty || !full) {
        NoteSkin(element, QStringLiteral("the %1 has a \"%2\" picture but no \"%3\": the pictures "
                                         "go as a pair, and a plain bar is drawn instead")
                              .arg(kind, QLatin1String(empty ? emptyState : fullState),
                                   QLatin1String(empty ? fullState : emptyState)));
        return;
    }
    const QSize emptySize = LogicalSize(*empty);
    const QSize fullSize = LogicalSize(*full);
    if (emptySize == fullSize) return;
    NoteSkin(element, QStringLiteral("the %1's \"%2\" picture is %3 x %4, its \"%5\" picture %6 x "
                                     "%7: give both the same size")
                          .arg(kind, QLatin1String(fullState))
                          .arg(fullSize.width())
                          .arg(fullSize.height())
                          .arg(QLatin1String(emptyState))
                          .arg(emptySize.width())
                          .arg(emptySize.height()));
}
