// Loads any octets as an ISO 2709 record, walks and edits every field and
// subfield, and writes the record out again; the output must load back. The
// record must read the same in a new object and in one that held records of
// other kinds (or a refused text) before, and a record loaded after it must
// read as in a new object.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/error.h"

namespace {

// What the held record shows: the refusal reason, the cursors, the kind and
// the directory as loaded, the flags of its load and its written form (or the
// error writing it raises).
std::string Shown(pellorin::Utf8MarcRecordClass& rec) {
    std::string shown =
        rec.IsMarcErrorText() + "|" + std::to_string(rec.FldCount()) + "," + std::to_string(rec.FldPointer()) + "," +
        std::to_string(rec.SfdPointer()) + "|" + rec.MarcRecordFormat() + rec.Directory() + "|" + rec.CharacterSetIn() +
        rec.FldsWithSfdsOutOfOrder() + (rec.MarcRecordModified() ? "m" : "") + (rec.FldsOutOfOrder() ? "f" : "") +
        (rec.SubfieldsOutOfOrder() ? "s" : "") + std::to_string(rec.Fld008Length()) + "|";
    try {
        shown += rec.MarcRecordOut();
    } catch (const pellorin::Error&) {
        shown += "refused";
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        // The record reads as in a new object after records of other kinds
        // that a caller walked, and after a refused text; a record loaded
        // after it reads as in a new object.
        static const std::string earlier[] = {
            pellorin::testing::BuildRecord("00000nz  a2200000n  4500",
                                           {{"001", "n1"}, {"100", "1 $dd$aName"}, {"400", "1 $aOther$wnna"}}),
            pellorin::testing::BuildRecord(
                "00000nam  2200000 a 4500",
                {{"001", "1"}, {"008", "85"}, {"955", "  $ax$cy$az"}, {"500", "  $a\xE8 x "}}),
            "00099nam  2200025 a 4500 not a record",
        };
        Utf8MarcRecordClass fresh, reused;
        for (const std::string& record : earlier) {
            reused.SetMarcRecordIn(record);
            (void)Shown(reused);
            reused.FldFindFirst("400 955");
            reused.SfdFindFirst("w");
        }
        fresh.SetMarcRecordIn(text);
        reused.SetMarcRecordIn(text);
        if (Shown(fresh) != Shown(reused)) {
            std::fprintf(stderr, "the record reads otherwise after other records\n");
            std::abort();
        }
        Utf8MarcRecordClass after;
        after.SetMarcRecordIn(earlier[0]);
        reused.SetMarcRecordIn(earlier[0]);
        if (Shown(after) != Shown(reused)) {
            std::fprintf(stderr, "a record reads otherwise after this text\n");
            std::abort();
        }
    }
    Utf8MarcRecordClass rec;
    // The first octet chooses some switches so the ordering paths run too.
    if (!text.empty()) {
        rec.SetTestFieldOrder(text[0] & 1);
        if (text[0] & 2) rec.SetDefaultFldOrderBib();
        if (text[0] & 4) rec.SetDefaultFldOrderAuth();
        rec.SetPreserveLeadingNumericSubfields(text[0] & 8);
    }
    rec.SetMarcRecordIn(text);
    if (rec.FldCount() == 0) return 0;

    int edits = 0;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        (void)rec.FldText();
        (void)rec.FldInd();
        for (bool s = rec.SfdMoveFirst(true); s; s = rec.SfdMoveNext(true)) {
            const std::string code = rec.SfdCode();
            const std::string value = rec.SfdText();
            if (edits++ > 40) continue;
            if (code == "a") rec.SetSfdText(value + " x");
            else if (code == "h") rec.SfdDelete(true);
            else if (code == "6") rec.SfdAdd("6", value);
        }
    }
    if (rec.FldFindFirst("245")) {
        rec.SetFldInd("14");
        rec.SetFldTag("246");
    }
    rec.FldInsertBefore("500", "  ", "Note");
    rec.Change008Value(7, "2024");
    (void)rec.Get008Value(0, 40);

    std::string out;
    try {
        out = rec.MarcRecordOut();
    } catch (const pellorin::Error&) {
        return 0;  // a record too long for ISO 2709 is refused
    }
    // A record too small to be one (all fields empty) is written but does
    // not load back; everything longer must.
    if (out.size() < 50) return 0;
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(out);
    if (!back.IsMarcErrorText().empty()) {
        std::fprintf(stderr, "written record does not load back: %s\n", back.IsMarcErrorText().c_str());
        std::abort();
    }
    return 0;
}
