// The control factory: one control per control element of a skin window or frame.
#pragma once

#include <memory>
#include <string_view>
#include <vector>
#include <pugixml.hpp>

class CWnd;

// The control an element describes, created as a child of `parent` and raised above the
// controls created before it; null when the element names no control kind (texture,
// width, height and anything unknown). Element names are compared exactly.
std::unique_ptr<CWnd> CreateSkinControl(pugi::xml_node element, CWnd* parent);

// The control an element inside a frame describes: every kind but a frame (frames do not
// nest), created as a child of `frame` in creation order, without raising it; null for any
// other element or node.
std::unique_ptr<CWnd> CreateFrameControl(pugi::xml_node element, CWnd* frame);

// Whether a window (inFrame false) or a frame (inFrame true) creates a control for an
// element of this name.
bool IsSkinControlKind(std::string_view name, bool inFrame);

// The element names of every control kind.
std::vector<const char*> SkinControlKindNames();
