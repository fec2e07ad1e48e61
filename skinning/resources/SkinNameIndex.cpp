/*
 * Answers the inherit rule's lookups from two indexes that are built lazily. The first maps every
 * element by kind and name, built on the first FindNamed call by one walk of the whole document.
 * The second maps children by value for each parent, child kind and attribute, each built the
 * first time that triple is asked. Neither index is refreshed after it is built. A registry keyed
 * by the document's root object lets code holding any node reach its document's index.
 */
#include "skinning/resources/SkinNameIndex.h"

namespace {

// The NUL between the parts keeps kind "ab" with name "c" apart from kind "a" with name "bc".
std::string Key(std::string_view kind, std::string_view name) {
    std::string key(kind);
    key += '\0';
    key += name;
    return key;
}

std::unordered_map<const void*, CSkinNameIndex*>& Registry() {
    static std::unordered_map<const void*, CSkinNameIndex*> registry;
    return registry;
}

}  // namespace

pugi::xml_node CSkinNameIndex::FindNamed(std::string_view kind, std::string_view name) {
    if (!m_namedBuilt) {
        // Document order, without recursion: the first of each kind and name stays.
        for (pugi::xml_node node = m_document.first_child(); node;) {
            // emplace leaves an existing key as it is, so a later element with the same kind and
            // name never replaces the first one.
            if (node.type() == pugi::node_element) {
                if (const pugi::xml_attribute attribute = node.attribute("name"))
                    m_named.emplace(Key(node.name(), attribute.value()), node);
            }
            // Goes down first. When there is no child, it climbs until it finds a node with a next
            // sibling. Climbing past the document node reaches a null parent, which ends the walk.
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && !node.next_sibling()) node = node.parent();
            if (node) node = node.next_sibling();
        }
        m_namedBuilt = true;
    }
    const auto it = m_named.find(Key(kind, name));
    return it == m_named.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node CSkinNameIndex::FindChild(pugi::xml_node parent, std::string_view kind,
                                         std::string_view attr, std::string_view value) {
    if (!parent) return {};
    // The value sought is not part of the key, so one scan of the parent's children serves every
    // value asked later for that kind and attribute.
    const auto key = std::make_tuple(static_cast<const void*>(parent.internal_object()),
                                     std::string(kind), std::string(attr));
    auto it = m_children.find(key);
    if (it == m_children.end()) {
        Names names;
        const std::string kindName(kind), attrName(attr);
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || kindName != child.name()) continue;
            // emplace keeps the first child with each value, which is the first in document order.
            if (const pugi::xml_attribute attribute = child.attribute(attrName.c_str()))
                names.emplace(attribute.value(), child);
        }
        it = m_children.emplace(key, std::move(names)).first;
    }
    const auto found = it->second.find(std::string(value));
    return found == it->second.end() ? pugi::xml_node() : found->second;
}

CSkinNameIndex* SkinNameIndexFor(pugi::xml_node node) {
    if (!node) return nullptr;
    // root() maps any node to the document node. The lookup matches only when
    // RegisterSkinNameIndex was given that same document node.
    const auto it = Registry().find(node.root().internal_object());
    return it == Registry().end() ? nullptr : it->second;
}

void RegisterSkinNameIndex(pugi::xml_node document, CSkinNameIndex* index) {
    // A second registration for the same document replaces the first. The registry keeps the
    // pointer without owning it.
    Registry()[document.internal_object()] = index;
}

void UnregisterSkinNameIndex(pugi::xml_node document) {
    Registry().erase(document.internal_object());
}
