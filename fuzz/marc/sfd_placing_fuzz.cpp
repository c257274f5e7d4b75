// Reads any text as a subfield order pattern and the codes of a field,
// loads the field on a road (ISO 2709, MARCXML, text entry) under a switch
// of the order, then edits it: inserts, adds, shifts and deletes subfields.
// The subfields must stand, and the moves and refusals be noted, as by the
// order applied one step at a time.
//
// Input: a byte of switches (bits 0-1: moving, not tested, no change,
// ignored; bit 2: an authority record; bits 3-4: the road), the pattern up
// to 0x1D, the codes up to 0x1E, then edits of three bytes each (the edit,
// the subfield, the code).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/sfd_order_oracle.h"

namespace {

using pellorin::Utf8MarcRecordClass;
using namespace pellorin::testing;

// Codes a field text carries alike on every road (MARCXML reads "@" and "|"
// as "9"): t and w, codes the catch-all names, codes no group names and
// marks of a pattern.
constexpr std::string_view kCodes = "abcdefghijklmnopqrstuvwxyz0123456789tw{}#!^QZ%";
constexpr std::size_t kMostSubfields = 160;
constexpr std::size_t kMostEdits = 40;

// The code itself where it is one of them, else one of them.
char CodeOf(std::uint8_t byte) {
    return kCodes.find(static_cast<char>(byte)) != std::string_view::npos ? static_cast<char>(byte)
                                                                           : kCodes[byte % kCodes.size()];
}

void Expect(Utf8MarcRecordClass& rec, const StepByStepOrder& oracle, const std::string& what) {
    const std::vector<std::string> held = ListedSubfields(rec, "245");
    const std::vector<std::string> stepped = oracle.Listed();
    const OrderNotes notes = NotesOf(rec);
    const OrderNotes steppedNotes = NotesOf(oracle);
    if (held == stepped && notes == steppedNotes) return;
    std::string heldText, steppedText;
    for (const std::string& each : held) heldText += each;
    for (const std::string& each : stepped) steppedText += each;
    std::fprintf(stderr, "%s\nheld:    %s (%d %d '%s')\nstepped: %s (%d %d '%s')\n", what.c_str(), heldText.c_str(),
                 notes.changed, notes.outOfOrder, notes.tags.c_str(), steppedText.c_str(), steppedNotes.changed,
                 steppedNotes.outOfOrder, steppedNotes.tags.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::uint8_t switches = data[0];
    const bool authority = switches & 4;
    const int road = (switches >> 3) & 3;
    const std::size_t patternEnd = std::min(input.find('\x1D'), input.size());
    const std::string pattern = input.substr(0, patternEnd);
    const std::string rest = patternEnd < input.size() ? input.substr(patternEnd + 1) : "";
    const std::size_t codesEnd = std::min(rest.find('\x1E'), rest.size());
    const std::string codes = rest.substr(0, std::min(codesEnd, kMostSubfields));
    const std::string edits = codesEnd < rest.size() ? rest.substr(codesEnd + 1, 3 * kMostEdits) : "";

    const char* leader = authority ? "00000nz  a2200000n  4500" : kBookLeader;
    const std::string format = authority ? "A" : "B";
    const bool testSubfieldOrder = (switches & 3) != 1;
    const bool makeNoChange = (switches & 3) == 2;
    const bool ignore = (switches & 3) == 3;

    Utf8MarcRecordClass rec;
    rec.SetTestSubfieldOrder(testSubfieldOrder);
    rec.SetMakeNoChange(makeNoChange);
    rec.SetIgnoreSfdOrder(ignore);
    rec.SetSfdOrder(format, "245", pattern);
    StepByStepOrder oracle(OracleRowOfPattern(pattern), "245", testSubfieldOrder && !makeNoChange, ignore);

    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string code(1, CodeOf(static_cast<std::uint8_t>(codes[i])));
        const std::string each = "x" + std::to_string(i);
        text += "$" + code + each;
        oracle.Append(code, each);
    }
    if (text.empty()) return 0;
    const FixtureField control = {"001", "ocm00000000000001"};
    const FixtureField field = {"245", "10" + text};
    if (road == 1) {
        rec.SetXmlRecordIn(XmlRecord(leader, {control, field}));
    } else if (road == 2) {
        rec.SetMarcRecordIn(BuildRecord(leader, {control}));
        rec.FldAdd("245", "10", Sfd(text));
    } else {
        rec.SetMarcRecordIn(BuildRecord(leader, {control, field}));
    }
    Expect(rec, oracle, "loaded: " + text);

    for (std::size_t at = 0; at + 3 <= edits.size(); at += 3) {
        const std::vector<int> slots = oracle.Slots();
        const int slot = slots[static_cast<std::uint8_t>(edits[at + 1]) % slots.size()];
        const std::string code(1, CodeOf(static_cast<std::uint8_t>(edits[at + 2])));
        if (!rec.FldFindFirst("245")) std::abort();
        rec.SetSfdPointer(slot);
        const SfdEdit& edit = kSfdEdits[static_cast<std::uint8_t>(edits[at]) % std::size(kSfdEdits)];
        if (edit.apply(rec, oracle, slot, code, "y" + std::to_string(at / 3)))
            Expect(rec, oracle, std::string(edit.name) + " " + std::to_string(slot) + " $" + code + " in " + text);
    }
    return 0;
}
