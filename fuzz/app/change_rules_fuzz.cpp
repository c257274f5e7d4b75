// The subfield change rules and the input-file lines on arbitrary text: the
// input is split at NUL octets into the text to find, the replacement, the
// subfield text and an input line. The text to find and the replacement are
// brought to each form a record may hold its text in, as a run brings them.
// A decision never cuts a character of well-formed text in two, and texts
// that read as the same letters are decided alike: the subfield's text and
// the text to find in their canonical decompositions, and with their letters
// precomposed, give the decision that they give as they are. A subfield is
// decided alike however its record stores it: held as MARC-8 holds it, it
// is decided as it is kept as stored, and a text to find that finds it kept
// as stored finds it as the load of a UTF-8 record writes it too, however
// long the runs of blanks that load may make one. A decision is the same
// traced or not, which passes over subfields by their octets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_line.h"
#include "app/subfield_change.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "marc/record/record.h"
#include "marc/text/text_utils.h"
#include "platform/codepage.h"

namespace {

using pellorin::app::FindPattern;
using pellorin::app::HeldForm;
using pellorin::app::SubfieldAction;

bool Whole(std::string_view text) { return pellorin::platform::FirstMalformedUtf8(text) == std::string_view::npos; }

// Whether a blank, or a character that the load of a UTF-8 record replaces
// by other text, has a mark after it, which the load may give another letter
// to belong to (a blank of a run it makes one, the letter before a soft
// hyphen).
bool MarkAfterBlankOrReplaced(std::string_view text) {
    bool replaced = false;
    std::optional<char32_t> before;
    for (std::size_t at = 0; at < text.size();) {
        const pellorin::charset::CharacterRead read = pellorin::charset::CharacterAt(text, at);
        if (read.ucs && replaced && pellorin::charset::ContinuesLetter(before, *read.ucs)) return true;
        replaced = read.ucs && (*read.ucs == U' ' || (pellorin::charset::HasReplacement(*read.ucs) &&
                                                      !pellorin::charset::CanonicalDecompositionText(*read.ucs)));
        before = read.ucs;
        at += read.length;
    }
    return false;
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
    const FindPattern& pattern = change.Pattern(HeldForm::Decomposed);
    const std::string& replacement = change.Replacement(HeldForm::Decomposed);
    const std::string& S = parts[2];
    std::string lines;
    const auto decision =
        pellorin::app::DecideSubfieldChange(S, pattern, replacement, [&](const std::string& l) { lines += l; });
    if (decision.action == SubfieldAction::Keep && !decision.newText.empty()) __builtin_trap();
    // Texts of whole characters are cut only between characters.
    if (Whole(S) && Whole(pattern.find.Text()) && Whole(replacement) && !Whole(decision.newText)) __builtin_trap();

    // The same decision for the texts in another spelling: in their
    // canonical decomposition, and with their letters precomposed.
    pellorin::Utf8CharClass chr;
    for (std::string (*spelled)(std::string_view) :
         {pellorin::testing::Decomposed, pellorin::charset::ComposeCanonically}) {
        FindPattern respelled = pattern;
        respelled.find = pellorin::marc::text::TextToFind(spelled(pattern.find.Text()), chr);
        if (pellorin::app::DecideSubfieldChange(spelled(S), respelled, replacement).action != decision.action)
            __builtin_trap();
    }

    // The subfield in each form, against the run's text in that form; a
    // subfield passed over by its octets is one that its letters keep too.
    const auto decided = [&](HeldForm form, const std::string& text) {
        const auto quick = pellorin::app::DecideSubfieldChange(text, change.Pattern(form), change.Replacement(form));
        const auto traced = pellorin::app::DecideSubfieldChange(text, change.Pattern(form), change.Replacement(form),
                                                                [](const std::string&) {});
        if (quick.action != traced.action || quick.newText != traced.newText) __builtin_trap();
        return quick.action;
    };
    const SubfieldAction asStored = decided(HeldForm::AsStored, S);
    if (decided(HeldForm::LettersDecomposed, pellorin::charset::DecomposeCanonically(S)) != asStored) __builtin_trap();
    // The load of a UTF-8 record makes a run of blanks one where the
    // decomposition changed the field, which a subfield alone does not tell:
    // there the runs' lengths decide nothing.
    if (decided(HeldForm::Decomposed, pellorin::marc::text::RemoveRepeatedCharacters(S, " ")) !=
        decided(HeldForm::Decomposed, S))
        __builtin_trap();
    // It also splits a double-width mark, reads an octet of no character as
    // Windows text, and gives a mark after a character it replaces to another
    // letter.
    const auto plain = [](std::string_view text) {
        return Whole(text) && text.find("\u0360") == std::string_view::npos &&
               text.find("\u0361") == std::string_view::npos && !MarkAfterBlankOrReplaced(text);
    };
    if (asStored != SubfieldAction::Keep && plain(S) && plain(parts[0])) {
        bool changed = false;
        if (decided(HeldForm::Decomposed, record.DecomposeUnicodeCharactersInString(S, changed)) ==
            SubfieldAction::Keep)
            __builtin_trap();
    }
    const pellorin::app::InputLine line = pellorin::app::ReadInputLine(parts[3]);
    if (line.kind == pellorin::app::InputLineKind::Number && line.number < 0) __builtin_trap();
    return 0;
}
