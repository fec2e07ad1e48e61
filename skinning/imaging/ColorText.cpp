/*
 * Checks whether a colour text has one of the two hex forms, works out the hex form a malformed
 * text most likely meant, and reports malformed texts to the skin checker with that guess.
 * NoteColorText uses IsColorText to skip sound texts and NearestColorText for the suggestion.
 */
#include "skinning/imaging/ColorText.h"

#include <QColor>

#include "skinning/resources/SkinNotes.h"

namespace {

// Every character must be a hex digit of either case, and the final test rejects the empty text
// that the loop would let through.
bool IsHex(const QString& text) {
    static const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    for (const QChar c : text)
        if (!digits.contains(c)) return false;
    return !text.isEmpty();
}

}  // namespace

bool IsColorText(const QString& text) {
    return (text.size() == 6 || text.size() == 8) && IsHex(text);
}

QString NearestColorText(const QString& text) {
    const QString trimmed = text.trimmed();
    QString digits = trimmed;
    // The prefix is stripped after trimming, so " #abc " becomes "abc". Only one prefix is
    // removed, so "#0x123456" is left with an "x" and fails.
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    if (IsColorText(digits)) return digits;
    // The short form doubles each of exactly three digits, so "F00" gives "FF0000".
    if (digits.size() == 3 && IsHex(digits)) {
        QString spelt;
        for (const QChar c : digits) spelt += QString(2, c);
        return spelt;
    }
    // Names only: what QColor makes of other "#" forms is not what the author wrote.
    if (trimmed.startsWith(QLatin1Char('#'))) return {};
    const QColor named = QColor::fromString(trimmed);
    if (!named.isValid()) return {};
    // Alpha is masked off and the result padded to six upper-case digits, so "red" (0xFFFF0000)
    // gives "FF0000".
    return QStringLiteral("%1").arg(named.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

void NoteColorText(pugi::xml_node element, const QString& text, QRgb color) {
    // Nothing is built when no checker listens, and empty or sound texts are never noted.
    if (!SkinListening() || text.isEmpty() || IsColorText(text)) return;
    const QString counts = color == 0xFF000000u
                               ? QStringLiteral("opaque black")
                               : QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
    const QString nearest = NearestColorText(text);
    NoteSkin(element,
             QStringLiteral("%1 \"%2\" is not 6 or 8 hex digits: it counts as %3%4")
                 .arg(QString::fromUtf8(element.name()), text, counts,
                      nearest.isEmpty() ? QStringLiteral(" (write RRGGBB or AARRGGBB)")
                                        : QStringLiteral(" (did you mean \"%1\"?)").arg(nearest)));
}
