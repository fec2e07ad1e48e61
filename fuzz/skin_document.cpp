// The skin document: parse the text, then read every element with the getters, the inherit
// rule (as each element kind) and the id rule, as the element loaders do.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

const char* const kChildren[] = {"offsetx", "offsety", "width",  "height",
                                 "size",    "bold",    "string", "droplist/itemheight"};

void ReadElement(pugi::xml_node element) {
    for (const char* child : kChildren) {
        if (const pugi::xml_node value = XmlChildValue(element, child)) {
            XmlGetInt(value);
            XmlGetFlag(value);
            XmlGetString(value);
        }
        int extent = 0;
        XmlReadExtent(element, child, extent);
        if (extent < 0 || extent > kMaxSkinExtent) __builtin_trap();
    }
    XmlGetAttribute(element, "name");
    XmlGetAttribute(element, "state");
    XmlGetText(element);
    UINT id = 0;
    ApplyIdRule(element, id);
    // The element's own kind, as its loader would; the chain must end whatever it holds.
    const std::string kind = element.name();
    int visits = 0;
    LoadWithInherit(element, kind.c_str(), [&visits](pugi::xml_node) { ++visits; });
    XmlChildElements(element, "texture");
    XmlSelectNodes(element, "texture[@state=$state]", {{"state", QStringLiteral("up")}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    ForEachSkinNode(data, size, "//*", [](pugi::xml_node element) {
        // The window build's own query, once, from the document node.
        if (element.parent() == element.root())
            XmlSelectSingleNode(element.root(), "//window[@id=$id]",
                                {{"id", QStringLiteral("main")}});
        ReadElement(element);
    });
    return 0;
}
