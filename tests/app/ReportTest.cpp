/*
 * Checks three report helpers: percent-encoding of text, the report address built from a processor
 * brand and a list of clicked names, and reading the processor brand. Brand reading is tested
 * without real hardware. BrandLeaves builds a function that answers CPUID leaves from a byte
 * string, and GetCpuBrand takes that function plus a kernel-name source. The kernel name is used
 * only when CPUID reports failure. Each table case prints its input on failure, so a broken case
 * is named directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/Report.h"

namespace {

// The cases fix the encoding rule: letters, digits and $-_.+!*'(), pass through unchanged. Space,
// @, /, &, =, ?, #, %, ", ~, :, ; and control bytes become %XX with uppercase hex, e.g. space to
// %20 and 0x7F to %7F. Empty input gives empty output.
TEST(Report, UrlEncode) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Example CPU", "Example%20CPU"},
        {"a@b/c", "a%40b%2Fc"},
        {"$-_.+!*'(),", "$-_.+!*'(),"},
        {"Model(R) 12 @ 2.40GHz", "Model(R)%2012%20%40%202.40GHz"},
        {"AZaz09", "AZaz09"},
        {"&=?#%\"~:;", "%26%3D%3F%23%25%22%7E%3A%3B"},
        {"\t\x7f", "%09%7F"},
        {"", ""},
    };
    // Inputs are read as Latin-1, so each byte becomes exactly one character before encoding.
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncode(QString::fromLatin1(c.text)), QString::fromLatin1(c.encoded)) << c.text;
    }
    // Beyond ASCII, each character is sent as its UTF-8 bytes: nothing is cut to a byte
    // that names another character.
    const struct {
        // A QString is used here because these texts hold characters that a Latin-1 byte string
        // could not express.
        QString text;
        const char* encoded;
    } wide[] = {
        {QString(QChar(0x00E9)), "%C3%A9"},
        {QString(QChar(0x0141)), "%C5%81"},  // its low byte alone would be "A"
        {QStringLiteral("\u00AE Pro \u2122"), "%C2%AE%20Pro%20%E2%84%A2"},
        {QString::fromUcs4(U"\U0001F600"), "%F0%9F%98%80"},  // beyond 16 bits
    };
    // U+00E9 is UTF-8 C3 A9, giving %C3%A9. U+1F600 is two UTF-16 units inside QString, yet it
    // must come out as its four UTF-8 bytes.
    for (const auto& c : wide) EXPECT_EQ(UrlEncode(c.text), QLatin1String(c.encoded)) << c.encoded;
}

// The address is a fixed base, then cpu= with the encoded brand, then one name=1 pair per click,
// in the order given.
TEST(Report, UrlCarriesTheBrandAndEveryClickInOrder) {
    const QString brand = QStringLiteral("Example(R) CPU @ 2.40GHz");
    EXPECT_EQ(
        BuildReportUrl(brand, {}),
        QStringLiteral("https://www.norvale.example/acc?cpu=Example(R)%20CPU%20%40%202.40GHz"));
    // HandWave is passed twice and appears twice, so repeated clicks are neither merged nor
    // reordered.
    EXPECT_EQ(BuildReportUrl(QStringLiteral("Unknown"),
                             {QStringLiteral("HandWave"), QStringLiteral("PlayNook"),
                              QStringLiteral("HandWave")}),
              QStringLiteral("https://www.norvale.example/acc?cpu=Unknown"
                             "&HandWave=1&PlayNook=1&HandWave=1"));
    // Click names are encoded too, so & and = inside a name cannot split into extra parameters.
    EXPECT_EQ(BuildReportUrl(QStringLiteral("x"), {QStringLiteral("a&b=c")}),
              QStringLiteral("https://www.norvale.example/acc?cpu=x&a%26b%3Dc=1"));
}

// A processor whose brand leaves hold the given bytes (zero-padded to 48).
CpuidFunction BrandLeaves(const std::string& brand, std::uint32_t highestLeaf = 0x80000008u) {
    // Stands in for the CPUID instruction and always reports success. Leaf 0x80000000 gives the
    // highest extended leaf in eax, leaves 0x80000002 to 0x80000004 each give 16 brand bytes, and
    // every other leaf gives zeros.
    return [=](std::uint32_t leaf, CpuidRegisters* regs) {
        *regs = {};
        if (leaf == 0x80000000u) {
            regs->eax = highestLeaf;
        } else if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
            unsigned char bytes[16] = {};
            // Leaf 0x80000003 starts at byte 16 and 0x80000004 at byte 32. A leaf past the end of
            // a short brand stays all zero, which is the padding.
            const std::size_t offset = 16 * (leaf - 0x80000002u);
            if (offset < brand.size()) {
                // Copies at most 16 bytes. A 20-byte brand, for example, gives leaf 0x80000003 its
                // last 4 bytes followed by 12 zeros.
                std::memcpy(bytes, brand.data() + offset,
                            std::min<std::size_t>(16, brand.size() - offset));
            }
            std::uint32_t* out[4] = {&regs->eax, &regs->ebx, &regs->ecx, &regs->edx};
            // Each register packs four bytes little-endian, so eax, ebx, ecx, edx laid out in
            // memory read back as the text in order. The top byte is widened before the shift by
            // 24 so that a byte of 0x80 or more does not shift into the sign bit of int.
            for (int r = 0; r < 4; ++r) {
                *out[r] = bytes[4 * r] | bytes[4 * r + 1] << 8 | bytes[4 * r + 2] << 16 |
                          std::uint32_t(bytes[4 * r + 3]) << 24;
            }
        }
        return true;
    };
}

// A kernel-name source that gives empty text, so the result depends only on CPUID or falls back to
// "Unknown".
QString NoKernelName() {
    return {};
}

// Leading and trailing spaces and tabs are trimmed, and the text ends at the first zero byte. A
// 48-byte brand with no zero byte is read in full, and an all-blank brand gives empty text rather
// than "Unknown".
TEST(Report, CpuBrandFromTheBrandLeaves) {
    const std::string full48 = "Example Processor Model 9000 Sixteen Cores 3GHz";
    // This guard keeps the second case meaningful: full48 plus "X" fills exactly 48 bytes, leaving
    // no terminating zero.
    ASSERT_EQ(full48.size() + 1, 48u);
    const struct {
        std::string leaves;
        const char* brand;
    } cases[] = {
        {"      Example(R) CPU Model 12 @ 2.40GHz", "Example(R) CPU Model 12 @ 2.40GHz"},
        {full48 + "X", "Example Processor Model 9000 Sixteen Cores 3GHzX"},  // all 48 bytes
        {"Example CPU  \t ", "Example CPU"},
        {std::string("Short\0Hidden", 12), "Short"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetCpuBrand(BrandLeaves(c.leaves), NoKernelName), QString::fromLatin1(c.brand))
            << c.leaves;
    }
}

// With a highest extended leaf of 0x80000001 or 0, both below the brand leaves, the brand text is
// never read. With no kernel name either, the result is "Unknown".
TEST(Report, CpuWithoutBrandLeavesIsUnknown) {
    EXPECT_EQ(GetCpuBrand(BrandLeaves("Never read", 0x80000001u), NoKernelName),
              QStringLiteral("Unknown"));
    EXPECT_EQ(GetCpuBrand(BrandLeaves("Never read", 0x00000000u), NoKernelName),
              QStringLiteral("Unknown"));
}

// When the CPUID function reports failure, the kernel's name is used, trimmed of the surrounding
// space and newline. With neither source the result is "Unknown".
TEST(Report, WithoutCpuidTheKernelNamesTheProcessor) {
    const auto noCpuid = [](std::uint32_t, CpuidRegisters* regs) {
        *regs = {};
        return false;
    };
    EXPECT_EQ(GetCpuBrand(noCpuid, [] { return QStringLiteral(" Example RISC core rev 2\n"); }),
              QStringLiteral("Example RISC core rev 2"));
    EXPECT_EQ(GetCpuBrand(noCpuid, NoKernelName), QStringLiteral("Unknown"));
}

}  // namespace
