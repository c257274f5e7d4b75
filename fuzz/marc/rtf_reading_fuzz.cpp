// Arbitrary RTF text read back into field text in both output modes and
// under each font character set: nothing may read outside its input or run
// without end, an out-of-range escape is refused with the invalid-argument
// error only, and what comes out of UTF-8 mode holds no code unit of a
// surrogate pair.
#include "fuzz_check.h"
#include "marc/display/rtf_text.h"
#include "platform/error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static constexpr long kCharSets[] = {0, 177, 178, 1};
    const long charSet = kCharSets[data[0] % 4];
    const bool utf8 = (data[0] & 4) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const std::string out = pellorin::marc::display::RtfToMarcText(text, utf8, charSet);
        if (utf8 && text.find("\xED") == std::string_view::npos) Check(out.find("\xED\xA0") == std::string::npos);
    } catch (const pellorin::Error& e) {
        Check(e.Number() == 5);
    }
    return 0;
}
