// The subfield change rules and the input-file lines on arbitrary text: the
// input is split at NUL octets into the text to find, the replacement, the
// subfield text, an input line and a part whose first octet picks two
// combining marks of the classes of Unicode. The text to find and the replacement are
// made as a run makes them. A decision never cuts a character of well-formed
// text in two, and texts that read as the same letters are decided alike:
// the subfield's text and the text to find in their canonical
// decompositions, and with their letters precomposed, give the decision that
// they give as they are; a subfield held as MARC-8 holds it is decided as it
// is stored. A decision is the same traced or not, which passes over
// subfields by their octets. A record stored in UTF-8 with the subfield,
// loaded as a run loads it, changes as it changes loaded with the
// decomposition off, which holds the text as stored: whatever the
// decomposition writes, the text stored decides, where neither it nor the
// replacement holds a ǂ. Its field is read once as the load reads it (its
// text as stored always reads into the subfields the load holds): every
// subfield that the change does not change is written as the load holds it,
// in its place; each one it changes becomes its code and the codes the
// replacement's ǂ begin (or goes, or loses the subfields whose text is
// nothing); no delimiter is written without a code; and where neither the
// field nor the replacement holds anything the load writes otherwise, the
// record counts as changed exactly when its field is written otherwise than
// loaded. A replacement canonically equivalent to the text it replaces
// changes nothing. What a run writes, the next run reads the same: the
// record stored in UTF-8 or in MARC-8, loaded and changed as a run does it,
// written, loaded again and written after a change of another field, is
// written the same, and the next load holds the field as written: where
// the replacement begins or ends with a mark of any class, where it is
// typed precomposed or decomposed (which changes the record alike), and
// where the change deletes or changes several subfields h of a 245, each
// found however an earlier one's deletion wrote the field, and where the
// record is stored in UTF-8 with a leader/09 that does not say so.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_line.h"
#include "app/subfield_change.h"
#include "charset/canonical_form.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/utf8_conversions.h"
#include "fuzz_check.h"
#include "marc/iso2709_fixtures.h"
#include "marc/leader_set_records.h"
#include "marc/record/record.h"
#include "marc/translate/double_width.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace {

using pellorin::app::ChangeRecord;
using pellorin::app::DecideSubfieldChange;
using pellorin::app::FindPattern;
using pellorin::app::HeldForm;
using pellorin::app::SubfieldAction;
using pellorin::app::SubfieldTextFault;
using pellorin::fuzzing::Check;

bool Whole(std::string_view text) { return pellorin::platform::FirstMalformedUtf8(text) == std::string_view::npos; }

// The 590 (no subfield order puts its subfields otherwise) of a record
// stored in UTF-8 (or, where marc8 says so, in MARC-8) whose $a is the text
// (its control octets and the fixture's delimiter sign read as x), once a
// run's change was applied to the record loaded with the decomposition on
// or off, and whether it changed; traced or not.
struct Changed {
    bool changed;
    std::string field;
    std::string loaded;   // the field as the load held it
    std::string written;  // the record written
    std::size_t leftUndone;
    bool operator==(const Changed&) const = default;
};
std::string Sanitized(std::string text);
std::string Stored590(const std::string& text) { return "  $a" + Sanitized(text) + "$bz"; }
// A record object that loads records as a run loads them.
void AsARun(pellorin::Utf8MarcRecordClass& record, bool decomposed) {
    record.SetCharacterSetIn("U");
    record.SetCharacterSetOut("U");
    record.SetDecomposeRecordsOfEverySet(true);
    record.SetDisableUtf8Decomposition(!decomposed);
}
// The texts of a field as the fixture writes them: control octets and its
// delimiter sign read as x.
std::string Sanitized(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '$') c = 'x';
    return text;
}
// How a record is stored: in UTF-8, in MARC-8, or in UTF-8 with a blank
// leader/09, which does not say so.
enum class Storage { Utf8, Marc8, Utf8Undeclared };
// A record of the 590 (or, where the 245 is given, of that 245 as well),
// with a 999 that the next run changes, stored as asked.
std::string StoredRecord(const std::string& text, Storage storage, const std::string& f245 = "10$aT") {
    const std::string utf8 = pellorin::testing::BuildRecord(
        "00000nam a2200000 i 4500", {{"001", "1"}, {"245", f245}, {"590", Stored590(text)}, {"999", "  $aX"}});
    if (storage == Storage::Utf8Undeclared) return pellorin::testing::WithUtf8Undeclared(utf8).record;
    if (storage == Storage::Utf8) return utf8;
    pellorin::Utf8MarcRecordClass into;
    into.SetDisableUtf8Decomposition(true);
    into.SetCharacterSetOut("M");
    into.SetMarcRecordIn(utf8);
    try {
        return into.MarcRecordOut();
    } catch (const pellorin::Error&) {
        return utf8;
    }
}
// Where the change goes: the tag and code, every occurrence or the first,
// and the 245 the record holds.
struct Target {
    const char* tag = "590";
    const char* code = "a";
    bool all = true;
    std::string f245 = "10$aT";
};
Changed ChangeOfStoredRecord(const std::string& text, const std::string& find, const std::string& replacement,
                             bool decomposed, bool traced, bool marc8 = false, const Target& target = {},
                             Storage storage = Storage::Utf8) {
    pellorin::Utf8MarcRecordClass record;
    AsARun(record, decomposed);
    const pellorin::app::RunChange change(record, find, replacement);
    record.SetMarcRecordIn(StoredRecord(text, marc8 ? Storage::Marc8 : storage, target.f245));
    const std::string loaded = record.FldFindFirst(target.tag) ? record.FldText() : std::string();
    const pellorin::app::RecordChangeOutcome outcome =
        ChangeRecord(record, change, target.tag, target.code, target.all,
                     traced ? pellorin::app::DebugSink([](const std::string&) {}) : nullptr);
    std::string written;
    try {
        written = record.MarcRecordOut();
    } catch (const pellorin::Error&) {
    }
    return {outcome.changed, record.FldFindFirst(target.tag) ? record.FldText() : std::string(), loaded, written,
            outcome.leftUndone.size()};
}

// The fields of a written record but the 999, which the next run changes.
std::vector<std::pair<std::string, std::string>> FieldsBut999(const std::string& written) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (auto& field : pellorin::testing::IsoFields(written))
        if (field.first != "999") fields.push_back(std::move(field));
    return fields;
}

// A record a run wrote, loaded as the next run loads it and written after
// that run changed its 999: every other field is written as the first run
// wrote it, and the load holds the 245 and the 590 as written.
void CheckReadTheSameByTheNextRun(const std::string& written, bool decomposed) {
    if (written.empty()) return;
    pellorin::Utf8MarcRecordClass next;
    AsARun(next, decomposed);
    const pellorin::app::RunChange other(next, "X", "Y");
    next.SetMarcRecordIn(written);
    std::vector<std::pair<std::string, std::string>> held;
    for (const char* tag : {"245", "590"})
        if (next.FldFindFirst(tag)) held.emplace_back(tag, next.FldInd() + next.FldText());
    Check(ChangeRecord(next, other, "999", "a", true).changed);
    const std::string again = next.MarcRecordOut();
    Check(FieldsBut999(again) == FieldsBut999(written));
    for (const auto& [tag, data] : pellorin::testing::IsoFields(written))
        for (const auto& [heldTag, heldData] : held)
            if (tag == heldTag) Check(heldData == data);
}

// Marks of every canonical class of the first plane but 0, and a mark of
// class 0, for replacements that begin or end with one.
constexpr char32_t kMarks[] = {
    0x0334, 0x093C, 0x3099, 0x094D, 0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7, 0x05B8, 0x05B9,
    0x05BB, 0x05BC, 0x05BD, 0x05BF, 0x05C1, 0x05C2, 0xFB1E, 0x064B, 0x064C, 0x064D, 0x0618, 0x0619, 0x061A, 0x0651,
    0x0652, 0x0670, 0x0711, 0x0C55, 0x0C56, 0x0E38, 0x0E48, 0x0EB8, 0x0EC8, 0x0F71, 0x0F72, 0x0F74, 0x0321, 0x0322,
    0x1DCE, 0x302A, 0x0316, 0x059A, 0x302B, 0x302C, 0x035C, 0x0301, 0x0315, 0x035D, 0x0345, 0x093E,
};

// Whether the change of the record decided its field on the text held, as
// it does where the text as stored does not read into the subfields held.
bool TracedOnTheTextHeld(const std::string& text, const std::string& find, const std::string& replacement) {
    pellorin::Utf8MarcRecordClass record;
    record.SetCharacterSetIn("U");
    record.SetCharacterSetOut("U");
    const pellorin::app::RunChange change(record, find, replacement);
    record.SetMarcRecordIn(
        pellorin::testing::BuildRecord("00000nam a2200000 i 4500", {{"001", "1"}, {"590", Stored590(text)}}));
    bool held = false;
    (void)ChangeRecord(record, change, "590", "a", true, [&](const std::string& line) {
        held = held || line.starts_with("Text as stored does not pair");
    });
    return held;
}

// A field's subfields, code and text; a delimiter without a code gives the code NUL.
struct Subfield {
    char code;
    std::string text;
    bool operator==(const Subfield&) const = default;
};
std::vector<Subfield> SubfieldsOf(std::string_view field) {
    std::vector<Subfield> out;
    for (std::size_t at = field.find('\x1F'); at != std::string_view::npos;) {
        const std::size_t next = field.find('\x1F', at + 1);
        const bool coded = at + 1 < field.size() && field[at + 1] != '\x1F';
        out.push_back({coded ? field[at + 1] : '\0',
                       coded ? std::string(field.substr(at + 2, next == std::string_view::npos ? next : next - at - 2))
                             : std::string()});
        at = next;
    }
    return out;
}

// Whether the characters of a text are some of those of another, in their order.
bool OfInOrder(std::string_view part, std::string_view whole);

// Whether the subfields written come of those loaded by changing some
// subfields a, each into subfields whose codes are some of its own and the
// replacement's (those whose text is nothing may go), in their order, every
// other subfield as it was.
bool ComeOfLoaded(const std::vector<Subfield>& loaded, const std::vector<Subfield>& written,
                  const std::string& codesOfAChange) {
    const std::size_t n = loaded.size(), m = written.size();
    std::vector<std::vector<bool>> reach(n + 1, std::vector<bool>(m + 1, false));
    reach[0][0] = true;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j <= m; ++j) {
            if (!reach[i][j]) continue;
            if (j < m && loaded[i] == written[j]) reach[i + 1][j + 1] = true;
            if (loaded[i].code != 'a') continue;
            std::string codes;
            for (std::size_t k = j; k <= m; ++k) {
                if (OfInOrder(codes, codesOfAChange)) reach[i + 1][k] = true;
                if (k < m) codes += written[k].code;
            }
        }
    return reach[n][m];
}

// Whether the load of a UTF-8 record writes a text as it stands: nothing to
// decompose or substitute, no ǂ, no double-width mark.
bool LoadKeeps(pellorin::Utf8MarcRecordClass& record, const std::string& text) {
    bool changed = false;
    record.DecomposeUnicodeCharactersInString(text, changed);
    return !changed && text.find("\u01C2") == std::string::npos;
}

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
    std::vector<std::string> parts(5);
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

    // Two marks of the classes the fifth part picks.
    const std::size_t pick = parts[4].empty() ? S.size() : static_cast<unsigned char>(parts[4][0]);
    const char32_t first = kMarks[pick % std::size(kMarks)];
    const char32_t second = kMarks[(pick / std::size(kMarks) + parts[4].size()) % std::size(kMarks)];
    const std::string mark = pellorin::charset::EncodeCodePoint(first);
    const std::string other = pellorin::charset::EncodeCodePoint(second);
    // A 245 of two subfields h that hold the subfield's text.
    const std::string h = Sanitized(S);
    const Target title{"245", "h", true, "10$aT$h" + h + "$b" + Sanitized(parts[3]) + "$h" + h + " /$cC"};

    // Every subfield with the code the whole text's replacement joins, a
    // mark of some class at its beginning or end, in a record stored in
    // UTF-8 or in MARC-8: the record written is read the same by the next
    // run. Two marks of different classes typed in either order are one
    // replacement. Every 245 $h found by "*" and deleted is gone.
    for (const bool marc8 : {false, true}) {
        for (const std::string& marked : {"*" + mark, mark + "*", "*" + mark + other, mark + other + "*"})
            CheckReadTheSameByTheNextRun(ChangeOfStoredRecord(S, "*", marked, true, false, marc8).written, true);
        const Changed deleted = ChangeOfStoredRecord(S, "*", "", true, false, marc8, title);
        Check(std::ranges::none_of(SubfieldsOf(deleted.field), [](const Subfield& s) { return s.code == 'h'; }));
        CheckReadTheSameByTheNextRun(deleted.written, true);
    }
    const int firstClass = pellorin::charset::CanonicalCombiningClass(first);
    const int secondClass = pellorin::charset::CanonicalCombiningClass(second);
    if (firstClass != 0 && secondClass != 0 && firstClass != secondClass)
        Check(ChangeOfStoredRecord(S, "*", "*" + mark + other, true, false).field ==
              ChangeOfStoredRecord(S, "*", "*" + other + mark, true, false).field);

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
    // among them), without blanks at either end, and a text to find that is
    // not empty.
    const std::string find = pellorin::vb::Trim(parts[0]), replacement = pellorin::vb::Trim(parts[1]);
    if (!find.empty() && SubfieldTextFault(find).empty() && SubfieldTextFault(replacement).empty()) {
        const Changed decomposed = ChangeOfStoredRecord(S, find, replacement, true, false);
        const bool plain = LoadKeeps(record, Stored590(S)) && LoadKeeps(record, replacement);
        const Changed kept = ChangeOfStoredRecord(S, find, replacement, false, false);
        if (plain) Check(decomposed.changed == kept.changed);
        Check(decomposed == ChangeOfStoredRecord(S, find, replacement, true, true));
        Check(!TracedOnTheTextHeld(S, find, replacement));
        const std::vector<Subfield> loaded = SubfieldsOf(decomposed.loaded), written = SubfieldsOf(decomposed.field);
        Check(std::ranges::none_of(written, [](const Subfield& s) { return s.code == '\0'; }));
        const std::string codesOfAChange = "a" + pellorin::app::RunChange(record, find, replacement).ReplacementCodes();
        Check(ComeOfLoaded(loaded, written, codesOfAChange));
        if (plain && replacement != "*") Check(decomposed.changed == (written != loaded));
        // A change left undone changes nothing written.
        if (decomposed.leftUndone > 0 && !decomposed.changed) Check(written == loaded);
        CheckReadTheSameByTheNextRun(decomposed.written, true);
        CheckReadTheSameByTheNextRun(kept.written, false);
        // A record stored in MARC-8 alike.
        const Changed marc8 = ChangeOfStoredRecord(S, find, replacement, true, false, true);
        Check(std::ranges::none_of(SubfieldsOf(marc8.field), [](const Subfield& s) { return s.code == '\0'; }));
        CheckReadTheSameByTheNextRun(marc8.written, true);
        // A replacement typed with its letters precomposed or decomposed
        // changes the record alike, every blank of it kept alike.
        const Changed composedR =
            ChangeOfStoredRecord(S, find, pellorin::charset::ComposeCanonically(replacement), true, false);
        const Changed decomposedR =
            ChangeOfStoredRecord(S, find, pellorin::testing::Decomposed(replacement), true, false);
        Check(composedR.changed == decomposedR.changed);
        Check(pellorin::testing::Decomposed(composedR.field) == pellorin::testing::Decomposed(decomposedR.field));
        // The replacement after or before a mark of some class, joined to
        // the text the text to find leaves on either side.
        for (const std::string& marked : {mark + replacement, replacement + mark}) {
            CheckReadTheSameByTheNextRun(ChangeOfStoredRecord(S, find, marked, true, false).written, true);
            CheckReadTheSameByTheNextRun(ChangeOfStoredRecord(S, find, marked, true, false, true).written, true);
        }
        // A 245 whose subfields h the change finds, each changed or deleted
        // however the deletion of an earlier one wrote the field.
        CheckReadTheSameByTheNextRun(ChangeOfStoredRecord(S, find, replacement, true, false, false, title).written,
                                     true);
        // The text found given back in another spelling changes nothing (a
        // text of double-width marks and their halves aside, whose stacks
        // Unicode's canonical order and the pairing of halves read apart).
        // Stored in UTF-8 with a leader/09 that does not say so, a record
        // whose text is UTF-8 changes as the record that says so, and is
        // written with leader/09 "a"; the next run reads it the same.
        if (pellorin::testing::WithUtf8Undeclared(StoredRecord(S, Storage::Utf8)).readAsUtf8) {
            const Changed undeclared =
                ChangeOfStoredRecord(S, find, replacement, true, false, false, {}, Storage::Utf8Undeclared);
            Check(undeclared.changed == decomposed.changed && undeclared.field == decomposed.field);
            Check(undeclared.written.size() > 9 && undeclared.written[9] == 'a');
            CheckReadTheSameByTheNextRun(undeclared.written, true);
        }
        const bool spanning = pellorin::marc::translate::MayHoldMarksToAdjust(S, false) ||
                              pellorin::marc::translate::MayHoldMarksToAdjust(S, true);
        if (pellorin::vb::Trim(S) == S && S.find('$') == std::string::npos && SubfieldTextFault(S).empty() &&
            !S.empty() && !spanning && S.find('*') == std::string::npos && S.find('~') == std::string::npos) {
            for (std::string (*spelled)(std::string_view) :
                 {pellorin::testing::Decomposed, pellorin::charset::ComposeCanonically})
                Check(!ChangeOfStoredRecord(S, S, spelled(S), true, false).changed);
        }
    }

    const pellorin::app::InputLine line = pellorin::app::ReadInputLine(parts[3]);
    Check(line.kind != pellorin::app::InputLineKind::Number || line.number >= 0);
    return 0;
}
