// Localised strings: language matching, the saved choice, the locale, the fallbacks, and
// that every text of every table fits the default skin and renders with the fonts at hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QRawFont>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextLayout>

#include "platform/WinApp.h"
#include "skinning/resources/LocalizedStrings.h"

namespace {

// The ids whose string tables the table tests loop over. There are thirteen, as many as
// LanguageNames lists.
const WORD kTableLanguages[] = {4, 1028, 9, 12, 7, 16, 17, 18, 21, 1046, 25, 10, 31};

// An application object whose profile lives in a temporary folder.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        // Profile writes go to the temporary folder rather than the user's real settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        m_app.SetRegistryKey("Norvale");
        // Collects every message text instead of showing it. Returning 1 lets the caller carry on.
        m_previousSink = SetMessageSink([this](const QString& text, UINT) {
            m_messages << text;
            return 1;
        });
    }
    // Restores the sink and clears any table folder override, so the next test reads the built-in
    // tables.
    void TearDown() override {
        SetMessageSink(m_previousSink);
        SetStringTableFolder({});
    }
    void SaveLanguage(const QString& name) {
        ASSERT_TRUE(m_app.WriteProfileString("", "Language", name));
    }

    QTemporaryDir m_home;
    CWinApp m_app{"fitscout-test"};
    MessageSink m_previousSink;
    QStringList m_messages;
};

// A locale with no id of its own, as fr_SN, gets its primary-language id (12). Locales without any
// match, such as nl_NL and C, give 0.
TEST(LanguageIds, LocalesMapToWindowsLanguageIds) {
    struct Case {
        const char* locale;
        WORD id;
    } cases[] = {
        {"fr_FR", 1036}, {"fr_CA", 3084}, {"pt_PT", 2070}, {"pt_BR", 1046}, {"zh_TW", 1028},
        {"zh_CN", 2052}, {"zh_HK", 3076}, {"de_DE", 1031}, {"de_AT", 3079}, {"en_US", 1033},
        {"en_GB", 2057}, {"es_ES", 3082}, {"es_MX", 2058}, {"ja_JP", 1041}, {"ko_KR", 1042},
        {"ru_RU", 1049}, {"pl_PL", 1045}, {"tr_TR", 1055}, {"it_IT", 1040}, {"fr_SN", 12},
        {"nl_NL", 0},    {"C", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageIdForLocale(QLocale(c.locale)), c.id) << c.locale;
}

// Names match only exactly: a different case or a prefix gives 0.
TEST(LanguageIds, NamesAreTheComboNamesMatchedExactly) {
    EXPECT_EQ(LanguageNames().size(), 13);
    EXPECT_EQ(LanguageNames().first(), "Chinese");
    EXPECT_EQ(LanguageIdForName("Chinese"), 2052);
    EXPECT_EQ(LanguageIdForName("Taiwanese"), 1028);
    EXPECT_EQ(LanguageIdForName("Portuguese"), 1046);
    EXPECT_EQ(LanguageIdForName("chinese"), 0);
    EXPECT_EQ(LanguageIdForName("Chin"), 0);
}

TEST_F(ProfileFixture, LocaleAndSavedChoiceSelectTheTable) {
    // The expected texts are read from each table directly, so the cases follow whatever the
    // tables hold.
    const QString simplified = *LoadStringInLanguage(4, 132);
    const QString traditional = *LoadStringInLanguage(1028, 132);
    const QString french = *LoadStringInLanguage(12, 132);
    const QString portuguese = *LoadStringInLanguage(1046, 132);
    const QString english = "Bring Your PC to Life";
    ASSERT_EQ(*LoadStringInLanguage(9, 132), english);

    struct Case {
        const char* saved;
        const char* locale;
        QString expected;
    } cases[] = {
        {"", "fr_FR", french},
        {"", "fr_CA", french},
        {"", "pt_PT", english},  // no Portuguese (Portugal) table, no neutral one
        {"", "pt_BR", portuguese},
        {"", "zh_TW", traditional},
        {"", "zh_CN", simplified},
        {"", "zh_HK", simplified},
        {"", "nl_NL", english},
        {"", "C", english},
        {"Chinese", "fr_FR", simplified},  // 2052 finds the table under 4
        {"Taiwanese", "fr_FR", traditional},
        {"Portuguese", "en_US", portuguese},
        {"English", "fr_FR", english},
        {"chinese", "fr_FR", french},  // not a name: the locale decides
        {"Klingon", "zh_TW", traditional},
    };
    // SaveLanguage overwrites the previous case's choice. An empty name leaves the locale to
    // decide, as does a name that is no combo name, like "Klingon".
    for (const Case& c : cases) {
        SaveLanguage(c.saved);
        EXPECT_EQ(LoadLocalizedString(132, QLocale(c.locale)), c.expected)
            << c.saved << " / " << c.locale;
    }
}

TEST_F(ProfileFixture, MissingEntriesFallBackToEnglishThenAnyTable) {
    // Points the loader at test tables. Their French table has 132, lacks 133 and has 134 empty.
    SetStringTableFolder(QStringLiteral(FITSCOUT_FIXTURES "/resources/strings"));
    EXPECT_EQ(LoadStringInLanguage(12, 132), QString("Titre"));
    EXPECT_EQ(LoadStringInLanguage(1036, 132), QString("Titre"));  // primary language's table
    EXPECT_EQ(LoadStringInLanguage(12, 133), std::nullopt);        // block there, entry missing
    EXPECT_EQ(LoadStringInLanguage(12, 134), std::nullopt);        // empty entry
    EXPECT_EQ(LoadStringInLanguage(7, 132), std::nullopt);         // no table

    struct Case {
        UINT id;
        QString expected;
    } cases[] = {
        {132, "Titre"},       {133, "Subtitle"},      {134, "Name"},
        {150, "Other block"}, {140, "Seulement ici"}, {999, ""},
    };
    // Fallbacks for fr_FR: 133 missing and 134 empty both give the English text, 140 exists only
    // in French, 150 is found outside the French table, and 999 nowhere gives an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(LoadLocalizedString(c.id, QLocale("fr_FR")), c.expected) << c.id;
}

TEST_F(ProfileFixture, ChoosingALanguageSavesItAndAsksForARestart) {
    // French is saved first, so before is the French text even though the locale is en_US.
    SaveLanguage("French");
    const QString before = LoadLocalizedString(132, QLocale("en_US"));
    OnLanguageSelectionChange("German");
    EXPECT_EQ(m_app.GetProfileString("", "Language"), "German");
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], "Restart the application for the changes to take effect.");
    // The new choice takes effect for the next load, even though the message asks for a restart.
    EXPECT_NE(LoadLocalizedString(132, QLocale("en_US")), before);
    EXPECT_EQ(LoadLocalizedString(132, QLocale("en_US")), *LoadStringInLanguage(7, 132));
}

TEST(StringTables, EveryLanguageHasEveryTextAndKeepsTheProductNames) {
    const std::pair<UINT, QString> names[] = {{134, "Norvale PlayNook"},
                                              {137, "Norvale Hand Wave"},
                                              {140, "Norvale Beam Share"},
                                              {143, "Norvale Wink Pass"}};
    for (const WORD language : kTableLanguages) {
        // Ids 132 to 145 must each be present and not blank in every table.
        for (UINT id = 132; id <= 145; ++id) {
            const std::optional<QString> text = LoadStringInLanguage(language, id);
            ASSERT_TRUE(text && !text->trimmed().isEmpty()) << language << ": " << id;
        }
        for (const auto& [id, name] : names) EXPECT_EQ(*LoadStringInLanguage(language, id), name);
        // Text 138 must differ from the English one in every other table.
        if (language != 9) {
            EXPECT_NE(*LoadStringInLanguage(language, 138), *LoadStringInLanguage(9, 138))
                << language;
        }
    }
}

// The skin draws its texts in Arial (Liberation Sans here) with these sizes and room.
QFont SkinFont(qreal pixels, bool bold) {
    QFont font(QStringLiteral("Arial"));
    // Sizes are rounded, so 10 * 96 / 72 = 13.33 becomes 13 pixels.
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    return font;
}

TEST(StringTables, TextsFitTheirPlacesInTheDefaultSkin) {
    struct Place {
        std::vector<UINT> ids;
        qreal pixels;
        bool bold;
        qreal width;
        qreal wrappedHeight;  // 0: one line
    } places[] = {
        {{132}, 23, true, 545 - 232, 0},
        {{133}, 12, true, 587, 0},
        {{134, 137, 140, 143}, 10 * 96.0 / 72.0, true, 262 - 115, 0},
        {{136, 139, 142, 145}, 12, true, 140, 0},
        {{135, 138, 141, 144}, 11, false, 140, 55},
    };
    for (const WORD language : kTableLanguages) {
        for (const Place& place : places) {
            const QFontMetricsF metrics(SkinFont(place.pixels, place.bold));
            for (const UINT id : place.ids) {
                const QString text = *LoadStringInLanguage(language, id);
                // A one-line place checks the advance width. A wrapped place lays the text out in
                // a box of that width and 1000 tall, and then checks both the width and the height
                // used.
                if (place.wrappedHeight == 0) {
                    EXPECT_LE(metrics.horizontalAdvance(text), place.width)
                        << language << ": " << id << " " << text.toStdString();
                } else {
                    const QRectF box = metrics.boundingRect(QRectF(0, 0, place.width, 1000),
                                                            Qt::TextWordWrap, text);
                    EXPECT_LE(box.width(), place.width)
                        << language << ": " << id << " " << text.toStdString();
                    EXPECT_LE(box.height(), place.wrappedHeight)
                        << language << ": " << id << " " << text.toStdString();
                }
            }
        }
    }
}

TEST(StringTables, EveryTextRendersWithoutAMissingGlyph) {
    for (const WORD language : kTableLanguages) {
        for (UINT id = 132; id <= 145; ++id) {
            const QString text = *LoadStringInLanguage(language, id);
            // Bold only for text 132, as in the skin.
            QTextLayout layout(text, SkinFont(12, id == 132));
            layout.beginLayout();
            // Lines are created until none is valid, so the whole text is laid out and glyphRuns
            // covers all of it.
            while (layout.createLine().isValid()) {
            }
            layout.endLayout();
            int glyphs = 0;
            // Glyph 0 is the "missing" box of every font; fallback fonts count as rendered.
            for (const QGlyphRun& run : layout.glyphRuns()) {
                for (const quint32 glyph : run.glyphIndexes()) {
                    ++glyphs;
                    EXPECT_NE(glyph, 0u) << language << ": " << id << " in "
                                         << run.rawFont().familyName().toStdString();
                }
            }
            // At least one glyph, so a text that produced no runs cannot pass the check above
            // unnoticed.
            EXPECT_GT(glyphs, 0) << language << ": " << id;
        }
    }
}

}  // namespace
