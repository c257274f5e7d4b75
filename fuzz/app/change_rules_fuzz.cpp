// The subfield change rules and the input-file lines on arbitrary text: the
// input is split at NUL octets into the text to find, the replacement, the
// subfield text and an input line. The text to find and the replacement are
// made as a run makes them. A decision never cuts a character of well-formed
// text in two, and texts that read as the same letters are decided alike:
// the subfield's text and the text to find in their canonical
// decompositions, and with their letters precomposed, give the decision that
// they give as they are; a subfield held as MARC-8 holds it is decided as it
// is stored. A decision is the same traced or not, which passes over
// subfields by their octets. A record stored in UTF-8 with the subfield,
// loaded as a run loads it, changes as it changes loaded with the
// decomposition off, which holds the text as stored: whatever the
// decomposition writes, the text stored decides, where it reads no ǂ as a
// subfield's beginning. A change with a replacement a run takes writes no
// subfield code: the codes of the field changed are codes it held, in their
// order, and a field whose load left no delimiter without a code gets none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_line.h"
#include "app/subfield_change.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "fuzz_check.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/codepage.h"

namespace {

using pellorin::app::ChangeRecord;
using pellorin::app::DecideSubfieldChange;
using pellorin::app::FindPattern;
using pellorin::app::HeldForm;
using pellorin::app::ReplacementFault;
using pellorin::app::SubfieldAction;
using pellorin::app::SubfieldTextFault;
using pellorin::fuzzing::Check;

bool Whole(std::string_view text) { return pellorin::platform::FirstMalformedUtf8(text) == std::string_view::npos; }

// The 500 of a record stored in UTF-8 whose $a is the text (its control
// octets and the fixture's delimiter sign read as x), once a run's change
// was applied to the record loaded with the decomposition on or off, and
// whether it changed; traced or not.
struct Changed {
    bool changed;
    std::string field;
    std::string loaded;  // the field as the load held it
    bool operator==(const Changed&) const = default;
};
Changed ChangeOfStoredRecord(const std::string& text, const std::string& find, const std::string& replacement,
                             bool decomposed, bool traced) {
    std::string a = text;
    for (char& c : a)
        if (static_cast<unsigned char>(c) < 0x20 || c == '$') c = 'x';
    pellorin::Utf8MarcRecordClass record;
    record.SetCharacterSetIn("U");
    record.SetCharacterSetOut("U");
    record.SetDisableUtf8Decomposition(!decomposed);
    const pellorin::app::RunChange change(record, find, replacement);
    record.SetMarcRecordIn(
        pellorin::testing::BuildRecord("00000nam a2200000 i 4500", {{"001", "1"}, {"500", "  $a" + a + "$bz"}}));
    const std::string loaded = record.FldFindFirst("500") ? record.FldText() : std::string();
    const bool changed = ChangeRecord(record, change, "500", "a", true,
                                      traced ? pellorin::app::DebugSink([](const std::string&) {}) : nullptr);
    return {changed, record.FldFindFirst("500") ? record.FldText() : std::string(), loaded};
}

// The subfield codes of a field's text, in order, a delimiter without one
// (at the end or before another) as a NUL.
std::string Codes(std::string_view field) {
    std::string codes;
    for (std::size_t at = field.find('\x1F'); at != std::string_view::npos; at = field.find('\x1F', at + 1))
        codes += at + 1 < field.size() && field[at + 1] != '\x1F' ? field[at + 1] : '\0';
    return codes;
}

// Whether the characters of a text are some of those of another, in their order.
bool OfInOrder(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char c : part) {
        at = whole.find(c, at);
        if (at == std::string_view::npos) return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(4);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part + 1 < parts.size()) ++part;
        else parts[part] += static_cast<char>(data[i]);
    }
    static pellorin::Utf8MarcRecordClass record;
    const pellorin::app::RunChange change(record, parts[0], parts[1]);
    const FindPattern& pattern = change.Pattern();
    const std::string& S = parts[2];

    // The subfield against the run's text and each form of its replacement;
    // traced or not, the same decision.
    for (const HeldForm form : pellorin::app::kHeldForms) {
        const std::string& replacement = change.Replacement(form);
        const auto quick = DecideSubfieldChange(S, pattern, replacement);
        const auto traced = DecideSubfieldChange(S, pattern, replacement, [](const std::string&) {});
        Check(quick.action == traced.action && quick.newText == traced.newText);
        Check(quick.action != SubfieldAction::Keep || quick.newText.empty());
        // Texts of whole characters are cut only between characters.
        Check(!Whole(S) || !Whole(pattern.find.Text()) || !Whole(replacement) || Whole(quick.newText));
    }
    const SubfieldAction action = DecideSubfieldChange(S, pattern, "R").action;

    // The same decision for the texts in another spelling: in their
    // canonical decomposition, and with their letters precomposed; and for
    // the subfield as an 8-bit MARC set holds its letters.
    pellorin::Utf8CharClass chr;
    for (std::string (*spelled)(std::string_view) :
         {pellorin::testing::Decomposed, pellorin::charset::ComposeCanonically}) {
        FindPattern respelled = pattern;
        respelled.find = pellorin::marc::text::TextToFind(spelled(pattern.find.Text()), chr);
        Check(DecideSubfieldChange(spelled(S), respelled, "R").action == action);
    }
    Check(DecideSubfieldChange(pellorin::charset::DecomposeCanonically(S), pattern, "R").action == action);

    // A record that stores the subfield, loaded with the decomposition on and
    // off: it changes alike, and the same traced or not. A run takes only
    // texts that can go into a subfield (no control octet, the delimiter
    // among them).
    if (SubfieldTextFault(parts[0]).empty() && ReplacementFault(parts[1]).empty()) {
        const Changed decomposed = ChangeOfStoredRecord(S, parts[0], parts[1], true, false);
        if (S.find("\u01C2") == std::string::npos)
            Check(decomposed.changed == ChangeOfStoredRecord(S, parts[0], parts[1], false, false).changed);
        Check(decomposed == ChangeOfStoredRecord(S, parts[0], parts[1], true, true));
        const std::string before = Codes(decomposed.loaded), after = Codes(decomposed.field);
        if (parts[1].find("\u01C2") == std::string::npos) Check(OfInOrder(after, before));
        Check(before.find('\0') != std::string::npos || after.find('\0') == std::string::npos);
    }

    const pellorin::app::InputLine line = pellorin::app::ReadInputLine(parts[3]);
    Check(line.kind != pellorin::app::InputLineKind::Number || line.number >= 0);
    return 0;
}
