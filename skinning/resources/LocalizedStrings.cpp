/*
 * Looks up localized texts by numeric id in per-language string tables, each a file named after
 * its Windows language id. The files sit in the compiled-in resource folder unless
 * SetStringTableFolder replaced it. Tables are parsed on first use and cached per folder and
 * language. A lookup takes its language from SetLanguageChoice, the saved profile "Language" or
 * the locale, then tries that language, its primary language and the neutral table. After that it
 * tries English, then every table present. Block-of-sixteen matching decides which table answers
 * for an id.
 */
#include "skinning/resources/LocalizedStrings.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/Messages.h"
#include "platform/StartupTrace.h"
#include "platform/WinApp.h"
#include "skinning/resources/ResourceInit.h"

namespace {

const char kBuiltInTables[] = ":/fitscout/strings";
constexpr WORD kEnglish = 9;
constexpr WORD kLangNeutral = 0;

// Ids are kept in blocks of sixteen, as the tables of the original platform were: a
// language answers for an id when its table has any id of the same block.
constexpr UINT BlockOf(UINT id) {
    // Example: ids 146 and 147 both give block 9, so a table holding either one answers for both.
    return id / 16;
}

constexpr WORD PrimaryLanguage(WORD languageId) {
    // Keeps the low ten bits: 2052 & 0x3FF is 4 and 1036 & 0x3FF is 12, so a sublanguage id falls
    // to its neutral id, and a neutral id such as 9 maps to itself.
    return languageId & 0x3FF;
}

// A function-local static, so the override exists on first use whatever the static initialization
// order; empty means the built-in tables.
QString& TableFolderOverride() {
    static QString folder;
    return folder;
}

QString TableFolder() {
    // A folder set by SetStringTableFolder wins; only the built-in path needs the resources
    // registered, which InitSkinResources does once however often it is called.
    if (!TableFolderOverride().isEmpty()) return TableFolderOverride();
    InitSkinResources();
    return QString::fromLatin1(kBuiltInTables);
}

using StringTable = StringTableEntries;

// Reads "<folder>/<languageId>.txt", e.g. "1036.txt"; a missing or unreadable file gives nothing,
// which callers treat as no table, unlike a file that parses to an empty table.
std::optional<StringTable> ParseTable(WORD languageId) {
    QFile file(TableFolder() + QLatin1Char('/') + QString::number(languageId) +
               QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ParseStringTable(file.readAll());
}

// The tables are part of the program and never change while it runs, so each is parsed
// once per folder.
const std::optional<StringTable>& ReadTable(WORD languageId) {
    // Keyed by folder and language, so after a folder change no table parsed from another folder
    // is returned; a missing file is cached as nothing too and not retried. Returned references
    // stay valid because std::map never moves its nodes.
    static std::map<std::pair<QString, WORD>, std::optional<StringTable>> tables;
    const auto key = std::make_pair(TableFolder(), languageId);
    auto it = tables.find(key);
    if (it == tables.end()) it = tables.emplace(key, ParseTable(languageId)).first;
    return it->second;
}

bool HasBlock(const StringTable& table, UINT id) {
    // lower_bound on the block's first id finds the smallest stored id at or above it; the block
    // is present only if that id lies in the same block. Example: id 147 starts at 144; a table
    // holding 146 gives true, one whose next id is 160 gives false.
    const auto it = table.lower_bound(BlockOf(id) * 16);
    return it != table.end() && BlockOf(it->first) == BlockOf(id);
}

// Every language id that has a table, in ascending order.
std::vector<WORD> TableLanguages() {
    std::vector<WORD> ids;
    const QDir dir(TableFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        bool ok = false;
        // Drops the ".txt" suffix and keeps only names that are a plain number in the 16-bit
        // range; other files in the folder are ignored.
        const uint id = QStringView(name).chopped(4).toUInt(&ok);
        if (ok && id <= 0xFFFF) ids.push_back(static_cast<WORD>(id));
    }
    // Sorted so the last-resort search in LoadLocalizedString tries languages in ascending id
    // order whatever order the directory lists them in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Pairs a name shown and saved as the language choice with the id it selects; names are compared
// exactly.
struct LanguageName {
    const char* name;
    WORD id;
};

// The names of the language choice, in the order the combo is filled, with the language
// each one chooses.
constexpr LanguageName kLanguageNames[] = {
    {"Chinese", 2052}, {"Taiwanese", 1028}, {"English", 9},  {"French", 12}, {"German", 7},
    {"Italian", 16},   {"Japanese", 17},    {"Korean", 18},  {"Polish", 21}, {"Portuguese", 1046},
    {"Russian", 25},   {"Spanish", 10},     {"Turkish", 31},
};

// One row of the locale map; rows of one language are scanned in order, and its AnyTerritory row
// gives the fallback id.
struct LocaleLanguage {
    QLocale::Language language;
    QLocale::Territory territory;  // AnyTerritory: the language's neutral id
    WORD id;
};

// Windows language ids of the locales a user of this program is likely to have. A
// territory not listed falls back to the language's neutral id, which finds the same
// table; a language not listed has no table and ends in English.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {QLocale::Chinese, QLocale::China, 2052},
    {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::HongKong, 3076},
    {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Chinese, QLocale::Macao, 5124},
    {QLocale::Chinese, QLocale::AnyTerritory, 4},
    {QLocale::English, QLocale::UnitedStates, 1033},
    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},
    {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::NewZealand, 5129},
    {QLocale::English, QLocale::Ireland, 6153},
    {QLocale::English, QLocale::SouthAfrica, 7177},
    {QLocale::English, QLocale::India, 16393},
    {QLocale::English, QLocale::AnyTerritory, 9},
    {QLocale::French, QLocale::France, 1036},
    {QLocale::French, QLocale::Belgium, 2060},
    {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Switzerland, 4108},
    {QLocale::French, QLocale::Luxembourg, 5132},
    {QLocale::French, QLocale::Monaco, 6156},
    {QLocale::French, QLocale::AnyTerritory, 12},
    {QLocale::German, QLocale::Germany, 1031},
    {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::German, QLocale::Austria, 3079},
    {QLocale::German, QLocale::Luxembourg, 4103},
    {QLocale::German, QLocale::Liechtenstein, 5127},
    {QLocale::German, QLocale::AnyTerritory, 7},
    {QLocale::Italian, QLocale::Italy, 1040},
    {QLocale::Italian, QLocale::Switzerland, 2064},
    {QLocale::Italian, QLocale::AnyTerritory, 16},
    {QLocale::Japanese, QLocale::Japan, 1041},
    {QLocale::Japanese, QLocale::AnyTerritory, 17},
    {QLocale::Korean, QLocale::SouthKorea, 1042},
    {QLocale::Korean, QLocale::AnyTerritory, 18},
    {QLocale::Polish, QLocale::Poland, 1045},
    {QLocale::Polish, QLocale::AnyTerritory, 21},
    {QLocale::Portuguese, QLocale::Brazil, 1046},
    {QLocale::Portuguese, QLocale::Portugal, 2070},
    {QLocale::Portuguese, QLocale::AnyTerritory, 22},
    {QLocale::Russian, QLocale::Russia, 1049},
    {QLocale::Russian, QLocale::AnyTerritory, 25},
    {QLocale::Spanish, QLocale::Spain, 3082},
    {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Spanish, QLocale::Argentina, 11274},
    {QLocale::Spanish, QLocale::Colombia, 9226},
    {QLocale::Spanish, QLocale::Chile, 13322},
    {QLocale::Spanish, QLocale::UnitedStates, 21514},
    {QLocale::Spanish, QLocale::AnyTerritory, 10},
    {QLocale::Turkish, QLocale::Turkey, 1055},
    {QLocale::Turkish, QLocale::AnyTerritory, 31},
};

// Set by SetLanguageChoice for the process; when non-empty it takes precedence over the profile.
QString& LanguageChoiceOverride() {
    static QString name;
    return name;
}

// Empty when there is no application object or no saved value, which makes ChosenLanguageId use
// the locale.
QString SavedLanguageName() {
    if (!LanguageChoiceOverride().isEmpty()) return LanguageChoiceOverride();
    const CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(QString(), QStringLiteral("Language")) : QString();
}

}  // namespace

WORD LanguageIdForLocale(const QLocale& locale) {
    const QLocale::Language language = locale.language();
    QLocale::Territory territory = locale.territory();
    // A Chinese locale named by its script alone still says which table it means.
    if (language == QLocale::Chinese && territory == QLocale::AnyTerritory)
        territory =
            locale.script() == QLocale::TraditionalChineseScript ? QLocale::Taiwan : QLocale::China;
    // Remembers the language's AnyTerritory row while scanning, so an exact territory match wins
    // over it: French (Belgium) gives 2060, French in an unlisted territory gives 12, and a
    // language with no rows gives 0.
    WORD neutral = 0;
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.language != language) continue;
        if (entry.territory == territory) return entry.id;
        if (entry.territory == QLocale::AnyTerritory) neutral = entry.id;
    }
    return neutral;
}

const QStringList& LanguageNames() {
    // Built once on the first call, in kLanguageNames order.
    static const QStringList names = [] {
        QStringList list;
        for (const LanguageName& entry : kLanguageNames) list << QString::fromLatin1(entry.name);
        return list;
    }();
    return names;
}

WORD LanguageIdForName(const QString& name) {
    for (const LanguageName& entry : kLanguageNames)
        if (name == QLatin1String(entry.name)) return entry.id;
    // 0 means no listed name; no listed language has id 0, so ChosenLanguageId can test the result
    // as a boolean.
    return 0;
}

std::optional<QString> LoadStringInLanguage(WORD languageId, UINT id) {
    // Candidates in order exact, primary, neutral; e.g. 1036 gives 1036, 12, 0.
    const WORD candidates[] = {languageId, PrimaryLanguage(languageId), kLangNeutral};
    for (size_t i = 0; i < std::size(candidates); ++i) {
        // Skips a candidate equal to the previous one, so a neutral input such as 12 (12, 12, 0)
        // reads table 12 only once.
        if (i > 0 && candidates[i] == candidates[i - 1]) continue;
        const std::optional<StringTable>& table = ReadTable(candidates[i]);
        // A table lacking the id's whole block lets the next candidate answer.
        if (!table || !HasBlock(*table, id)) continue;
        // The first table with the id's block answers, whether or not it has the entry.
        const auto it = table->find(id);
        // A present block with a missing or empty entry ends this search with nothing; the caller
        // then moves on to English.
        if (it == table->end() || it->second.isEmpty()) return std::nullopt;
        return it->second;
    }
    return std::nullopt;
}

StringTableEntries ParseStringTable(const QByteArray& utf8) {
    StringTableEntries table;
    const QString text = QString::fromUtf8(utf8);
    // Splits on '\n' and strips a trailing '\r', so both line endings parse; "146=Close" gives
    // entry 146 "Close".
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no '=' or starting with one has no id and is skipped; only the first '='
        // splits, so the text may hold more.
        if (equals <= 0) continue;
        bool ok = false;
        // Spaces around the id are trimmed but the text after '=' is kept as is; a later line with
        // the same id replaces the earlier one.
        const UINT id = line.first(equals).trimmed().toUInt(&ok);
        if (ok) table[id] = line.sliced(equals + 1).toString();
    }
    return table;
}

WORD ChosenLanguageId(const QLocale& userLocale) {
    const QString saved = SavedLanguageName();
    if (!saved.isEmpty()) {
        // A saved name not in kLanguageNames gives 0 and falls through to the locale, as if
        // nothing were saved.
        if (const WORD chosen = LanguageIdForName(saved)) return chosen;
    }
    return LanguageIdForLocale(userLocale);
}

QString SetLanguageChoice(const QString& name) {
    // std::exchange stores the new name and returns the old, so a caller can put it back
    // afterwards.
    return std::exchange(LanguageChoiceOverride(), name);
}

QString LoadLocalizedString(UINT id, const QLocale& userLocale) {
    // Times the whole lookup, fallbacks included.
    const StartupTrace::Scope trace(StartupTrace::Phase::StringLookup);
    const WORD language = ChosenLanguageId(userLocale);
    if (std::optional<QString> text = LoadStringInLanguage(language, id)) return *text;
    // English goes through the same exact, primary and neutral chain, starting at 9.
    if (std::optional<QString> text = LoadStringInLanguage(kEnglish, id)) return *text;
    // Last resort: any language that has the id.
    for (const WORD other : TableLanguages()) {
        const std::optional<StringTable>& table = ReadTable(other);
        if (!table) continue;
        const auto it = table->find(id);
        if (it != table->end() && !it->second.isEmpty()) return it->second;
    }
    // Empty only when no table has a non-empty entry for id.
    return QString();
}

QString LoadLocalizedString(UINT id) {
    return LoadLocalizedString(id, QLocale::system());
}

void OnLanguageSelectionChange(const QString& name) {
    // Without an application object nothing is saved, but the message is still shown.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(QString(), QStringLiteral("Language"), name);
    AfxMessageBox(QStringLiteral("Restart the application for the changes to take effect."), MB_OK);
}

QString SetStringTableFolder(const QString& folder) {
    // A new folder changes the cache key in ReadTable, so its tables are parsed afresh while those
    // of earlier folders stay cached.
    return std::exchange(TableFolderOverride(), folder);
}
