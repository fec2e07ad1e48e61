// The image operation: draws a picture file of the skin onto a texture's picture, so that a
// state can build on another (inherit the up state with its texts) and add a highlight, or
// swap the picture under the texts.
//
//   <image>
//     <file><filename>tile_hover.png</filename><offsetx/><offsety/></file>  the crop's corner
//     <width/><height/>      the crop's size (0: the picture's own)
//     <offsetx/><offsety/>   where its top left corner lands on the texture
//     <opacity>100</opacity> percent; above 100 acts as 100
//     <replace>0</replace>   1: its pixels, alpha and all, take the place of those below
//     <undertexts>0</undertexts> 1: the texts drawn so far stay on top of it
//   </image>
#pragma once

#include <QImage>
#include <pugixml.hpp>

// Draws the image an image element describes onto *picture (not null), at the picture's
// device pixel ratio (from the picture file's partner for that density). A picture file
// that cannot be loaded shows its message, sets *told and draws nothing. Answers whether
// something was drawn that the texts drawn so far must go over again (undertexts).
bool DrawImageOperation(pugi::xml_node op, QImage* picture, bool* told);
