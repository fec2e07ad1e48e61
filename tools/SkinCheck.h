// The skin checker: every problem of a skin at once, each at its place.
//
// It builds every window of the skin the way the program does, once in each of the
// program's languages, and listens to what the loaders note (see SkinNotes.h) and to what
// the getters read. It adds what only a look at the whole document shows: elements that
// nothing reads (a misspelt child, an element in a window that is no control kind), an
// inherit that finds nothing of its kind, a missing window "main".
#pragma once

#include <QString>
#include <vector>

struct SkinProblem {
    QString member;  // "skin.xml", or the picture or font file the problem is in
    int line = 0;    // in skin.xml, from 1; 0: the file as a whole
    QString message;

    // "MEMBER:LINE: message"
    QString ToString() const;
    bool operator<(const SkinProblem& other) const;
    bool operator==(const SkinProblem& other) const = default;
};

// The problems of the skin whose text is `skinText`, read with its pictures and fonts from
// the skin the archive layer has open (CSkinSource), in order of member and line.
std::vector<SkinProblem> CheckSkin(const QString& skinText);
