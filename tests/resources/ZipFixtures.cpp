/*
 * Builds zip archives for tests in two ways. WriteZip and MakeZip go through minizip, storing or
 * deflating each member and passing its password along. MakeZip gets the bytes by writing into a
 * temporary directory and reading the file back. LayZip instead writes every local header, central
 * directory entry and end record by hand with Put16, Put32 and Put64. That way a member can carry
 * a wrong CRC, a false declared size, chosen flags and method, or a central extra field such as
 * the one Zip64Extra builds.
 */
#include "resources/ZipFixtures.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Little-endian: 0x0403 is written as 03 then 04, and bits above the low 16 are dropped.
void Put16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(QByteArray& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Put64(QByteArray& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}

// crc32(0, nullptr, 0) yields zlib's starting value.
std::uint32_t Crc(const QByteArray& data) {
    return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0),
                                            reinterpret_cast<const Bytef*>(data.constData()),
                                            static_cast<uInt>(data.size())));
}

}  // namespace

bool WriteFile(const QString& path, const QByteArray& bytes) {
    // Creates any missing parent directories; the result is false if opening fails or fewer bytes
    // are written than given.
    QFileInfo(path).dir().mkpath(QStringLiteral("."));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool WriteZip(const QString& path, const std::vector<ZipMember>& members) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipMember& m : members) {
        zip_fileinfo info{};
        // Method 0 stores the data as is.
        const int method = m.deflate ? Z_DEFLATED : 0;
        const int level = m.deflate ? Z_BEST_COMPRESSION : 0;
        // ok short-circuits, so after one failure no further member calls are made, though the
        // archive is still closed below. The CRC is handed over up front for minizip's encryption
        // header when a password is set. -MAX_WBITS selects raw deflate.
        ok = ok && zipOpenNewFileInZip3(zip, m.name.constData(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, method, level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                        Z_DEFAULT_STRATEGY, m.password, Crc(m.data)) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, m.data.constData(),
                                       static_cast<unsigned>(m.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

QByteArray MakeZip(const std::vector<ZipMember>& members) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    // Gives an empty array on failure; the temporary directory is removed on return.
    if (!WriteZip(path, members)) return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Zip64Extra(std::uint64_t uncompressed, std::uint64_t compressed) {
    QByteArray extra;
    // Header ID 1 with 16 data bytes: the uncompressed size, then the compressed size, eight bytes
    // each.
    Put16(extra, 0x0001);
    Put16(extra, 16);
    Put64(extra, uncompressed);
    Put64(extra, compressed);
    return extra;
}

QByteArray LayZip(const std::vector<RawMember>& members, bool zip64) {
    QByteArray out;
    QByteArray central;
    for (const RawMember& m : members) {
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        // badCrc flips the low eight bits, so the stored CRC never matches the data.
        const std::uint32_t crc = Crc(m.data) ^ (m.badCrc ? 0xFFu : 0u);
        const auto size = static_cast<std::uint32_t>(m.data.size());
        // A negative declaredSize means the real size; otherwise only the uncompressed size field
        // differs, while the compressed size stays real.
        const auto declared =
            m.declaredSize < 0 ? size : static_cast<std::uint32_t>(m.declaredSize);
        // Shared by the local and central headers so both carry the same fields.
        auto header = [&](QByteArray& h) {
            Put16(h, m.flags);
            Put16(h, m.method);
            Put16(h, 0);     // time
            Put16(h, 0x21);  // date: 1 January 1980
            Put32(h, crc);
            Put32(h, size);  // compressed
            Put32(h, declared);
            Put16(h, static_cast<std::uint32_t>(m.name.size()));
        };
        Put32(out, 0x04034b50);
        Put16(out, 20);
        header(out);
        Put16(out, 0);  // no local extra
        out += m.name;
        out += m.data;

        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 20);
        header(central);
        Put16(central, static_cast<std::uint32_t>(m.centralExtra.size()));
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        Put32(central, 0);  // external attributes
        // Points the central entry back at its local header.
        Put32(central, offset);
        central += m.name;
        central += m.centralExtra;
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    const auto count = static_cast<std::uint32_t>(members.size());
    if (zip64) {
        const auto recordOffset = static_cast<std::uint64_t>(out.size());
        Put32(out, 0x06064b50);
        // 44 counts the record's bytes after the signature and this size field; the locator that
        // follows gives the record's offset and a disk total of 1.
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, count);
        Put64(out, count);
        Put64(out, static_cast<std::uint64_t>(central.size()));
        Put64(out, centralOffset);
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, recordOffset);
        Put32(out, 1);
    }
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // The member count passes through Put16, so a count above 65535 keeps only its low 16 bits.
    Put16(out, count);
    Put16(out, count);
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}
