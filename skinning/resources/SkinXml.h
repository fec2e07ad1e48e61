// Reading the skin document: selection patterns, the child value path and the value
// getters every element loader shares.
//
// Patterns are fixed strings of the program. Anything that comes from the skin (an
// inherit name, a state name) is bound as an XPath variable ($name) and never pasted
// into the pattern, so no value can change what a pattern means.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

// A value bound to the variable $name of a pattern.
struct XmlBinding {
    const char* name;
    QString value;
};

// The first node the pattern selects from context, in document order; an empty node
// when there is none. Patterns use the XPath 1.0 subset the skins need: child steps,
// text(), a leading "//", and predicates such as [@state=$state].
// Throws CSkinError: SKIN_E_POINTER for an empty context, SKIN_E_FAIL for a pattern
// that does not compile.
pugi::xml_node XmlSelectSingleNode(pugi::xml_node context, const char* pattern,
                                   std::initializer_list<XmlBinding> bindings = {});

// Every node the pattern selects from context, in document order. Throws as above.
std::vector<pugi::xml_node> XmlSelectNodes(pugi::xml_node context, const char* pattern,
                                           std::initializer_list<XmlBinding> bindings = {});

// The child value path: the first text node (text or CDATA) of the children reached by
// path ("offsetx", "droplist/itemheight"), in document order. An empty node when the
// value is absent: no such child, or only empty or white-space-only children.
// Throws SKIN_E_POINTER for an empty element.
pugi::xml_node XmlChildValue(pugi::xml_node element, std::string_view path);

// The node's value converted to an unsigned 32-bit number: decimal digits with optional
// white space around them, a fraction rounded to the nearest integer (halves to even).
// Anything else - a sign, letters, an empty value, more than 4294967295 - gives 0.
// Throws SKIN_E_POINTER for an empty node.
std::uint32_t XmlGetInt(pugi::xml_node node);

// The conversion XmlGetInt applies, on plain text.
std::uint32_t XmlParseUInt(std::string_view text);
// The same, but nothing for text that is no number (where XmlParseUInt gives 0).
std::optional<std::uint32_t> XmlParseUIntIfNumber(std::string_view text);

// The node's value converted to a signed 32-bit number: as XmlGetInt, with an optional
// sign before the digits. Nothing when the text does not convert or lies outside
// -2147483648..2147483647. Throws SKIN_E_POINTER for an empty node.
std::optional<std::int32_t> XmlGetSignedInt(pugi::xml_node node);

// The conversion XmlGetSignedInt applies, on plain text.
std::optional<std::int32_t> XmlParseInt32(std::string_view text);

// The node's value as it stands (no trimming). Throws SKIN_E_POINTER for an empty node.
QString XmlGetString(pugi::xml_node node);

// True only when XmlGetInt gives exactly 1 ("2", "true" and "yes" are false).
bool XmlGetFlag(pugi::xml_node node);

// The value of the element's attribute with exactly this name, or nothing.
// Throws SKIN_E_POINTER for an empty element.
std::optional<QString> XmlGetAttribute(pugi::xml_node element, const char* name);

// The text content of an element (all its text and CDATA, in document order), without
// the white space at either end. Used for list items.
QString XmlGetText(pugi::xml_node element);

// The element's child elements whose name equals name exactly, in document order;
// other elements, text, comments and processing instructions are skipped.
std::vector<pugi::xml_node> XmlChildElements(pugi::xml_node element, const char* name);

// Loader shorthands over the child value path: each reads the child's value into field
// and gives true when the child is present; an absent child leaves field unchanged.
template <class T>
bool XmlReadInt(pugi::xml_node element, std::string_view path, T& field) {
    const pugi::xml_node value = XmlChildValue(element, path);
    if (!value) return false;
    field = static_cast<T>(XmlGetInt(value));
    return true;
}

// The largest coordinate or size a skin may give: the window system's largest widget
// size. Skin numbers that become coordinates or sizes (offsets, crops, widths, heights,
// paddings, tab stops) are clamped to it, so a coordinate plus a size stays well inside
// the int range and no position arithmetic can overflow.
constexpr int kMaxSkinExtent = 16777215;

constexpr int ClampSkinExtent(std::uint32_t value) {
    return value > std::uint32_t(kMaxSkinExtent) ? kMaxSkinExtent : static_cast<int>(value);
}

// XmlReadInt for a coordinate or a size: the value clamped to 0 ... kMaxSkinExtent.
template <class T>
bool XmlReadExtent(pugi::xml_node element, std::string_view path, T& field) {
    const pugi::xml_node value = XmlChildValue(element, path);
    if (!value) return false;
    field = static_cast<T>(ClampSkinExtent(XmlGetInt(value)));
    return true;
}

// A signed value: a child whose text does not convert leaves field unchanged as well.
// field may be an integer or an optional one.
template <class T>
bool XmlReadSignedInt(pugi::xml_node element, std::string_view path, T& field) {
    const pugi::xml_node value = XmlChildValue(element, path);
    if (!value) return false;
    const std::optional<std::int32_t> number = XmlGetSignedInt(value);
    if (!number) return false;
    field = *number;
    return true;
}

bool XmlReadString(pugi::xml_node element, std::string_view path, QString& field);
bool XmlReadFlag(pugi::xml_node element, std::string_view path, bool& field);
