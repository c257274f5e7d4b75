// Cataloging rules and record checks: the kind of record held, the recast of
// dissertation notes, and the scripts of texts, subfields and fields.
#include "charset/utli_misc.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/rules/dissertation_note.h"
#include "marc/rules/script_tests.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

// The MARC subfield delimiter, octet 1F hex, which comes before each subfield code in a field's
// text; the 040 test below looks for it followed by "aDNLM", which is subfield a beginning with
// DNLM.
constexpr char kDelim = '\x1F';

// The authority agencies' number prefixes: the first two characters of a
// control number's search form (one character when it is shorter).
constexpr std::string_view kNationalNumberPrefixes = "*SH *N *NO *NB *NR *NS*";

// The slots of a field's subfields in chain order.
template <typename Visit>
void ForEachSfd(const FldEntry& fld, Visit visit) {
    // The walk follows the NextSfd chain from FirstSfd, not slot order, and ends at a negative
    // link or one past SfdHighest. The visitor returns false to stop early, which is how the
    // callers below end at their first match.
    for (int s = fld.FirstSfd; s >= 0 && s <= fld.SfdHighest; s = fld.Sfds[static_cast<std::size_t>(s)].NextSfd)
        if (!visit(fld.Sfds[static_cast<std::size_t>(s)])) return;
}

}  // namespace

// ---------------------------------------------------------------- record kind

bool Utf8MarcRecordClass::SerialBibliographicRecord(const std::string& sLeader) const {
    return marc::record::SerialBibliographicRecord(sLeader, leader_);
}

bool Utf8MarcRecordClass::RdaRecord() {
    const int notedFld = fldPointer_;
    const int notedSfd = sfdPointer_;
    bool rda = false;
    // An authority record is searched only when its one-character 008 value at 10 is "z"; any
    // other kind of record is always searched.
    if (!IsAuthority() || Get008Value(10, 1) == "z") {
        FldMoveTop();
        if (FldFindFirst("040", "")) {
            // The first subfield is current, so the search begins after it.
            while (SfdFindNext("e", "")) {
                // Subfields e are compared in normalized form, and the search ends at the first
                // one equal to "RDA".
                if (SfdNorm() == "RDA") {
                    rda = true;
                    break;
                }
            }
        }
    }
    // The searches above move both cursors, so both are put back and the caller keeps its position
    // whatever the answer.
    SetFldPointer(notedFld);
    SetSfdPointer(notedSfd);
    return rda;
}

bool Utf8MarcRecordClass::NationalAuthorityRecord(std::string& sReturnedAuthorityStandardNumber) {
    // The number is cleared first, so a false answer always comes with an empty string.
    sReturnedAuthorityStandardNumber.clear();
    if (MarcRecordFormat() != "A") return false;
    const int noted = fldPointer_;
    bool national = false;
    // An 010 decides at once, and its whole field text is returned behind "010: ". Only when it is
    // missing are the 035s and then the 040 tried.
    if (FldFindFirst("010", "")) {
        sReturnedAuthorityStandardNumber = "010: " + FldText();
        national = true;
    } else {
        FldMoveTop();
        while (!national && FldFindNext("035", "")) {
            // A 035 without subfield a is passed over.
            if (!SfdFindFirst("a", "")) continue;
            const std::string norm = SfdNorm();
            std::string codes = nationalAuthorityInstitutions_;
            std::string code;
            bool agency = false;
            // The blank-separated code list from SetNationalAuthorityInstitutions is used up one
            // code at a time. The loop ends at the first code found anywhere inside the normalized
            // number, or when the list runs out; an empty list tests no code.
            while (!agency && !codes.empty()) {
                SplitAtDelimiter(codes, code, " ");
                agency = norm.find(code) != std::string::npos;
            }
            // The first two characters of the number are looked up in the prefix list. For
            // example, "NO2001012345" gives "NO", which is found, so the 035 counts.
            if (agency || kNationalNumberPrefixes.find(norm.substr(0, 2)) != std::string_view::npos) {
                sReturnedAuthorityStandardNumber = "035: " + SfdText();
                national = true;
            }
        }
        if (!national && FldFindFirst("040", ""))
            national = FldText().find(std::string{kDelim} + "aDNLM") != std::string::npos;
    }
    // Only the field pointer is put back here. The subfield cursor is left where the 035 and 040
    // searches put it.
    SetFldPointer(noted);
    return national;
}

void Utf8MarcRecordClass::SetNationalAuthorityInstitutions(const std::string& vNewValue) {
    // The codes are stored in the "K" search form, so they are matched against the normalized
    // subfield a and not against the text as typed.
    nationalAuthorityInstitutions_ = NormString(vNewValue, true, "K");
}

// ---------------------------------------------------------------- dissertation notes

std::int32_t Utf8MarcRecordClass::ParseThesisNote(const std::string& sIncomingWhole502Field,
                                                  const std::string& sDateFrom008_07, std::string& sReturnedDegreeType,
                                                  std::string& sReturnedInstitution, std::string& sReturnedDate,
                                                  std::string& sReturnedMiscellaneous, bool bUppercaseDegreeType) {
    // These hand the rules parser the record's "K" normalization and its first-word upper-casing,
    // so the parser works with this record's text conventions.
    const marc::rules::ThesisNoteText text{
        [this](std::string_view s) { return NormString(s, true, "K"); },
        [this](std::string_view s) { return UCaseFirstWord(s, false); },
    };
    marc::rules::ThesisNoteParts parts;
    const std::int32_t status =
        marc::rules::ParseThesisNote(sIncomingWhole502Field, sDateFrom008_07, parts, bUppercaseDegreeType, text);
    // The miscellaneous part is always passed back. The other three are filled only on a full
    // parse and cleared otherwise, so a failed parse never leaves values from an earlier call in
    // the caller's strings.
    sReturnedMiscellaneous = parts.Miscellaneous;
    if (status == marc::rules::kThesisParsed) {
        sReturnedDegreeType = parts.Degree;
        sReturnedInstitution = parts.Institution;
        sReturnedDate = parts.Date;
    } else {
        sReturnedDegreeType.clear();
        sReturnedInstitution.clear();
        sReturnedDate.clear();
    }
    return status;
}

void Utf8MarcRecordClass::RdaReCastCurrent502Field() {
    const std::string note = FldText();
    std::string degree, institution, date, miscellaneous;
    // The four-character 008 value at 7 goes to the parser as its 008 date. A note that does not
    // parse fully is left untouched.
    if (ParseThesisNote(note, Get008Value(7, 4), degree, institution, date, miscellaneous, false) !=
        marc::rules::kThesisParsed)
        return;
    // The new field text is built from the parsed parts together with the original note.
    SetFldText(marc::rules::ThesisNoteFieldText({degree, institution, date, miscellaneous}, note));
}

void Utf8MarcRecordClass::RdaReCastAll502Fields() {
    // With no fields, or no first field in the chain, nothing is done and the cursor is not
    // touched.
    if (FldCount() < 1 || fldFirst_ < 0) return;
    const int noted = fldPointer_;
    // A rewritten note may take a new slot elsewhere in the order, so the
    // walk can meet a field twice; the bound only guards a broken chain.
    // Only a note is made current; with no field current at the start, the
    // subfield cursor ends as a walk of the field cursor would leave it.
    long long steps = 0;
    int visited = -1;
    bool cursorOnVisited = false;
    // The bound allows (n+1)² steps for n fields: with 10 fields the check passes for steps 0 to
    // 121, so at most 122 fields are visited.
    for (int f = fldFirst_;
         f >= 0 && f < FldCount() && steps++ <= static_cast<long long>(FldCount() + 1) * (FldCount() + 1);
         f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
        visited = f;
        cursorOnVisited = true;
        const FldEntry& fld = fldArray_[static_cast<std::size_t>(f)];
        // Deleted fields and fields with other tags are passed over without moving the field
        // cursor.
        if (fld.Deleted || fld.Tag != "502") continue;
        SetFldPointer(f);
        RdaReCastCurrent502Field();
        cursorOnVisited = false;
        // The walk carries on from the slot the rewritten note now holds, following that slot's
        // NextFld. If no field is current after the rewrite, the walk ends.
        f = fldPointer_;
        if (f < 0) break;
    }
    if (cursorOnVisited && (noted < 0 || noted >= FldCount())) SetFldPointer(visited);
    SetFldPointer(noted);
}

// ---------------------------------------------------------------- scripts

bool Utf8MarcRecordClass::VernacularDataCharacterize(std::string_view sIn, std::string& sCharacterSetsPresent) {
    return marc::rules::VernacularDataCharacterize(sIn, sCharacterSetsPresent, chr_);
}

bool Utf8MarcRecordClass::VernacularDataPresent(std::string_view sIn) {
    std::string codes;
    return marc::rules::VernacularDataCharacterize(sIn, codes, chr_);
}

bool Utf8MarcRecordClass::ContainsRightToLeftCharacters(std::string_view sIn) {
    return marc::rules::ContainsRightToLeftCharacters(sIn, chr_);
}

bool Utf8MarcRecordClass::SfdContainsVernacularData() {
    // A subfield is read only when a field is current, and a cursor at the top of the field
    // (sfdAtTop_) counts as no subfield.
    const SfdEntry* sfd = CurFld() ? CurSfd() : nullptr;
    if (!sfd || sfdAtTop_) return false;
    return VernacularDataPresent(sfd->Text);
}

bool Utf8MarcRecordClass::FldContainsVernacularData() {
    const FldEntry* fld = CurFld();
    if (!fld) return false;
    bool found = false;
    ForEachSfd(*fld, [&](const SfdEntry& sfd) {
        // found is set again for each subfield. Because the walk stops as soon as it is true, its
        // last value is the answer.
        found = !sfd.Deleted && VernacularDataPresent(sfd.Text);
        return !found;
    });
    return found;
}

bool Utf8MarcRecordClass::FldCharacterizeVernacularData(std::string& sCharacterSetsContained) {
    sCharacterSetsContained.clear();
    const FldEntry* fld = CurFld();
    if (!fld) return false;
    bool found = false;
    std::string scratch;
    // Script codes are merged from every live subfield without duplicates, in order of first
    // appearance. For example, subfields giving "xy" and then "yz" yield "xyz".
    ForEachSfd(*fld, [&](const SfdEntry& sfd) {
        if (!sfd.Deleted && VernacularDataCharacterize(sfd.Text, scratch)) {
            found = true;
            for (const char code : scratch)
                if (sCharacterSetsContained.find(code) == std::string::npos) sCharacterSetsContained.push_back(code);
        }
        return true;
    });
    return found;
}

// ---------------------------------------------------------------- tags and tracings

std::string Utf8MarcRecordClass::FldTagTrue() const {
    const FldEntry* fld = CurFld();
    if (!fld) return "";
    // Only an 880 is resolved further. Any other tag is returned as stored, and a field with no
    // current entry gives "".
    if (fld->Tag != "880") return fld->Tag;
    std::string tag = fld->Tag;
    // The first subfield 6 in chain order supplies the tag from its first three characters, and
    // there is no check for a deleted mark here. For example, "245-01/(3" gives "245"; an 880
    // without a subfield 6 stays "880".
    ForEachSfd(*fld, [&](const SfdEntry& sfd) {
        if (sfd.Code != "6") return true;
        tag = sfd.Text.substr(0, 3);
        return false;
    });
    return tag;
}

bool Utf8MarcRecordClass::FldFormerHeading() const {
    const FldEntry* fld = CurFld();
    if (MarcRecordFormat() != "A" || !fld) return false;
    bool former = false;
    ForEachSfd(*fld, [&](const SfdEntry& sfd) {
        if (sfd.Deleted || sfd.Code != "w") return true;
        // The first live subfield w is trimmed and padded with "nnnn", so a short or empty w reads
        // as "n". For example, "a" gives 'n' at index 2 (false), and "nna" gives 'a' (true).
        former = (vb::Trim(sfd.Text) + "nnnn")[2] != 'n';
        return false;
    });
    return former;
}

// Whether the character at 0-based position of the tracing's first w
// subfield (read as if followed by "nnnn") is set, that is, not "n".
bool Utf8MarcRecordClass::TracingControlCodeSet(std::size_t position) {
    const FldEntry* fld = CurFld();
    // Only fields of an authority record whose tag begins with 4 or 5 are tested; anything else
    // gives false.
    if (MarcRecordFormat() != "A" || !fld || fld->Tag.empty() || (fld->Tag[0] != '4' && fld->Tag[0] != '5'))
        return false;
    const int saved = sfdPointer_;
    // SfdFindFirst moves the subfield cursor, so it is saved and put back. A missing w reads as
    // "nnnn", so every position from 0 to 3 is in range and reads as not set.
    const std::string w = (SfdFindFirst("w", "") ? SfdText() : std::string()) + "nnnn";
    SetSfdPointer(saved);
    return position < w.size() && w[position] != 'n';
}

// Position 2 of w. Unlike FldFormerHeading, the w text is not trimmed here.
bool Utf8MarcRecordClass::FldIsFormerHeading() { return TracingControlCodeSet(2); }

// Position 3 of w; for example, "nnnb" is set.
bool Utf8MarcRecordClass::FldIsSuppressedReference() { return TracingControlCodeSet(3); }

}  // namespace pellorin
