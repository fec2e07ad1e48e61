#include "skinning/controls/SkinControlFactory.h"

#include <cstring>

#include "skinning/browser/SimpleBrowser.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinStatic.h"

namespace {

using Creator = std::unique_ptr<CWnd> (*)(pugi::xml_node, CWnd*);

// Kinds not listed here (frame, edit, slider, progressbar, listbox, combobox)
// create nothing yet.
const struct {
    const char* name;
    Creator create;
} kKinds[] = {
    {"button",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSkinBtn::CreateFromSkin(e, p);
     }},
    {"browser",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSimpleBrowser::CreateFromSkin(e, p);
     }},
    {"static",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> { return CreateStaticFromXml(e, p); }},
};

}  // namespace

std::unique_ptr<CWnd> CreateSkinControl(pugi::xml_node element, CWnd* parent) {
    for (const auto& kind : kKinds) {
        if (std::strcmp(element.name(), kind.name) != 0) continue;
        std::unique_ptr<CWnd> control = kind.create(element, parent);
        if (control) control->BringWindowToTop();
        return control;
    }
    return nullptr;
}
