#include "skinning/resources/InheritRule.h"

#include <cstring>
#include <string>
#include <vector>

#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/SkinXml.h"

namespace {

struct ChainEntry {
    pugi::xml_node element;
    const char* chain;
};

// Every element being loaded right now, with its chain tag. Loads nest only a few levels
// deep, so a plain list is all it takes.
std::vector<ChainEntry>& ActiveChains() {
    thread_local std::vector<ChainEntry> entries;
    return entries;
}

}  // namespace

bool IsInInheritChain(pugi::xml_node element, const char* chain) {
    for (const ChainEntry& e : ActiveChains())
        if (e.element == element && std::strcmp(e.chain, chain) == 0) return true;
    return false;
}

CInheritChainGuard::CInheritChainGuard(pugi::xml_node element, const char* chain)
    : m_element(element), m_chain(chain), m_entered(!IsInInheritChain(element, chain)) {
    if (m_entered) ActiveChains().push_back({element, chain});
}

CInheritChainGuard::~CInheritChainGuard() {
    if (!m_entered) return;
    auto& entries = ActiveChains();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->element == m_element && std::strcmp(it->chain, m_chain) == 0) {
            entries.erase(std::next(it).base());
            return;
        }
    }
}

pugi::xml_node FindInheritBase(pugi::xml_node element, const char* kind) {
    const std::optional<QString> name = XmlGetAttribute(element, "inherit");
    if (!name) return {};
    // The kind is one of the program's element names, never text from the skin.
    const std::string pattern = std::string("//") + kind + "[@name=$name]";
    return XmlSelectSingleNode(element, pattern.c_str(), {{"name", *name}});
}

bool ApplyIdRule(pugi::xml_node element, UINT& id) {
    const std::optional<QString> name = XmlGetAttribute(element, "id");
    if (!name) return false;
    id = LookupControlId(*name);
    return true;
}
