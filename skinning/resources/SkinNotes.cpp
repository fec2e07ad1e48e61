/*
 * Holds two process-wide slots, the current listener and the element in hand. Each slot is set by
 * a scoped object that saves the value before it and restores that value when it goes, so nested
 * listeners and contexts unwind innermost first. The note functions build a SkinNote and hand it
 * to the current listener; the trace functions call the listener's virtual hooks directly. With no
 * listener, each note and trace function returns after one test. EditDistance is the measure
 * NearestName uses to judge a likely misspelt name.
 */
#include "skinning/resources/SkinNotes.h"

#include <algorithm>
#include <vector>

namespace {

CSkinListener*& CurrentListener() {
    static CSkinListener* listener = nullptr;
    return listener;
}

pugi::xml_node& ElementInHand() {
    static pugi::xml_node element;
    return element;
}

SkinNote MakeNote(pugi::xml_node node, const QString& message) {
    SkinNote note;
    // An empty node falls back to the element of the innermost live CSkinNoteContext, which is
    // itself empty when no context lives.
    note.node = node ? node : ElementInHand();
    note.message = message;
    return note;
}

void Deliver(const SkinNote& note) {
    if (CSkinListener* listener = CurrentListener()) listener->OnNote(note);
}

}  // namespace

// The listener replaced here is restored by the destructor, so listeners must go in the reverse
// order of their making.
CSkinListener::CSkinListener() : m_previous(CurrentListener()) {
    CurrentListener() = this;
}

CSkinListener::~CSkinListener() {
    CurrentListener() = m_previous;
}

bool SkinListening() {
    return CurrentListener() != nullptr;
}

void NoteSkin(pugi::xml_node node, const QString& message) {
    // Testing first means the note is built only when someone listens.
    if (SkinListening()) Deliver(MakeNote(node, message));
}

void NoteSkinPerLanguage(pugi::xml_node node, const QString& message, const QString& detail) {
    if (!SkinListening()) return;
    SkinNote note = MakeNote(node, message);
    // detail is set only for per-language notes, so notes of all languages that differ only in it
    // can be told as one.
    note.perLanguage = true;
    note.detail = detail;
    Deliver(note);
}

void NoteSkinQuestion(pugi::xml_node node, const char* question, const QString& message) {
    if (!SkinListening()) return;
    SkinNote note = MakeNote(node, message);
    // The pointer is kept as given, not copied.
    note.question = question;
    Deliver(note);
}

void AnswerSkinQuestion(pugi::xml_node node, const char* question) {
    if (CSkinListener* listener = CurrentListener()) listener->OnAnswer(node, question);
}

void NoteSkinFile(const QString& file, const QString& message) {
    if (!SkinListening()) return;
    // An empty node places the file note at the element in hand, the nearest element code below a
    // loader knows.
    SkinNote note = MakeNote({}, message);
    note.file = file;
    Deliver(note);
}

// The element replaced here comes back in the destructor; contexts therefore unwind innermost
// first.
CSkinNoteContext::CSkinNoteContext(pugi::xml_node element) : m_previous(ElementInHand()) {
    ElementInHand() = element;
}

CSkinNoteContext::~CSkinNoteContext() {
    ElementInHand() = m_previous;
}

void TraceSkinRead(pugi::xml_node element) {
    if (CSkinListener* listener = CurrentListener()) listener->OnRead(element);
}

void TraceSkinSought(pugi::xml_node element, std::string_view child) {
    if (CSkinListener* listener = CurrentListener()) listener->OnSought(element, child);
}

void TraceInheritLookup(pugi::xml_node element, const char* kind, bool found) {
    if (CSkinListener* listener = CurrentListener())
        listener->OnInheritLookup(element, kind, found);
}

void TraceControlMade(pugi::xml_node element, CWnd* control) {
    if (CSkinListener* listener = CurrentListener()) listener->OnControlMade(element, control);
}

// Example: "form" against "from" gives 1, since swapping "or" to "ro" is one step; plain insert,
// delete and change would count 2.
int EditDistance(const QString& a, const QString& b) {
    // Optimal string alignment: insertions, deletions, substitutions and swaps of two
    // neighbours each count one.
    const int n = int(a.size()), m = int(b.size());
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row 0 and
    // column 0 count pure insertions or deletions.
    std::vector<std::vector<int>> d(size_t(n) + 1, std::vector<int>(size_t(m) + 1));
    for (int i = 0; i <= n; ++i) d[i][0] = i;
    for (int j = 0; j <= m; ++j) d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The check that follows lets two neighbouring characters written in swapped order
            // cost one step instead of two changes.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    // The bottom-right cell covers both whole strings.
    return d[n][m];
}
