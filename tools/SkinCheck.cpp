#include "tools/SkinCheck.h"

#include <QAccessible>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "app/TileLayout.h"
#include "skinning/browser/BrowserModule.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinNotes.h"
#include "tools/SkinWindow.h"

namespace {

const QString kSkinXml = QStringLiteral("skin.xml");
// The window Fitscout builds.
const QString kMainWindow = QStringLiteral("main");

// "a", "a and b", "a, b and c" (or "or")
QString JoinList(const QStringList& parts, const QString& conjunction = QStringLiteral("and")) {
    if (parts.size() <= 1) return parts.value(0);
    return QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral(", ")) +
           QLatin1Char(' ') + conjunction + QLatin1Char(' ') + parts.last();
}

QString DidYouMean(const QString& nearest) {
    return nearest.isEmpty() ? QString() : QStringLiteral(" (did you mean \"%1\"?)").arg(nearest);
}

QString NameOf(pugi::xml_node element) {
    return QString::fromUtf8(element.name());
}

// "the tiles take the places (22, 118), ... and (303, 243), available applications first"
QString TilePlaces() {
    QStringList places;
    for (const ProductConfig::SlotCorner& corner : ProductConfig::kTileSlots)
        places << QStringLiteral("(%1, %2)").arg(corner.x).arg(corner.y);
    return QStringLiteral("the tiles take the places %1, available applications first")
        .arg(JoinList(places));
}

// Hears what the loaders note and read while the checker builds the skin's windows, in
// every language, and turns it into problems.
class CCheckListener : public CSkinListener {
public:
    explicit CCheckListener(const CSkinDocument& document) : m_document(document) {}

    void StartBuild(int language) {
        m_language = language;
        m_questions.clear();
    }

    // Notes of a question no reader answered stand.
    void EndBuild() {
        for (const auto& [key, question] : m_questions) {
            if (question.answered || !question.note) continue;
            Keep(*question.note);
            m_passedOver.insert(question.note->node);
        }
        m_questions.clear();
    }

    void AddProblem(pugi::xml_node node, const QString& message) {
        m_problems.insert({kSkinXml, m_document.LineOf(node), message});
    }

    void OnNote(const SkinNote& note) override {
        if (note.question) {
            m_questions[{note.node, note.question}].note = note;
            return;
        }
        Keep(note);
    }

    void OnAnswer(pugi::xml_node node, const char* question) override {
        m_questions[{node, question}].answered = true;
    }

    void OnRead(pugi::xml_node element) override { m_read.insert(element); }

    void OnSought(pugi::xml_node element, std::string_view child) override {
        if (!child.empty()) m_sought[element.name()].insert(std::string(child));
    }

    void OnControlMade(pugi::xml_node element, CWnd* control) override {
        m_made.emplace_back(element, control);
    }

    // Every control the keyboard reaches needs a name a screen reader can say: its
    // accessiblename, its own text or its label. Asked of each window after its build,
    // while its controls stand. A browser is named by its page.
    void FindUnnamedControls() {
        for (const auto& [element, control] : m_made) {
            if (!CWnd::IsWindow(control) || !(control->GetStyle() & WS_TABSTOP) ||
                control->AccessibleRole() == QAccessible::WebDocument ||
                !control->AccessibleName().isEmpty())
                continue;
            m_unnamed.insert(element);
        }
        m_made.clear();
    }

    // Fitscout moves its tiles into fixed places when it starts: a tile the skin puts
    // elsewhere shows where the author did not put it. Asked of the window "main" after
    // its build, before FindUnnamedControls.
    void FindTilesOutOfPlace(CWnd& window) {
        for (const TileOutOfPlace& moved : TilesOutOfPlace(window)) {
            const auto made = std::find_if(m_made.begin(), m_made.end(), [&](const auto& entry) {
                return entry.second == moved.tile;
            });
            if (made == m_made.end()) continue;
            AddProblem(made->first, QStringLiteral("the tile %1 stands at (%2, %3), but Fitscout "
                                                   "moves it to (%4, %5): %6")
                                        .arg(QLatin1String(moved.controlName))
                                        .arg(moved.x)
                                        .arg(moved.y)
                                        .arg(moved.place.x)
                                        .arg(moved.place.y)
                                        .arg(TilePlaces()));
        }
    }

    void OnInheritLookup(pugi::xml_node element, const char* kind, bool found) override {
        InheritLookup& lookup = m_inheritLookups[element];
        if (!lookup.kinds.contains(QLatin1String(kind))) lookup.kinds.append(QLatin1String(kind));
        lookup.found = lookup.found || found;
    }

    // Everything heard, as problems. `document` is the skin the windows were built from.
    std::vector<SkinProblem> Problems(const CSkinDocument& document) {
        for (const auto& [key, languages] : m_languageNotes) AddLanguageNote(key, languages);
        for (const auto& [key, lines] : m_fileNotes) AddFileNote(key.first, key.second, lines);
        FindUnreadElements(document.DocumentElement());
        FindInheritsThatFindNothing(document);
        for (const pugi::xml_node element : m_unnamed) AddUnnamed(element);
        return {m_problems.begin(), m_problems.end()};
    }

private:
    struct Question {
        bool answered = false;
        std::optional<SkinNote> note;  // the last reader's
    };
    struct InheritLookup {
        QStringList kinds;
        bool found = false;
    };

    void Keep(const SkinNote& note) {
        const int line = m_document.LineOf(note.node);
        if (!note.file.isEmpty())
            m_fileNotes[{note.file, note.message}].insert(line);
        else if (note.perLanguage)
            m_languageNotes[{line, note.message}][m_language] = note.detail;
        else
            m_problems.insert({kSkinXml, line, note.message});
    }

    // "string 135 does not fit its box in French (150 px wide, room for 140) and Polish (...)"
    void AddLanguageNote(const std::pair<int, QString>& key,
                         const std::map<int, QString>& details) {
        const QStringList& names = LanguageNames();
        const bool anyDetail = std::any_of(details.begin(), details.end(), [](const auto& entry) {
            return !entry.second.isEmpty();
        });
        QString where;
        if (details.size() == size_t(names.size())) {
            // One example is enough then: English, the language every skin author reads.
            const QString english = details.at(int(names.indexOf(QStringLiteral("English"))));
            where = QStringLiteral("in every language") +
                    (anyDetail ? QStringLiteral(" (English: %1)").arg(english) : QString());
        } else {
            QStringList parts;
            for (const auto& [language, detail] : details)
                parts << names.value(language) +
                             (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
            where = QStringLiteral("in ") + JoinList(parts);
        }
        m_problems.insert({kSkinXml, key.first, key.second + QLatin1Char(' ') + where});
    }

    // A picture or font file is a member of its own: the problem is told there, with the
    // lines of skin.xml that name it.
    void AddFileNote(const QString& file, const QString& message, const std::set<int>& lines) {
        QStringList numbers;
        for (int line : lines)
            if (line > 0) numbers << QString::number(line);
        QString named;
        if (numbers.size() == 1)
            named = QStringLiteral(" (skin.xml line %1 names it)").arg(numbers.first());
        else if (numbers.size() > 1)
            named = QStringLiteral(" (skin.xml lines %1 name it)").arg(JoinList(numbers));
        m_problems.insert({file, 0, message + named});
    }

    // An element that nothing read while its parent was read is a mistake: a misspelt
    // setting, or an element in a window that is no control kind. Elements of a parent
    // nothing read (templates nothing inherits) say nothing.
    void FindUnreadElements(pugi::xml_node parent) {
        // What a loader passed over as a whole (a texture without a state) keeps its
        // children unread: the note about it says enough.
        if (m_passedOver.contains(parent)) return;
        const bool parentRead = m_read.contains(parent);
        if (parent.parent().type() == pugi::node_document) FindUnreadAtRoot(parent);
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (parentRead && !m_read.contains(child)) NoteUnread(parent, child);
            FindUnreadElements(child);
        }
    }

    // At the root only windows and bases (elements with a name) mean something.
    void FindUnreadAtRoot(pugi::xml_node root) {
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            const QString name = NameOf(child);
            if (child.type() != pugi::node_element || m_read.contains(child) ||
                name == QLatin1String("window") || child.attribute("name"))
                continue;
            AddProblem(child, QStringLiteral("element \"%1\" is never read: outside the windows "
                                             "only bases with a name count%2")
                                  .arg(name, DidYouMean(NearestName(
                                                 name, QStringList{QStringLiteral("window")}))));
        }
    }

    void NoteUnread(pugi::xml_node parent, pugi::xml_node child) {
        const QString kind = NameOf(parent);
        const QString name = NameOf(child);
        const bool window = kind == QLatin1String("window");
        const bool frame = kind == QLatin1String("frame");
        // The window skips such a child on purpose.
        if (window && child.attribute("variant")) return;
        QStringList candidates;
        for (const std::string& sought : m_sought[parent.name()])
            candidates << QString::fromStdString(sought);
        if (!window && !frame) {
            AddProblem(child, QStringLiteral("element \"%1\" is not read inside \"%2\": it changes "
                                             "nothing%3")
                                  .arg(name, kind, DidYouMean(NearestName(name, candidates))));
            return;
        }
        const QByteArray utf8 = name.toUtf8();
        if (frame &&
            IsSkinControlKind(std::string_view(utf8.constData(), size_t(utf8.size())), false)) {
            AddProblem(child,
                       QStringLiteral("a frame holds no \"%1\": nothing is made of it").arg(name));
            return;
        }
        for (const char* control : SkinControlKindNames()) candidates << QLatin1String(control);
        AddProblem(child, QStringLiteral("element \"%1\" is no control kind: nothing is made of "
                                         "it%2")
                              .arg(name, DidYouMean(NearestName(name, candidates))));
    }

    void AddUnnamed(pugi::xml_node element) {
        const QString kind = NameOf(element);
        QString how;
        if (kind == QLatin1String("button"))
            how = QStringLiteral("its pictures draw no text; give it an accessiblename");
        else if (kind == QLatin1String("static"))
            how = QStringLiteral("give it a text or an accessiblename");
        else if (kind == QLatin1String("frame"))
            how = QStringLiteral("give it an accessiblename, or a static whose labelfor names it");
        else
            how = QStringLiteral(
                "give it an accessiblename, or a static that labels it "
                "(labelfor, or before it, left of or above it)");
        AddProblem(element, QStringLiteral("the %1 takes the keyboard focus but has no name for "
                                           "screen readers: %2")
                                .arg(kind, how));
    }

    void FindInheritsThatFindNothing(const CSkinDocument& document) {
        for (const auto& [element, lookup] : m_inheritLookups) {
            if (lookup.found) continue;
            const QString name = QString::fromUtf8(element.attribute("inherit").value());
            AddProblem(element, QStringLiteral("inherit \"%1\" names no %2%3")
                                    .arg(name, JoinList(lookup.kinds, QStringLiteral("or")),
                                         InheritHint(document, name, lookup.kinds)));
        }
    }

    // The likely meaning of an inherit that names nothing: a base of its kind with a name
    // that is nearly the same, or an element of another kind with exactly that name.
    static QString InheritHint(const CSkinDocument& document, const QString& name,
                               const QStringList& kinds) {
        QStringList sameKind;
        QString otherKind;
        for (const pugi::xpath_node& found : document.Root().select_nodes("//*[@name]")) {
            const pugi::xml_node element = found.node();
            const QString elementName = QString::fromUtf8(element.attribute("name").value());
            if (kinds.contains(NameOf(element)))
                sameKind << elementName;
            else if (elementName == name && otherKind.isEmpty())
                otherKind = NameOf(element);
        }
        if (const QString nearest = NearestName(name, sameKind); !nearest.isEmpty())
            return DidYouMean(nearest);
        if (!otherKind.isEmpty())
            return QStringLiteral(" (a \"%1\" has that name; a base must be of the same kind)")
                .arg(otherKind);
        return {};
    }

    const CSkinDocument& m_document;  // for the lines of its nodes
    int m_language = 0;
    std::set<SkinProblem> m_problems;
    std::map<std::pair<pugi::xml_node, std::string>, Question> m_questions;
    std::map<std::pair<int, QString>, std::map<int, QString>> m_languageNotes;  // language → detail
    std::map<std::pair<QString, QString>, std::set<int>> m_fileNotes;           // → lines
    std::set<pugi::xml_node> m_read;
    std::set<pugi::xml_node> m_passedOver;  // elements a loader skipped, with a note
    std::map<std::string, std::set<std::string>> m_sought;  // element name → child names
    std::map<pugi::xml_node, InheritLookup> m_inheritLookups;
    std::vector<std::pair<pugi::xml_node, CWnd*>> m_made;  // by the build in hand
    std::set<pugi::xml_node> m_unnamed;                    // in any language
};

// The window elements the program can build: the first of each id.
std::vector<std::pair<QString, pugi::xml_node>> BuildableWindows(const CSkinDocument& document,
                                                                 CCheckListener& listener) {
    std::vector<std::pair<QString, pugi::xml_node>> windows;
    for (const pugi::xpath_node& found : document.Root().select_nodes("//window")) {
        const pugi::xml_node window = found.node();
        const pugi::xml_attribute id = window.attribute("id");
        if (!id) {
            listener.AddProblem(window, QStringLiteral("window without id: it is never built"));
            continue;
        }
        const QString name = QString::fromUtf8(id.value());
        const bool seen = std::any_of(windows.begin(), windows.end(),
                                      [&name](const auto& entry) { return entry.first == name; });
        if (seen)
            listener.AddProblem(window, QStringLiteral("an earlier window has the id \"%1\": this "
                                                       "one is never built")
                                            .arg(name));
        else
            windows.emplace_back(name, window);
    }
    if (std::none_of(windows.begin(), windows.end(),
                     [](const auto& entry) { return entry.first == kMainWindow; }))
        listener.AddProblem(document.DocumentElement(),
                            QStringLiteral("no window \"main\": Fitscout builds that window and "
                                           "shows nothing without it"));
    return windows;
}

}  // namespace

QString SkinProblem::ToString() const {
    return QStringLiteral("%1:%2: %3").arg(member).arg(line).arg(message);
}

bool SkinProblem::operator<(const SkinProblem& other) const {
    // skin.xml first, then the files it names.
    const auto key = [](const SkinProblem& p) {
        return std::make_tuple(p.member != kSkinXml, p.member, p.line, p.message);
    };
    return key(*this) < key(other);
}

std::vector<SkinProblem> CheckSkin(const QString& skinText) {
    RegisterTileControlIds();
    CSkinDocument document;
    QString reason;
    if (!document.Parse(skinText, &reason))
        return {{kSkinXml, ReasonLine(reason), QStringLiteral("not well-formed XML: ") + reason}};

    CCheckListener listener(document);
    const auto windows = BuildableWindows(document, listener);

    // No page is shown: the engine would only slow the check down.
    const bool engineAllowed = SetBrowserEngineAllowed(false);
    const QString choice = SetLanguageChoice(QString());
    for (int language = 0; language < LanguageNames().size(); ++language) {
        SetLanguageChoice(LanguageNames()[language]);
        listener.StartBuild(language);
        for (const auto& [id, element] : windows) {
            const CSkinNoteContext context(element);
            CSkinWindow window;
            if (!window.Build(document, id) && !window.Messages().isEmpty())
                listener.AddProblem(element, QStringLiteral("the window is not built: \"%1\"")
                                                 .arg(window.Messages().last()));
            if (id == kMainWindow) listener.FindTilesOutOfPlace(window);
            listener.FindUnnamedControls();
        }
        listener.EndBuild();
    }
    SetLanguageChoice(choice);
    SetBrowserEngineAllowed(engineAllowed);
    return listener.Problems(document);
}
