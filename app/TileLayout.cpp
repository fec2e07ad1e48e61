#include "app/TileLayout.h"

#include <vector>

TileLayoutPlan PlanTileLayout(const TileAvailability& available) {
    std::vector<int> availableIds;
    std::vector<int> unavailableIds;
    for (std::size_t i = 0; i < ProductConfig::kTiles.size(); ++i) {
        (available[i] ? availableIds : unavailableIds).push_back(ProductConfig::kTiles[i].id);
    }
    TileLayoutPlan plan;
    std::size_t slot = 0;
    for (int id : availableIds) {
        plan[slot] = {id, true, ProductConfig::kTileSlots[slot]};
        ++slot;
    }
    for (int id : unavailableIds) {
        plan[slot] = {id, false, ProductConfig::kTileSlots[slot]};
        ++slot;
    }
    return plan;
}

TileLayoutPlan PlanTileLayout(const AdapterIdList& adapterIds) {
    TileAvailability available{};
    for (std::size_t i = 0; i < ProductConfig::kTiles.size(); ++i) {
        available[i] = IsTileAvailable(adapterIds, ProductConfig::kTiles[i]);
    }
    return PlanTileLayout(available);
}
