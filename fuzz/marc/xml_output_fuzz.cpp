// Builds a bibliographic record from any octets and writes it in each XML
// form (form 3 is form 1 again) in one of the output sets; every document
// must be well-formed XML, and MARCXML valid against its schema. The first
// octet chooses the leader's type and level, the second the institution code
// and the output set; the rest is one field a line: the tag, then a control
// field's text, or two indicators and subfields with '$' for the delimiter.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/error.h"
#include "xml_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    // The record's numbers have five digits, a field's length four.
    if (size < 2 || size > 60000) return 0;
    constexpr std::string_view kTypes = "acdefgijkmoprt";
    constexpr std::string_view kLevels = "abcdims";
    std::string leader = pellorin::testing::kBookLeader;
    leader[6] = kTypes[data[0] % kTypes.size()];
    leader[7] = kLevels[(data[0] / kTypes.size()) % kLevels.size()];

    std::vector<pellorin::testing::FixtureField> fields;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.size() >= 3 && line.size() < 9000)
            fields.push_back({std::string(line.substr(0, 3)), std::string(line.substr(3))});
        at = end + 1;
    }

    constexpr const char* kSets[] = {"U", "M", "O", "K", "L"};
    Utf8MarcRecordClass rec;
    if (data[1] & 1) rec.SetNuc("DLC");
    rec.SetCharacterSetOut(kSets[(data[1] >> 1) % std::size(kSets)]);
    try {
        rec.SetMarcRecordIn(pellorin::testing::BuildRecord(leader, fields));
        pellorin::fuzzing::CheckMarcXml(rec.XMLRecordOut(0));
        for (std::int32_t form : {1, 2, 4, 5}) pellorin::fuzzing::CheckWellFormed(rec.XMLRecordOut(form));
    } catch (const pellorin::Error&) {
        // A record-model refusal is a clear error, not a fault.
    }
    return 0;
}
