// A private font collection: fonts added from a file or from memory that only this
// collection's lookups find. The fonts live in the process font database while the
// collection exists; the collection remembers which families it brought in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class CPrivateFontCollection {
public:
    CPrivateFontCollection() = default;
    ~CPrivateFontCollection();
    CPrivateFontCollection(const CPrivateFontCollection&) = delete;
    CPrivateFontCollection& operator=(const CPrivateFontCollection&) = delete;

    // Adds every face of a font file. Gives false (and adds nothing) when the file cannot
    // be read or is not a font.
    bool AddFontFile(const QString& path);
    // Adds every face of a font held in memory; the bytes are copied.
    bool AddMemoryFont(const QByteArray& bytes);

    // Whether a family of that name came in through this collection (letter case ignored).
    bool HasFamily(const QString& family) const;
    // The family name as the collection spells it; empty when absent.
    QString FindFamily(const QString& family) const;
    QStringList Families() const { return m_families; }

private:
    bool Remember(int id);

    std::vector<int> m_fontIds;
    QStringList m_families;
};
