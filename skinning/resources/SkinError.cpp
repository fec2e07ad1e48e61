/*
 * Formats a result code as the failure text, with eight lower-case hex digits.
 */
#include "skinning/resources/SkinError.h"

QString FormatSkinErrorMessage(std::uint32_t code) {
    return QStringLiteral("Exception thrown, HRESULT: 0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

QString CSkinError::Message() const {
    return FormatSkinErrorMessage(m_code);
}
