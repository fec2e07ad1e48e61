#include "skinning/resources/InheritRule.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinNameIndex.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

// Every element being loaded right now, with its chain tag.
std::set<std::pair<const void*, std::string>>& ActiveChains() {
    thread_local std::set<std::pair<const void*, std::string>> entries;
    return entries;
}

std::pair<const void*, std::string> Entry(pugi::xml_node element, const char* chain) {
    return {element.internal_object(), chain};
}

// How many elements each chain holds right now.
std::map<std::string, int, std::less<>>& ActiveCounts() {
    thread_local std::map<std::string, int, std::less<>> counts;
    return counts;
}

// An id that gives 0. Where the kind also takes numbers, the text was meant as one or the
// other; elsewhere any name of the skin's own is fine (its control simply has id 0), unless
// it is a slip of a registered name.
void NoteUnknownId(pugi::xml_node element, const QString& name, IdText text) {
    const QString nearest = NearestName(name, RegisteredControlNames());
    if (text == IdText::Name && nearest.isEmpty()) return;
    QString message = text == IdText::NameOrNumber
                          ? QStringLiteral(
                                "id \"%1\" is neither a registered control name nor a "
                                "number: the %2 gets id 0")
                          : QStringLiteral(
                                "id \"%1\" is no registered control name: the %2 "
                                "gets id 0");
    message = message.arg(name, QString::fromUtf8(element.name()));
    if (!nearest.isEmpty()) message += QStringLiteral(" (did you mean \"%1\"?)").arg(nearest);
    NoteSkin(element, message);
}

}  // namespace

void NoteInheritLoop(pugi::xml_node element, const std::vector<pugi::xml_node>& chain) {
    if (!SkinListening()) return;
    // The loop is the chain from `element` on (or, when an outer load holds `element`, the
    // whole chain after it). It is told from its first element in the document, so a loop
    // entered from any of its elements is told the same way.
    std::vector<pugi::xml_node> loop(std::find(chain.begin(), chain.end(), element), chain.end());
    if (loop.empty() || loop.front() != element) {
        loop.assign(chain.begin(), chain.end());
        loop.insert(loop.begin(), element);
    }
    std::rotate(loop.begin(),
                std::min_element(loop.begin(), loop.end(),
                                 [](pugi::xml_node a, pugi::xml_node b) {
                                     return a.offset_debug() < b.offset_debug();
                                 }),
                loop.end());
    loop.push_back(loop.front());
    QStringList names;
    for (pugi::xml_node e : loop) {
        const char* label =
            e.attribute("name") ? e.attribute("name").value() : e.attribute("state").value();
        names << QStringLiteral("\"%1\"").arg(QString::fromUtf8(label));
    }
    NoteSkin(loop.front(),
             QStringLiteral("inherit loop: %1 %2; each is loaded once")
                 .arg(QString::fromUtf8(element.name()), names.join(QStringLiteral(" -> "))));
}

bool IsInInheritChain(pugi::xml_node element, const char* chain) {
    return ActiveChains().count(Entry(element, chain)) != 0;
}

bool IsInheritChainActive(const char* chain) {
    const auto it = ActiveCounts().find(std::string_view(chain));
    return it != ActiveCounts().end() && it->second > 0;
}

CInheritChainGuard::CInheritChainGuard(pugi::xml_node element, const char* chain)
    : m_element(element),
      m_chain(chain),
      m_entered(ActiveChains().insert(Entry(element, chain)).second) {
    if (m_entered) ++ActiveCounts()[chain];
}

CInheritChainGuard::~CInheritChainGuard() {
    if (!m_entered) return;
    ActiveChains().erase(Entry(m_element, m_chain));
    --ActiveCounts()[m_chain];
}

bool CInheritChainGuards::Enter(pugi::xml_node element) {
    auto guard = std::make_unique<CInheritChainGuard>(element, m_chain);
    if (!guard->Entered()) return false;
    m_guards.push_back(std::move(guard));
    return true;
}

pugi::xml_node FindNamedElement(pugi::xml_node anywhere, const char* kind, const QString& name) {
    if (!anywhere) throw CSkinError(SKIN_E_POINTER);
    if (CSkinNameIndex* index = SkinNameIndexFor(anywhere))
        return index->FindNamed(kind, name.toUtf8().toStdString());
    // A tree that is no skin document: ask it directly. The kind is one of the program's
    // element names, never text from the skin; the name is bound.
    const std::string pattern = std::string("//") + kind + "[@name=$name]";
    return XmlSelectSingleNode(anywhere, pattern.c_str(), {{"name", name}});
}

pugi::xml_node FindChildWithAttribute(pugi::xml_node parent, const char* kind, const char* attr,
                                      const QString& value) {
    if (!parent) throw CSkinError(SKIN_E_POINTER);
    if (CSkinNameIndex* index = SkinNameIndexFor(parent))
        return index->FindChild(parent, kind, attr, value.toUtf8().toStdString());
    const std::string pattern = std::string(kind) + "[@" + attr + "=$value]";
    return XmlSelectSingleNode(parent, pattern.c_str(), {{"value", value}});
}

pugi::xml_node FindInheritBase(pugi::xml_node element, const char* kind) {
    const std::optional<QString> name = XmlGetAttribute(element, "inherit");
    if (!name) return {};
    const pugi::xml_node base = FindNamedElement(element, kind, *name);
    TraceInheritLookup(element, kind, bool(base));
    return base;
}

bool ApplyIdRule(pugi::xml_node element, UINT& id, IdText text) {
    const std::optional<QString> name = XmlGetAttribute(element, "id");
    if (!name) return false;
    id = LookupControlId(*name);
    if (id != 0) return true;
    if (text == IdText::NameOrNumber) {
        const QByteArray digits = name->toUtf8();
        if (const std::optional<std::uint32_t> number =
                XmlParseUIntIfNumber(std::string_view(digits.constData(), size_t(digits.size())))) {
            id = *number;
            return true;
        }
    }
    if (SkinListening()) NoteUnknownId(element, *name, text);
    return true;
}
