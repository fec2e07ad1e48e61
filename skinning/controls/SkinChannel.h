// What the slider and the progress bar share: a value within a range, and a channel of
// two pictures that meet at the point the value stands for (the full picture left of it,
// the empty picture right of it), or a plain bar without them.
#pragma once

#include <QImage>
#include <optional>
#include <pugixml.hpp>

#include "platform/WinTypes.h"
#include "platform/Wnd.h"

class CDC;

// Range and position as a skin element gives them; absent ones leave the control's own.
struct SkinRangeValues {
    std::optional<int> rangeMin;
    std::optional<int> rangeMax;
    std::optional<int> position;
};

// Reads the element's rangemin, rangemax and position children; a child that is absent,
// or whose text is no signed number, leaves its value as it was.
void ReadRangeValues(pugi::xml_node element, SkinRangeValues& values);

// Gives the control the range and the position the values hold, the position kept in
// the range. Called before the control's window exists, so that its parent hears nothing
// of them.
template <class Control>
void ApplyRangeValues(Control& control, const SkinRangeValues& values) {
    control.SetRange(values.rangeMin.value_or(control.GetRangeMin()),
                     values.rangeMax.value_or(control.GetRangeMax()));
    control.SetPos(values.position.value_or(control.GetPos()));
}

// The value and range as screen readers read them: the range low end first, however the
// control was given it.
AccessibleRange ScreenReaderRange(int minimum, int maximum, int position);

// The value brought into the range: a value outside it counts as the nearest end. The
// range may be given either way round.
long long ClampToRange(long long value, int minimum, int maximum);

// value truncated toward zero; the ends of int for anything beyond them, 0 for no number.
int TruncateToInt(double value);
// value, or the end of int it lies beyond.
int SaturateToInt(long long value);

// How many columns of a full picture `fullWidth` wide stand for position:
// fullWidth / (maximum - minimum) * (position - minimum), truncated. A position outside
// the range counts as the nearest end; an empty range shows no full part.
int FullWidth(int fullWidth, int minimum, int maximum, int position);

// Draws the channel with its left edge at x0: columns [0, f) of the full picture, then
// columns [f, its width) of the empty picture right after them, both with their top at
// ChannelPicturesTop.
void DrawChannelPictures(CDC* dc, const CRect& client, int x0, int f, const QImage& full,
                         const QImage& empty);
// Where both channel pictures have their top: (B - T) / 2 - full height / 2 + T of the
// client rectangle.
int ChannelPicturesTop(const CRect& client, const QImage& full);

// The plain channel: a rectangle with the context's pen and brush over PlainChannelRect.
void DrawPlainChannel(CDC* dc, const CRect& client, int left, int right);
// The plain channel's rectangle: from left to right, 10 pixels high, centred vertically
// in the client rectangle.
QRect PlainChannelRect(const CRect& client, int left, int right);

// Tells the skin checker when the two channel pictures of `element` break their pairing:
// one without the other (the plain bar is drawn instead), or two of different sizes.
void NoteChannelPairing(pugi::xml_node element, const char* emptyState, const QImage* empty,
                        const char* fullState, const QImage* full);
