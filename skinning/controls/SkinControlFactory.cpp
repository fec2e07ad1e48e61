/*
 * Builds skinned controls from skin XML elements by looking up the element name in a fixed table
 * of kinds, each row holding a creator and whether a frame may hold it. FindKind does the lookup.
 * Create runs the creator so that loader notes and CSkinError locations point at the element, and
 * it traces each control it makes. CreateSkinControl raises each new control above earlier ones,
 * and CreateFrameControl refuses kinds a frame may not hold. IsSkinControlKind and
 * SkinControlKindNames answer from the same table, so a row added there reaches all four entry
 * points.
 */
#include "skinning/controls/SkinControlFactory.h"

#include <cstring>

#include "skinning/browser/SimpleBrowser.h"
#include "skinning/controls/SkinBtn.h"
#include "skinning/controls/SkinCombo.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/controls/SkinFrame.h"
#include "skinning/controls/SkinListBox.h"
#include "skinning/controls/SkinProgressbar.h"
#include "skinning/controls/SkinSliderCtrl.h"
#include "skinning/controls/SkinStatic.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinNotes.h"

namespace {

using Creator = std::unique_ptr<CWnd> (*)(pugi::xml_node, CWnd*);

// One row per control kind: the exact element name, the creator that builds the control from the
// element under a parent, and whether a frame may hold one.
struct Kind {
    const char* name;
    Creator create;
    bool inFrames;  // whether a frame may hold one
};

// FindKind scans this in order, so of two rows with the same name only the first is ever used;
// "frame" is the only row frames refuse.
const Kind kKinds[] = {
    {"button",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSkinBtn::CreateFromSkin(e, p);
     },
     true},
    {"browser",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSimpleBrowser::CreateFromSkin(e, p);
     },
     true},
    {"edit",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSkinEdit::CreateFromSkin(e, p);
     },
     true},
    {"static",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> { return CreateStaticFromXml(e, p); },
     true},
    {"frame",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSkinFrame::CreateFromSkin(e, p);
     },
     false},
    {"slider",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSkinSliderCtrl::CreateSliderFromXml(e, p);
     },
     true},
    {"progressbar",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> {
         return CSkinProgressbar::CreateProgressbarFromXml(e, p);
     },
     true},
    {"listbox",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> { return CreateListBoxFromXml(e, p); },
     true},
    {"combobox",
     [](pugi::xml_node e, CWnd* p) -> std::unique_ptr<CWnd> { return CreateComboFromXml(e, p); },
     true},
};

// Linear scan with exact, case-sensitive comparison: "Button" finds no row and gives null.
const Kind* FindKind(std::string_view name) {
    for (const Kind& kind : kKinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

const Kind* FindKind(pugi::xml_node element) {
    // Comments, text and other non-element nodes give null before any name is compared.
    if (element.type() != pugi::node_element) return nullptr;
    return FindKind(std::string_view(element.name()));
}

std::unique_ptr<CWnd> Create(const Kind& kind, pugi::xml_node element, CWnd* parent) {
    // What the loaders note about fonts and pictures deep down belongs to this element.
    const CSkinNoteContext context(element);
    std::unique_ptr<CWnd> control;
    try {
        control = kind.create(element, parent);
    } catch (CSkinError& error) {
        error.PlaceAt(element);
        throw;
    }
    // A creator may return null; only a made control is traced.
    if (control) TraceControlMade(element, control.get());
    return control;
}

}  // namespace

std::unique_ptr<CWnd> CreateSkinControl(pugi::xml_node element, CWnd* parent) {
    const Kind* kind = FindKind(element);
    if (!kind) return nullptr;
    std::unique_ptr<CWnd> control = Create(*kind, element, parent);
    // Raising each control as it is made puts later elements above earlier ones in the z order.
    if (control) control->BringWindowToTop();
    return control;
}

std::unique_ptr<CWnd> CreateFrameControl(pugi::xml_node element, CWnd* frame) {
    const Kind* kind = FindKind(element);
    // Unknown names and frame elements both give null here, so a frame inside a frame creates
    // nothing.
    if (!kind || !kind->inFrames) return nullptr;
    return Create(*kind, element, frame);
}

bool IsSkinControlKind(std::string_view name, bool inFrame) {
    const Kind* kind = FindKind(name);
    // A window accepts every kind; a frame only kinds with inFrames, so ("frame", true) is false
    // and ("frame", false) is true.
    return kind && (kind->inFrames || !inFrame);
}

std::vector<const char*> SkinControlKindNames() {
    std::vector<const char*> names;
    // Names come out in table order.
    for (const Kind& kind : kKinds) names.push_back(kind.name);
    return names;
}
