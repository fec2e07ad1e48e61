// The control factory: one control per control element of a skin window.
#pragma once

#include <memory>
#include <pugixml.hpp>

class CWnd;

// The control an element describes, created as a child of `parent` and raised above the
// controls created before it; null when the element names no control kind (texture,
// width, height and anything unknown). Element names are compared exactly.
std::unique_ptr<CWnd> CreateSkinControl(pugi::xml_node element, CWnd* parent);
