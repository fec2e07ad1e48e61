// Finished texture pictures the program carries for its built-in skin.
//
// They are made when the program is built, in every language at the common screen
// densities, so that a start without a skin cache (the first, and the first after an
// update) shows the built-in skin without loading a font or decoding a picture. They are
// found by what a picture is made of (TextureKeys::content), not by this machine's fonts:
// their texts show as the fonts of the machine that built the program drew them.
//
// A pack is the magic "FSPACK01", the SHA-256 of the skin text it was made from, the number
// of entries, then for each entry, in increasing order of keys, its key (32 bytes), the
// offset of its bytes from the pack's start, their number, the size of its head and the MD5
// of the picture's pixel bytes (16 bytes); then the entries' bytes. An entry is a texture entry of
// the skin cache in two zstd frames: its head (all up to the pixels; the frame has a checksum),
// and the picture's pixels, which unpack straight into the picture's memory. Numbers are
// little-endian, of 64 bits (the offset) and 32 bits (the rest).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <map>
#include <optional>

#include "skinning/resources/SkinCacheEntry.h"

class CShippedTexturePack {
public:
    CShippedTexturePack() = default;
    // The pack in `bytes`, which outlive it; an empty one when they are not a pack.
    explicit CShippedTexturePack(QByteArrayView bytes);

    bool IsEmpty() const { return m_count == 0; }
    // True when the pack was made from this skin text.
    bool IsMadeFor(const QString& skinText) const;
    // The texture whose content key (a hex name) is `key`; nothing when the pack has none,
    // or its entry is not wholly sound. Any thread.
    std::optional<CachedTexture> Find(const QByteArray& key) const;
    // The size and texts of that texture's picture, without unpacking its pixels; nothing
    // as for Find, or when the entry's head is not sound. Any thread.
    std::optional<TextureOutline> FindOutline(const QByteArray& key) const;
    // Gives back the memory of the pack's pages read so far: once a start has its pictures,
    // they only weigh on its memory. Read again from the program file when needed.
    void ReleasePages() const;

private:
    // An entry found: its head unpacked, its pixels still packed.
    struct Located {
        QByteArray head;
        QByteArrayView pixels;
        QByteArrayView pixelDigest;  // 16 bytes
    };
    std::optional<Located> Locate(const QByteArray& key) const;

    QByteArrayView m_bytes;
    QByteArrayView m_skinDigest;
    quint32 m_count = 0;
};

// Makes a pack.
class CShippedTexturePackWriter {
public:
    // A pack of the pictures of the skin text `skinText`.
    explicit CShippedTexturePackWriter(const QString& skinText);

    // Adds the texture under its content key (hex), with the MD5 of its pixels (32 hex
    // digits). The entries' bytes follow in the order added, so that those one start reads
    // lie together; a key added before keeps its first texture. False when the key is no
    // content key, the digest no digest, or the picture cannot be packed.
    bool Add(const QByteArray& key, const QImage& picture, const DrawnTexts& texts,
             const QString& pixelDigest);
    qsizetype Count() const { return qsizetype(m_records.size()); }
    QByteArray Pack() const;

private:
    struct Placed {
        quint64 offset;  // in m_data
        quint32 stored;
        quint32 headSize;
        QByteArray pixelDigest;  // 16 bytes
    };
    QByteArray m_skinDigest;
    std::map<QByteArray, Placed> m_records;  // by the key's bytes
    QByteArray m_data;
};

// The program's own pack, read in place from the program image; empty when the program
// carries none (the tools and tests).
const CShippedTexturePack& ShippedTextures();

// While it lives, `pack` stands for the program's own (tests of what the program does with
// the pictures it carries). Not nested; the pack outlives it.
class CShippedTexturesStandIn {
public:
    explicit CShippedTexturesStandIn(const CShippedTexturePack& pack);
    ~CShippedTexturesStandIn();
    CShippedTexturesStandIn(const CShippedTexturesStandIn&) = delete;
    CShippedTexturesStandIn& operator=(const CShippedTexturesStandIn&) = delete;
};
