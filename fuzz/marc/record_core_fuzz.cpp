// Arbitrary texts through the field-text helpers of the record object: the
// format code is one known letter, a found subfield lies within the field and
// its text holds no delimiter, key-line tests stay within the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "marc/record/format.h"
#include "marc/record/ini.h"
#include "marc/rules/oclc_number.h"

using pellorin::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string code = marc::record::FormatCodeOf(text, text.substr(size / 2));
    Check(code.size() == 1 && std::string_view("BSMPFDUHAQW?").find(code) != std::string_view::npos);
    marc::record::SerialBibliographicRecord(text.substr(0, size % 9), text);

    const std::string codes[] = {"a", std::string(text.substr(0, 1)), std::string(text.substr(0, 2))};
    for (const auto& c : codes) {
        std::string found;
        std::int64_t at = 1;
        for (int guard = 0; guard < 64; ++guard) {
            const std::int64_t next = marc::record::ExtractSubfield(text, c, found, at);
            if (next == 0) {
                Check(found.empty());
                break;
            }
            Check(next > at && next <= static_cast<std::int64_t>(size) + 1);
            Check(found.find('\x1F') == std::string::npos);
            at = next;
        }
    }

    std::int64_t position = -1;
    if (Ini::IsIniKeyLine(text, position)) Check(position >= 1 && position <= static_cast<std::int64_t>(size));

    std::string normalized;
    marc::rules::RecognizeOclcNumber(text, size % 2 == 0, size % 3 == 0, normalized);
    return 0;
}
