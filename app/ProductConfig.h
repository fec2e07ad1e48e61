// Product configuration: the maker's web site, the graphics parts that qualify a PC for
// each partner application, and the tiles that show them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ProductConfig {

// The program's settings live under this key, in the file named after the program.
inline constexpr char kProfileKey[] = "Norvale";
inline constexpr char kProgramName[] = "fitscout";

inline constexpr char kSiteHost[] = "www.norvale.example";
inline constexpr char kSiteScheme[] = "https";
inline constexpr char kReportPath[] = "/acc";

// PCI device ids of the graphics parts the partner applications need.
inline constexpr std::array<std::uint16_t, 5> kQualifyingListA = {0x9A49, 0x9A40, 0x46A6, 0x4680,
                                                                  0xA7A0};
inline constexpr std::array<std::uint16_t, 8> kQualifyingListB = {0x9A49, 0x3E92, 0x5917, 0x3EA0,
                                                                  0x9A40, 0x46A6, 0x4680, 0xA7A0};

enum class Requirement { None, ListA, ListB };

struct TileInfo {
    int id;                   // control id and command id
    const char* controlName;  // the name the skin gives the tile's button
    const char* reportKey;    // the tile's key in the visit report
    const char* pagePath;     // download page on the maker's web site
    Requirement requirement;  // which qualifying list the PC must match
};

// In control-id order.
inline constexpr std::array<TileInfo, 4> kTiles = {{
    {101, "ID_GAME_DECK", "PlayNook", "/playnook", Requirement::None},
    {102, "ID_HAND_WAVE", "HandWave", "/handwave/download", Requirement::ListA},
    {103, "ID_WINK_PASS", "WinkPass", "/winkpass/download", Requirement::ListA},
    {104, "ID_BEAM_SHARE", "BeamShare", "/beamshare/download", Requirement::ListB},
}};

struct SlotCorner {
    int x;
    int y;
};

// Top-left corners of the four tile places in the dialog's client area, in slot order.
// They equal the default skin's positions of the tiles.
inline constexpr std::array<SlotCorner, 4> kTileSlots = {
    {{22, 118}, {303, 118}, {22, 243}, {303, 243}}};

inline QString SiteUrl(const char* path) {
    return QStringLiteral("%1://%2%3")
        .arg(QLatin1String(kSiteScheme), QLatin1String(kSiteHost), QLatin1String(path));
}

inline QString TilePageUrl(const TileInfo& tile) {
    return SiteUrl(tile.pagePath);
}

inline QString ReportEndpoint() {
    return SiteUrl(kReportPath);
}

// The tile with this control id, or nullptr for any other id.
inline const TileInfo* FindTile(int id) {
    for (const TileInfo& tile : kTiles) {
        if (tile.id == id) {
            return &tile;
        }
    }
    return nullptr;
}

}  // namespace ProductConfig
