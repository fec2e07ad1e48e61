/*
 * Checks how the four tiles, ids 101 to 104, are placed into four fixed slots. Available tiles
 * come first in id order, then the unavailable ones, disabled, also in id order. Availability
 * comes either from four flags or from a list of adapter ids, and the slot corners depend only on
 * the slot. Describe flattens a plan to a short string, so each case is a single comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/TileLayout.h"

namespace {

// A plan written as "101 104 -102 -103": tile ids in slot order, disabled ones negative.
std::string Describe(const TileLayoutPlan& plan) {
    // Entries are separated by single spaces with none trailing. A disabled tile gets a leading
    // minus, e.g. 102 disabled is written "-102".
    std::string text;
    for (const TilePlacement& p : plan) {
        if (!text.empty()) text += ' ';
        if (!p.enabled) text += '-';
        text += std::to_string(p.tileId);
    }
    return text;
}

// Tile 101 is available in every case, and the eight cases cover every combination of the other
// three. For example, {true, false, false, true} puts 101 and 104 first, then 102 and 103
// disabled.
TEST(TileLayout, AvailableTilesFirstThenTheOthersEachInIdOrder) {
    const struct {
        TileAvailability available;  // PlayNook, Hand Wave, Wink Pass, Beam Share
        const char* plan;
    } cases[] = {
        {{true, false, false, false}, "101 -102 -103 -104"},
        {{true, false, false, true}, "101 104 -102 -103"},
        {{true, false, true, false}, "101 103 -102 -104"},
        {{true, false, true, true}, "101 103 104 -102"},
        {{true, true, false, false}, "101 102 -103 -104"},
        {{true, true, false, true}, "101 102 104 -103"},
        {{true, true, true, false}, "101 102 103 -104"},
        {{true, true, true, true}, "101 102 103 104"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(PlanTileLayout(c.available)), c.plan);
    }
}

// An empty list or one with no matching id enables only 101. Repeated ids change nothing, and an
// id from list A also enables the list B tile, so all four are on.
TEST(TileLayout, PlanForTheAdaptersOfAPc) {
    const struct {
        AdapterIdList adapters;
        const char* plan;
    } cases[] = {
        {{}, "101 -102 -103 -104"},
        {{0x1234}, "101 -102 -103 -104"},
        {{0x3E92}, "101 104 -102 -103"},  // list B only
        {{0x1234, 0x5917, 0x5917}, "101 104 -102 -103"},
        {{0x9A49}, "101 102 103 104"},  // list A, hence list B too
        {{0x3EA0, 0x4680}, "101 102 103 104"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(PlanTileLayout(c.adapters)), c.plan) << c.plan;
    }
}

TEST(TileLayout, SlotsAreFilledInOrderWhateverGoesInThem) {
    // Slot corners in parent coordinates: two columns at x 22 and 303, two rows at y 118 and 243,
    // filled row by row.
    const int corners[4][2] = {{22, 118}, {303, 118}, {22, 243}, {303, 243}};
    // The two plans put different tiles in the second slot (102 disabled versus 104 enabled),
    // which shows the corner belongs to the slot, not to the tile.
    for (const TileLayoutPlan& plan :
         {PlanTileLayout(AdapterIdList{}), PlanTileLayout(AdapterIdList{0x3E92})}) {
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(plan[slot].corner.x, corners[slot][0]) << slot;
            EXPECT_EQ(plan[slot].corner.y, corners[slot][1]) << slot;
        }
    }
}

}  // namespace
