// Lines the skin tool prints, in the terminal's encoding.
#pragma once

#include <QString>
#include <cstdio>

inline void PrintLine(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
