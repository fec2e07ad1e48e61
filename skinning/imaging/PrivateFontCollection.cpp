/*
 * Keeps the ids of the fonts a collection added to the process font database, together with the
 * family names they brought in, and removes those fonts again when the collection is destroyed.
 */
#include "skinning/imaging/PrivateFontCollection.h"

#include <QFontDatabase>

#include "skinning/imaging/SkinFont.h"

CPrivateFontCollection::~CPrivateFontCollection() {
    for (int id : m_fontIds) QFontDatabase::removeApplicationFont(id);
}

bool CPrivateFontCollection::AddFontFile(const QString& path) {
    if (path.isEmpty()) return false;
    // The installed set must be known before our own fonts join the process database.
    InstalledFontFamilies();
    return Remember(QFontDatabase::addApplicationFont(path));
}

bool CPrivateFontCollection::AddMemoryFont(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    InstalledFontFamilies();
    return Remember(QFontDatabase::addApplicationFontFromData(bytes));
}

bool CPrivateFontCollection::Remember(int id) {
    // A negative id means the font could not be loaded. Each family is kept once, ignoring letter
    // case, in its first spelling.
    if (id < 0) return false;
    m_fontIds.push_back(id);
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!m_families.contains(family, Qt::CaseInsensitive)) m_families.append(family);
    }
    return true;
}

bool CPrivateFontCollection::HasFamily(const QString& family) const {
    return !FindFamily(family).isEmpty();
}

QString CPrivateFontCollection::FindFamily(const QString& family) const {
    for (const QString& own : m_families) {
        // Returns the collection's spelling, not the caller's.
        if (own.compare(family, Qt::CaseInsensitive) == 0) return own;
    }
    return {};
}
