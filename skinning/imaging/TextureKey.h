// The skin cache's key for the picture a texture makes: everything that picture depends
// on, read the way the texture loader reads it.
#pragma once

#include <QByteArray>
#include <optional>
#include <pugixml.hpp>

// The key for the picture of the texture `element` made on the picture of its base, whose
// key is *baseKey (no base: null): the picture ratio, the element as written, the stamps of
// the picture and font files it and its image operations name (and on a denser screen of
// the pictures' partners), the fonts and strings its text operations draw with in the chosen
// language, when it draws text the installed fonts' settings, and the base's key. Nothing
// when the picture cannot be kept: a picture file it or a base names is not in the skin
// (the message saying so is due on every start). Throws CSkinError as the document queries
// do.
std::optional<QByteArray> TextureCacheKey(pugi::xml_node element,
                                          const std::optional<QByteArray>* baseKey);
