// Where each tile goes: available tiles first, in id order, then the unavailable ones.
#pragma once

#include <array>

#include "app/GraphicsCheck.h"
#include "app/ProductConfig.h"

struct TilePlacement {
    int tileId = 0;
    bool enabled = false;
    ProductConfig::SlotCorner corner{};  // the slot's top-left corner, client coordinates
};

using TileLayoutPlan = std::array<TilePlacement, ProductConfig::kTiles.size()>;

// Whether each tile of ProductConfig::kTiles (same order) is available.
using TileAvailability = std::array<bool, ProductConfig::kTiles.size()>;

// One placement per slot, in slot order.
TileLayoutPlan PlanTileLayout(const TileAvailability& available);

// The plan for a PC with these display adapters.
TileLayoutPlan PlanTileLayout(const AdapterIdList& adapterIds);
