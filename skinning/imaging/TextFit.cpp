#include "skinning/imaging/TextFit.h"

#include <algorithm>
#include <cmath>

#include "skinning/imaging/SkinText.h"

namespace {

// Layout positions are fractions: a text that ends a hundredth of a pixel past its box
// still fits.
constexpr double kSlack = 0.01;
// Letters are anti-aliased: less than a pixel of one cut off at an edge is a faint row of
// its outline, which nobody misses (CJK glyphs of fallback fonts often reach that far
// above the line).
constexpr double kInkSlack = 1.0;

int RoomPixels(double room) {
    return int(std::floor(room + 1e-6));
}

// At least one pixel more than the room, so that "room for" never reads as enough.
int TakenPixels(double taken, double room) {
    return std::max(int(std::ceil(taken - kSlack)), RoomPixels(room) + 1);
}

// Whole pixels of letters beyond an edge: at least kInkSlack, so at least 1.
int Beyond(double by) {
    return std::max(1, int(std::floor(by + 1e-6)));
}

QString Lines(int count) {
    return count == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(count);
}

// The lines a room holds when drawn: a text is cut after the last whole line, and the
// first line always shows.
int LinesHeld(double height, double spacing) {
    return spacing > 0 ? std::max(1, int(std::floor(height / spacing + 1e-6))) : 1;
}

// What of `shown` lies outside `room`, one side named.
QString Outside(const QRectF& shown, const QRectF& room, const QString& subject,
                const QString& roomName) {
    const auto say = [&](double by, const char* where) {
        return QStringLiteral("%1 %2 px %3 %4")
            .arg(subject)
            .arg(Beyond(by))
            .arg(QLatin1String(where), roomName);
    };
    if (shown.left() < room.left() - kInkSlack) return say(room.left() - shown.left(), "left of");
    if (shown.right() > room.right() + kInkSlack)
        return say(shown.right() - room.right(), "right of");
    if (shown.top() < room.top() - kInkSlack) return say(room.top() - shown.top(), "above");
    if (shown.bottom() > room.bottom() + kInkSlack)
        return say(shown.bottom() - room.bottom(), "below");
    return {};
}

}  // namespace

QString TextFitProblem(const CSkinTextLayout& layout, const QRectF& room, const QString& roomName) {
    if (layout.LineCount() == 0) return {};
    const QRectF shown = layout.BoundingRect();
    if (shown.width() > room.width() + kSlack)
        return QStringLiteral("%1 px wide, room for %2")
            .arg(TakenPixels(shown.width(), room.width()))
            .arg(RoomPixels(room.width()));
    if (layout.LineCount() > LinesHeld(room.height(), layout.LineSpacing()))
        return QStringLiteral("%1, %2 px high, room for %3")
            .arg(Lines(layout.LineCount()))
            .arg(TakenPixels(shown.height(), room.height()))
            .arg(RoomPixels(room.height()));
    // The lines fit, but a line is more than its letters: what counts at the edges is
    // where the letters are.
    if (QRectF letters = layout.InkRect(); !letters.isNull()) {
        letters.setLeft(shown.left());
        letters.setRight(shown.right());
        const QString outside =
            Outside(letters, room, QStringLiteral("its letters reach"), roomName);
        if (!outside.isEmpty()) return outside;
    }
    if (layout.BreaksWords())
        return QStringLiteral("a word is wider than the box, %1 px, and is broken")
            .arg(RoomPixels(room.width()));
    return {};
}
