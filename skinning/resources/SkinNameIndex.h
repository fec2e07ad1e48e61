// The lookups the inherit rule makes, answered from indexes built once per skin document
// instead of by a query over the whole document at every step, so that a chain of N
// inherits costs N lookups and not N whole-document searches.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

class CSkinNameIndex {
public:
    explicit CSkinNameIndex(pugi::xml_node document) : m_document(document) {}
    CSkinNameIndex(const CSkinNameIndex&) = delete;
    CSkinNameIndex& operator=(const CSkinNameIndex&) = delete;

    // The first element (in document order, anywhere in the document) named kind whose
    // attribute "name" equals name, as "//kind[@name=$name]" finds it; empty when none.
    pugi::xml_node FindNamed(std::string_view kind, std::string_view name);

    // The first child element of parent named kind whose attribute attr equals value, as
    // "kind[@attr=$value]" from parent finds it; empty when none.
    pugi::xml_node FindChild(pugi::xml_node parent, std::string_view kind, std::string_view attr,
                             std::string_view value);

private:
    using Names = std::unordered_map<std::string, pugi::xml_node>;

    pugi::xml_node m_document;
    bool m_namedBuilt = false;
    Names m_named;  // kind '\0' name -> first element
    std::map<std::tuple<const void*, std::string, std::string>, Names> m_children;
};

// The index of the skin document that holds node; null when node belongs to no open skin
// document (the caller then searches the document itself).
CSkinNameIndex* SkinNameIndexFor(pugi::xml_node node);

// Skin documents register their index for as long as they hold a parsed tree.
void RegisterSkinNameIndex(pugi::xml_node document, CSkinNameIndex* index);
void UnregisterSkinNameIndex(pugi::xml_node document);
