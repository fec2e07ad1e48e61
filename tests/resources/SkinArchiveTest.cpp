// The skin archive: member lookup over file and memory archives, the readers, damaged
// archives and members, loose-file precedence and the built-in archive.
#include <gtest/gtest.h>

#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "resources/ZipFixtures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinXml.h"

namespace {

// Builds deterministic letter bytes so that any wrong offset, truncation or inflate error shows in
// a comparison. Step 7 is coprime with 26, so the pattern runs through all 26 letters before it
// repeats: index 0 gives 'a', 1 gives 'h', 2 gives 'o'.
QByteArray Filler(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

// The name is 2 + 249 + 4 = 255 bytes and the next one is 2 + 250 + 4 = 256. The lookup test
// expects the first to be found and the second not, which pins the longest name that can match at
// 255 bytes.
const QByteArray kName255 = "d/" + QByteArray(249, 'n') + ".txt";  // 255 bytes
const QByteArray kName256 = "d/" + QByteArray(250, 'n') + ".txt";  // 256 bytes

// Members chosen to probe lookup: ASCII case folding, two names that differ only in case,
// non-ASCII UTF-8 names, the name-length bound, equal-sized deflated and stored data, and an empty
// member. Both WriteZip and MakeZip take this list, so the file and memory archives hold the same
// members.
std::vector<ZipMember> LookupMembers() {
    return {
        {.name = "skin.xml", .data = "<xml/>", .deflate = false},
        {.name = "Folder/Pic.png", .data = Filler(3000), .deflate = true},
        {.name = "dup.txt", .data = "first", .deflate = false},
        {.name = "DUP.TXT", .data = "second", .deflate = true},
        {.name = "\xC3\xA9t\xC3\xA9/caf\xC3\xA9.txt",
         .data = "utf8",
         .deflate = false},  // été/café.txt
        {.name = kName255, .data = "long", .deflate = false},
        {.name = kName256, .data = "too long", .deflate = false},
        {.name = "big.bin", .data = Filler(1000), .deflate = true},
        {.name = "stored.bin", .data = Filler(1000), .deflate = false},
        {.name = "empty.txt", .data = "", .deflate = false},
    };
}

// Opens the lookup archive from a file or from memory.
class ArchiveLookupTest : public ::testing::TestWithParam<bool> {
protected:
    // A true parameter writes the archive into the temporary folder and opens it by path; false
    // opens the same bytes from memory. ASSERT here stops the test if the archive fails to open.
    void SetUp() override {
        if (GetParam()) {
            ASSERT_TRUE(WriteZip(m_dir.filePath("lookup.zip"), LookupMembers()));
            ASSERT_TRUE(OpenSkinArchive(m_dir.filePath("lookup.zip")));
        } else {
            const QByteArray image = MakeZip(LookupMembers());
            ASSERT_FALSE(image.isEmpty());
            ASSERT_TRUE(OpenSkinArchiveMemory(image));
        }
    }
    // Closes the archive opened in SetUp so it does not stay open for later tests.
    void TearDown() override { CloseSkinArchive(); }
    QTemporaryDir m_dir;
};

TEST_P(ArchiveLookupTest, FindsMembersAsStoredWithAsciiCaseFolded) {
    struct Case {
        QString request;
        // A null QByteArray means "not found". QByteArray equality treats null and empty as equal,
        // so the loop also compares isNull separately.
        QByteArray expected;  // null: not found
    } cases[] = {
        {"skin.xml", "<xml/>"},
        {"SKIN.XML", "<xml/>"},
        {"sKiN.xMl", "<xml/>"},
        {"folder\\pic.png", Filler(3000)},
        {"FOLDER/PIC.PNG", Filler(3000)},
        {"Pic.png", {}},
        {"Folder", {}},
        {"dup.txt", "first"},  // first in directory order
        {"Dup.Txt", "first"},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9\\caf\xC3\xA9.txt"), "utf8"},
        {QString::fromUtf8("\xC3\x89T\xC3\x89/CAF\xC3\x89.TXT"), {}},  // only a-z fold
        {QString::fromUtf8("\xC3\xA9T\xC3\xA9/CAF\xC3\xA9.TXT"), "utf8"},
        {QString::fromLatin1(kName255), "long"},
        {QString::fromLatin1(kName256), {}},
        {"", {}},
    };
    // Each request is checked for the right content and also for found versus missing.
    for (const Case& c : cases) {
        const QByteArray got = ReadSkinMemberData(c.request);
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.request.toStdString();
        EXPECT_EQ(got, c.expected) << c.request.toStdString();
    }
    // The text reader folds case the same way as the byte reader.
    EXPECT_EQ(ReadSkinMemberText("Skin.Xml"), "<xml/>");
    // An empty member is found and gives empty, non-null data, unlike a missing member.
    EXPECT_FALSE(ReadSkinMemberData("empty.txt").isNull());
}

// With a buffer of at least 4 bytes that is too small, the call returns -1 and stores the member's
// size as a 32-bit value in the first 4 bytes. With fewer than 4 bytes it writes nothing. With the
// exact size it returns the byte count, and a missing member gives 0.
TEST_P(ArchiveLookupTest, SizeProtocolNeverWritesPastTheBuffer) {
    for (const char* name : {"big.bin", "stored.bin"}) {
        // The 0x5A fill is a sentinel that shows which bytes a call wrote.
        char small[8];
        std::memset(small, 0x5A, sizeof small);
        EXPECT_EQ(ReadSkinMemberBytes(name, small, 4), -1) << name;
        std::uint32_t size = 0;
        // The size is copied out in host byte order, the same way the reader wrote it.
        std::memcpy(&size, small, 4);
        EXPECT_EQ(size, 1000u) << name;
        // Byte 4 still holds the sentinel, so only the 4 size bytes were written.
        EXPECT_EQ(small[4], 0x5A) << name;

        std::memset(small, 0x5A, sizeof small);
        EXPECT_EQ(ReadSkinMemberBytes(name, small, 2), -1) << name;
        EXPECT_EQ(small[0], 0x5A) << name;  // too small even for the size

        // The buffer is one byte longer than the length passed, so byte 1000 catches any write
        // past the end.
        QByteArray buffer(1001, '\x5A');
        EXPECT_EQ(ReadSkinMemberBytes(name, buffer.data(), 1000), 1000) << name;
        EXPECT_EQ(buffer.left(1000), Filler(1000)) << name;
        EXPECT_EQ(buffer[1000], '\x5A') << name;
    }
    char four[4];
    // A missing member returns 0, not -1, so a caller never mistakes it for a size report.
    EXPECT_EQ(ReadSkinMemberBytes("missing.bin", four, 4), 0);
}

// A reader made for another thread reads the same members as the program's own reading,
// at the same time, and goes on reading once the program has closed its archive.
TEST_P(ArchiveLookupTest, AReaderOfItsOwnReadsWhileTheProgramReadsToo) {
    // The list mixes a deflated member with a backslash name, a deflated member, a stored member
    // and plain text.
    const std::pair<QString, QByteArray> members[] = {
        {QStringLiteral("Folder\\pic.png"), Filler(3000)},
        {QStringLiteral("big.bin"), Filler(1000)},
        {QStringLiteral("stored.bin"), Filler(1000)},
        {QStringLiteral("skin.xml"), "<xml/>"},
    };
    // The reader is held by pointer so the same reader can be used after CloseSkinArchive.
    auto reader = std::make_unique<CSkinFileReader>();
    // The counter is atomic because the other thread increments it.
    std::atomic<int> wrong{0};
    std::thread other([&] {
        for (int round = 0; round < 200; ++round)
            for (const auto& [name, bytes] : members)
                if (reader->Read(name) != bytes) ++wrong;
    });
    // The main thread reads the same members at the same time through ReadSkinFileBytes.
    int wrongHere = 0;
    for (int round = 0; round < 200; ++round)
        for (const auto& [name, bytes] : members)
            if (ReadSkinFileBytes(name) != bytes) ++wrongHere;
    // Joined before the counts are checked, so every read of the other thread has finished.
    other.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(wrongHere, 0);

    // The reader made while the archive was open still reads after the close. A reader made after
    // the close finds nothing.
    CloseSkinArchive();
    EXPECT_EQ(reader->Read(QStringLiteral("big.bin")), Filler(1000));
    EXPECT_EQ(reader->Read(QStringLiteral("missing.bin")), std::nullopt);
    EXPECT_EQ(CSkinFileReader().Read(QStringLiteral("big.bin")), std::nullopt);  // none open
}

// Names the two instances File and Memory after the boolean parameter.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, ArchiveLookupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(SkinArchive, NothingOpenGivesNothing) {
    // Closes first, because an earlier test may have left an archive open.
    CloseSkinArchive();
    char buffer[16];
    EXPECT_TRUE(ReadSkinMemberText("skin.xml").isEmpty());
    EXPECT_EQ(ReadSkinMemberBytes("skin.xml", buffer, sizeof buffer), 0);
    EXPECT_TRUE(ReadSkinMemberData("skin.xml").isNull());
}

TEST(SkinArchive, DamagedArchivesDoNotOpen) {
    // 5000 bytes of deflated data make the archive large enough that cutting it in half or cutting
    // the last 10 bytes lands inside real structures.
    const QByteArray good = MakeZip({{.name = "skin.xml", .data = Filler(5000), .deflate = true}});
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char* what;
        QByteArray image;
    } cases[] = {
        {"not a zip", "This is not a ZIP archive at all, just some text.\n"},
        {"cut in half", good.left(good.size() / 2)},
        {"end record cut", good.left(good.size() - 10)},
        {"zip64", LayZip({Raw("skin.xml", "<xml/>")}, true)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // Opening the good archive first shows that a failed open also closes the archive that was
        // open before.
        ASSERT_TRUE(OpenSkinArchiveMemory(good));
        EXPECT_FALSE(OpenSkinArchiveMemory(c.image)) << c.what << " from memory";
        EXPECT_TRUE(ReadSkinMemberText("skin.xml").isEmpty())
            << c.what << ": old archive still open";

        // The same path is overwritten each round, so the file open always sees the current case.
        const QString path = dir.filePath("skin.zip");
        ASSERT_TRUE(WriteFile(path, c.image));
        EXPECT_FALSE(OpenSkinArchive(path)) << c.what << " from a file";
    }
    // A path with no file fails to open.
    EXPECT_FALSE(OpenSkinArchive(dir.filePath("missing.zip")));
}

TEST(SkinArchive, PaddedArchivesAreReadAsEveryZipReaderReadsThem) {
    const QByteArray good = MakeZip({{.name = "skin.xml", .data = Filler(5000), .deflate = true}});
    ASSERT_FALSE(good.isEmpty());
    // The end record is the archive's last 22 bytes; its comment length is the last field.
    auto withCommentLength = [](QByteArray image, std::uint16_t length) {
        image[image.size() - 2] = static_cast<char>(length & 0xFF);
        image[image.size() - 1] = static_cast<char>(length >> 8);
        return image;
    };
    struct Case {
        const char* what;
        QByteArray image;
    } cases[] = {
        {"zero bytes after the end record", good + QByteArray(4096, '\0')},
        {"text after the end record", good + "signed by the download mirror\n"},
        {"comment length beyond the end", withCommentLength(good, 300)},
        {"comment longer than its length", withCommentLength(good, 4) + "a longer comment"},
        {"bytes before the archive", QByteArray(1000, 'x') + good},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenSkinArchiveMemory(c.image)) << c.what << " from memory";
        EXPECT_EQ(ReadSkinMemberData("skin.xml"), Filler(5000)) << c.what << " from memory";
        const QString path = dir.filePath("skin.zip");
        ASSERT_TRUE(WriteFile(path, c.image));
        ASSERT_TRUE(OpenSkinArchive(path)) << c.what << " from a file";
        EXPECT_EQ(ReadSkinMemberData("skin.xml"), Filler(5000)) << c.what << " from a file";
    }
}

TEST(SkinArchive, UnreadableMembersGiveNothing) {
    QByteArray corrupt = MakeZip({{.name = "deflated.bin", .data = Filler(4000), .deflate = true}});
    ASSERT_FALSE(corrupt.isEmpty());
    // Damage the compressed data just after the local header and name.
    for (int i = 30 + 12; i < 30 + 12 + 40; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x55);

    struct Case {
        const char* what;
        QByteArray image;
        const char* member;
    } cases[] = {
        {"encrypted", MakeZip({{.name = "secret.txt", .data = "hidden text", .password = "pw"}}),
         "secret.txt"},
        {"declared 100 MiB", LayZip({Raw("huge.bin", "tiny").Declared(100ll << 20)}), "huge.bin"},
        {"declared larger than stored", LayZip({Raw("short.bin", "tiny").Declared(1000)}),
         "short.bin"},
        {"zip64 member", LayZip({Raw("z.bin", "data").Extra(Zip64Extra(4, 4))}), "z.bin"},
        {"unknown method", LayZip({Raw("m.bin", "data").Method(12)}), "m.bin"},
        {"bad checksum", LayZip({Raw("crc.bin", "data").BadCrc()}), "crc.bin"},
        {"corrupt deflate", corrupt, "deflated.bin"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.image.isEmpty()) << c.what;
        ASSERT_TRUE(OpenSkinArchiveMemory(c.image)) << c.what;
        // The size protocol either refuses at once or fails on the second call.
        std::uint32_t size = 0;
        // A 4-byte integer serves as the buffer. A result of -1 means a size was reported; any
        // other result must be 0, meaning refused at once.
        const int probe = ReadSkinMemberBytes(c.member, &size, 4);
        if (probe == -1) {
            // The reported size must be within kMaxSkinMemberSize, so a forged declared size
            // cannot make the caller allocate it. Staying within the bound is also what lets this
            // test allocate the buffer.
            ASSERT_LE(size, kMaxSkinMemberSize) << c.what;
            QByteArray buffer(static_cast<qsizetype>(size), '\0');
            // Even with a buffer of exactly the reported size, the read must then fail with 0.
            EXPECT_EQ(ReadSkinMemberBytes(c.member, buffer.data(), static_cast<int>(size)), 0)
                << c.what;
        } else {
            EXPECT_EQ(probe, 0) << c.what;
        }
        // The text and data readers must refuse the same member.
        EXPECT_TRUE(ReadSkinMemberText(c.member).isEmpty()) << c.what;
        EXPECT_TRUE(ReadSkinMemberData(c.member).isNull()) << c.what;
    }
    // The hand-laid form itself is sound: the same member without forgery reads.
    ASSERT_TRUE(OpenSkinArchiveMemory(LayZip({Raw("ok.bin", "data")})));
    EXPECT_EQ(ReadSkinMemberText("ok.bin"), "data");
    CloseSkinArchive();
}

// Text is cut at the first zero byte, and a leading UTF-8 byte-order mark is dropped, both for
// loose files and for archive members.
TEST(SkinText, CutAtZeroByteAndByteOrderMarkDropped) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"plain", "<xml/>", "<xml/>"},
        {"zero byte", QByteArray("<xml/>\0garbage", 14), "<xml/>"},
        {"starts with zero", QByteArray("\0<xml/>", 7), ""},
        {"byte-order mark", "\xEF\xBB\xBF<xml/>", "<xml/>"},
        {"utf-8", "caf\xC3\xA9", QString::fromUtf8("caf\xC3\xA9")},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("text.xml");
        ASSERT_TRUE(WriteFile(path, c.bytes));
        EXPECT_EQ(ReadSkinFileText(path), c.expected) << c.what;
        // Each round replaces the open archive with a one-member deflated archive holding the same
        // bytes.
        ASSERT_TRUE(OpenSkinArchiveMemory(
            MakeZip({{.name = "text.xml", .data = c.bytes, .deflate = true}})));
        EXPECT_EQ(ReadSkinMemberText("text.xml"), c.expected) << c.what;
    }
    EXPECT_TRUE(ReadSkinFileText(dir.filePath("missing.xml")).isEmpty());

    ASSERT_TRUE(WriteFile(dir.filePath("bom.xml"), "\xEF\xBB\xBF<xml><window id='main'/></xml>"));
    CSkinDocument doc;
    // The mark is dropped before parsing, so the document parses.
    EXPECT_TRUE(doc.Parse(ReadSkinFileText(dir.filePath("bom.xml"))));
    CloseSkinArchive();
}

// Records what reaches the picture decoder.
struct DecoderRecorder {
    // Swaps in a decoder that records each call's bytes and rectangle and returns a 1x1 red image,
    // so a hit gives a non-null picture. The previous decoder is restored on destruction.
    struct Call {
        QByteArray bytes;
        int x, y, w, h;
    };
    std::vector<Call> calls;
    SkinPictureDecoder previous;
    DecoderRecorder() {
        // Captures this, so every decode call lands in this recorder's calls vector.
        previous = SetSkinPictureDecoder([this](const QByteArray& b, int x, int y, int w, int h) {
            calls.push_back({b, x, y, w, h});
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::red);
            return image;
        });
    }
    ~DecoderRecorder() { SetSkinPictureDecoder(previous); }
};

TEST(SkinSources, LooseFilesComeFirstThenSkinZipThenTheBuiltInArchive) {
    QTemporaryDir dir;
    // Relative paths in this test are written and read inside the temporary folder while the scope
    // lives.
    CurrentDirScope scope(dir.path());
    DecoderRecorder decoder;

    ASSERT_TRUE(
        WriteZip("skin.zip", {{.name = "skin.xml", .data = "<xml>zipped</xml>", .deflate = true},
                              {.name = "pic.png", .data = "member picture", .deflate = false}}));
    ASSERT_TRUE(WriteFile("skin/skin.xml", "<xml>loose</xml>"));
    ASSERT_TRUE(WriteFile("skin/pic.png", "loose picture"));

    // The loose skin/skin.xml wins over the skin.zip member of the same name.
    EXPECT_EQ(OpenSkinAndReadText(), "<xml>loose</xml>");
    // File blocks take a loose path with a backslash; member blocks fold case. Names that are not
    // found give null pictures.
    EXPECT_FALSE(LoadSkinFileBlock("skin\\pic.png", 1, 2, 3, 4).isNull());
    EXPECT_FALSE(LoadSkinMemberBlock("PIC.PNG", 5, 6, 7, 8).isNull());
    EXPECT_TRUE(LoadSkinFileBlock("skin\\none.png", 0, 0, 0, 0).isNull());
    EXPECT_TRUE(LoadSkinMemberBlock("none.png", 0, 0, 0, 0).isNull());
    // Only two decodes happened, so the misses never reached the decoder.
    ASSERT_EQ(decoder.calls.size(), 2u);
    EXPECT_EQ(decoder.calls[0].bytes, "loose picture");
    // The rectangle reaches the decoder unchanged.
    EXPECT_EQ((std::vector<int>{decoder.calls[0].x, decoder.calls[0].y, decoder.calls[0].w,
                                decoder.calls[0].h}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(decoder.calls[1].bytes, "member picture");
    EXPECT_EQ(decoder.calls[1].h, 8);

    // An empty loose skin.xml does not count as text.
    ASSERT_TRUE(WriteFile("skin/skin.xml", ""));
    EXPECT_EQ(OpenSkinAndReadText(), "<xml>zipped</xml>");

    // A skin.zip that is not an archive leaves the built-in one.
    ASSERT_TRUE(WriteFile("skin.zip", "not a zip"));
    const QString builtIn = OpenSkinAndReadText();
    CSkinDocument doc;
    ASSERT_TRUE(doc.Parse(builtIn));
    EXPECT_TRUE(XmlSelectSingleNode(doc.Root(), "//window[@id=$id]", {{"id", "main"}}));
    CloseSkinArchive();
}

TEST(SkinSources, FilesTheSkinNamesComeWholeFromTheLooseFolderThenTheArchive) {
    QTemporaryDir dir;
    CurrentDirScope scope(dir.path());
    ASSERT_TRUE(WriteFile("skin/both.ttf", "loose bytes"));
    ASSERT_TRUE(WriteFile("skin/fonts/nested.ttf", "nested loose"));
    ASSERT_TRUE(WriteFile("beside.ttf", "in the current folder"));
    // Opened from memory while loose files also exist, to test which source wins.
    ASSERT_TRUE(OpenSkinArchiveMemory(LayZip({
        Raw("both.ttf", "member bytes"),
        Raw("big.ttf", Filler(5000)),
        Raw("three.ttf", "abc"),
        Raw("four.ttf", "abcd"),
        Raw("empty.ttf", ""),
        Raw("crc.ttf", "damaged").BadCrc(),
        Raw("short.ttf", "tiny").Declared(1000),
    })));
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"both.ttf", "loose bytes"},
        {"fonts\\nested.ttf", "nested loose"},
        {"BIG.TTF", Filler(5000)},  // members match whatever the case of A-Z
        {"three.ttf", "abc"},       // shorter than the size the first call asks for
        {"four.ttf", "abcd"},
        {"empty.ttf", std::nullopt},
        {"crc.ttf", std::nullopt},
        {"short.ttf", std::nullopt},
        {"missing.ttf", std::nullopt},
        {"beside.ttf", std::nullopt},  // never from the current folder itself
        {"", std::nullopt},
    };
    // Made after the archive opened, so it sees the same loose folder and archive.
    CSkinFileReader reader;  // for another thread: the same loose folder and archive
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadSkinFileBytes(QString::fromLatin1(c.name)), c.bytes);
        EXPECT_EQ(reader.Read(QString::fromLatin1(c.name)), c.bytes);
    }
    CloseSkinArchive();
    // After the close, loose files are still read but archive members are not.
    EXPECT_EQ(ReadSkinFileBytes("both.ttf"), QByteArray("loose bytes"));
    EXPECT_EQ(ReadSkinFileBytes("big.ttf"), std::nullopt);
}

TEST(SkinSources, BuiltInArchiveHoldsTheSkinAndItsPictures) {
    DecoderRecorder decoder;
    // Opens the archive built into the program as a resource.
    ASSERT_TRUE(OpenSkinArchiveResource());
    // Stored uncompressed, so the archive is read in place from the program image.
    EXPECT_EQ(QResource(":/fitscout/skin.zip").compressionAlgorithm(), QResource::NoCompression);
    CSkinDocument doc;
    ASSERT_TRUE(doc.Parse(ReadSkinMemberText("skin.xml")));
    const pugi::xml_node window =
        XmlSelectSingleNode(doc.Root(), "//window[@id=$id]", {{"id", "main"}});
    ASSERT_TRUE(window);
    // Every picture file the skin names is a member, and PNG data reaches the decoder.
    for (const pugi::xml_node file : XmlSelectNodes(doc.Root(), "//file/filename/text()")) {
        const QString name = XmlGetString(file);
        // Cleared for each name so that exactly one decoder call is checked per picture.
        decoder.calls.clear();
        EXPECT_FALSE(LoadSkinMemberBlock(name, 0, 0, 0, 0).isNull()) << name.toStdString();
        ASSERT_EQ(decoder.calls.size(), 1u) << name.toStdString();
        EXPECT_TRUE(decoder.calls[0].bytes.startsWith("\x89PNG")) << name.toStdString();
    }
    CloseSkinArchive();
}

}  // namespace
