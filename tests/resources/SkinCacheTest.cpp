// The skin cache's folder: entries kept, read back, refused when damaged, and trimmed;
// and the stamps that tell one skin file's content from another.
#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <sys/resource.h>
#include <xxhash.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>

#include "ZipFixtures.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinCache.h"
#include "skinning/resources/SkinCacheReadAhead.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/XmlWellFormedness.h"
#include "support/PatternPicture.h"

namespace {

QByteArray Key(const char* text) {
    CSkinCacheKey key("test");
    key.Add(QByteArray(text));
    return key.Name();
}

class SkinCacheFolder : public ::testing::Test {
protected:
    void SetUp() override { InstallSkinCache(Folder()); }
    void TearDown() override { InstallSkinCache({}); }

    QString Folder() const { return m_dir.filePath(QStringLiteral("cache")); }
    // The entries, without the list of those to read ahead.
    QStringList Entries() const {
        return QDir(Folder()).entryList({QStringLiteral("*.texture"), QStringLiteral("*.wellformed")},
                                        QDir::Files, QDir::Name);
    }
    QString EntryPath(const QByteArray& key, const char* suffix) const {
        return Folder() + QLatin1Char('/') + QString::fromLatin1(key) + QLatin1String(suffix);
    }

    QTemporaryDir m_dir;
};

TEST_F(SkinCacheFolder, TexturesComeBackExactlyAsTheyWereKept) {
    struct Case {
        QImage picture;
        DrawnTexts texts;
    } cases[] = {
        {Pattern(1, 1), {}},
        // An odd number of text bytes before the rows.
        {Pattern(3, 2), {{QStringLiteral("a"), QRect(1, 0, 2, 2)}}},
        {Pattern(587, 40, 9),
         {{QString(), QRect()},
          {QStringLiteral("Bring Your PC to Life"), QRect(232, 8, 233, 27)},
          {QStringLiteral("Größe \u4e2d\u6587 \U0001F600"), QRect(0, 0, 587, 40)}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        KeepTexture(Key(std::to_string(i).c_str()), cases[i].picture, cases[i].texts);
    EXPECT_FALSE(FindCachedTexture(Key("0"))) << "nothing is written before the flush";
    FlushSkinCache();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::optional<CachedTexture> found =
            FindCachedTexture(Key(std::to_string(i).c_str()));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->picture.format(), QImage::Format_ARGB32);
        EXPECT_EQ(found->picture, cases[i].picture) << i;
        EXPECT_EQ(found->drawnTexts, cases[i].texts) << i;
    }
    EXPECT_FALSE(FindCachedTexture(Key("other")));

    // A picture read back may be drawn on; the entry stays as it was.
    std::optional<CachedTexture> changed = FindCachedTexture(Key("2"));
    ASSERT_TRUE(changed);
    changed->picture.fill(0xFF00FF00u);
    EXPECT_EQ(FindCachedTexture(Key("2"))->picture, cases[2].picture);
}

TEST_F(SkinCacheFolder, OffItKeepsAndFindsNothing) {
    InstallSkinCache({});
    EXPECT_FALSE(SkinCacheInstalled());
    KeepTexture(Key("a"), Pattern(2, 2), {});
    KeepWellFormed(Key("b"));
    FlushSkinCache();
    EXPECT_FALSE(FindCachedTexture(Key("a")));
    EXPECT_FALSE(IsKnownWellFormed(Key("b")));
    EXPECT_FALSE(QDir(Folder()).exists());
}

TEST_F(SkinCacheFolder, WellFormedMarksAreKeptByKey) {
    KeepWellFormed(Key("text"));
    EXPECT_FALSE(IsKnownWellFormed(Key("text")));
    FlushSkinCache();
    EXPECT_TRUE(IsKnownWellFormed(Key("text")));
    EXPECT_FALSE(IsKnownWellFormed(Key("other text")));
}

// An entry with its checksum (XXH3 of everything after the 28-byte header, at bytes 20 to
// 27) made to match its contents again, as a forger would.
QByteArray Resealed(QByteArray entry) {
    const XXH64_hash_t sum = XXH3_64bits(entry.constData() + 28, size_t(entry.size() - 28));
    const std::uint32_t halves[2] = {std::uint32_t(sum), std::uint32_t(sum >> 32)};
    std::memcpy(entry.data() + 20, halves, sizeof halves);
    return entry;
}

TEST_F(SkinCacheFolder, DamagedEntriesAreMissesAndAreReplacedByTheNextKeep) {
    const QImage picture = Pattern(5, 3);
    const DrawnTexts texts{{QStringLiteral("abc"), QRect(1, 1, 4, 2)}};
    KeepTexture(Key("sound"), picture, texts);
    FlushSkinCache();
    QFile soundFile(EntryPath(Key("sound"), ".texture"));
    ASSERT_TRUE(soundFile.open(QIODevice::ReadOnly));
    const QByteArray sound = soundFile.readAll();
    // Header: 8 magic bytes, width, height, text count, checksum (8 bytes); then the text's
    // length, its six bytes and its box (left, top, width, height).
    auto withNumber = [&](int at, std::uint32_t value) {
        QByteArray bytes = sound;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut short by one byte", sound.chopped(1)},
        {"one byte too many", sound + 'x'},
        {"another magic", QByteArray("XXXXXXXX") + sound.mid(8)},
        {"width zero", withNumber(8, 0)},
        {"width past the picture limit", withNumber(8, 0x7FFFFFFFu)},
        {"width a little larger", withNumber(8, 6)},
        {"height past the int range", withNumber(12, 0x80000000u)},
        {"a size whose byte count passes 64 bits",
         [&] {
             QByteArray bytes = withNumber(8, 0xFFFFFFFFu);
             const std::uint32_t height = 0xFFFFFFFFu;
             std::memcpy(bytes.data() + 12, &height, sizeof height);
             return bytes;
         }()},
        {"more texts than written", withNumber(16, 2)},
        {"far too many texts", withNumber(16, 0xFFFFFFFFu)},
        {"a text longer than the file", withNumber(28, 0x7FFFFFFFu)},
        {"a bit of a pixel flipped",
         [&] {
             QByteArray bytes = sound;
             bytes[bytes.size() - 7] = char(bytes[bytes.size() - 7] ^ 0x10);
             return bytes;
         }()},
        {"a bit of a text flipped",
         [&] {
             QByteArray bytes = sound;
             const qsizetype text = bytes.indexOf(QByteArray("a\0b\0c\0", 6));
             bytes[text + 2] = 'B';
             return bytes;
         }()},
        // Forged with a checksum that matches: the box itself must be refused.
        {"a box reaching outside the picture", Resealed(withNumber(46, 5))},
        {"a box of negative width", Resealed(withNumber(46, 0xFFFFFFFFu))},
    };
    for (const Case& c : cases) {
        const QByteArray key = Key(c.what);
        QFile file(EntryPath(key, ".texture"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(FindCachedTexture(key)) << c.what;

        KeepTexture(key, picture, texts);
        FlushSkinCache();
        const std::optional<CachedTexture> found = FindCachedTexture(key);
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->picture, picture) << c.what;
    }
}

TEST_F(SkinCacheFolder, APictureReadBackOutlivesItsEntryBeingCutShort) {
    // Another program (a cleaner, a sync tool) may cut an entry short while the picture
    // read from it is still shown.
    const QImage picture = Pattern(587, 40, 3);
    KeepTexture(Key("shown"), picture, {{QStringLiteral("text"), QRect(0, 0, 20, 10)}});
    FlushSkinCache();
    const std::optional<CachedTexture> found = FindCachedTexture(Key("shown"));
    ASSERT_TRUE(found);
    for (const qint64 length : {qint64(4096), qint64(0)}) {
        QFile entry(EntryPath(Key("shown"), ".texture"));
        ASSERT_TRUE(entry.resize(length));
        EXPECT_EQ(found->picture, picture) << "every pixel still readable, cut to " << length;
    }
    EXPECT_FALSE(FindCachedTexture(Key("shown")));
}

TEST_F(SkinCacheFolder, AnEntryWhoseWriteFailsIsNeverPublished) {
    // A full disk, as a file size limit makes it: the write stops part of the way through a
    // row, or before the first byte.
    const QImage wide = Pattern(6000, 2);
    for (const rlim_t limit : {rlim_t(30000), rlim_t(0)}) {
        SCOPED_TRACE(limit);
        const QByteArray key = Key(("full " + std::to_string(limit)).c_str());
        KeepTexture(key, wide, {});
        struct rlimit previous {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        struct rlimit full = previous;
        full.rlim_cur = limit;
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        FlushSkinCache();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        EXPECT_FALSE(QFile::exists(EntryPath(key, ".texture")));
        EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
        EXPECT_FALSE(FindCachedTexture(key));
    }
}

TEST_F(SkinCacheFolder, TrimmingKeepsTheMostRecentlyUsedEntriesWithinBothBounds) {
    // Count: the entries beyond the bound go, least recently used first.
    for (int i = 0; i < kSkinCacheMaxEntries; ++i)
        KeepTexture(Key(std::to_string(i).c_str()), Pattern(1, 1), {});
    FlushSkinCache();
    ASSERT_EQ(Entries().size(), kSkinCacheMaxEntries);
    // Entry i was last used i minutes ago; entry 200, the oldest but for a few, is used now.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kSkinCacheMaxEntries; ++i) {
        QFile file(EntryPath(Key(std::to_string(i).c_str()), ".texture"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(
            file.setFileTime(now.addSecs(-60 * (i + 1)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(FindCachedTexture(Key("200")));
    for (int i = 0; i < 10; ++i)
        KeepTexture(Key(("new " + std::to_string(i)).c_str()), Pattern(1, 1), {});
    FlushSkinCache();
    EXPECT_EQ(Entries().size(), kSkinCacheMaxEntries);
    EXPECT_TRUE(FindCachedTexture(Key("new 9")));
    EXPECT_TRUE(FindCachedTexture(Key("200"))) << "used this run";
    EXPECT_TRUE(FindCachedTexture(Key("245")));
    EXPECT_FALSE(FindCachedTexture(Key("246"))) << "one of the ten least recently used";
    EXPECT_FALSE(FindCachedTexture(Key("255")));

    // Size: four 6.4 MiB pictures fit in the bound, five do not; the newest stay.
    InstallSkinCache(m_dir.filePath(QStringLiteral("large")));
    const QImage large = Pattern(1300, 1300);
    for (const char* name : {"first", "second", "third", "fourth"})
        KeepTexture(Key(name), large, {});
    FlushSkinCache();
    QFile first(m_dir.filePath(QStringLiteral("large/")) + QString::fromLatin1(Key("first")) +
                QStringLiteral(".texture"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(first.setFileTime(now.addSecs(-60), QFileDevice::FileModificationTime));
    KeepTexture(Key("fifth"), large, {});
    FlushSkinCache();
    EXPECT_FALSE(FindCachedTexture(Key("first")));
    for (const char* name : {"second", "third", "fourth", "fifth"})
        EXPECT_TRUE(FindCachedTexture(Key(name))) << name;

    // A picture of more than a quarter of the bound is not kept at all.
    KeepTexture(Key("too large"), Pattern(1500, 1500), {});
    FlushSkinCache();
    EXPECT_FALSE(FindCachedTexture(Key("too large")));
    EXPECT_TRUE(FindCachedTexture(Key("fifth")));
}

TEST(SkinCacheKey, EveryPieceCountsWithItsBoundary) {
    auto name = [](std::initializer_list<const char*> pieces, const char* kind = "kind") {
        CSkinCacheKey key(kind);
        for (const char* piece : pieces) key.Add(QByteArray(piece));
        return key.Name();
    };
    EXPECT_EQ(name({"ab", "c"}), name({"ab", "c"}));
    EXPECT_NE(name({"ab", "c"}), name({"a", "bc"}));
    EXPECT_NE(name({"ab", "c"}), name({"abc"}));
    EXPECT_NE(name({"ab", "c"}), name({"ab", "c"}, "other kind"));
    EXPECT_NE(name({""}), name({}));
    EXPECT_EQ(name({"x"}).size(), 64) << "a file name of hex digits";
}

TEST(SkinFileStamp, TellsContentApartWhereverItComesFrom) {
    QTemporaryDir dir;
    const QString previousFolder = SetSkinFolder(dir.filePath(QStringLiteral("skin")));
    const QByteArray one = "first content";
    const QByteArray two = "other content";
    auto stampIn = [](const QByteArray& archive, const QString& name) {
        EXPECT_TRUE(OpenSkinArchiveMemory(archive));
        return SkinFileStamp(name);
    };
    const QByteArray a = MakeZip({{"pic.png", one}, {"font.ttf", two}});
    const QByteArray b = MakeZip({{"pic.png", two, true}});
    const QByteArray c = MakeZip({{"other.png", one}, {"PIC.PNG", one, true}});

    EXPECT_FALSE(stampIn(a, QStringLiteral("pic.png")).isEmpty());
    EXPECT_NE(stampIn(a, QStringLiteral("pic.png")), stampIn(b, QStringLiteral("pic.png")));
    EXPECT_EQ(stampIn(a, QStringLiteral("pic.png")), stampIn(c, QStringLiteral("pic.png")))
        << "the same content under a name that finds it, stored or deflated";
    EXPECT_NE(stampIn(a, QStringLiteral("pic.png")), stampIn(a, QStringLiteral("font.ttf")));
    EXPECT_TRUE(stampIn(a, QStringLiteral("gone.png")).isEmpty());
    EXPECT_TRUE(stampIn(a, QString()).isEmpty());

    // A loose file comes before the member, and a change to it changes the stamp.
    ASSERT_TRUE(OpenSkinArchiveMemory(a));
    const QByteArray member = SkinFileStamp(QStringLiteral("pic.png"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("skin"))));
    QFile loose(dir.filePath(QStringLiteral("skin/pic.png")));
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.write(one);
    loose.close();
    const QByteArray looseStamp = SkinFileStamp(QStringLiteral("pic.png"));
    EXPECT_NE(looseStamp, member);
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.write(two);
    loose.close();
    const QDateTime time = QDateTime::currentDateTimeUtc().addSecs(5);
    ASSERT_TRUE(loose.open(QIODevice::ReadOnly));
    ASSERT_TRUE(loose.setFileTime(time, QFileDevice::FileModificationTime));
    loose.close();
    EXPECT_NE(SkinFileStamp(QStringLiteral("pic.png")), looseStamp) << "edited, same size";
    // Copied over with the time of the file before, as copies that keep times do.
    const QByteArray edited = SkinFileStamp(QStringLiteral("pic.png"));
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.write("third content");
    loose.close();
    ASSERT_TRUE(loose.open(QIODevice::ReadOnly));
    ASSERT_TRUE(loose.setFileTime(time, QFileDevice::FileModificationTime));
    loose.close();
    ASSERT_EQ(QFileInfo(loose).lastModified().toUTC(), time);
    EXPECT_NE(SkinFileStamp(QStringLiteral("pic.png")), edited) << "same size, same time";

    CloseSkinArchive();
    SetSkinFolder(previousFolder);
}

TEST_F(SkinCacheFolder, ASkinTextIsMarkedWellFormedOnlyOnceItPassedTheCheck) {
    const QString broken = QStringLiteral("<xml><a></xml>");
    for (int run = 0; run < 2; ++run) {
        CSkinDocument document;
        QString reason;
        EXPECT_FALSE(document.Parse(broken, &reason)) << run;
        EXPECT_FALSE(reason.isEmpty());
        FlushSkinCache();
    }
    EXPECT_TRUE(Entries().isEmpty());

    const QString sound = QStringLiteral("<xml><a/></xml>");
    for (int run = 0; run < 2; ++run) {
        CSkinDocument document;
        EXPECT_TRUE(document.Parse(sound)) << run;
        EXPECT_TRUE(document.DocumentElement().child("a")) << run;
        FlushSkinCache();
        EXPECT_EQ(Entries().size(), 1) << run;
    }
    // Text that differs only in what the document parser alone would let pass is checked
    // again, not taken for the text marked.
    CSkinDocument twoRoots;
    EXPECT_FALSE(twoRoots.Parse(sound + QStringLiteral("<xml/>")));
}

// The built-in skin text passes the strict check here, at build time, so the program never
// runs it (nor keeps a mark for it); any other text, however close, is checked.
TEST_F(SkinCacheFolder, TheBuiltInSkinTextIsKnownWellFormedWithoutAMark) {
    ASSERT_TRUE(OpenSkinArchiveResource());
    const QString builtIn = ReadSkinMemberText(QStringLiteral("skin.xml"));
    CloseSkinArchive();
    ASSERT_FALSE(builtIn.isEmpty());
    const QByteArray utf8 = CSkinDocument::TextBytes(builtIn);
    EXPECT_EQ(CheckXmlWellFormed(utf8), std::nullopt);
    EXPECT_TRUE(CSkinDocument::IsBuiltInSkinText(utf8));

    CSkinDocument document;
    EXPECT_TRUE(document.Parse(builtIn));
    FlushSkinCache();
    EXPECT_TRUE(Entries().isEmpty());

    const QString edited = builtIn + QStringLiteral("\n");
    EXPECT_FALSE(CSkinDocument::IsBuiltInSkinText(CSkinDocument::TextBytes(edited)));
    EXPECT_TRUE(document.Parse(edited));
    FlushSkinCache();
    EXPECT_EQ(Entries().size(), 1);  // checked, and marked
    EXPECT_FALSE(document.Parse(edited + QStringLiteral("<xml/>")));
}

// A start reads ahead, on another thread, what the start before it used; what it reads is
// checked as any entry is, and the list it follows names nothing outside the folder.
TEST_F(SkinCacheFolder, AStartReadsAheadTheEntriesTheLastStartUsed) {
    KeepTexture(Key("a"), Pattern(40, 30, 1), {{QStringLiteral("Hi"), QRect(1, 2, 3, 4)}});
    KeepTexture(Key("b"), Pattern(20, 10, 2), {});
    KeepTexture(Key("unused"), Pattern(5, 5, 3), {});
    for (const char* key : {"b", "a"}) EXPECT_FALSE(FindCachedTexture(Key(key)));
    FlushSkinCache();
    QFile list(SkinCacheReadAheadList(Folder()));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray programLine = "program " + SkinCacheProgramMark() + "\n";
    const QByteArray names = Key("b") + ".texture\n" + Key("a") + ".texture\n";
    EXPECT_EQ(list.readAll(), programLine + names)
        << "this build, then the entries looked for, in the order they were";
    list.close();

    // The next start.
    InstallSkinCache({});
    EXPECT_TRUE(ReadSkinCacheAhead(Folder()));
    InstallSkinCache(Folder());
    const std::optional<CachedTexture> a = FindCachedTexture(Key("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->picture, Pattern(40, 30, 1));
    EXPECT_EQ(a->drawnTexts, DrawnTexts({{QStringLiteral("Hi"), QRect(1, 2, 3, 4)}}));
    EXPECT_EQ(FindCachedTexture(Key("a"))->picture, Pattern(40, 30, 1)) << "a second look reads";
    EXPECT_EQ(FindCachedTexture(Key("unused"))->picture, Pattern(5, 5, 3)) << "not listed";
    FlushSkinCache();

    // An entry changed on the disk after the list was written is a miss, read ahead or not.
    QFile entry(EntryPath(Key("b"), ".texture"));
    ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
    entry.seek(entry.size() - 1);
    const char flipped = char(entry.peek(1).at(0) ^ 0x01);
    entry.write(&flipped, 1);
    entry.close();
    InstallSkinCache({});
    ReadSkinCacheAhead(Folder());
    InstallSkinCache(Folder());
    EXPECT_FALSE(FindCachedTexture(Key("b")));
    FlushSkinCache();

    // A list another build of the program wrote (before an update) names entries this build
    // never finds: its start is a first start, with nothing read ahead.
    for (const QByteArray& other :
         {QByteArray("program 0123\n") + names, names, QByteArray(), programLine.chopped(2)}) {
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(other);
        list.close();
        InstallSkinCache({});
        EXPECT_FALSE(ReadSkinCacheAhead(Folder())) << other.toStdString();
        InstallSkinCache(Folder());
        EXPECT_TRUE(FindCachedTexture(Key("a"))) << "read as a start without a list reads it";
        FlushSkinCache();
    }
}

TEST_F(SkinCacheFolder, TheReadAheadListNamesOnlyEntriesOfItsFolder) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString entry = QString::fromLatin1(Key("x")) + QStringLiteral(".texture");
    QFile list(SkinCacheReadAheadList(Folder()));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("program " + SkinCacheProgramMark() + "\n../" + entry.toLatin1() +
               "\n/etc/passwd\n" + entry.toLatin1() + "\n" + entry.toLatin1() + "\n" + Key("y") +
               ".wellformed\nABC.texture\n\n" + QByteArray(15, 'a') + ".texture\n" +
               QByteArray(129, 'a') + ".texture\n" + QByteArray(20, 'a') + "g.texture\n" +
               QByteArray(20, 'a') + ".texture.texture\n" + "0123456789abcdef.texture\n");
    list.close();
    CSkinCacheReadAhead ahead(Folder());
    const QString path = Folder() + QLatin1Char('/') + entry;
    EXPECT_EQ(ahead.Listed(),
              QStringList({path, Folder() + QStringLiteral("/0123456789abcdef.texture")}));
    const CSkinCacheReadAhead::Taken missing = ahead.Take(path);
    EXPECT_TRUE(missing.listed);
    EXPECT_FALSE(missing.texture) << "listed, but there is no such entry";
    EXPECT_FALSE(ahead.Take(path).listed) << "given once: a second look reads for itself";
    EXPECT_FALSE(ahead.Take(Folder() + QStringLiteral("/other.texture")).listed);
}

}  // namespace
