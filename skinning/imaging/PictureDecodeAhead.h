// Decoding a skin's pictures ahead: on a start that finds nothing in the skin cache, the
// pictures the skin names are decoded on a worker thread while the program starts Qt and
// the window system, so that the window's build finds them decoded. ReadPicture takes a
// picture from here when the bytes it is given are those of one handed over, waiting for
// the worker when it is still at it; other bytes it decodes itself.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// Starts a worker that reads the files (loose, or members of the open archive, through a
// reader of its own) that the file elements of `skinText` name, in document order, and
// decodes them; it may run while the application object is made. It decodes only the
// plain PNG files skins are made of (PlainPng.h) and leaves every other file to the build.
void DecodeSkinPicturesAhead(const QString& skinText);

// The picture decoded ahead from exactly these bytes, once decoded; nullopt when no
// picture was decoded ahead from them.
std::optional<QImage> SkinPictureDecodedAhead(const QByteArray& bytes);

// Stops the worker and drops the pictures: once the window is built and shown, what it
// did not take is not needed.
void DropSkinPicturesDecodedAhead();
