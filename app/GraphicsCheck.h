// Which partner applications the PC's graphics hardware qualifies for.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/ProductConfig.h"

// PCI device ids (16 bits each) of the display adapters, in enumeration order,
// duplicates kept.
using AdapterIdList = std::vector<std::uint32_t>;

// The value of hexadecimal text, with or without a "0x" prefix, in either letter case.
// Stops at the first character that is no hex digit; text without one gives 0. Wraps
// at 32 bits.
std::uint32_t ParseHexId(const QString& text);

// The device number of an adapter id string: the hex run after the leftmost "DEV_"
// that is followed by at least one upper-case hex digit, at most 9 characters of it
// converted and cut to 16 bits. Nothing when the string holds no such run.
std::optional<std::uint32_t> MatchDeviceId(const QString& adapterIdString);

// One entry per id string that holds a device number, in the given order.
AdapterIdList BuildAdapterIdList(const QStringList& adapterIdStrings);

// The list for this PC's display adapters.
AdapterIdList BuildAdapterIdList();

// True when some adapter id equals some qualifying id.
bool IsTileAvailable(const AdapterIdList& adapterIds, std::span<const std::uint16_t> qualifying);

// Whether the tile's requirement is met (a tile without one is always available).
bool IsTileAvailable(const AdapterIdList& adapterIds, const ProductConfig::TileInfo& tile);
