// The skin cache's key for the picture a texture makes: everything that picture depends
// on, read the way the texture loader reads it.
#pragma once

#include <QByteArray>
#include <optional>
#include <pugixml.hpp>
#include <vector>

// The key for the inherit chain `chain` (the texture first, its deepest base last): each
// element as written, the stamps of the picture and font files it names, the fonts and
// strings its text operations draw with in the chosen language, and, when it draws text,
// the installed fonts' settings. Nothing when the picture cannot be kept: a picture file
// it names is not in the skin (the message saying so is due on every start). Throws
// CSkinError as the document queries do.
std::optional<QByteArray> TextureCacheKey(const std::vector<pugi::xml_node>& chain);
