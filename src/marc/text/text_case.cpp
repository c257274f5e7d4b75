/*
 * Converts letter case and tests characters in record text, in two modes. 8-bit text is handled
 * octet by octet against the letter and sign sets in record constants. UTF-8 text is handled one
 * character at a time through the shared Utf8CharClass, which each step reloads with the character
 * being looked at. The by-mode members go through OnCharacters, so text of the escape sets "K",
 * "M" and "O" is read as UTF-8, handled by the UTF-8 branch and written back in its set. Text of
 * plain ASCII and MARC-8 marks skips that round trip. The case walks copy a subfield delimiter and
 * the code after it unchanged, and the first-word members set a leading subfield tag aside with
 * SplitLeadingSubfieldTag before looking for the word.
 */
#include "marc/text/text_case.h"

#include <algorithm>

#include "marc/record/constants.h"
#include "marc/text/text_utils.h"
#include "marc/translate/mark_buffer.h"
#include "platform/vbstring.h"

namespace pellorin::marc::text {

namespace {

// Subfield delimiter; every octet walk here steps over it together with the octet after it, the
// subfield code.
constexpr char kDelimiter = '\x1F';
// Escape octet; CharIsNumericOctets looks for the digit two octets past it.
constexpr char kEscape = '\x1B';
constexpr std::string_view kDigits = "0123456789";

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The octet at the same place in the counterpart set, when c is in from.
bool MapOctet(std::string_view from, std::string_view to, char& c) {
    const std::size_t at = from.find(c);
    if (at == std::string_view::npos) return false;
    // to is indexed by the position found in from, so each pair of sets passed here must be the
    // same length and in matching order.
    c = to[at];
    return true;
}

// The first-word walk over octets: a letter already in the wanted case, a
// digit or a currency or mathematical sign ends it unchanged; a letter of
// the other case takes the wanted case and ends it; a delimiter and its code
// are passed over, as is anything else.
std::string FirstWordOctets(std::string_view sText, bool upper) {
    // Empty text gives empty text, before any prefix split.
    if (sText.empty()) return {};
    const std::string_view wantedBasic = upper ? record::kBasicUppercase : record::kBasicLowercase;
    const std::string_view wantedSpecial = upper ? record::kSpecialUppercase : record::kSpecialLowercase;
    const std::string_view otherBasic = upper ? record::kBasicLowercase : record::kBasicUppercase;
    const std::string_view otherSpecial = upper ? record::kSpecialLowercase : record::kSpecialUppercase;
    // Upper-casing passes true, so a leading "6" subfield stays in the prefix together with the
    // next delimiter and code; lower-casing keeps only the first delimiter and code aside.
    auto [prefix, rest] = SplitLeadingSubfieldTag(sText, upper);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // c refers into rest, so the MapOctet calls below write the new case straight into the
        // returned string.
        char& c = rest[i];
        // This ++i and the loop's own ++i step over delimiter and code together; a delimiter as
        // the last octet ends the loop.
        if (c == kDelimiter) {
            ++i;  // the subfield code keeps its case
            continue;
        }
        // Tested before mapping, so a letter already in the wanted case stops the walk before
        // anything changes.
        if (In(wantedBasic, c) || In(wantedSpecial, c)) break;
        if (MapOctet(otherBasic, wantedBasic, c) || MapOctet(otherSpecial, wantedSpecial, c)) break;
        if (In(kDigits, c) || In(record::kCurrencySigns, c) || In(record::kMathSigns, c)) break;
    }
    return prefix + rest;
}

}  // namespace

std::pair<std::string, std::string> SplitLeadingSubfieldTag(std::string_view sText, bool followLinkage) {
    // With no leading delimiter the whole text is rest and the prefix is empty.
    if (sText.empty() || sText[0] != kDelimiter) return {std::string(), std::string(sText)};
    // A one-octet text (the delimiter alone) gives a one-octet prefix, which the size test below
    // keeps out of the linkage branch.
    std::string prefix(sText.substr(0, 2));
    std::string_view rest = sText.substr(prefix.size());
    if (followLinkage && prefix.size() == 2 && prefix[1] == '6') {
        const std::size_t next = rest.find(kDelimiter);
        if (next != std::string_view::npos) {
            // Example: rest "880-01", delimiter, "a", "word" has next = 6 and cut = 8, so the
            // prefix gains "880-01", the delimiter and "a", and rest becomes "word"; min keeps a
            // delimiter at the very end from cutting past the text.
            const std::size_t cut = std::min(next + 2, rest.size());
            prefix.append(rest.substr(0, cut));
            rest.remove_prefix(cut);
        }
    }
    return {std::move(prefix), std::string(rest)};
}

std::string SafeUCaseOctets(std::string_view sText) {
    std::string out(sText);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The subfield code after a delimiter keeps its case.
        if (out[i] == kDelimiter) {
            ++i;
            continue;
        }
        // Octets outside the basic lowercase set fail the lookup and stay as they are.
        MapOctet(record::kBasicLowercase, record::kBasicUppercase, out[i]);
    }
    return out;
}

std::string SafeLCaseOctets(std::string_view sText) {
    std::string out(sText);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == kDelimiter) {
            ++i;
            continue;
        }
        // Special letters are tried only when the octet is not a basic capital.
        if (!MapOctet(record::kBasicUppercase, record::kBasicLowercase, out[i]))
            MapOctet(record::kSpecialUppercase, record::kSpecialLowercase, out[i]);
    }
    return out;
}

// Only upper-casing follows a linkage subfield to the subfield after it.
std::string UCaseFirstWordOctets(std::string_view sText) { return FirstWordOctets(sText, true); }

std::string LCaseFirstWordOctets(std::string_view sText) { return FirstWordOctets(sText, false); }

bool IsAlphaOctet(std::string_view sChar) {
    // Only the first octet is tested; the rest of sChar is ignored.
    return !sChar.empty() && (In(record::kBasicUppercase, sChar[0]) || In(record::kBasicLowercase, sChar[0]) ||
                              In(record::kSpecialUppercase, sChar[0]) || In(record::kSpecialLowercase, sChar[0]));
}

bool IsUpperOctet(std::string_view sChar) {
    return !sChar.empty() && (In(record::kBasicUppercase, sChar[0]) || In(record::kSpecialUppercase, sChar[0]));
}

bool IsLowerOctet(std::string_view sChar) {
    return !sChar.empty() && (In(record::kBasicLowercase, sChar[0]) || In(record::kSpecialLowercase, sChar[0]));
}

namespace {

// The digit that the (nonempty) text stands for, looked up as a whole in the
// digit, superscript and subscript lists in turn: a decimal digit, or a run of
// the digits that goes on from it ("56" stands for 5); a superscript or
// subscript digit; -1 when no list holds the text among its ten digits.
int DigitOf(std::string_view text) {
    // Example: "56" gives digit 5, and "56789".starts_with("56") holds, so the answer is 5; "58"
    // fails the prefix test and gives -1.
    if (const int digit = vb::DigitValue(text.front(), 10); digit >= 0)
        return kDigits.substr(static_cast<std::size_t>(digit)).starts_with(text) ? digit : -1;
    // The whole text is looked up, superscripts before subscripts; a match at list position 10 or
    // beyond answers -1 without trying the next list.
    for (const std::string_view list : {record::kSuperscriptSet, record::kSubscriptSet}) {
        const std::size_t at = list.find(text);
        if (at == std::string_view::npos) continue;
        return at < 10 ? static_cast<int>(at) : -1;
    }
    return -1;
}

}  // namespace

bool CharIsNumericOctets(std::string_view sChar, int& value) {
    if (sChar.empty()) return false;
    // Tried first on the first octet alone.
    int digit = DigitOf(sChar.substr(0, 1));
    // For an escape sequence longer than two octets, the octets from the third on are looked up as
    // one text.
    if (digit < 0 && sChar[0] == kEscape && sChar.size() > 2) digit = DigitOf(sChar.substr(2));
    if (digit < 0) return false;
    // With value at -99 the call only tests and leaves value untouched.
    if (value != -99) value = digit;
    return true;
}

bool StringIsNumericOctets(std::string_view sText, std::string_view sAllowed) {
    for (std::size_t i = 0; i < sText.size(); ++i) {
        // Each octet is looked up alone, so an escape octet passes only when sAllowed holds it.
        if (DigitOf(sText.substr(i, 1)) >= 0) continue;
        if (!In(sAllowed, sText[i])) return false;
    }
    return true;
}

std::string CharCategoryOctet(std::string_view sChar, bool characterSetInIsK) {
    if (sChar.empty()) return "Cc";
    // Taken unsigned so the high octets compare correctly with the ranges below.
    const auto c = static_cast<unsigned char>(sChar[0]);
    switch (c) {
        case 0x1B:
        case 0x1D:
        case 0x1E:
        case 0x1F: return "Cc";
        case 0x20: return "Zs";
        case 0x22:
        case 0x27: return "Pi";
        case 0x28:
        case 0x3C:
        case 0x5B:
        case 0x7B: return "Ps";
        case 0x29:
        case 0x3E:
        case 0x5D:
        case 0x7D: return "Pe";
        case 0x2D: return "Pd";
        default: break;
    }
    // Tested in this order after the switch; the first range that holds the octet decides.
    if ((c >= 0x30 && c <= 0x3B) || (c >= 0xD0 && c <= 0xE3)) return "Nd";
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xA1 && c <= 0xA6) || c == 0xAC || c == 0xAD) return "Lu";
    if ((c >= 0x61 && c <= 0x7A) || c == 0x91 || c == 0xA0 || c == 0xAF || (c >= 0xB1 && c <= 0xB6) || c == 0xBA ||
        (c >= 0xBC && c <= 0xBF))
        return "Ll";
    // 0xC0 to 0xC6 are digits in "K" and signs otherwise.
    if (c >= 0xC0 && c <= 0xC6) return characterSetInIsK ? "Nd" : "Po";
    // The sharp s and the euro sign of MARC-8, superscripts in K.
    if (c == 0xC7) return characterSetInIsK ? "Nd" : "Ll";
    if (c == 0xC8) return characterSetInIsK ? "Nd" : "Po";
    // 0xC9 counts as a digit whatever the set.
    if (c == 0xC9) return "Nd";
    // Everything from 0xE4 up is a combining mark; 0xD0 to 0xE3 were taken as digits above.
    if (c >= 0xE4) return "Mn";
    // Any octet not listed, ASCII punctuation such as "!" or "." among them, is "Po".
    return "Po";
}

// ---- UTF-8 mode and the members by mode

namespace {

std::string CaseUtf8(std::string_view sText, bool upper, Utf8CharClass& chr) {
    std::string out;
    out.reserve(sText.size());
    for (std::size_t i = 0; i < sText.size();) {
        if (sText[i] == kDelimiter) {
            // substr clamps, so a delimiter at the very end is copied alone; i then passes the
            // size and ends the loop.
            out.append(sText.substr(i, 2));
            i += 2;
            continue;
        }
        // chr is reloaded from the character at i, and the case form is taken from it.
        chr.SetUtf8Char(sText.substr(i));
        out += upper ? chr.Utf8CharUCase() : chr.Utf8CharLCase();
        // Advances by the octet length of the character at i.
        i += Utf8CharOctetsAt(sText, i);
    }
    return out;
}

bool StopsFirstWord(const std::string& category) {
    // Title-case letters, numbers, currency and mathematical signs end the first-word walk
    // unchanged.
    return category == "Lt" || category == "Nd" || category == "Nl" || category == "No" || category == "Sc" ||
           category == "Sm";
}

// Walks the characters of the rest: a character of category `change` takes
// its other case and ends the walk; one of `keep` or of StopsFirstWord ends
// it unchanged; anything else is passed over, a delimiter with its code.
std::string FirstWordUtf8(std::string rest, const char* change, const char* keep, bool upper, Utf8CharClass& chr) {
    for (std::size_t i = 0; i < rest.size();) {
        if (rest[i] == kDelimiter) {
            i += 2;
            continue;
        }
        chr.SetUtf8Char(std::string_view(rest).substr(i));
        // Length is taken before any replacement, from the character that chr now holds.
        const std::size_t length = Utf8CharOctetsAt(rest, i);
        const std::string category = chr.Utf8CharCategory();
        // The first letter of the opposite case is replaced and the text returned at once, so at
        // most one character changes here.
        if (category == change) {
            const std::string replacement = upper ? chr.Utf8CharUCase() : chr.Utf8CharLCase();
            return SafeStuff(rest, static_cast<std::ptrdiff_t>(i) + 1, static_cast<std::ptrdiff_t>(length),
                             replacement);
        }
        if (category == keep || StopsFirstWord(category)) break;
        i += length;
    }
    return rest;
}

// Each small letter directly after a hyphen, before the first delimiter, in
// upper case; visited from the end, so changes never move what is left.
std::string UpperAfterHyphens(std::string rest, Utf8CharClass& chr) {
    const std::size_t delimiter = rest.find(kDelimiter);
    std::string part = rest.substr(0, delimiter);
    // Everything from the first delimiter on is kept apart and appended unchanged.
    const std::string kept = delimiter == std::string::npos ? std::string() : rest.substr(delimiter);
    // j runs from size-1 down to 0; replacing from the end leaves every earlier index valid even
    // when a case form has a different octet length.
    for (std::size_t j = part.size(); j-- > 0;) {
        // A hyphen as the last octet has nothing after it to change.
        if (part[j] != '-' || j + 1 >= part.size()) continue;
        chr.SetUtf8Char(std::string_view(part).substr(j + 1));
        if (chr.Utf8CharCategory() != "Ll") continue;
        part = SafeStuff(part, static_cast<std::ptrdiff_t>(j) + 2,
                         static_cast<std::ptrdiff_t>(Utf8CharOctetsAt(part, j + 1)), chr.Utf8CharUCase());
    }
    return part + kept;
}

// The category of the text's first character; the character becomes current.
std::string FirstCategory(std::string_view sChar, Utf8CharClass& chr) {
    chr.SetUtf8Char(sChar);
    return chr.Utf8CharCategory();
}

// Whether 8-bit text of a MARC-8 set holds no letter but ASCII ones: it is
// made of printable ASCII characters and combining marks alone. Such text
// reads as the same letters and marks, so that its octets are cased as its
// characters are.
bool AsciiLettersAndMarks(std::string_view text, TextMode mode) {
    return ReadAsCharacters(mode) &&
           std::all_of(text.begin(), text.end(),
                       [](char c) {
                           // A combining mark does not stop the shortcut, so octet casing passes
                           // marks through unchanged.
                           return (c >= 0x20 && c <= 0x7E) || translate::IsMarc8Mark(static_cast<unsigned char>(c));
                       }) &&
           text.find("&#") == std::string_view::npos;
}

}  // namespace

std::string SafeUCase(std::string_view sText, TextMode mode, Utf8CharClass& chr) {
    // Printable ASCII and marks read as the same letters, so the octet casing gives what the full
    // reading would.
    if (AsciiLettersAndMarks(sText, mode)) return SafeUCaseOctets(sText);
    return OnCharacters(sText, mode, chr, [&chr](std::string_view text, TextMode read) {
        // read.utf8 is true for the UTF-8 reading of escape-set text and false for the octet mode
        // "L".
        return read.utf8 ? CaseUtf8(text, true, chr) : SafeUCaseOctets(text);
    });
}

std::string SafeLCase(std::string_view sText, TextMode mode, Utf8CharClass& chr) {
    if (AsciiLettersAndMarks(sText, mode)) return SafeLCaseOctets(sText);
    return OnCharacters(sText, mode, chr, [&chr](std::string_view text, TextMode read) {
        return read.utf8 ? CaseUtf8(text, false, chr) : SafeLCaseOctets(text);
    });
}

std::string UCaseFirstWord(std::string_view sText, bool bUppercaseAtHyphens, TextMode mode, Utf8CharClass& chr) {
    return OnCharacters(sText, mode, chr, [&](std::string_view text, TextMode read) {
        if (!read.utf8) return UCaseFirstWordOctets(text);
        if (text.empty()) return std::string();
        auto [prefix, rest] = SplitLeadingSubfieldTag(text, true);
        rest = FirstWordUtf8(std::move(rest), "Ll", "Lu", true, chr);
        // The hyphen rule runs after the first-word change and only in the UTF-8 branch; 8-bit
        // text never gets it.
        if (bUppercaseAtHyphens) rest = UpperAfterHyphens(std::move(rest), chr);
        return prefix + rest;
    });
}

std::string LCaseFirstWord(std::string_view sText, TextMode mode, Utf8CharClass& chr) {
    return OnCharacters(sText, mode, chr, [&chr](std::string_view text, TextMode read) {
        if (!read.utf8) return LCaseFirstWordOctets(text);
        if (text.empty()) return std::string();
        // Lower-casing does not follow a linkage subfield.
        auto [prefix, rest] = SplitLeadingSubfieldTag(text, false);
        return prefix + FirstWordUtf8(std::move(rest), "Lu", "Ll", false, chr);
    });
}

std::string CaseFolded(std::string_view ch, Utf8CharClass& chr) {
    chr.SetUtf8Char(ch);
    // Reloading chr with the upper form before taking the lower form makes both cases of a letter
    // give one result.
    chr.SetUtf8Char(chr.Utf8CharUCase());
    return chr.Utf8CharLCase();
}

bool CharIsNumeric(std::string_view sChar, int& value, bool utf8, Utf8CharClass& chr) {
    if (!utf8) return CharIsNumericOctets(sChar, value);
    if (FirstCategory(sChar, chr) != "Nd") return false;
    // Utf8CharVal gives the value; value at -99 is left untouched.
    if (value != -99) value = chr.Utf8CharVal(sChar);
    return true;
}

bool CharIsAlpha(std::string_view sChar, bool utf8, Utf8CharClass& chr) {
    return utf8 ? FirstCategory(sChar, chr).starts_with('L') : IsAlphaOctet(sChar);
}

bool CharIsUpper(std::string_view sChar, bool utf8, Utf8CharClass& chr) {
    if (!utf8) return IsUpperOctet(sChar);
    const std::string category = FirstCategory(sChar, chr);
    // A title-case letter counts as upper case here.
    return category == "Lu" || category == "Lt";
}

bool CharIsLower(std::string_view sChar, bool utf8, Utf8CharClass& chr) {
    return utf8 ? FirstCategory(sChar, chr) == "Ll" : IsLowerOctet(sChar);
}

bool StringIsNumeric(std::string_view sText, std::string_view sAllowed, bool utf8, Utf8CharClass& chr) {
    if (!utf8) return StringIsNumericOctets(sText, sAllowed);
    for (std::size_t i = 0; i < sText.size();) {
        const std::size_t length = Utf8CharOctetsAt(sText, i);
        // A character passes when it is a decimal digit or its whole octets occur as a substring
        // of sAllowed.
        if (FirstCategory(sText.substr(i), chr) != "Nd" &&
            sAllowed.find(sText.substr(i, length)) == std::string_view::npos)
            return false;
        i += length;
    }
    return true;
}

std::string CharCategory(std::string_view sChar, bool utf8, bool characterSetInIsK, Utf8CharClass& chr) {
    if (!utf8) return CharCategoryOctet(sChar, characterSetInIsK);
    // Empty text answers "Cc", as the octet branch does.
    return sChar.empty() ? "Cc" : FirstCategory(sChar, chr);
}

std::string LastNondiacriticCharacter(std::string_view sText, TextMode mode, Utf8CharClass& chr) {
    return OnCharacters(sText, mode, chr, [&chr](std::string_view text, TextMode read) {
        // In 8-bit mode the last octet is answered even when it is a mark.
        if (!read.utf8) return text.empty() ? std::string() : std::string(text.substr(text.size() - 1));
        for (std::size_t end = text.size(); end > 0;) {
            std::size_t start = end - 1;
            while (start > 0 && IsUtf8Continuation(text[start])) --start;
            if (FirstCategory(text.substr(start), chr) != "Mn")
                return std::string(text.substr(start, std::min(Utf8CharOctetsAt(text, start), end - start)));
            end = start;
        }
        return std::string();
    });
}

bool RemoveNormalizedPrefix(std::string_view sNormalizedPrefix, std::string& sText, bool bRemoveAdditionalNulls,
                            Utf8CharClass& chr) {
    // built gathers the "K" forms with runs of blanks collapsed to one and leading blanks dropped;
    // lastForm is the last form added.
    std::string built, lastForm;
    for (std::size_t i = 0; i < sText.size();) {
        chr.SetUtf8Char(std::string_view(sText).substr(i));
        const std::string form = chr.Utf8CharNorm("K");
        i += Utf8CharOctetsAt(sText, i);
        if (form != " ") {
            built += form;
            lastForm = form;
        } else if (!built.empty() && lastForm != " ") {
            built += ' ';
            lastForm = form;
        }
        // Checked after each character, so the shortest matching run wins; example with forms
        // equal to the characters: text "a", two blanks, "b c" against "a b" matches after "b",
        // and the rest " c" trims to "c".
        if (built != sNormalizedPrefix) continue;
        std::string rest = vb::Trim(std::string_view(sText).substr(i));
        while (bRemoveAdditionalNulls && !rest.empty()) {
            chr.SetUtf8Char(rest);
            // Stops at the first character whose form holds anything but blanks; empty and blank
            // forms are removed.
            if (chr.Utf8CharNorm("K").find_first_not_of(' ') != std::string::npos) break;
            rest = vb::Trim(std::string_view(rest).substr(Utf8CharOctetsAt(rest, 0)));
        }
        sText = std::move(rest);
        return true;
    }
    // With no match sText is left as it was.
    return false;
}

}  // namespace pellorin::marc::text
