// The character set told from a record's octets. The input taken as a record
// text is answered "U", with no list of illegal octets after it, exactly
// where its text after the leader is UTF-8 by the rule written out apart
// (leader_set_records.h); every other answer is the one the text gives once
// an octet 0xFF, which breaks UTF-8 and belongs to no set, ends it, less
// that octet in the list. The input made the fields of a record whose
// leader/09 is blank: asked for in UTF-8, a record whose text is UTF-8 is
// held, written and warned of as the same record with leader/09 "a", but
// for the one finding and line that name its leader; any other keeps the
// set its octets show; asked for in another set, it is read in that set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "marc/iso2709_fixtures.h"
#include "marc/leader_set_records.h"
#include "marc/record/record.h"
#include "marc/translate/charset_detect.h"
#include "platform/error.h"

namespace {

using pellorin::Utf8MarcRecordClass;
using pellorin::fuzzing::Check;
using Kind = pellorin::marc::record::LoadFindingKind;

// The answer of a text that is not UTF-8 once 0xFF ends it: its own answer
// with 255 in the list of illegal octets.
std::string WithOctetFF(const std::string& answer) {
    constexpr std::string_view kList = " Illegal character(s): ";
    if (answer.find(kList) == std::string::npos) return answer + std::string(kList) + "255";
    if (answer.ends_with(" 255")) return answer;
    return answer + " 255";
}

void CheckVerdict(const std::string& text) {
    namespace translate = pellorin::marc::translate;
    const bool utf8 = pellorin::testing::IsUtf8TextByRule(text);
    const std::string answer = translate::CharacterizeCharacterSet(text, false);
    const char verdict = translate::CharacterSetVerdict(text);
    Check(!answer.empty() && answer[0] == verdict);
    Check((verdict == 'U') == utf8);
    if (utf8) {
        Check(answer == "U");
    } else if (text.size() >= 24) {
        Check(translate::CharacterizeCharacterSet(text + "\xFF", false) == WithOctetFF(answer));
    }
    // Leader/09 "a" answers at once.
    Check(translate::CharacterizeCharacterSet(text, true) == "U");
}

// What a caller reads of a held record, its warnings and findings apart:
// the leader, the sets, the fields, the record written, its MARCXML and its
// display.
std::string Held(Utf8MarcRecordClass& rec) {
    std::string held = rec.Leader() + "|" + rec.CharacterSetIn() + rec.CharacterSetOut() + "|" +
                       (rec.CharactersDecomposed() ? "d" : "") + (rec.MarcRecordModified() ? "m" : "") +
                       (rec.RecordReadExactly() ? "x" : "");
    for (bool f = rec.FldMoveFirst(false); f; f = rec.FldMoveNext(false))
        held += "|" + rec.FldTag() + rec.FldInd() + rec.FldText();
    try {
        held += "|" + rec.MarcRecordOut();
    } catch (const pellorin::Error& e) {
        held += std::string("|raised ") + e.what();
    }
    held += "|" + rec.XMLRecordOut(0);
    held += "|" + rec.TextFormatted(1, 2, "", false, 10, 0);
    return held;
}

bool SameFinding(const pellorin::marc::record::LoadFinding& a, const pellorin::marc::record::LoadFinding& b) {
    return a.kind == b.kind && a.tag == b.tag && a.count == b.count && a.shown == b.shown;
}

void CheckLoad(const std::string& record) {
    const std::string leaderLine = "Leader: position 09 is a blank, but the text is UTF-8: it is read as UTF-8";
    const bool utf8 = pellorin::testing::IsUtf8TextByRule(record);
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(record);
    const auto& found = rec.LoadFindings();
    if (!rec.IsMarcErrorText().empty()) {
        Check(found.empty());  // too short to be a record
        return;
    }
    const bool named = !found.empty() && found[0].kind == Kind::Utf8Undeclared;
    for (std::size_t i = 1; i < found.size(); ++i) Check(found[i].kind != Kind::Utf8Undeclared);
    Check(named == utf8);
    if (!utf8) {
        const char verdict = pellorin::marc::translate::CharacterSetVerdict(record);
        Check(rec.CharacterSetIn() == std::string(1, verdict == 'X' ? 'K' : verdict == 'Y' ? 'M' : verdict));
    } else {
        Check(found[0].tag == "000" && found[0].shown == " " && found[0].count == 0);
        Check(rec.CharacterSetIn() == "U" && rec.CharacterEncodingScheme() == " ");
        std::string declared = record;
        declared[9] = 'a';
        Utf8MarcRecordClass twin;
        twin.SetMarcRecordIn(declared);
        const auto& twinFound = twin.LoadFindings();
        Check(found.size() == twinFound.size() + 1);
        for (std::size_t i = 0; i < twinFound.size(); ++i) Check(SameFinding(found[i + 1], twinFound[i]));
        const std::string twinWarnings = twin.RecordWarningText();
        Check(rec.RecordWarningText() == leaderLine + (twinWarnings.empty() ? "" : "\r\n" + twinWarnings));
        Check(Held(rec) == Held(twin));
    }
    // Asked for in another set, the record is read in it, named nowhere.
    Utf8MarcRecordClass asked;
    asked.SetCharacterSetIn("M");
    asked.SetCharacterSetOut("M");
    asked.SetMarcRecordIn(record);
    Check(asked.CharacterSetIn() == "M" && asked.Leader()[9] == ' ');
    for (const auto& f : asked.LoadFindings()) Check(f.kind != Kind::Utf8Undeclared);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckVerdict(text);
    if (size > 4000) return 0;
    // The input as fields of a record: a field at each field terminator,
    // the first an 008, the others data fields, '$' a delimiter; the text
    // after the leader, and the record, are those of the fields.
    std::vector<pellorin::testing::FixtureField> fields = {{"001", "fuzz-record-1"}};
    std::string_view rest = text;
    for (int n = 0; !rest.empty(); ++n) {
        const std::size_t end = rest.find('\x1E');
        std::string piece(rest.substr(0, end));
        std::erase(piece, '\x1D');
        fields.push_back({n == 0 ? "008" : n % 2 ? "245" : "500", piece});
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    const std::string record = pellorin::testing::BuildRecord("00000nam  2200000 i 4500", fields);
    CheckVerdict(record);
    CheckLoad(record);
    return 0;
}
