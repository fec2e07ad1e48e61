// Whether a text shows whole where it is drawn, for the skin checker. The text is laid out
// as it is drawn but with nothing trimmed; it must then lie within the room it can show
// in (its box, cut to the picture it is drawn on), in no more lines than the room holds,
// and break only between words.
#pragma once

#include <QRectF>
#include <QString>

class CSkinTextLayout;

// Why the text of `layout` (laid out without trimming) does not show whole in `room`,
// which the messages call `roomName` ("its box", "the picture"):
//   "132 px wide, room for 120"             wider than the room;
//   "3 lines, 42 px high, room for 30"      more lines than the room holds;
//   "its letters reach 2 px below its box"  a line's letters cut at the room's edge;
//   "it reaches 4 px left of the picture"   placed partly outside the room;
//   "a word is wider than the box, 40 px, and is broken".
// The numbers are whole pixels that agree with the verdict: what the text takes rounded
// up, the room rounded down. Empty when it shows whole, or when nothing is laid out.
QString TextFitProblem(const CSkinTextLayout& layout, const QRectF& room, const QString& roomName);
