#include "skinning/resources/InheritRule.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinNameIndex.h"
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

}  // namespace

bool IsInInheritChain(pugi::xml_node element, const char* chain) {
    return ActiveChains().count(Entry(element, chain)) != 0;
}

CInheritChainGuard::CInheritChainGuard(pugi::xml_node element, const char* chain)
    : m_element(element),
      m_chain(chain),
      m_entered(ActiveChains().insert(Entry(element, chain)).second) {}

CInheritChainGuard::~CInheritChainGuard() {
    if (m_entered) ActiveChains().erase(Entry(m_element, m_chain));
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
    return FindNamedElement(element, kind, *name);
}

bool ApplyIdRule(pugi::xml_node element, UINT& id) {
    const std::optional<QString> name = XmlGetAttribute(element, "id");
    if (!name) return false;
    id = LookupControlId(*name);
    return true;
}
