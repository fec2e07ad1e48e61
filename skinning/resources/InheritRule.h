// The two rules every control loader shares: inherit and id.
//
// inherit="N" on an element of kind K loads the first K element anywhere in the
// document whose name attribute is N into the same record first, then the element
// itself. An element already in the current chain is not loaded again, so a chain that
// comes back on itself ends instead of recursing without end.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"
#include "skinning/resources/SkinLoadCache.h"

// Marks an element as being loaded in one chain for as long as the guard lives. Chains
// are told apart by a tag (usually the element kind), so two loaders that run on the same
// element in turn (an edit field's own loader and the static loader it calls) do not
// stop each other. The chain spans nested loads too: a frame whose child leads back to
// the frame is stopped as well.
class CInheritChainGuard {
public:
    CInheritChainGuard(pugi::xml_node element, const char* chain);
    ~CInheritChainGuard();
    CInheritChainGuard(const CInheritChainGuard&) = delete;
    CInheritChainGuard& operator=(const CInheritChainGuard&) = delete;

    // False when the element was already in the chain: the caller must not load it.
    bool Entered() const { return m_entered; }

private:
    pugi::xml_node m_element;
    const char* m_chain;
    bool m_entered;
};

// Notes for the skin checker that an inherit chain came back to `element`, which is being
// loaded already; `chain` is the chain collected so far, first element first.
void NoteInheritLoop(pugi::xml_node element, const std::vector<pugi::xml_node>& chain);

// True while element is being loaded in the chain.
bool IsInInheritChain(pugi::xml_node element, const char* chain);
// True while any element is being loaded in the chain.
bool IsInheritChainActive(const char* chain);

// The element named by element's inherit attribute: the first element of the given kind
// in the whole document whose name attribute equals the value ("//kind[@name=$name]").
// An empty node when there is no inherit attribute or nothing matches; a value holding a
// double quote simply matches nothing. Throws CSkinError as XmlSelectSingleNode does.
pugi::xml_node FindInheritBase(pugi::xml_node element, const char* kind);

// The first element named kind in the whole document of `anywhere` whose name attribute
// equals name, as "//kind[@name=$name]" finds it. Answered from the document's index when
// it is a skin document's. Throws CSkinError as XmlSelectSingleNode does.
pugi::xml_node FindNamedElement(pugi::xml_node anywhere, const char* kind, const QString& name);

// The first child element of parent named kind whose attribute attr equals value, as
// "kind[@attr=$value]" from parent finds it; answered from the index likewise.
pugi::xml_node FindChildWithAttribute(pugi::xml_node parent, const char* kind, const char* attr,
                                      const QString& value);

// Guards for a whole inherit chain, entered deepest last and left deepest first.
class CInheritChainGuards {
public:
    explicit CInheritChainGuards(const char* chain) : m_chain(chain) {}
    // Enters element; false (and nothing entered) when it is already being loaded.
    bool Enter(pugi::xml_node element);
    // Leaves the element entered last.
    void LeaveLast() { m_guards.pop_back(); }

private:
    const char* m_chain;
    std::vector<std::unique_ptr<CInheritChainGuard>> m_guards;
};

// The chain from element to the deepest base it inherits from, element first: each next
// element is what `findBase` gives for the one before, until it gives nothing or an
// element already being loaded. Every element of the chain is entered in guards.
template <class FindBase>
std::vector<pugi::xml_node> CollectInheritChain(pugi::xml_node element, CInheritChainGuards& guards,
                                                FindBase&& findBase) {
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node next = element; next; next = findBase(next)) {
        if (!guards.Enter(next)) {
            NoteInheritLoop(next, chain);
            break;
        }
        chain.push_back(next);
    }
    return chain;
}

// The inherit rule around one loader: loads the base chain first (deepest first), then
// loadOwn(element) - the element's own id and children. loadOwn is called once per
// element of the chain with that element; an element met again in the chain is skipped.
// The chain is walked without recursion, so its length is bounded by nothing but the
// document.
template <class LoadOwn>
void LoadWithInherit(pugi::xml_node element, const char* kind, LoadOwn&& loadOwn) {
    CInheritChainGuards guards(kind);
    const std::vector<pugi::xml_node> chain = CollectInheritChain(
        element, guards, [kind](pugi::xml_node e) { return FindInheritBase(e, kind); });
    for (size_t i = chain.size(); i-- > 0;) {
        loadOwn(chain[i]);
        guards.LeaveLast();
    }
}

// What a value of a load costs the load cache: pictures count by their bytes.
template <class T>
qint64 SkinLoadBytes(const T&) {
    return 0;
}

// The inherit rule with each element loaded once per window build: the value `element` gives,
// made by make(e, base) for each element e of its chain, deepest first, from the value of
// the element below it (null for the deepest). The chain is walked as CollectInheritChain
// walks it, with findBase(e, &passedOver), which sets passedOver when it passed a base
// over because that one is being loaded already. Within a window build (CSkinLoadScope)
// each value made is kept; the walk ends at the first element whose kept value may serve
// as a base, so that a chain shared by many elements is made once. A value whose chain came
// back on itself is kept only for loads that start at its element: made from elsewhere,
// the loop would end at another place. Throws what findBase and make throw.
template <class T, class FindBase, class Make>
T LoadSharedWithInherit(pugi::xml_node element, const char* chain, FindBase&& findBase,
                        Make&& make) {
    // Inside a load of the same chain, what an element gives depends on that load.
    CSkinLoadCache* cache = IsInheritChainActive(chain) ? nullptr : SkinLoadCacheFor(element);
    if (cache) {
        if (const auto* kept = cache->Find<T>(element)) return kept->value;
    }
    CInheritChainGuards guards(chain);
    std::vector<pugi::xml_node> walked;
    const T* below = nullptr;
    bool looped = false;
    for (pugi::xml_node next = element; next;) {
        if (cache && next != element) {
            const auto* kept = cache->Find<T>(next);
            if (kept && kept->asBase) {
                below = &kept->value;
                break;
            }
        }
        if (!guards.Enter(next)) {
            NoteInheritLoop(next, walked);
            looped = true;
            break;
        }
        walked.push_back(next);
        next = findBase(next, &looped);
    }
    std::optional<T> unkept;  // the value made last, when the cache did not keep it
    for (size_t i = walked.size(); i-- > 0;) {
        T value = make(walked[i], below);
        guards.LeaveLast();
        const bool keep = cache && (!looped || i == 0);
        const auto* kept =
            keep ? cache->Keep<T>(walked[i], value, !looped, SkinLoadBytes(value)) : nullptr;
        if (kept) {
            below = &kept->value;
        } else {
            unkept = std::move(value);
            below = &*unkept;
        }
    }
    return below ? *below : T();
}

// LoadWithInherit onto a fresh record, with each element loaded once per window build:
// record := what loading `element` into a default-made Record gives. loadOwn(e, record)
// reads e's own id and children into the record.
template <class Record, class LoadOwn>
void LoadRecordWithInherit(pugi::xml_node element, const char* kind, Record& record,
                           LoadOwn&& loadOwn) {
    record = LoadSharedWithInherit<Record>(
        element, kind, [kind](pugi::xml_node e, bool*) { return FindInheritBase(e, kind); },
        [&loadOwn](pugi::xml_node own, const Record* base) {
            Record loaded = base ? *base : Record();
            loadOwn(own, loaded);
            return loaded;
        });
}

// How a kind reads the text of its id attribute.
enum class IdText {
    Name,          // a registered control name; anything else gives 0
    NameOrNumber,  // a registered name, else the text read as a number (the slider)
};

// The id rule: when the element has an id attribute, id := LookupControlId of its text
// (0 for a name never registered; digits are a name too, unless the kind also takes
// numbers) and true. Without the attribute, id keeps its value (inherited or default) and
// the answer is false.
bool ApplyIdRule(pugi::xml_node element, UINT& id, IdText text = IdText::Name);
