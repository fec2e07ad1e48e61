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

pugi::xml_node FindFirstWithAttribute(pugi::xml_node parent, pugi::xml_node anywhere,
                                      const char* kind, const char* attr, const QString& value) {
    const pugi::xml_node context = parent ? parent : anywhere;
    if (!context) throw CSkinError(SKIN_E_POINTER);
    const QByteArray utf8 = value.toUtf8();
    if (CSkinNameIndex* index = SkinNameIndexFor(context)) {
        if (parent) return index->FindChild(parent, kind, attr, utf8.toStdString());
        if (std::strcmp(attr, "name") == 0) return index->FindNamed(kind, utf8.toStdString());
    }
    // A tree that is no skin document: ask it directly. Kind and attribute are the
    // program's own names, never text from the skin; the value is bound.
    const std::string pattern = std::string(parent ? "" : "//") + kind + "[@" + attr + "=$value]";
    return XmlSelectSingleNode(context, pattern.c_str(), {{"value", value}});
}

pugi::xml_node FindInheritBase(pugi::xml_node element, const char* kind) {
    const std::optional<QString> name = XmlGetAttribute(element, "inherit");
    if (!name) return {};
    return FindFirstWithAttribute({}, element, kind, "name", *name);
}

bool ApplyIdRule(pugi::xml_node element, UINT& id) {
    const std::optional<QString> name = XmlGetAttribute(element, "id");
    if (!name) return false;
    id = LookupControlId(*name);
    return true;
}
