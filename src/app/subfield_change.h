#pragma once
// The change a batch run applies to a subfield: the text to find, with its
// truncation markers, decides whether a subfield's text matches, and the
// replacement (with its own markers on an exact match) says what the text
// becomes or that the subfield goes. A subfield is found by the text the
// catalog stores: what the load of a record makes of a text for writing it
// (the substitutions, runs of blanks made one) finds nothing and hides
// nothing, and applies only to what a change writes.

#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record/load_findings.h"
#include "marc/text/letter_match.h"

namespace pellorin {
class Utf8MarcRecordClass;
}

namespace pellorin::app {

// The text to find with its markers taken off, and what the markers said.
struct FindPattern {
    marc::text::TextToFind find;      // the bare text to find, read once for every subfield
    bool bTruncatedRight = false;     // ended in "*" or "~"
    bool bDiscardRight = false;       // ended in "~"
    bool bTruncatedLeft = false;      // began with "*"
    bool bTruncatedBothEnds = false;  // both of the above
    bool anyText = false;             // the text to find was "*" alone
    int markersRemovedLength = 0;     // the length after the last marker removed, 0 when none was
};

// Why a text to find or a replacement cannot go into a subfield, or an empty
// text when it can: longer than the settings file keeps, a control octet
// (one would add a subfield or break the record), or octets that are not
// UTF-8. Positions are 1-based octet positions.
std::string SubfieldTextFault(std::string_view text);

// Takes the markers off a text to find; a text of one character stays as it is.
FindPattern RemoveMarkers(const std::string& textToFind);
// The same, the bare text as a run compares it with the subfields of the
// records the record object holds (ComparedForm).
FindPattern RemoveMarkers(const std::string& textToFind, Utf8MarcRecordClass& record);

// A typed text (composed Unicode) as a run compares it with subfields: its
// letters decomposed and its marks that span two letters as the record
// object holds them, every other character as typed (a ß, a no-break space,
// each blank of a run); a typed right half ring as the modifier apostrophe,
// which every load writes for it. With other output than UTF-8 the text
// stays as typed.
std::string ComparedForm(Utf8MarcRecordClass& record, const std::string& typed);

// How the record object holds the text of a record it loaded, which decides
// the form a replacement takes in it.
enum class HeldForm {
    // Decomposed by its load as a record stored in UTF-8 is (one stored in
    // MARC-8 too, where the object decomposes records of every set): letters
    // decomposed, characters such as ß and the curly quotes substituted, runs
    // of blanks made one where that changed a field.
    Decomposed,
    // Stored in an 8-bit set (MARC-8) and not decomposed so: letters
    // decomposed as the set holds them, every other character as stored (ß
    // as ß, ’ as ’).
    LettersDecomposed,
    // Stored in UTF-8, the decomposition of loaded text switched off.
    AsStored,
};
inline constexpr HeldForm kHeldForms[] = {HeldForm::Decomposed, HeldForm::LettersDecomposed, HeldForm::AsStored};
// The form of the record the object loaded last.
HeldForm FormOfLastLoad(const Utf8MarcRecordClass& record);

// A text typed in the windows (composed Unicode) in one of the forms the
// record object holds text in, with its marks that span two letters as the
// object holds them; with other output than UTF-8 the text stays as typed.
std::string InForm(Utf8MarcRecordClass& record, HeldForm form, const std::string& typed);
// The same in the form of the records the object loads from UTF-8: with its
// decomposition of loaded text on, or kept as stored.
std::string InRecordForm(Utf8MarcRecordClass& record, const std::string& typed);

// A run's text to find, made once as it is compared, and its replacement,
// made once in every form a record may hold its text in, so that each
// record is changed in its own form: a typed ß goes into a MARC-8 record as
// ß, while in a record loaded from UTF-8 it becomes ss, as its load writes ß.
class RunChange {
public:
    RunChange() = default;
    RunChange(Utf8MarcRecordClass& record, const std::string& textToFind, const std::string& replacement);
    const FindPattern& Pattern() const { return pattern_; }
    // The replacement as it goes into the text a subfield of a record held
    // in a form is decided on: in a record decomposed by its load, in
    // canonical form (its letters decomposed, their marks in canonical
    // order, a Korean letter as its syllable, every other character as
    // typed), the changed text then written as the load writes it
    // (ChangeRecord).
    const std::string& Replacement(HeldForm form) const { return replacements_[static_cast<std::size_t>(form)]; }
    // The codes of the subfields that the replacement's ǂ begin in a record
    // decomposed by its load, in their order, as the load reads them in the
    // replacement written.
    const std::string& ReplacementCodes() const { return replacementCodes_; }
    // Whether, in a record decomposed by its load, the replacement is
    // written as it goes in, joined to the text of a subfield held: the load
    // writes it as it stands (nothing in it to substitute, no ǂ, no
    // double-width mark or half), where the marks of the two meet in
    // canonical order.
    bool ReplacementJoinsAsWritten() const { return joinsAsWritten_; }

private:
    FindPattern pattern_;
    std::array<std::string, std::size(kHeldForms)> replacements_;
    std::string replacementCodes_;
    bool joinsAsWritten_ = false;
};

enum class SubfieldAction { Keep, Replace, Delete };

struct SubfieldDecision {
    SubfieldAction action = SubfieldAction::Keep;
    std::string newText;  // for Replace
};

// Where the replacement's text stands in a text changed, all else of which
// is the subfield's text: octets [from, to).
struct ReplacementPlace {
    std::size_t from = 0;
    std::size_t to = 0;
};

// Lines for the run's debug file; empty when debugging is off.
using DebugSink = std::function<void(const std::string&)>;

// What happens to a subfield with the text S, given the pattern and the
// replacement R. Texts are compared letter by letter as Unicode compares them
// (marc/text/letter_match.h): a text matches every text canonically
// equivalent to it, however its letters are composed and their marks ordered;
// where the comparison ignores case it does so for the letters of every
// script. Every other difference counts: each blank of a run, a no-break
// space against a blank, ß against ss. Any match, exact or not, begins and
// ends only where a letter with all its marks does, so a letter is never
// split.
SubfieldDecision DecideSubfieldChange(const std::string& S, const FindPattern& pattern, const std::string& R,
                                      const DebugSink& debug = {});
// The same, and where the replacement stands in the text changed, where it
// is changed.
SubfieldDecision DecideSubfieldChange(const std::string& S, const FindPattern& pattern, const std::string& R,
                                      ReplacementPlace& place, const DebugSink& debug = {});
// Whether the octets of S show at once that the decision keeps it, as they
// show for most subfields against a text to find without markers; the
// decision passes over such a subfield without reading its letters (unless
// it is traced).
bool OctetsShowSubfieldKept(const std::string& S, const FindPattern& pattern);

// A change a run leaves undone, as it would make the next load of the
// record read other subfields than the replacement begins: the field's tag,
// the subfield's code, the text it was decided on, that text changed, the
// codes of the subfields that the changed text would begin as the load reads
// it and those that the replacement's ǂ begin.
struct ChangeLeftUndone {
    std::string tag;
    std::string code;
    std::string found;
    std::string changed;
    std::string codesRead;
    std::string codesOfReplacement;
};

// What a change did to a record: whether it changed the text of any subfield
// as the catalog stores it (or replaced one by "*" alone, which counts), and
// the changes it left undone. In a record stored in another set whose load
// told what it writes of each field as a record in UTF-8 holds it, the
// fields changed are told anew: what their write does to the characters
// and runs of blanks stored beside the change, in place of what the load
// told of the field.
struct RecordChangeOutcome {
    bool changed = false;
    std::vector<ChangeLeftUndone> leftUndone;
    // A field told anew: its slot and what its write does beside the change
    // (nothing, where the change left nothing to tell).
    struct FieldToldAnew {
        int field;
        std::vector<marc::record::LoadFinding> findings;
    };
    std::vector<FieldToldAnew> toldAnew;  // in field order
};

// The findings of the load of a record a change changed, as its write bears
// them out: the fields the change told anew told so, in the place of what
// the load told of them.
std::vector<marc::record::LoadFinding> FindingsOfTheWrite(const std::vector<marc::record::LoadFinding>& load,
                                                          const RecordChangeOutcome& outcome);

// Applies a run's change to the subfields with the code of each field with
// the tag of the record the object holds, in field order, at most one a
// field unless every occurrence is asked for.
// A field is read once, into the subfields its load holds, each with the
// text the catalog stores for it (Utf8MarcRecordClass::FldTextAsStored
// where the load spelled the field otherwise, the text held elsewhere): that
// text is decided, the change is made in it, and in a record decomposed by
// its load the changed text is written as that load writes it in the field
// (decomposed, substituted, its ǂ read, its runs of blanks one where the
// load writes the field stored with that change otherwise than stored). Every
// other subfield stays as the load holds it, in its place; the subfields
// that a replacement's ǂ begin stand right after their own, where the
// field's subfield order files them as a load of the field does. A change
// that would make a ǂ begin a subfield that the replacement does not, or
// keep one of the replacement's from beginning its own, is left undone.
// A change counts where the catalog would hold the subfield otherwise than
// it did: neither the changed text nor that text as written is the text
// found, in any canonically equivalent spelling.
RecordChangeOutcome ChangeRecord(Utf8MarcRecordClass& record, const RunChange& change, const std::string& tag,
                                 const std::string& code, bool allOccurrences, const DebugSink& debug = {});

}  // namespace pellorin::app
