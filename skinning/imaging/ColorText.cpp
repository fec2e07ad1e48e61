#include "skinning/imaging/ColorText.h"

#include <QColor>
#include <cctype>

namespace {

bool IsHex(const QString& text) {
    for (const QChar c : text)
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g')) return false;
    return !text.isEmpty();
}

}  // namespace

bool IsColorText(const QString& text) {
    return (text.size() == 6 || text.size() == 8) && IsHex(text);
}

QString NearestColorText(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    if (IsColorText(digits)) return digits;
    if (digits.size() == 3 && IsHex(digits)) {
        QString spelt;
        for (const QChar c : digits) spelt += QString(2, c);
        return spelt;
    }
    const QColor named = QColor::fromString(text.trimmed());
    if (!named.isValid() || text.trimmed().startsWith(QLatin1Char('#'))) return {};
    const QString rgb = QStringLiteral("%1").arg(named.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    return rgb.toUpper();
}
