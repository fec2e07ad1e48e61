// Pictures whose memory is ready before the first pixel is written.
#pragma once

#include <QImage>

// A width x height picture whose pages are all made in one go, where a new picture gets
// each page at its first write, one fault at a time: a start that reads several large
// pictures from files pays much less. Null when the memory cannot be had.
QImage MakePicturePrepared(int width, int height, QImage::Format format);
