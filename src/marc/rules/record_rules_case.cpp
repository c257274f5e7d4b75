// Letter case of cataloging text and the full stop that ends a heading.
#include <array>
#include <cstdint>
#include <string_view>

#include "charset/utf8_conversions.h"
#include "marc/record/record.h"
#include "marc/text/text_case.h"
#include "marc/text/text_mode.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

// Used to skip words that begin with a subfield delimiter when title-casing, and to find the last
// subfield before testing a heading's full stop.
constexpr char kDelim = '\x1F';

// Words whose closing full stop belongs to them.
constexpr std::array<std::string_view, 21> kAbbreviations = {
    "A.D.", "ARR.",  "B.C.", "BRO.", "BROS.", "CENT.", "CIE.", "CO.",  "DEPT.", "DR.",   "ESQ.",
    "ETC.", "GOVT.", "INC.", "JR.",  "LTD.",  "MS.",   "MSS.", "REV.", "SR.",   "SUPPL."};

// Punctuation that, after the same word elsewhere, shows a full stop to be closing punctuation.
constexpr std::string_view kClosingAfterWord = "])/:;,- ";

}  // namespace

std::string Utf8MarcRecordClass::SafeTitleCase(const std::string& sSourceString,
                                               const std::string& sWordsNotToBeUppercased) {
    // A stop list shorter than two characters leaves the text exactly as it came, with no change
    // of case at all.
    if (sWordsNotToBeUppercased.size() < 2) return sSourceString;
    std::string_view source = sSourceString, stopList = sWordsNotToBeUppercased;
    return TextOnCharacters({&source, &stopList}, [&] { return TitleCase(source, stopList); });
}

std::string Utf8MarcRecordClass::TitleCase(std::string_view sSourceString, std::string_view sWordsNotToBeUppercased) {
    // Whether spaces were added around delimiters is remembered, so they are removed again at the
    // end only in that case.
    std::string text = AddSpacesAroundDelimiters(sSourceString);
    const bool delimitersSpaced = text != sSourceString;
    text = SafeLCase(text);
    const bool blankInFront = text.empty() || text.front() != ' ';
    if (blankInFront) text.insert(0, 1, ' ');
    // The text is padded so each word sits between two blanks. Each pad is removed at the end only
    // if it was added here, so blanks the caller had at either edge survive.
    const bool blankAtEnd = text.back() != ' ';
    if (blankAtEnd) text += ' ';

    auto cased = [&](const std::string& part) {
        // Stop-list entries must be "K" forms between asterisks. With "*OF*THE*", "the lord of the
        // rings" becomes "the Lord of the Rings"; the first word is not exempt.
        const std::string key = "*" + NormString(part, true, "K") + "*";
        return sWordsNotToBeUppercased.find(key) != std::string::npos ? part : UCaseFirstWord(part, false);
    };
    std::size_t pos = text.find(' ');
    while (pos != std::string::npos) {
        const std::size_t end = text.find(' ', pos + 1);
        if (end == std::string::npos) break;
        const std::string word = text.substr(pos + 1, end - pos - 1);
        if (word.empty() || word.front() == kDelim) {
            pos = end;
            continue;
        }
        std::string replacement;
        // A one-letter word before an apostrophe is cased apart from the rest, so "d'artagnan"
        // becomes "D'Artagnan" unless "*D*" is in the stop list.
        if (word.find('\'') == 1) replacement = cased(word.substr(0, 2)) + cased(word.substr(2));
        else replacement = cased(word);
        text.replace(pos + 1, word.size(), replacement);
        // The search resumes just after the replacement, because casing may change a word's length
        // in octets.
        pos = pos + 1 + replacement.size();
    }
    if (blankInFront) text.erase(0, 1);
    if (blankAtEnd && !text.empty()) text.pop_back();
    if (delimitersSpaced) text = RemoveSpacesAroundDelimiters(text);
    return text;
}

std::string Utf8MarcRecordClass::SafeSentenceCase(const std::string& sSourceString) {
    std::string_view source = sSourceString;
    return TextOnCharacters({&source}, [&] { return SentenceCase(source); });
}

std::string Utf8MarcRecordClass::SentenceCase(std::string_view sSourceString) {
    const bool blankInFront = !sSourceString.empty() && sSourceString.front() == ' ';
    const bool blankAtEnd = !sSourceString.empty() && sSourceString.back() == ' ';
    std::string text = UCaseFirstWord(SafeLCase(vb::Trim(sSourceString)), false);
    // After each ". " the rest of the text is trimmed and its first word upper-cased. For example,
    // "THE END.  a NEW start" becomes "The end. A new start", and the extra blank is dropped.
    for (std::size_t p = text.find(". "); p != std::string::npos; p = text.find(". ", p + 2)) {
        const std::string rest = vb::Trim(std::string_view(text).substr(p + 2));
        text = text.substr(0, p + 2) + UCaseFirstWord(rest, false);
    }
    // One leading or trailing blank is put back if the source had one, since the trim above
    // removed it.
    if (blankInFront && (text.empty() || text.front() != ' ')) text.insert(0, 1, ' ');
    if (blankAtEnd && (text.empty() || text.back() != ' ')) text += ' ';
    return text;
}

std::int16_t Utf8MarcRecordClass::IsTheFullStopAtTheEndProbablyIntegral(std::string sHeadingOrWordToTest) {
    // 8-bit text of a set written with escape sequences is read as its
    // characters, and so are the fields searched for its last word.
    marc::text::TextMode mode = OutputTextMode();
    const bool readAsCharacters = marc::text::ReadAsCharacters(mode);
    const auto characters = [&](std::string text) {
        return readAsCharacters ? marc::text::Utf8Reading(text, mode.characterSet, Chr()) : text;
    };
    std::string s = characters(std::move(sHeadingOrWordToTest));
    // The text has been converted to characters, so it is read from here on in the default mode.
    if (readAsCharacters) mode = {};
    // Empty text, or text whose last character is not a full stop once trailing quotes are
    // dropped, gives 1.
    if (s.empty()) return 1;
    if (s.back() != '.') {
        while (!s.empty() && (s.back() == '"' || s.back() == '\'')) s.pop_back();
        if (s.empty() || s.back() != '.') return 1;
    }
    // Only the last subfield is tested, taken from two places past its delimiter so the subfield
    // code is skipped.
    if (const auto d = s.rfind(kDelim); d != std::string::npos)
        s = vb::Trim(std::string_view(s).substr(std::min(d + 2, s.size())));
    // A text of two characters or fewer, such as "A.", gives 3.
    if (s.size() <= 2) return 3;

    const std::string_view before = std::string_view(s).substr(0, s.size() - 1);
    if (!mode.utf8) {
        const char c = before.back();
        // In 8-bit text, a digit before the stop gives 2 ("1990."). A capital preceded by a blank
        // or a full stop is an initial and gives 1 ("Smith, J.").
        if (c >= '0' && c <= '9') return 2;
        const char prev = before[before.size() - 2];
        if (c >= 'A' && c <= 'Z' && (prev == ' ' || prev == '.')) return 1;
    } else {
        // In UTF-8 the last character is found from its first octet (1-based position). A Unicode
        // category of Nd, or Lu or Lt after a blank or a full stop, decides as in the 8-bit case.
        const auto first = charset::Utf8CharFindFirstOctet(before, static_cast<std::ptrdiff_t>(before.size()));
        const std::string_view ch = before.substr(static_cast<std::size_t>(first - 1));
        const std::string category = marc::text::CharCategory(ch, true, false, Chr());
        if (category == "Nd") return 2;
        if (category == "Lu" || category == "Lt") {
            const std::string_view earlier = before.substr(0, static_cast<std::size_t>(first - 1));
            if (earlier.empty() || earlier.back() == ' ' || earlier.back() == '.') return 1;
        }
    }

    const auto blank = s.rfind(' ');
    const std::string lastWord =
        marc::text::SafeUCase(blank == std::string::npos ? s : s.substr(blank + 1), mode, Chr());
    // The upper-cased last word is compared whole with the list, so "co." gives "CO." and then 1.
    for (std::string_view abbreviation : kAbbreviations)
        if (lastWord == abbreviation) return 1;

    // The last word without its stop is searched in every field, case included. If it is followed
    // by closing punctuation such as ",", ";" or a blank, the answer is 2. Only the first
    // occurrence in each field is looked at, and it needs at least two characters after it.
    const std::string probe = vb::Trim(std::string_view(lastWord).substr(0, lastWord.size() - 1));
    if (probe.empty()) return 3;  // an empty word occurs nowhere
    std::int16_t result = 3;
    const int savedFld = FldPointer();
    const int savedSfd = SfdPointer();
    FldMoveTop();
    while (FldMoveNext(true)) {
        const std::string field = characters(FldText());
        const auto u = field.find(probe);
        if (u == std::string::npos || field.size() <= u + probe.size() + 1) continue;
        if (kClosingAfterWord.find(field[u + probe.size()]) != std::string_view::npos) {
            result = 2;
            break;
        }
    }
    // The field scan moved both cursors, so both are put back before returning.
    SetFldPointer(savedFld);
    SetSfdPointer(savedSfd);
    return result;
}

}  // namespace pellorin
