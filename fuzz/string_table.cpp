// String tables: a table's text as the string module reads it, then the lookups a skin's
// translated strings make against it.
#include "fuzz/FuzzSupport.h"
#include "skinning/resources/LocalizedStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    if (size > kMaxFuzzInput) return 0;
    const StringTableEntries table = ParseStringTable(InputBytes(data, size));
    for (const auto& [id, text] : table) {
        if (text.contains(QLatin1Char('\n'))) __builtin_trap();  // one entry, one line
        (void)id;
    }
    return 0;
}
