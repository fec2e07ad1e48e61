// Localised texts: string tables in thirteen languages under Windows language ids,
// compiled into the program as UTF-8 text, and the user's choice of language.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "platform/WinTypes.h"

// The entries of one string table: UTF-8 text, one entry a line, "<id>=<text>"; blank
// lines and lines that start with '#' are comments, lines without a decimal id skipped.
using StringTableEntries = std::map<UINT, QString>;
StringTableEntries ParseStringTable(const QByteArray& utf8);

// The skinning library's own texts in the string tables: the names screen readers give
// the buttons of the framework's commands.
constexpr UINT kStringClose = 146;
constexpr UINT kStringMinimize = 147;

// The text of string id in the chosen language: the saved "Language" choice when it
// equals a language name exactly, else the language of the user's locale; then English;
// then any table that has the id. Empty when no table has it. The choice is taken from
// the application's profile at every call, so one saved during the run applies to the
// texts looked up after it.
QString LoadLocalizedString(UINT id);
// The same with the user's locale given.
QString LoadLocalizedString(UINT id, const QLocale& userLocale);

// The language the texts are in: the language choice (SetLanguageChoice, else the saved
// "Language") when it equals a language name exactly, else the language of the locale.
WORD ChosenLanguageId(const QLocale& userLocale);

// Puts `name` (one of LanguageNames()) in place of the saved choice for the rest of this
// process; empty: the saved choice again. Gives the choice it replaces. The skin tool
// shows and measures a skin's texts in each language this way.
QString SetLanguageChoice(const QString& name);

// The text of string id in the table of language id languageId: the table stored under
// exactly that id, else the one stored under the same primary language with the neutral
// sublanguage (2052 finds 4, 1036 finds 12), else the neutral language's. Nothing when no
// table matches or it has no (or an empty) entry for id.
std::optional<QString> LoadStringInLanguage(WORD languageId, UINT id);

// The Windows language id of a locale (French (France) -> 1036, Portuguese (Portugal)
// -> 2070, Chinese (Taiwan) -> 1028, ...); a language without its country gives the
// language's neutral id; 0 for a language the table does not know.
WORD LanguageIdForLocale(const QLocale& locale);

// The language names of the language choice, in the order the combo is filled.
const QStringList& LanguageNames();

// The language id a saved name chooses (exact, case-sensitive); 0 for any other text.
WORD LanguageIdForName(const QString& name);

// A new selection in the language combo: saves name as the profile string "Language"
// and shows "Restart the application for the changes to take effect.". Texts already
// shown stay; the choice applies at the next start.
void OnLanguageSelectionChange(const QString& name);

// Where the string tables are read from: a folder holding one "<language id>.txt" per
// language. The built-in tables by default; tests point it at a fixture folder. Gives the
// folder it replaces; an empty folder restores the built-in tables.
QString SetStringTableFolder(const QString& folder);
