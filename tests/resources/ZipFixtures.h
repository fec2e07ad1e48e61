// Skin archives made by the tests: real ones through minizip's writer, and hand-laid
// byte images for the damaged and unusual forms the writer will not produce.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdint>
#include <vector>

struct ZipMember {
    QByteArray name;
    QByteArray data;
    bool deflate = false;
    const char* password = nullptr;  // encrypts the member
};

// Writes an archive with minizip's writer; false when the writer fails.
bool WriteZip(const QString& path, const std::vector<ZipMember>& members);
QByteArray MakeZip(const std::vector<ZipMember>& members);

// One stored member of a hand-laid archive, with the header fields a test wants to forge.
struct RawMember {
    QByteArray name;
    QByteArray data;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::int64_t declaredSize = -1;  // uncompressed size in the headers; -1: the data's size
    QByteArray centralExtra;         // extra field of the central directory entry
    bool badCrc = false;

    RawMember& Declared(std::int64_t size) {
        declaredSize = size;
        return *this;
    }
    RawMember& Method(std::uint16_t m) {
        method = m;
        return *this;
    }
    RawMember& Extra(const QByteArray& extra) {
        centralExtra = extra;
        return *this;
    }
    RawMember& BadCrc() {
        badCrc = true;
        return *this;
    }
};

inline RawMember Raw(const QByteArray& name, const QByteArray& data) {
    RawMember m;
    m.name = name;
    m.data = data;
    return m;
}

// A hand-laid archive; with zip64 it carries a ZIP64 end record and locator.
QByteArray LayZip(const std::vector<RawMember>& members, bool zip64 = false);

// The extra field a ZIP64 member carries (sizes of 8 bytes each).
QByteArray Zip64Extra(std::uint64_t uncompressed, std::uint64_t compressed);

// Makes a folder the current directory for its lifetime, then goes back.
class CurrentDirScope {
public:
    explicit CurrentDirScope(const QString& dir) : m_previous(QDir::currentPath()) {
        QDir::setCurrent(dir);
    }
    ~CurrentDirScope() { QDir::setCurrent(m_previous); }
    CurrentDirScope(const CurrentDirScope&) = delete;
    CurrentDirScope& operator=(const CurrentDirScope&) = delete;

private:
    QString m_previous;
};

bool WriteFile(const QString& path, const QByteArray& bytes);
