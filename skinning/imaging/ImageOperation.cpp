/*
 * Reads one image element and draws the picture it names onto a texture's picture, either blended
 * with a QPainter at the element's opacity or copied over with CopyPictureOver. It caps opacity
 * and reports to the skin checker an image that names no file, has opacity above 100 or reaches
 * past the texture. It loads only the part of the crop that can land on the texture, and the
 * return value tells the caller whether earlier texts must be drawn again.
 */
#include "skinning/imaging/ImageOperation.h"

#include <QPainter>
#include <algorithm>

#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {

struct ImageElement {
    pugi::xml_node file;
    QString fileName;
    int cropX = 0, cropY = 0, width = 0, height = 0;
    int x = 0, y = 0;
    // Unsigned, so only the upper bound of opacity needs checking.
    unsigned percent = 100;
    bool replace = false;
    bool underTexts = false;
};

ImageElement ReadImageElement(pugi::xml_node op) {
    ImageElement image;
    image.file = XmlSelectSingleNode(op, "file");
    if (image.file) {
        XmlReadString(image.file, "filename", image.fileName);
        XmlReadExtent(image.file, "offsetx", image.cropX);
        XmlReadExtent(image.file, "offsety", image.cropY);
    }
    XmlReadExtent(op, "width", image.width);
    XmlReadExtent(op, "height", image.height);
    XmlReadExtent(op, "offsetx", image.x);
    XmlReadExtent(op, "offsety", image.y);
    XmlReadInt(op, "opacity", image.percent);
    XmlReadFlag(op, "replace", image.replace);
    XmlReadFlag(op, "undertexts", image.underTexts);
    return image;
}

// An image that reaches past the texture loses that part, which is seldom meant.
void NoteOutside(pugi::xml_node op, const ImageElement& image, QSize size, QSize room) {
    // No check runs unless a checker listens; an image lying wholly within the texture is not
    // noted.
    if (!SkinListening() || QRect(QPoint(0, 0), room).contains(QRect(QPoint(image.x, image.y), size)))
        return;
    NoteSkin(op, QStringLiteral("the image %1 x %2 at (%3, %4) reaches outside its %5 x %6 "
                                "texture: that part is not drawn")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(image.x)
                     .arg(image.y)
                     .arg(room.width())
                     .arg(room.height()));
}

}  // namespace

bool DrawImageOperation(pugi::xml_node op, QImage* picture, bool* told) {
    ImageElement image = ReadImageElement(op);
    if (image.fileName.isEmpty()) {
        NoteSkin(op, QStringLiteral("image names no picture: give it file/filename"));
        return false;
    }
    if (image.percent > 100) {
        NoteSkin(op, QStringLiteral("opacity %1 is above 100: the image is drawn at 100")
                         .arg(image.percent));
        image.percent = 100;
    }
    // Only the part that lands on the texture is made: a crop far larger than the texture
    // costs no more than one of its size.
    const QSize room = LogicalSize(*picture);
    const QSize asked(image.width, image.height);
    // Landing is the part of the texture to the right of and below the image's corner. A 100 x 40
    // texture with an image at (90, 50) leaves 10 x 0, which is empty, so nothing is loaded.
    const QSize landing(std::max(room.width() - image.x, 0), std::max(room.height() - image.y, 0));
    if (landing.isEmpty()) {
        // The size is made at least 1 x 1 so that the tested rectangle is never empty.
        NoteOutside(op, image, asked.expandedTo(QSize(1, 1)), room);
        return false;
    }
    bool toldNow = false;
    // The crop is cut to the landing only when a size is asked; 0 passes through so the loader
    // uses the picture's own size. The texture's ratio selects the density.
    const QImage source = LoadSkinPicture(
        image.file, image.fileName, image.cropX, image.cropY,
        image.width ? std::min(image.width, landing.width()) : 0,
        image.height ? std::min(image.height, landing.height()) : 0, picture->devicePixelRatio(),
        &toldNow);
    // Told is only ever set to true, so a caller can gather messages over several operations.
    if (toldNow && told) *told = true;
    if (source.isNull()) return false;
    const QSize made = LogicalSize(source);
    // The note uses the size the skin asked for where one is given, else the size actually loaded,
    // so a crop cut down to the landing is still judged against the request.
    NoteOutside(op, image,
                QSize(image.width ? image.width : made.width(),
                      image.height ? image.height : made.height()),
                room);
    const QPoint at(image.x, image.y);
    if (image.replace) {
        CopyPictureOver(picture, at, source, image.percent);
    } else {
        QPainter painter(picture);
        // A painter that cannot start draws nothing and asks for no redraw of texts.
        if (!painter.isActive()) return false;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setOpacity(image.percent / 100.0);
        painter.drawImage(QPointF(at), source);
    }
    // Every earlier exit returns false, so undertexts counts only once something has been drawn.
    return image.underTexts;
}
