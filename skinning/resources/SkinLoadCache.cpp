/*
 * Keeps one process-wide map from a document's root object to the load cache of its innermost live
 * scope. Scopes nest: each saves the cache it replaces and, when it goes, puts that back or
 * removes the entry.
 */
#include "skinning/resources/SkinLoadCache.h"

namespace {

std::unordered_map<const void*, CSkinLoadCache*>& Scopes() {
    static std::unordered_map<const void*, CSkinLoadCache*> scopes;
    return scopes;
}

}  // namespace

CSkinLoadScope::CSkinLoadScope(pugi::xml_node anyNode)
    : m_document(anyNode.root().internal_object()) {
    // operator[] makes a null entry for a document with no scope yet, so m_previous stays null and
    // the destructor erases the entry.
    CSkinLoadCache*& current = Scopes()[m_document];
    m_previous = current;
    current = &m_cache;
}

CSkinLoadScope::~CSkinLoadScope() {
    if (m_previous)
        Scopes()[m_document] = m_previous;
    else
        Scopes().erase(m_document);
}

CSkinLoadCache* SkinLoadCacheFor(pugi::xml_node node) {
    if (!node) return nullptr;
    const auto it = Scopes().find(node.root().internal_object());
    return it == Scopes().end() ? nullptr : it->second;
}
