// Series treatment decisions of a series authority record: analysis (644),
// tracing (645), classification (646) and the numbering example (642), as
// decided by DLC, by DPCC and by the local institution (the Nuc codes).
#include "marc/record/record.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

// The institution code of a subfield 5: before the first "-", else before the first "/".
std::string InstitutionCode(const std::string& sSubfield5) {
    // For example, "DLC-R" gives "DLC" and "DPCC/x" gives "DPCC". Text with neither character is
    // returned whole and trimmed.
    const std::string text = vb::Trim(sSubfield5);
    auto cut = text.find('-');
    if (cut == std::string::npos) cut = text.find('/');
    return text.substr(0, cut);
}

// Saves the field and subfield cursor and makes them current again on leaving.
class CursorGuard {
public:
    // Both cursors are saved on construction and restored when the guard is destroyed, so every
    // return path of a walk leaves the caller's position as it was. Copying is deleted so no
    // position is restored twice.
    explicit CursorGuard(Utf8MarcRecordClass& r) : r_(r), fld_(r.FldPointer()), sfd_(r.SfdPointer()) {}
    ~CursorGuard() {
        r_.SetFldPointer(fld_);
        r_.SetSfdPointer(sfd_);
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    Utf8MarcRecordClass& r_;
    int fld_;
    int sfd_;
};

}  // namespace

bool Utf8MarcRecordClass::SeriesPolicyPreconditions() {
    // An empty 008 value at 12, or one of a, b, c or z, passes. The record must then have an 010.
    // FldFindFirst moves the cursor, so callers hold a guard.
    const std::string seriesType = Get008Value(12, 1);
    if (!seriesType.empty() && seriesType != "a" && seriesType != "b" && seriesType != "c" && seriesType != "z")
        return false;
    return FldFindFirst("010");
}

// 0: not local; 1: the first local code; 2: a later local code.
int Utf8MarcRecordClass::SeriesLocalMatch(const std::string& sSubfield5) const {
    std::string probe = "5" + sSubfield5;
    // The code is cut at its first "-", so "ABC-x" is looked up as "5ABC". A find at offset 1
    // counts as the first local code, and any other offset as a later one.
    probe = probe.substr(0, probe.find('-'));
    const auto at = nucSfd5List_.find(probe);
    if (at == std::string::npos) return 0;
    return at == 1 ? 1 : 2;
}

// First pass: the value of the first field of the tag holding a deciding subfield 5. With an
// empty prefix the local test decides.
bool Utf8MarcRecordClass::SeriesPolicyWalk(const char* tag, bool fromSubfieldA, const std::string& sPrefix,
                                           std::string& sValue, std::int32_t& lReturnFieldPointer) {
    const bool local = sPrefix.empty();
    // For the local 645 a later-code match is only remembered, so the walk goes on looking for a
    // match on the first code.
    const bool preferFirstLocal = local && std::string(tag) == "645";
    std::string notedValue;
    std::int32_t notedPointer = 0;
    bool noted = false;
    FldMoveTop();
    while (FldMoveNext(true)) {
        if (FldTag() != tag) continue;
        std::string value;
        // For 642 the value is the whole subfield a, and a field without one is skipped. For the
        // other tags it is the first character of the first subfield.
        if (fromSubfieldA) {
            if (!SfdFindFirst("a")) continue;
            value = SfdText();
        } else {
            SfdMoveFirst(true);
            value = SfdText().substr(0, 1);
        }
        // Subfields 5 are searched only after the subfield the value came from.
        while (SfdFindNext("5")) {
            const std::string text = SfdText();
            if (!local) {
                // With a prefix, the first field holding a subfield 5 that begins with it decides
                // at once, for example "DLC" matching "DLC-R".
                if (text.compare(0, sPrefix.size(), sPrefix) == 0) {
                    lReturnFieldPointer = FldPointer();
                    sValue = value;
                    return true;
                }
                continue;
            }
            const int match = SeriesLocalMatch(text);
            if (match == 1 || (match == 2 && !preferFirstLocal)) {
                lReturnFieldPointer = FldPointer();
                sValue = value;
                return true;
            }
            if (match == 2 && !noted) {
                noted = true;
                notedValue = value;
                notedPointer = FldPointer();
            }
        }
    }
    if (!noted) return false;
    // The first remembered field is the fallback. Its pointer is written only when greater than 0,
    // so a pointer of 0 leaves the caller's value.
    if (notedPointer > 0) lReturnFieldPointer = notedPointer;
    sValue = notedValue;
    return true;
}

// Second pass of the DPCC answers: the first subfield 5 naming an institution
// that is not one of the local codes.
std::string Utf8MarcRecordClass::SeriesNonLocalWalk(const char* tag, bool tracing, std::int32_t& lReturnFieldPointer) {
    // Codes are looked up with a leading blank, so a code is matched only from the start of a word
    // in the Nuc list.
    const std::string localCodes = " " + Nuc();
    FldMoveTop();
    while (FldMoveNext(true)) {
        if (FldTag() != tag) continue;
        SfdMoveFirst(true);
        const std::string value = SfdText();
        // For tracing, only fields whose first subfield begins with "t" are considered. Otherwise
        // subfields 5 from DLC are passed over.
        if (tracing && value.compare(0, 1, "t") != 0) continue;
        while (SfdFindNext("5")) {
            const std::string text = vb::Trim(SfdText());
            if (!tracing && text.compare(0, 3, "DLC") == 0) continue;
            if (localCodes.find(" " + InstitutionCode(text)) == std::string::npos) {
                lReturnFieldPointer = FldPointer();
                return value;
            }
        }
    }
    // With no non-local field found, the pointer is 0 and the answer empty.
    lReturnFieldPointer = 0;
    return {};
}

std::string Utf8MarcRecordClass::SeriesPolicyAnswer(const char* tag, bool fromSubfieldA, const std::string& sPrefix,
                                                    bool preconditions, std::int32_t& lReturnFieldPointer) {
    CursorGuard guard(*this);
    std::string answer;
    // Only the DLC answers demand the 008 and 010 preconditions. When they fail, or nothing
    // matches, the answer is empty and the pointer is not written.
    if (!preconditions || SeriesPolicyPreconditions())
        SeriesPolicyWalk(tag, fromSubfieldA, sPrefix, answer, lReturnFieldPointer);
    return answer;
}

std::string Utf8MarcRecordClass::SeriesTracingPolicyDpcc(std::int32_t& lReturnFieldPointer) {
    CursorGuard guard(*this);
    if (!SeriesPolicyPreconditions()) return {};
    std::string answer;
    if (SeriesPolicyWalk("645", false, "DPCC", answer, lReturnFieldPointer)) return answer;
    // With no DPCC subfield 5, an 008 value of "c" at 12 gives "n" with pointer 0. Otherwise the
    // first 645 starting with "t" that names a non-local institution decides.
    if (Get008Value(12, 1) == "c") {
        lReturnFieldPointer = 0;
        return "n";
    }
    return SeriesNonLocalWalk("645", true, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesAnalysisPolicyDpcc(std::int32_t& lReturnFieldPointer) {
    // Always empty, with pointer 0.
    lReturnFieldPointer = 0;
    return {};
}

std::string Utf8MarcRecordClass::SeriesClassificationPolicyDpcc(std::int32_t& lReturnFieldPointer) {
    // Always empty, with pointer 0.
    lReturnFieldPointer = 0;
    return {};
}

std::string Utf8MarcRecordClass::SeriesAnalysisPolicyLocal(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("644", false, "", false, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesClassificationPolicyLocal(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("646", false, "", false, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesTracingPolicyLocal(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("645", false, "", false, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesAnalysisPolicyDlc(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("644", false, "DLC", true, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesClassificationPolicyDlc(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("646", false, "DLC", true, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesTracingPolicyDlc(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("645", false, "DLC", true, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesNumberingPatternDlc(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("642", true, "DLC", true, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesNumberingPatternDpcc(std::int32_t& lReturnFieldPointer) {
    CursorGuard guard(*this);
    if (!SeriesPolicyPreconditions()) return {};
    std::string answer;
    if (SeriesPolicyWalk("642", true, "DPCC", answer, lReturnFieldPointer)) return answer;
    // This fallback returns the whole first subfield of the first 642 naming a non-local, non-DLC
    // institution, not its subfield a.
    return SeriesNonLocalWalk("642", false, lReturnFieldPointer);
}

std::string Utf8MarcRecordClass::SeriesNumberingPatternLocal(std::int32_t& lReturnFieldPointer) {
    return SeriesPolicyAnswer("642", true, "", false, lReturnFieldPointer);
}

}  // namespace pellorin
