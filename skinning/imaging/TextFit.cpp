#include "skinning/imaging/TextFit.h"

#include <algorithm>
#include <cmath>

#include "skinning/imaging/SkinText.h"

namespace {

// Layout positions are fractions: a text that ends a hundredth of a pixel past its box
// still fits.
constexpr double kSlack = 0.01;

int RoomPixels(double room) {
    return int(std::floor(room + 1e-6));
}

// At least one pixel more than the room, so that "room for" never reads as enough.
int TakenPixels(double taken, double room) {
    return std::max(int(std::ceil(taken - kSlack)), RoomPixels(room) + 1);
}

QString Lines(int count) {
    return count == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(count);
}

QString PastEdge(double by, const char* edge) {
    return QStringLiteral("it reaches %1 px past the picture's %2 edge")
        .arg(std::max(1, int(std::ceil(by - kSlack))))
        .arg(QLatin1String(edge));
}

}  // namespace

QString TextFitProblem(const CSkinTextLayout& layout, const QRectF& room) {
    if (layout.LineCount() == 0) return {};
    const QRectF shown = layout.BoundingRect();
    if (shown.width() > room.width() + kSlack)
        return QStringLiteral("%1 px wide, room for %2")
            .arg(TakenPixels(shown.width(), room.width()))
            .arg(RoomPixels(room.width()));
    if (shown.height() > room.height() + kSlack)
        return QStringLiteral("%1, %2 px high, room for %3")
            .arg(Lines(layout.LineCount()))
            .arg(TakenPixels(shown.height(), room.height()))
            .arg(RoomPixels(room.height()));
    // As large as the room or smaller, yet beside it: a text laid out in its box stays in
    // the box, so only the picture's edge can cut it.
    if (shown.left() < room.left() - kSlack) return PastEdge(room.left() - shown.left(), "left");
    if (shown.right() > room.right() + kSlack)
        return PastEdge(shown.right() - room.right(), "right");
    if (shown.top() < room.top() - kSlack) return PastEdge(room.top() - shown.top(), "top");
    if (shown.bottom() > room.bottom() + kSlack)
        return PastEdge(shown.bottom() - room.bottom(), "bottom");
    if (layout.BreaksWords())
        return QStringLiteral("a word is wider than the box, %1 px, and is broken")
            .arg(RoomPixels(room.width()));
    return {};
}
