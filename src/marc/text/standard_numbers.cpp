/*
 * Reduces standard numbers to the search form their tag calls for, tests the check character of
 * ISBNs, ISSNs and ISMNs by weighted sums, and converts ISBNs between 10 and 13 characters.
 * Upper-casing comes from the caller's function, so the module keeps no state. The conversions
 * share SplitQualifier, which takes out hyphens and cuts any trailing qualifier. They then rebuild
 * the check character from the number's body with ValueAt.
 */
#include "marc/text/standard_numbers.h"

#include "marc/text/text_utils.h"
#include "platform/vbstring.h"

namespace pellorin::marc::text {

namespace {

// Octets outside these lists are dropped, hyphens included for 010 and 020, so "0-306-40615-2
// (PBK.)" becomes "0306406152 PBK".
constexpr std::string_view kAllowed010And020 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr std::string_view kAllowed022 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789- ";
// The check character X is read in either case, as the check itself reads it.
constexpr std::string_view kIsbnCharacters = "0123456789Xx-";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the character at 0-based index i: its digit value, 0 for
// anything else and for a place past the end.
int ValueAt(std::string_view s, std::size_t i) { return i < s.size() && IsDigit(s[i]) ? s[i] - '0' : 0; }

std::string WithoutHyphens(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != '-') out.push_back(c);
    return out;
}

// Splits an ISBN from its qualifier: the number without hyphens, cut before
// its first character that is not part of an ISBN.
std::pair<std::string, std::string> SplitQualifier(std::string_view isbn) {
    // Hyphens go first, so the cut falls in hyphen-free text: "0-306-40615-2 (pbk.)" gives
    // "0306406152" and " (pbk.)".
    std::string number = WithoutHyphens(isbn);
    const std::size_t cut = number.find_first_not_of(kIsbnCharacters);
    if (cut == std::string::npos) return {std::move(number), std::string()};
    std::string qualifier = number.substr(cut);
    number.resize(cut);
    return {std::move(number), std::move(qualifier)};
}

}  // namespace

void KeepListedCharacters(std::string& text, std::string_view allowed) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (allowed.find(c) != std::string_view::npos) kept.push_back(c);
    text = std::move(kept);
}

std::string NormalizeStandardNumber(std::string_view tag, std::string_view text, const UpperCaseFunction& upper) {
    std::string number;
    if (tag == "010" || tag == "020") {
        number = vb::Trim(upper(text));
        KeepListedCharacters(number, kAllowed010And020);
        number = RemoveRepeatedCharacters(number, " ");
    } else if (tag == "022") {
        number = vb::Trim(upper(text));
        KeepListedCharacters(number, kAllowed022);
        for (char& c : number)
            if (c == '-') c = ' ';
        number = RemoveRepeatedCharacters(number, " ");
    } else if (tag == "035") {
        number = vb::Trim(upper(text));
        const std::size_t close = number.find(')');
        // Only a parenthesised prefix that opens the number and is closed is dropped: "(XYZ)12345"
        // gives "12345", while "12(3)" stays.
        if (number.starts_with('(') && close != std::string::npos) number = vb::Trim(number.substr(close + 1));
    } else {
        number = std::string(text);
    }
    return vb::Trim(number);
}

bool CheckIsxn(std::string_view text, const UpperCaseFunction& upper) {
    const std::string number = WithoutHyphens(upper(text));
    const std::size_t length = number.size();
    // Only 8, 10 and 13 characters are tested; every other length fails.
    if (length != 8 && length != 10 && length != 13) return false;
    if (number[0] == 'M') {
        // The letter M counts 3 with weight 3.
        int sum = 9;
        for (std::size_t i = 1; i < 10; ++i) sum += ValueAt(number, i) * (i % 2 == 1 ? 1 : 3);
        return sum % 10 == 0;
    }
    const char check = number.back();
    if (check != 'X' && !IsDigit(check)) return false;
    if (length == 13) {
        int sum = 0;
        for (std::size_t i = 0; i < 12; ++i) sum += ValueAt(number, i) * (i % 2 == 0 ? 1 : 3);
        // The check digit makes the sum of the first twelve digits, weighted 1, 3, 1 and so on,
        // plus the check reach a multiple of 10. For example, "9780306406157" sums 93 before the
        // check, so it needs 7.
        return check == static_cast<char>('0' + (10 - sum % 10) % 10);
    }
    // For 8 and 10 characters each earlier digit weighs the length minus its index (10 down to 2
    // for an ISBN, 8 down to 2 for an ISSN). The check weighs 1, with X as 10, and the total must
    // be a multiple of 11; any non-digit before the check fails.
    int sum = check == 'X' ? 10 : check - '0';
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (!IsDigit(number[i])) return false;
        sum += ValueAt(number, i) * static_cast<int>(length - i);
    }
    return sum % 11 == 0;
}

std::string ConvertIsbn13To10(std::string_view isbn) {
    const auto [number, qualifier] = SplitQualifier(isbn);
    // Only numbers of 13 or more characters starting "978" convert; the others come back exactly
    // as given, hyphens and all.
    if (number.size() <= 12 || !number.starts_with("978")) return std::string(isbn);
    std::string digits = number.substr(3, 9);
    int sum = 0;
    for (std::size_t i = 0; i < 9; ++i) sum += ValueAt(digits, i) * static_cast<int>(10 - i);
    // A remainder of 0 gives 11, written "0", and a remainder of 1 gives 10, written "X". For
    // example, "9780306406157" keeps "030640615", which sums to 130, remainder 9, check 2:
    // "0306406152".
    const int check = 11 - sum % 11;
    digits.push_back(check == 10 ? 'X' : check == 11 ? '0' : static_cast<char>('0' + check));
    return digits + qualifier;
}

std::string ConvertIsbn10To13(std::string_view isbn) {
    const auto [number, qualifier] = SplitQualifier(isbn);
    std::string base;
    // A 9-character number gets a leading 0. In both cases the old check character is dropped and
    // a new one computed.
    if (number.size() == 9) base = "9780" + number.substr(0, 8);
    else if (number.size() == 10) base = "978" + number.substr(0, 9);
    else return number + qualifier;
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) sum += ValueAt(base, i) * (i % 2 == 0 ? 1 : 3);
    // For example, "0306406152" gives the base "978030640615", whose weighted sum 93 needs the
    // check 7.
    base.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return base + qualifier;
}

}  // namespace pellorin::marc::text
