// The keys of the picture a texture makes: everything that picture depends on, read the
// way the texture loader reads it.
#pragma once

#include <QByteArray>
#include <optional>
#include <pugixml.hpp>

struct TextureKeys {
    // What the picture is made of, the same on every machine and in every build: the
    // picture ratio, the element as written, the stamps of the picture and font files it
    // and its image operations name (and on a denser screen of the pictures' partners),
    // the fonts and strings its text operations draw with in the chosen language, and the
    // base's content key. The pictures the program carries are found by it.
    QByteArray content;
    // It or a base draws text.
    bool drawsText = false;

    // The skin cache's key: the content in this build of the program, and when the picture
    // draws text the installed fonts' settings.
    QByteArray OfThisMachine() const;
};

// The keys of the picture of the texture `element` made on the picture of its base, whose
// keys are *base (no base: null). Nothing when the picture cannot be kept: a picture file
// it or a base names is not in the skin (the message saying so is due on every start).
// Throws CSkinError as the document queries do.
std::optional<TextureKeys> TextureCacheKeys(pugi::xml_node element,
                                            const std::optional<TextureKeys>* base);
