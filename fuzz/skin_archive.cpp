// The skin archive from memory: open it, then read every member in each way the program
// does - whole, as text, by the two-call size protocol, and as a picture block.
#include <QImage>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "skinning/resources/SkinArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    static const bool decoder = [] {
        // A decoder that only looks at what it is given, so the block path runs to its end.
        SetSkinPictureDecoder([](const QByteArray& bytes, int, int, int, int) {
            return bytes.isEmpty() ? QImage() : QImage(1, 1, QImage::Format_ARGB32);
        });
        return true;
    }();
    (void)decoder;
    if (size > kMaxFuzzInput) return 0;
    if (!OpenSkinArchiveMemory(InputBytes(data, size))) return 0;
    for (const QString& name : SkinArchiveMemberNames()) {
        const QByteArray whole = ReadSkinMemberData(name);
        ReadSkinMemberText(name);
        LoadSkinMemberBlock(name, 0, 0, 0, 0);

        std::uint32_t declared = 0;
        char sizeBuffer[4];
        const int first = ReadSkinMemberBytes(name, sizeBuffer, sizeof sizeBuffer);
        if (first == -1) {
            std::memcpy(&declared, sizeBuffer, sizeof declared);
            std::vector<char> buffer(declared);
            const int second = ReadSkinMemberBytes(name, buffer.data(), int(buffer.size()));
            // Both ways of reading a member agree on what it holds.
            if (second == int(declared) && !whole.isNull() &&
                (whole.size() != qsizetype(declared) ||
                 std::memcmp(whole.constData(), buffer.data(), declared) != 0))
                __builtin_trap();
        } else if (first > 0 && (whole.size() != first ||
                                 std::memcmp(whole.constData(), sizeBuffer, size_t(first)) != 0)) {
            __builtin_trap();
        }
    }
    CloseSkinArchive();
    return 0;
}
