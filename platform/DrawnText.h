// A text drawn into a picture, and where it shows there. A window whose picture draws
// texts tells them to screen readers as static texts of its own.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

struct DrawnText {
    QString text;
    QRect box;  // the pixels its lines take in the picture, cut to the picture; may be empty

    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};
using DrawnTexts = QList<DrawnText>;

// The texts in reading order: top to bottom, then left to right.
DrawnTexts InReadingOrder(DrawnTexts texts);
