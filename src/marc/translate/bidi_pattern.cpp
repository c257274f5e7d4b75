/*
 * Puts bidirectional marks into 880 field text that holds Hebrew or Arabic letters.
 * HoldsRightToLeftLetters decides whether anything is done, and At keeps each insertion from
 * doubling a mark already there. Apply880BidiPattern walks the delimiters from the back, so an
 * insertion after one delimiter never moves a delimiter still to be visited. The caller's
 * Utf8CharClass serves as scratch for reading each character's code point.
 */
#include "marc/translate/bidi_pattern.h"

#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/text/text_utils.h"

namespace pellorin::marc::translate {

namespace {

bool HoldsRightToLeftLetters(std::string_view text, Utf8CharClass& chr) {
    // Passes ASCII octet by octet and steps over every other character by the length its lead
    // octet gives, so chr is only set at character starts.
    for (std::size_t p = 0; p < text.size();) {
        if (static_cast<unsigned char>(text[p]) < 0x80) {
            ++p;  // Basic Latin
            continue;
        }
        chr.SetUtf8Char(text.substr(p));
        const std::string hex = chr.UcsHex();
        if ((hex >= "05D0" && hex <= "05F4") || (hex >= "0600" && hex <= "06FF")) return true;
        const std::size_t n = static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(text[p])));
        p += n;
    }
    return false;
}

bool At(const std::string& text, std::size_t i, std::string_view what) {
    // False for an empty mark, so an empty rlm never counts as present; i past the end answers
    // false instead of reaching compare, which would throw.
    return !what.empty() && i <= text.size() && text.compare(i, what.size(), what) == 0;
}

}  // namespace

std::string Apply880BidiPattern(std::string_view sTag, std::string_view sOut, std::string_view rlm, bool utf8,
                                Utf8CharClass& chr) {
    std::string text(sOut);
    if (sTag != "880" || !HoldsRightToLeftLetters(text, chr)) return text;
    const std::string lre = Utf8CharClass::Utf8LeftToRightEmbedding();
    const std::string pdf = Utf8CharClass::Utf8PopDirectionalFormatting();
    if (text.size() < 2) return text;
    // Starts at the second-to-last octet, so each delimiter seen has a code octet after it at p +
    // 1.
    for (std::size_t p = text.size() - 1; p-- > 0;) {
        if (text[p] != io::kDelimiter) continue;
        // Closing mark before the next delimiter.
        const std::size_t q = text.find(io::kDelimiter, p + 1);
        // The test three octets before q takes rlm to be three octets, the UTF-8 length of the
        // right-to-left mark.
        if (q != std::string::npos && !rlm.empty() && !(q >= 3 && At(text, q - 3, rlm))) text.insert(q, rlm);
        // Opening mark after the code.
        if (text[p + 1] != '6' && !rlm.empty() && !At(text, p + 2, rlm)) text.insert(p + 2, rlm);
        // The date of a field linked to a 260.
        const std::size_t c = text.find(std::string{io::kDelimiter, 'c'});
        if (c == std::string::npos || text.compare(p + 1, 4, "6260") != 0) continue;
        // When $c lies after the $6, its opening rlm was already inserted, so the embedding goes
        // after that mark.
        const std::size_t lrePos = c + 2 + rlm.size();
        if (!At(text, lrePos, lre)) text.insert(std::min(lrePos, text.size()), lre);
        std::size_t end = text.find(io::kDelimiter, c + 2);
        if (end == std::string::npos) end = text.size();
        const std::string content = text.substr(c + 2, end - c - 2);
        // For example, a tail of "." plus pdf at the text's end becomes pdf plus ".", keeping the
        // period outside the embedding.
        const std::string tail = text::SafeRight(content, 2, utf8);
        if (tail.find(pdf) != std::string::npos) {
            // Only a $c that ends the text can end in the embedding's close.
            if (tail == "." + pdf && end == text.size())
                text.replace(text.size() - tail.size(), tail.size(), pdf + ".");
        } else if (!text.empty() && text.back() == '.') {
            text.insert(text.size() - 1, pdf);
        } else {
            text += pdf;
        }
    }
    return text;
}

}  // namespace pellorin::marc::translate
