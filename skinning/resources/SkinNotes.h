// What the loaders notice and pass over: a state name the kind does not know, a picture
// that is missing, an inherit that names nothing, a text too long for its box. The program
// shows a message box for a few of these and goes on silently past the rest; the skin
// checker listens while it builds a skin and reports every note at its element's line.
//
// The getters also tell a listener what they read (the read trace), so the checker can
// name every element that nothing reads - a misspelt child, a second font - without a
// list of its own of what each kind reads. The control factory tells which control it
// made of an element, so the skin tool can find the control of an element.
//
// Without a listener every call here costs one test and does nothing.
#pragma once

#include <QString>
#include <algorithm>
#include <pugixml.hpp>
#include <string_view>

class CWnd;

struct SkinNote {
    pugi::xml_node node;       // the element it is about; empty: the skin as a whole
    QString file;              // the picture or font file it is about, else empty
    QString message;           // a sentence for the skin author
    bool perLanguage = false;  // true when it depends on the language the texts are in
    QString detail;            // for such a note: what differs by language (a size)
    // Set for the answer to a question that more than one reader of an element asks (which
    // state a texture serves): the note stands only when no reader answers it, and the
    // last reader's note counts.
    const char* question = nullptr;
};

class CSkinListener {
public:
    // Listens from now on, in place of the listener before it (which listens again when
    // this one goes). User-interface thread only, like every loader.
    CSkinListener();
    virtual ~CSkinListener();
    CSkinListener(const CSkinListener&) = delete;
    CSkinListener& operator=(const CSkinListener&) = delete;

    virtual void OnNote(const SkinNote& note) = 0;
    // A getter read `element` itself (an attribute or its text).
    virtual void OnRead(pugi::xml_node element) { (void)element; }
    // A getter looked for children named `child` in `element`; each child it reached is
    // also read.
    virtual void OnSought(pugi::xml_node element, std::string_view child) {
        (void)element;
        (void)child;
    }
    // A reader answered `question` about `node` (see SkinNote::question).
    virtual void OnAnswer(pugi::xml_node node, const char* question) {
        (void)node;
        (void)question;
    }
    // The control factory made `control` of `element`.
    virtual void OnControlMade(pugi::xml_node element, CWnd* control) {
        (void)element;
        (void)control;
    }
    // The inherit rule looked for the base of `element` among the elements of `kind`;
    // `found` tells whether one was there.
    virtual void OnInheritLookup(pugi::xml_node element, const char* kind, bool found) {
        (void)element;
        (void)kind;
        (void)found;
    }

private:
    CSkinListener* m_previous;
};

// True while someone listens: work done only for the listener goes behind this test.
bool SkinListening();

// A note about an element (or, with an empty node, the element in hand, see below).
void NoteSkin(pugi::xml_node node, const QString& message);
// The same for a note that depends on the chosen language; `detail` is the part that
// differs from language to language, so the notes of all languages can be told as one.
void NoteSkinPerLanguage(pugi::xml_node node, const QString& message,
                         const QString& detail = QString());
// A reader could not answer `question` about `node`, or answered it.
void NoteSkinQuestion(pugi::xml_node node, const char* question, const QString& message);
void AnswerSkinQuestion(pugi::xml_node node, const char* question);
// A note about a picture or font file of the skin, placed at the element in hand.
void NoteSkinFile(const QString& file, const QString& message);

// The element in hand while it lives: code deep below a loader (a picture decoder, a font
// collection) notes against it without knowing the document. The innermost one counts.
class CSkinNoteContext {
public:
    explicit CSkinNoteContext(pugi::xml_node element);
    ~CSkinNoteContext();
    CSkinNoteContext(const CSkinNoteContext&) = delete;
    CSkinNoteContext& operator=(const CSkinNoteContext&) = delete;

private:
    pugi::xml_node m_previous;
};

// The read trace, called by the getters and the control factory.
void TraceSkinRead(pugi::xml_node element);
void TraceSkinSought(pugi::xml_node element, std::string_view child);
void TraceInheritLookup(pugi::xml_node element, const char* kind, bool found);
void TraceControlMade(pugi::xml_node element, CWnd* control);

// The nearest of `candidates` to `word` when it is close enough to be a likely misspelling
// (a few letters added, dropped, changed or swapped); empty otherwise.
template <class Names>
QString NearestName(const QString& word, const Names& candidates);
int EditDistance(const QString& a, const QString& b);

template <class Names>
QString NearestName(const QString& word, const Names& candidates) {
    QString best;
    int bestDistance = 0;
    for (const auto& candidate : candidates) {
        const QString name(candidate);
        if (name.isEmpty() || name == word) continue;
        const int distance = EditDistance(word, name);
        // Short names allow one slip, longer ones a slip per four letters.
        const int allowed = std::max<int>(1, int(std::max(word.size(), name.size())) / 4);
        if (distance > allowed) continue;
        if (best.isEmpty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}
