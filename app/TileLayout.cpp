/*
 * Decides which slot each tile takes and whether it is enabled, and applies that decision to a
 * built dialog. PlanTileLayout first works out, for each kTiles entry, whether it is available,
 * then fills the slots with the available tiles and then the others, both in kTiles order.
 * PlaceTiles moves and enables the controls; TilesOutOfPlace compares a skin's own positions with
 * the plan in which every tile is available. RegisterTileControlIds must run before a skin is
 * built, so that the tiles' names resolve to ids.
 */
#include "app/TileLayout.h"

#include <vector>

#include "platform/Wnd.h"
#include "skinning/resources/ControlIdMap.h"

TileLayoutPlan PlanTileLayout(const TileAvailability& available) {
    std::vector<int> availableIds;
    std::vector<int> unavailableIds;
    for (std::size_t i = 0; i < ProductConfig::kTiles.size(); ++i) {
        (available[i] ? availableIds : unavailableIds).push_back(ProductConfig::kTiles[i].id);
    }
    TileLayoutPlan plan;
    // Both loops together place every tile, so each slot is filled exactly once: with only 101 and
    // 104 available, the slots get 101, 104, 102, 103.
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

void PlaceTiles(CWnd& dialog, const TileLayoutPlan& plan) {
    for (const TilePlacement& place : plan) {
        CWnd* tile = dialog.GetDlgItem(static_cast<UINT>(place.tileId));
        if (!tile) continue;  // a skin without this tile: the others still get their places
        CRect client;
        // The client rectangle's size keeps the tile's own width and height; only its corner
        // changes.
        tile->GetClientRect(&client);
        tile->MoveWindow(place.corner.x, place.corner.y, client.Width(), client.Height(), true);
        tile->EnableWindow(place.enabled);
    }
}

std::vector<TileOutOfPlace> TilesOutOfPlace(CWnd& dialog) {
    TileAvailability everyone;
    everyone.fill(true);
    // With every tile available, plan[i] holds kTiles[i], which gives the right controlName below.
    const TileLayoutPlan plan = PlanTileLayout(everyone);  // in the order of kTiles
    std::vector<TileOutOfPlace> moved;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const TilePlacement& place = plan[i];
        CWnd* tile = dialog.GetDlgItem(static_cast<UINT>(place.tileId));
        if (!tile) continue;
        CRect rect;
        tile->GetWindowRect(&rect);
        // The window rectangle is in screen coordinates; converting it to client coordinates lets
        // it be compared with the slot corners.
        dialog.ScreenToClient(&rect);
        if (rect.left == place.corner.x && rect.top == place.corner.y) continue;
        moved.push_back(
            {tile, ProductConfig::kTiles[i].controlName, rect.left, rect.top, place.corner});
    }
    return moved;
}

void RegisterTileControlIds() {
    for (const ProductConfig::TileInfo& tile : ProductConfig::kTiles)
        RegisterControlId(QString::fromLatin1(tile.controlName), static_cast<UINT>(tile.id));
}
