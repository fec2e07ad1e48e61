/*
 * Turns the display adapters' id strings into 16-bit device numbers and tests them against the
 * qualifying lists that decide whether each tile is available. BuildAdapterIdList passes every
 * string through MatchDeviceId, which finds a "DEV_" run and hands its digits to ParseHexId;
 * IsTileAvailable picks the list named by the tile's requirement and looks for any id the two
 * share.
 */
#include "app/GraphicsCheck.h"

#include <algorithm>

#include "platform/DisplayAdapters.h"

namespace {

// With nine digits the value can pass 32 bits: "DEV_123456789A" converts "123456789", which wraps
// to 0x23456789 and is then cut to 0x6789.
constexpr qsizetype kMaxDeviceDigits = 9;

// A negative result tells ParseHexId to stop at this character.
int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

bool IsUpperHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

}  // namespace

std::uint32_t ParseHexId(const QString& text) {
    qsizetype i = 0;
    // The prefix is skipped only when both characters are present, so "0x1A" gives 26 and "0x"
    // alone gives 0.
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        i = 2;
    }
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i].unicode());
        if (digit < 0) {
            break;
        }
        // Unsigned arithmetic, so a long run wraps modulo 2^32 instead of overflowing.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::uint32_t> MatchDeviceId(const QString& adapterIdString) {
    static const QString kMarker = QStringLiteral("DEV_");
    // A "DEV_" with no upper-case hex digit after it, as in "DEV_xy", is passed over and the
    // search resumes one character later; "A&DEV_xy&DEV_9A49" gives 0x9A49.
    for (qsizetype at = adapterIdString.indexOf(kMarker); at >= 0;
         at = adapterIdString.indexOf(kMarker, at + 1)) {
        const qsizetype start = at + kMarker.size();
        qsizetype end = start;
        while (end < adapterIdString.size() && IsUpperHexDigit(adapterIdString[end])) {
            ++end;
        }
        if (end > start) {
            const QString digits =
                adapterIdString.mid(start, std::min(end - start, kMaxDeviceDigits));
            return ParseHexId(digits) & 0xFFFFu;
        }
    }
    return std::nullopt;
}

AdapterIdList BuildAdapterIdList(const QStringList& adapterIdStrings) {
    AdapterIdList ids;
    for (const QString& idString : adapterIdStrings) {
        // Strings without a device number are dropped, so the list can be shorter than the input.
        if (const auto id = MatchDeviceId(idString)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

AdapterIdList BuildAdapterIdList() {
    return BuildAdapterIdList(EnumDisplayAdapterIds());
}

// An empty adapter list or an empty qualifying list gives false.
bool IsTileAvailable(const AdapterIdList& adapterIds, std::span<const std::uint16_t> qualifying) {
    return std::any_of(qualifying.begin(), qualifying.end(), [&](std::uint16_t wanted) {
        return std::find(adapterIds.begin(), adapterIds.end(), wanted) != adapterIds.end();
    });
}

bool IsTileAvailable(const AdapterIdList& adapterIds, const ProductConfig::TileInfo& tile) {
    switch (tile.requirement) {
        case ProductConfig::Requirement::ListA:
            return IsTileAvailable(adapterIds, ProductConfig::kQualifyingListA);
        case ProductConfig::Requirement::ListB:
            return IsTileAvailable(adapterIds, ProductConfig::kQualifyingListB);
        case ProductConfig::Requirement::None:
            break;
    }
    // Requirement::None, or any value the switch does not name, reaches this point and counts as
    // available.
    return true;
}
