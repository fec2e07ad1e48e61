// Textures: the pictures a skin shows, made from texture elements.
//
// Every picture is QImage::Format_ARGB32 (straight alpha). An empty picture (0 x 0, null)
// is a valid result; drawing on it does nothing.
#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
#include <optional>
#include <pugixml.hpp>

#include "platform/DrawnText.h"
#include "skinning/imaging/TextureKey.h"
#include "skinning/resources/SkinCacheEntry.h"

// The image file in `bytes` (any format Qt reads), cropped to the rectangle (offsetX,
// offsetY, width, height); a width or height of 0 stands for the image's own. Parts of the
// rectangle outside the image are transparent. Null when the bytes do not decode or the
// picture would be too large to make.
QImage DecodeTexture(const QByteArray& bytes, int offsetX, int offsetY, int width, int height);

// The image file in `bytes`, in any format Qt reads; null when it does not decode. Formats
// Qt reads itself are told by their first bytes, which spares loading every image plugin
// to ask it. A picture decoded ahead from the same bytes (PictureDecodeAhead.h) is taken.
QImage ReadPicture(const QByteArray& bytes);
// The same, always decoding.
QImage DecodePictureBytes(const QByteArray& bytes);

// The picture file `file` of the skin (a loose file, else the archive member) cropped to
// (offsetX, offsetY, width, height) in units, a width or height of 0 standing for the
// image's own, made at `ratio` from the partner that suits it. Null when it cannot be
// made: "Could not load texture: <file>" (or the partner's problem) was shown and *told is
// set. Notes for the skin checker go to fileElement.
QImage LoadSkinPicture(pugi::xml_node fileElement, const QString& file, int offsetX, int offsetY,
                       int width, int height, qreal ratio, bool* told);

// Hands DecodeTexture to the skin archive's block loaders. LoadTexture does this itself.
void InstallTextureDecoder();

// A new picture made from a texture element: its inherited picture and size first (a
// sibling texture whose state is the inherit value, else any texture of that name), its
// own width and height, its file (loose "skin/<file>" first, then the archive member;
// "Could not load texture: <file>" when neither gives a picture), the placeholder hatch
// when nothing gave a picture, then its adjust operations in order. A chain of inherits
// that comes back to a texture being loaded ignores that step. Throws CSkinError as the
// document queries do. The texts its text operations draw (an inherited picture's
// first) are added to *drawnTexts when given, in the order they are drawn, each with the
// box it shows in on the picture.
QImage LoadTexture(pugi::xml_node element, DrawnTexts* drawnTexts = nullptr);

// A picture the program carries (ShippedTextures.h), known without making it or unpacking
// its pixels: its content key, and its size in pixels and drawn texts.
struct CarriedTexture {
    QByteArray key;
    TextureOutline outline;
};
// The picture LoadTexture gives for `element` when the program carries it; nothing
// otherwise, and while the skin checker listens.
std::optional<CarriedTexture> FindCarriedTexture(pugi::xml_node element);
// The carried picture of that key, at the current picture ratio, with its drawn texts added
// to *drawnTexts; null when the program carries none.
QImage LoadCarriedTexture(const QByteArray& key, DrawnTexts* drawnTexts);

// Loads every texture element below `node`, depth first in document order (what the
// pictures the program carries are made from).
void LoadEveryTexture(pugi::xml_node node);

// Receives every picture LoadTexture makes that a cache may keep (one that came without a
// message), with its keys, while it is set: the build's maker of the pictures the program
// carries (ShippedTextures.h) takes them so. Null: none.
using MadeTextureSink =
    std::function<void(const TextureKeys& keys, const QImage& picture, const DrawnTexts& texts)>;
void SetMadeTextureSink(MadeTextureSink sink);

// A width x height picture of the placeholder: red forward-diagonal hatch lines on black
// of alpha 1. Null when width or height is 0.
QImage MakePlaceholderPicture(int width, int height);
