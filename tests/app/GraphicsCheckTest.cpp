#include <gtest/gtest.h>

#include "app/GraphicsCheck.h"

namespace {

TEST(GraphicsCheck, ParseHexId) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"0x1f", 31},
        {"0X1F", 31},
        {"1f", 31},
        {"12G4", 0x12},
        {"", 0},
        {"0x", 0},
        {"G12", 0},
        {"9a49", 0x9A49},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"123456789", 0x23456789},  // wraps at 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHexId(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(GraphicsCheck, DeviceNumberOfAnAdapterIdString) {
    const struct {
        const char* idString;
        std::optional<std::uint32_t> id;
    } cases[] = {
        {"PCI\\VEN_F1A0&DEV_9A49&SUBSYS_880DF1A1&REV_01", 0x9A49},
        {"PCI\\VEN_FFFF&DEV_12AB&SUBSYS_00000000&REV_00", 0x12AB},  // any vendor
        {"PCI\\VEN_F1B0&DEV_12AB", 0x12AB},
        {"PCI\\ven_f1a0&dev_12ab&subsys_880df1a1", std::nullopt},  // the pattern is case-sensitive
        {"PCI\\VEN_F1A0&DEV_12ab", 0x12},  // lower-case letters are no digits
        {"PCI\\VEN_F1A0&DEV_a9a4", std::nullopt},
        {"PCI\\VEN_F1A0&DEV_3Eg2", 0x3E},           // the run stops at the first non-digit
        {"DEV_&DEV_5917", 0x5917},                  // the leftmost place with digits counts
        {"DEV_46A6&DEV_4680", 0x46A6},              // only the first match counts
        {"PCI\\VEN_F1A0&DEV_0001A7A0", 0xA7A0},     // low 16 bits
        {"PCI\\VEN_F1A0&DEV_123456789AB", 0x6789},  // at most 9 digits are read
        {"ROOT\\BASICDISPLAY", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchDeviceId(QString::fromLatin1(c.idString)), c.id) << c.idString;
    }
}

TEST(GraphicsCheck, ListKeepsOrderAndDuplicatesAndSkipsStringsWithoutNumber) {
    const QStringList idStrings = {
        QStringLiteral("PCI\\VEN_F1C0&DEV_3E92&SUBSYS_00000000&REV_00"),
        QStringLiteral("PCI\\VEN_F1C0&dev_9a49"),
        QStringLiteral("PCI\\VEN_F1A0&DEV_9A49&SUBSYS_880DF1A1&REV_01"),
        QStringLiteral("PCI\\VEN_F1A0&DEV_9A49&SUBSYS_880DF1A1&REV_01"),
    };
    EXPECT_EQ(BuildAdapterIdList(idStrings), (AdapterIdList{0x3E92, 0x9A49, 0x9A49}));
    EXPECT_TRUE(BuildAdapterIdList(QStringList{}).empty());
}

TEST(GraphicsCheck, TileAvailability) {
    using ProductConfig::kTiles;
    const struct {
        AdapterIdList adapters;
        bool handWave;  // also Wink Pass: both need list A
        bool beamShare;
    } cases[] = {
        {{}, false, false},
        {{0x1234, 0x3E92}, false, true},  // a device only list B has
        {{0x5917}, false, true},
        {{0xA7A0}, true, true},          // every list-A device is in list B too
        {{0x9A49, 0x9A49}, true, true},  // the same card twice changes nothing
        {{0x1234, 0x0000}, false, false},
    };
    for (const auto& c : cases) {
        const QString label = QString::number(c.adapters.empty() ? 0 : c.adapters.back(), 16);
        EXPECT_TRUE(IsTileAvailable(c.adapters, kTiles[0])) << qPrintable(label);
        EXPECT_EQ(IsTileAvailable(c.adapters, kTiles[1]), c.handWave) << qPrintable(label);
        EXPECT_EQ(IsTileAvailable(c.adapters, kTiles[2]), c.handWave) << qPrintable(label);
        EXPECT_EQ(IsTileAvailable(c.adapters, kTiles[3]), c.beamShare) << qPrintable(label);
    }
}

}  // namespace
