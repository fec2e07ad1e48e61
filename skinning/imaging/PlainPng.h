// A PNG decoder for the pictures skins are made of (8 bits a channel, RGB or RGBA, no
// palette, no transparent colour), callable on any thread at any time: it touches no Qt
// state, where Qt's image reader first looks for plugins, which races with the start of
// the application. Its pictures are exactly those Qt's reader gives for such files (same
// format, same pixels), without the colour space or resolution a file may declare.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// The picture, or nullopt when the bytes are no PNG of that plain kind (another kind, or a
// damaged file): such bytes are for Qt's reader.
std::optional<QImage> DecodePlainPng(const QByteArray& bytes);
