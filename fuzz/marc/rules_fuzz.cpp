// Arbitrary texts as dissertation notes and as vernacular text: a parsed note
// always has a degree and a date, and no part of it runs on into a further
// subfield; a record with the note as its 502 comes out the same the second
// time, script codes are known letters listed once. The case rules and the
// full-stop test take the text under UTF-8 and MARC-8 output, and under
// MARC-8 output answer for the characters of the text what UTF-8 output
// answers for them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/rules/dissertation_note.h"
#include "marc/text/text_mode.h"
#include "set_text_checks.h"

using pellorin::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin;
    const std::string text(reinterpret_cast<const char*>(data), size);

    Utf8MarcRecordClass r;
    std::string degree, institution, date, misc;
    const std::int32_t status = r.ParseThesisNote(text, text.substr(0, 4), degree, institution, date, misc, size % 2);
    Check(status == 1 || status == 99 || (status <= -1 && status >= -12));
    if (status == 1) {
        Check(!degree.empty() && !date.empty());
        for (const std::string* part : {&degree, &institution, &date, &misc})
            Check(part->find('\x1F') == std::string::npos);
    }

    std::string codes;
    const bool vernacular = r.VernacularDataCharacterize(text, codes);
    Check(vernacular == !codes.empty());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        Check(std::string_view("GRHAKJCZ").find(codes[i]) != std::string_view::npos);
        Check(codes.find(codes[i]) == i);
    }
    r.ContainsRightToLeftCharacters(text);

    // The note as the 502 of a record (without the octets that end fields).
    std::string note;
    for (const char c : text)
        if (c != '\x1E' && c != '\x1D') note.push_back(c == '$' ? '%' : c);
    r.SetMarcRecordIn(testing::BuildRecord(
        "00000nam a2200000 a 4500",
        {{"008", "990512s1999    mou     bm    000 0 eng d"}, {"245", "10$aTitle."}, {"502", "  $a" + note}}));
    const std::string once = r.MarcRecordOut();
    Check(r.MarcRecordOut() == once);

    // The case rules and the full-stop test, under UTF-8 and MARC-8 output.
    for (const char* set : {"U", "M"}) {
        r.SetCharacterSetOut(set);
        (void)r.SafeTitleCase(text, "*A*AN*THE*");
        (void)r.SafeSentenceCase(text);
        const std::int16_t code = r.IsTheFullStopAtTheEndProbablyIntegral(text);
        Check(code >= 1 && code <= 3);
    }
    // Under MARC-8 output they answer as UTF-8 output does for the characters
    // of the text (records that hold no field to search).
    static Utf8MarcRecordClass utf8, marc8 = [] {
        Utf8MarcRecordClass m;
        m.SetCharacterSetOut("M");
        return m;
    }();
    static Utf8CharClass chr;
    const std::string reading = marc::text::Utf8Reading(text, 'M', chr);
    const auto same = [](const std::string& answer, const std::string& utf8Answer) {
        Check(fuzzing::TellsTheSameCharacters(answer, utf8Answer, 'M', chr));
    };
    same(marc8.SafeTitleCase(text, "*A*AN*THE*"), utf8.SafeTitleCase(reading, "*A*AN*THE*"));
    same(marc8.SafeSentenceCase(text), utf8.SafeSentenceCase(reading));
    Check(marc8.IsTheFullStopAtTheEndProbablyIntegral(text) == utf8.IsTheFullStopAtTheEndProbablyIntegral(reading));
    return 0;
}
