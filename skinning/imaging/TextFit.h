// Whether a text shows whole where it is drawn, for the skin checker. The text is laid out
// as it is drawn but with nothing trimmed; it must then lie within the room it can show
// in (its box, cut to the picture it is drawn on) and break only between words.
#pragma once

#include <QRectF>
#include <QString>

class CSkinTextLayout;

// Why the text of `layout` (laid out without trimming) does not show whole in `room`:
// "132 px wide, room for 120", "2 lines, 36 px high, room for 30", "it reaches 4 px past
// the picture's left edge" or "a word is wider than the box, 40 px, and is broken". The
// numbers are whole pixels that agree with the verdict: what the text takes rounded up,
// the room rounded down. Empty when it shows whole, or when nothing is laid out.
QString TextFitProblem(const CSkinTextLayout& layout, const QRectF& room);
