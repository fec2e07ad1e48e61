/*
 * Builds the visit report address from the processor's brand and the keys of the clicked tiles,
 * each percent-encoded. GetCpuBrand takes its CPUID runner and its kernel name lookup as
 * functions; the form without arguments passes ExecuteCpuid and KernelProcessorName.
 * BuildReportUrl then joins the endpoint, the cpu value and the keys.
 */
#include "app/Report.h"

#include <array>
#include <cstring>

#include "app/ProductConfig.h"

namespace {

// Leaf 0x80000000 answers the highest extended leaf in eax; the brand takes leaves 0x80000002 to
// 0x80000004, 16 bytes each, 48 in all.
constexpr std::uint32_t kExtendedLeafRange = 0x80000000u;
constexpr std::uint32_t kFirstBrandLeaf = 0x80000002u;
constexpr int kBrandLeafCount = 3;

// White space as the C library's classification has it in the "C" locale.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Text made only of blanks comes back empty.
QString TrimBlanks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) {
        --end;
    }
    text.truncate(end);
    qsizetype begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) {
        ++begin;
    }
    return text.mid(begin);
}

// Low byte first, so each register's bytes land in the order in which the brand's characters are
// stored.
void StoreLittleEndian(std::uint32_t value, char* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

bool IsKeptInUrl(std::uint8_t c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return true;
    }
    // The zero test is needed because strchr also finds the terminating NUL, which would keep a
    // zero byte unencoded.
    return c != 0 && std::strchr("$-_.+!*'(),", c) != nullptr;
}

}  // namespace

QString GetCpuBrand(const CpuidFunction& cpuid,
                    const std::function<QString()>& kernelProcessorName) {
    const QString unknown = QStringLiteral("Unknown");
    CpuidRegisters regs;
    if (!cpuid(kExtendedLeafRange, &regs)) {
        const QString name = TrimBlanks(kernelProcessorName());
        return name.isEmpty() ? unknown : name;
    }
    // A highest extended leaf below the first brand leaf means there are no brand leaves to read.
    if (regs.eax < kFirstBrandLeaf) {
        return unknown;
    }
    // 48 bytes of brand in a zeroed 64-byte buffer: a brand that fills all 48 still ends.
    std::array<char, 64> buffer{};
    for (int leaf = 0; leaf < kBrandLeafCount; ++leaf) {
        cpuid(kFirstBrandLeaf + leaf, &regs);
        char* out = buffer.data() + 16 * leaf;
        StoreLittleEndian(regs.eax, out);
        StoreLittleEndian(regs.ebx, out + 4);
        StoreLittleEndian(regs.ecx, out + 8);
        StoreLittleEndian(regs.edx, out + 12);
    }
    // fromLatin1 stops at the first zero byte, so the unused part of the buffer adds nothing.
    return TrimBlanks(QString::fromLatin1(buffer.data()));
}

QString GetCpuBrand() {
    return GetCpuBrand(ExecuteCpuid, KernelProcessorName);
}

QString UrlEncode(const QString& text) {
    // Each character as its UTF-8 bytes, so that nothing beyond ASCII is cut to a byte.
    const QByteArray utf8 = text.toUtf8();
    QString encoded;
    // Three characters per byte is the most any byte can take.
    encoded.reserve(utf8.size() * 3);
    for (const char byte : utf8) {
        const auto c = static_cast<std::uint8_t>(byte);
        if (IsKeptInUrl(c)) {
            encoded.append(QChar(c));
        } else {
            // A space becomes "%20", and "é", whose UTF-8 bytes are C3 A9, becomes "%C3%A9".
            static constexpr char kHexDigits[] = "0123456789ABCDEF";
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(kHexDigits[c >> 4]));
            encoded.append(QLatin1Char(kHexDigits[c & 0x0F]));
        }
    }
    return encoded;
}

QString BuildReportUrl(const QString& cpuBrand, const QStringList& clickedKeys) {
    // The cpu value always comes first; for brand "A B" and keys HandWave, HandWave the query is
    // "?cpu=A%20B&HandWave=1&HandWave=1".
    QString url = ProductConfig::ReportEndpoint() + QStringLiteral("?cpu=") + UrlEncode(cpuBrand);
    for (const QString& key : clickedKeys) {
        url += QLatin1Char('&') + UrlEncode(key) + QStringLiteral("=1");
    }
    return url;
}
