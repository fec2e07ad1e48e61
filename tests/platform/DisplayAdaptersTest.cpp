#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/DisplayAdapters.h"

namespace {

const QString kFixture = QStringLiteral(FITSCOUT_FIXTURES "/pci/adapters.dump");

// The fixture lists, out of address order: a host bridge, a 3D controller, a VGA card,
// a USB controller, one card at two functions (display class "other") and a bridge.
TEST(DisplayAdapters, DumpGivesDisplayClassDevicesInAddressOrder) {
    const QStringList expected = {
        QStringLiteral("PCI\\VEN_F1A0&DEV_9A49&SUBSYS_880DF1A1&REV_01"),
        QStringLiteral("PCI\\VEN_F1B0&DEV_1F9D&SUBSYS_880DF1A1&REV_A1"),
        QStringLiteral("PCI\\VEN_F1C0&DEV_3E92&SUBSYS_1100F1C1&REV_02"),
        QStringLiteral("PCI\\VEN_F1C0&DEV_3E92&SUBSYS_1100F1C1&REV_02"),
    };
    EXPECT_EQ(EnumDisplayAdapterIdsFromDump(kFixture), expected);
}

TEST(DisplayAdapters, UnreadableDumpsGiveNothingAndDoNotEndTheProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(
        EnumDisplayAdapterIdsFromDump(dir.filePath(QStringLiteral("missing.dump"))).isEmpty());

    // libpci gives up on a line longer than its buffer; that must not take us with it.
    const QString broken = dir.filePath(QStringLiteral("broken.dump"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("00:02.0 VGA compatible controller: card\n");
    file.write("00: 86 80 49 9a 07 04 00 00 01 00 00 03 00 00 00 00\n");
    file.write(QByteArray(600, 'f'));
    file.write("\n");
    file.close();
    EXPECT_TRUE(EnumDisplayAdapterIdsFromDump(broken).isEmpty());

    // After a failure the next enumeration works as before.
    EXPECT_EQ(EnumDisplayAdapterIdsFromDump(kFixture).size(), 4);
}

}  // namespace
