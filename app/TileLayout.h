// Where each tile goes: available tiles first, in id order, then the unavailable ones.
#pragma once

#include <array>
#include <vector>

#include "app/GraphicsCheck.h"
#include "app/ProductConfig.h"

class CWnd;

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

// Moves each tile of the plan that `dialog` holds to its slot and enables only the
// available ones; a tile the skin lacks is passed over. The main dialog does this after its
// build, and the skin tool's picture of the window "main" does the same.
void PlaceTiles(CWnd& dialog, const TileLayoutPlan& plan);

// A tile that a skin places where PlaceTiles will not leave it: its own place, when every
// application is available, is another.
struct TileOutOfPlace {
    CWnd* tile = nullptr;
    const char* controlName = nullptr;  // ID_GAME_DECK, ...
    int x = 0, y = 0;                   // where the skin put it, client coordinates
    ProductConfig::SlotCorner place{};  // where it goes
};
// The tiles of `dialog` (built, not yet placed) that stand anywhere but in their places.
std::vector<TileOutOfPlace> TilesOutOfPlace(CWnd& dialog);

// Enters the tiles' control names (ID_GAME_DECK, ...) in the control-id map, as the main
// dialog does before it builds its window; the skin tool does the same before it reads a
// skin.
void RegisterTileControlIds();
