// Display and RTF: the hex display, code-point display, hex strings and the
// Windows text rendering as record members, in the record's output mode.
#include "marc/display/hex_display.h"
#include "marc/display/spelled_out.h"
#include "marc/display/windows_rendering.h"
#include "marc/record/record.h"
#include "marc/translate/mark_buffer.h"
#include "platform/vbstring.h"

namespace pellorin {

std::string Utf8MarcRecordClass::Marc2HexDisplay(std::string_view sField) {
    return marc::display::Marc2HexDisplay(sField, Utf8Output());
}

std::string Utf8MarcRecordClass::HexDisplay2Marc(std::string_view sField) {
    return marc::display::HexDisplay2Marc(sField);
}

std::string Utf8MarcRecordClass::Marc2Utf16Display(std::string_view sIncomingSfdText) {
    return marc::display::Marc2Utf16Display(sIncomingSfdText, Utf8Output());
}

std::string Utf8MarcRecordClass::Hex2CharString(std::string_view sIn) const {
    return marc::display::Hex2CharString(sIn);
}

std::string Utf8MarcRecordClass::Marc2MsoftAscii(std::string_view sIn, long sFlavor) {
    return marc::display::Marc2MsoftAscii(sIn, sFlavor, Utf8Output());
}

namespace {

// The last steps of both spelled-out forms: blanks trimmed and run together,
// and a leading "$a" dropped.
std::string FinishSpelledOut(const Utf8MarcRecordClass& record, const std::string& text) {
    std::string out = record.RemoveRepeatedCharacters(vb::Trim(text), " ");
    if (out.rfind("$a", 0) == 0) out = vb::Trim(std::string_view(out).substr(2));
    return out;
}

}  // namespace

// Built from the last character to the first, each piece put in front: a
// letter's marks (collected while the walk passes them) go in front of the
// letter, as MARC-8 writes them.
std::string Utf8MarcRecordClass::SpelledOutMarc8Text(std::string_view sIn) {
    const marc::translate::CombiningMarkLists& lists = marc::translate::MarkLists();
    const std::string esc = Utf8CharClass::MarcEscape();
    std::string built;
    std::string remembered;
    bool pending = false;
    markBuffer_.Clear();
    auto p = static_cast<std::ptrdiff_t>(sIn.size());
    while (p >= 1) {
        const std::ptrdiff_t first = Utf8CharClass::Utf8CharFindFirstOctet(sIn, p);
        const auto at = static_cast<std::size_t>(first - 1);
        const auto n = static_cast<std::size_t>(Chr().Utf8CharOctets(sIn.substr(at, 1)));
        const std::string_view character = sIn.substr(at, n);
        std::string table, octets;
        bool changed = false, error = false;
        Utf8CharClass::TranslateUtf82MarcOneCharacter("K", table, character, octets, changed, error);
        p = first - 1;
        const bool greek = octets == MarcAlpha() || octets == MarcBeta() || octets == MarcGamma();
        const bool kept = (!table.empty() && std::string_view("1234sgbp").find(table) != std::string_view::npos) ||
                          (!table.empty() && std::string_view("8(S").find(table) != std::string_view::npos && greek);
        if (!kept) continue;
        if (table != remembered) {
            static constexpr std::string_view kSets = "1234", kFinals = "sgbp";
            const auto set = remembered.size() == 1 ? kSets.find(remembered) : std::string_view::npos;
            if (set != std::string_view::npos) built.insert(0, esc + kFinals[set]);
            remembered = table;
        }
        if (marc::translate::MarkListHolds(lists.marc8MarkList, octets)) {
            markBuffer_.Add(octets, lists.marc8ClassList);
            pending = true;
            continue;
        }
        std::string piece = octets;
        if (pending) piece = markBuffer_.Flush() + piece;
        pending = false;
        built.insert(0, piece);
    }
    // Marks with no letter after them (the text began with them) are written
    // where they stood rather than left waiting for another call.
    if (pending) built.insert(0, markBuffer_.Flush());
    return built;
}

std::string Utf8MarcRecordClass::Marc2SacoProposal(std::string_view sIn) {
    if (sIn.empty()) return {};
    std::string text = vb::Trim(AddSpacesAroundDelimiters(sIn));
    text = ReplaceCharacters(text, Utf8CharClass::MarcDelimiter(), "$", false);
    if (Utf8Output()) text = SpelledOutMarc8Text(text);
    const bool kReading = Utf8Output() || characterSetOut_ == "K";
    text = marc::display::SpellOutMarc8(text, marc::display::SpelledOutForm::SacoProposal, kReading);
    return FinishSpelledOut(*this, text);
}

std::string Utf8MarcRecordClass::Marc2PlainText(std::string_view sIn) {
    if (sIn.empty()) return std::string(sIn);
    std::string text(sIn);
    if (Utf8Output()) text = SpelledOutMarc8Text(text);
    const bool kReading = Utf8Output() || characterSetOut_ == "K";
    text = marc::display::SpellOutMarc8(text, marc::display::SpelledOutForm::PlainText, kReading);
    return FinishSpelledOut(*this, text);
}

}  // namespace pellorin
