// The subfield change rules and the input-file lines on arbitrary text: the
// input is split at NUL octets into the text to find, the replacement, the
// subfield text and an input line. The text to find and the replacement are
// brought to the records' form first, as a run does. A decision never cuts
// a character of well-formed text in two, and texts that Unicode calls the
// same are decided alike: the subfield's text and the text to find in their
// canonical decompositions, marks in canonical order, and with their letters
// precomposed, give the decision that they give as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/input_line.h"
#include "app/subfield_change.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "marc/record/record.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(4);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part + 1 < parts.size()) ++part;
        else parts[part] += static_cast<char>(data[i]);
    }
    static pellorin::Utf8MarcRecordClass record;
    const pellorin::app::FindPattern pattern = pellorin::app::RemoveMarkers(parts[0], record);
    const std::string replacement = pellorin::app::InRecordForm(record, parts[1]);
    std::string lines;
    const auto decision =
        pellorin::app::DecideSubfieldChange(parts[2], pattern, replacement, [&](const std::string& l) { lines += l; });
    if (decision.action == pellorin::app::SubfieldAction::Keep && !decision.newText.empty()) __builtin_trap();
    // Texts of whole characters are cut only between characters.
    const auto whole = [](const std::string& text) {
        return pellorin::platform::FirstMalformedUtf8(text) == std::string::npos;
    };
    if (whole(parts[2]) && whole(pattern.find.Text()) && whole(replacement) && !whole(decision.newText))
        __builtin_trap();
    // The same decision for the texts in another spelling: in their
    // canonical decomposition, and with their letters precomposed where that
    // is a canonical spelling of them (the composition also reads the
    // decomposition's own spellings, which are read as their letters only
    // without further marks).
    const auto decidedAlike = [&](std::string (*spelled)(std::string_view)) {
        const std::string find = spelled(pattern.find.Text());
        const std::string S = spelled(parts[2]);
        using pellorin::testing::Decomposed;
        if (Decomposed(find) != Decomposed(pattern.find.Text()) || Decomposed(S) != Decomposed(parts[2])) return true;
        pellorin::app::FindPattern respelled = pattern;
        pellorin::Utf8CharClass chr;
        respelled.find = pellorin::marc::text::TextToFind(find, chr);
        return pellorin::app::DecideSubfieldChange(S, respelled, replacement).action == decision.action;
    };
    if (!decidedAlike(pellorin::testing::Decomposed)) __builtin_trap();
    if (!decidedAlike(pellorin::charset::ComposeCanonically)) __builtin_trap();
    const pellorin::app::InputLine line = pellorin::app::ReadInputLine(parts[3]);
    if (line.kind == pellorin::app::InputLineKind::Number && line.number < 0) __builtin_trap();
    return 0;
}
