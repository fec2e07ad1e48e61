// The skin archive: the one open ZIP archive of the skin (from a file or from the copy
// built into the program), plus loose files that take precedence file by file.
//
// Nothing here shows a message or throws: every failure - a missing or damaged archive,
// an encrypted, ZIP64 or oversized member (more than 64 MiB declared) - gives the
// operation's "nothing" result. Members are inflated on every request; nothing is cached.
// User-interface thread only: the open archive keeps a current-member state.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Members whose declared size is larger than this are never read.
constexpr std::uint32_t kMaxSkinMemberSize = 64u * 1024u * 1024u;

// Closes the current archive, then opens the ZIP file at path (relative paths resolve
// against the current directory). False, with no archive open, when the file is missing
// or is not a readable ZIP archive.
bool OpenSkinArchive(const QString& path);

// Closes the current archive, then opens the archive built into the program, read in
// place. False when it is absent or not a readable archive.
bool OpenSkinArchiveResource();

// Closes the current archive, if any.
void CloseSkinArchive();

// Closes the current archive, then opens a ZIP image held in memory. The bytes are read
// in place (the archive shares them), so they stay valid for as long as it is open.
bool OpenSkinArchiveMemory(const QByteArray& image);

// The whole loose file at path as text (backslashes in path count as folder separators).
// Empty when the file cannot be opened, is empty or starts with a zero byte. Does not
// use the archive.
QString ReadSkinFileText(const QString& path);

// The member name as text; empty when no archive is open or the member is missing or
// unreadable.
QString ReadSkinMemberText(const QString& name);

// The two-call size protocol. 0 when no archive is open or the member is missing or
// unreadable. When capacity is smaller than the member's size, writes the size as a
// 32-bit integer (native byte order) into the first four bytes of buffer, when capacity
// allows four bytes, and gives -1. Otherwise inflates the member into buffer and gives
// its size. Never writes past capacity.
int ReadSkinMemberBytes(const QString& name, void* buffer, int capacity);

// The names of the open archive's members that can be looked up (shorter than 256 bytes),
// in directory order; empty when no archive is open.
QStringList SkinArchiveMemberNames();

// The whole member as bytes; a null array when it cannot be read (see above).
QByteArray ReadSkinMemberData(const QString& name);

// The folder loose skin files are read from: "skin" (in the current directory) unless
// set. Gives the folder it replaces; an empty folder restores "skin". The skin tool points
// it at the skin folder it is asked about.
QString SetSkinFolder(const QString& folder);

// The loose file that stands for the skin file `name`: "<skin folder>/<name>".
QString SkinFolderFile(const QString& name);

// What tells the skin file `name` apart from any other content under that name: the loose
// file's path and a digest of its bytes when there is a readable loose file, else the
// archive member's size and checksum from the archive's directory. Empty when the skin has
// no such file. The same content read from another place gives another stamp; changed
// content gives a changed stamp.
QByteArray SkinFileStamp(const QString& name);

// True when the skin has a file of that name: a loose file or a readable archive member.
bool SkinFileExists(const QString& name);

// The whole of a file the skin names (a font file): the loose file "skin/<name>" first,
// else the archive member of that name, asked for its size and then read in one piece
// through the two-call protocol above. nullopt when neither can be read whole.
std::optional<QByteArray> ReadSkinFileBytes(const QString& name);

struct OpenArchive;

// Reading the open skin's files on another thread: a reader of its own on the same archive
// (the same file, or the same bytes in memory) and the same loose folder, so that the thread
// reading with it and the one that opened the skin never share a reader.
class CSkinFileReader {
public:
    // Made where the skin was opened; with no archive open it reads loose files only.
    CSkinFileReader();
    ~CSkinFileReader();
    CSkinFileReader(const CSkinFileReader&) = delete;
    CSkinFileReader& operator=(const CSkinFileReader&) = delete;

    // As ReadSkinFileBytes, on the one thread that uses the reader.
    std::optional<QByteArray> Read(const QString& name);

private:
    std::unique_ptr<OpenArchive> m_archive;
    QString m_looseFolder;  // with its trailing separator
};

// Text conversion of file and member contents: the bytes up to the first zero byte,
// decoded with the system's locale codec. A leading UTF-8 byte-order mark is dropped.
QString SkinBytesToText(const QByteArray& bytes);

// The picture decoder the block loaders hand their bytes to, with the caller's crop
// values. The imaging library installs its texture decoder here; a null image means
// "no picture".
using SkinPictureDecoder =
    std::function<QImage(const QByteArray& bytes, int offsetX, int offsetY, int width, int height)>;
// Installs a decoder and gives the one it replaces. With none installed the block
// loaders give no picture.
SkinPictureDecoder SetSkinPictureDecoder(SkinPictureDecoder decoder);

// The loose file at path (backslashes count as folder separators) handed whole to the
// decoder. No picture when the file cannot be read in full.
QImage LoadSkinFileBlock(const QString& path, int offsetX, int offsetY, int width, int height);

// The archive member handed whole to the decoder. No picture when no archive is open or
// the member is missing or unreadable.
QImage LoadSkinMemberBlock(const QString& name, int offsetX, int offsetY, int width, int height);

// The skin text at start-up: opens "skin.zip" in the current directory, else the built-in
// archive; then gives the loose "skin/skin.xml" when it has text, else the member
// "skin.xml". Empty when neither gives text (the caller shows "Could not load skin xml.").
// The archive stays open for the pictures.
QString OpenSkinAndReadText();
