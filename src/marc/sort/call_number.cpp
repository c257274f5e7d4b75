// Call-number normalization by scheme: plain, Dewey, LC and NLM, SuDoc.
#include "marc/sort/call_number.h"

#include <algorithm>
#include <array>

#include "marc/text/text_utils.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin::marc::sort {

namespace {

// The subfield delimiter. UpperCase passes it and the octet after it through unchanged, and
// SuDocScheme writes it into its output between stem and suffix.
constexpr char kDelimiter = '\x1F';

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool EndsWithBlank(const std::string& s) { return !s.empty() && s.back() == ' '; }

// The last width characters of the digits, blanks in front when shorter.
std::string RightAligned(std::string_view digits, std::size_t width) {
    // Example: "12345" at width 4 gives "2345"; "7" gives "   7".
    if (digits.size() >= width) return std::string(digits.substr(digits.size() - width));
    return std::string(width - digits.size(), ' ') + std::string(digits);
}

// What the schemes ask of a character: its general category (decimal digit,
// capital letter), its search form under "K" and its upper-case form. The
// answers for the 128 ASCII characters are taken from the character object
// once; any other character is asked each time.
class CharFacts {
public:
    // Only a reference is kept. Every non-ASCII question reloads the caller's character object, so
    // its state changes as a side effect.
    explicit CharFacts(Utf8CharClass& chr) : chr_(chr) {}

    bool IsDigit(std::string_view ch) {
        if (IsAscii(ch)) return Ascii().digit[Index(ch)];
        chr_.SetUtf8Char(ch);
        return chr_.Utf8CharCategory() == "Nd";
    }
    bool IsUpper(std::string_view ch) {
        if (IsAscii(ch)) return Ascii().upper[Index(ch)];
        chr_.SetUtf8Char(ch);
        return chr_.Utf8CharCategory() == "Lu";
    }
    // The views stay valid until the next call.
    std::string_view NormK(std::string_view ch) {
        if (IsAscii(ch)) return Ascii().normK[Index(ch)];
        chr_.SetUtf8Char(ch);
        scratch_ = chr_.Utf8CharNorm("K");
        return scratch_;
    }
    std::string_view UCase(std::string_view ch) {
        if (IsAscii(ch)) return Ascii().ucase[Index(ch)];
        chr_.SetUtf8Char(ch);
        scratch_ = chr_.Utf8CharUCase();
        return scratch_;
    }
    // Gives the octet value for ASCII, and the object's Utf8CharAsc answer otherwise; LcScheme
    // uses it to pick out single-octet characters up to 127.
    std::int64_t Packed(std::string_view ch) {
        if (IsAscii(ch)) return static_cast<unsigned char>(ch[0]);
        chr_.SetUtf8Char(ch);
        return chr_.Utf8CharAsc();
    }

private:
    // Holds the answers for each of the 128 ASCII code points, indexed by octet value.
    struct AsciiTable {
        std::array<bool, 128> digit{};
        std::array<bool, 128> upper{};
        std::array<std::string, 128> normK;
        std::array<std::string, 128> ucase;
    };

    static bool IsAscii(std::string_view ch) { return ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80; }
    static std::size_t Index(std::string_view ch) { return static_cast<unsigned char>(ch[0]); }

    static const AsciiTable& Ascii() {
        // Built on the first ASCII question, with its own character object rather than the
        // caller's; a function-local static is initialized once, even when the first calls come at
        // the same time.
        static const AsciiTable table = [] {
            AsciiTable t;
            Utf8CharClass c;  // scheme "K"
            for (std::size_t i = 0; i < 128; ++i) {
                c.SetUtf8Char(std::string(1, static_cast<char>(i)));
                const std::string category = c.Utf8CharCategory();
                t.digit[i] = category == "Nd";
                t.upper[i] = category == "Lu";
                t.normK[i] = c.Utf8CharNorm("K");
                t.ucase[i] = c.Utf8CharUCase();
            }
            return t;
        }();
        return table;
    }

    // chr_ must outlive this object; scratch_ backs the views that NormK and UCase return for
    // non-ASCII input.
    Utf8CharClass& chr_;
    std::string scratch_;
};

// Upper case by the mode; a subfield code right after a delimiter stays as it
// is. (The record's own upper-casing asks the character object for every
// character; here the ASCII answers come from the table, which the batch
// road's call-number search needs to be quick.)
std::string UpperCase(std::string_view text, text::TextMode mode, CharFacts& facts) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == kDelimiter) {
            // The delimiter and the next octet are copied as they are, so subfield codes keep
            // their case; a delimiter that is the last octet copies only itself.
            out += text.substr(i, 2);
            i += 2;
            continue;
        }
        // Without UTF-8, only ASCII a-z change, by subtracting 0x20; every other octet is copied.
        if (!mode.utf8) {
            const char c = text[i++];
            out += IsAsciiLower(c) ? static_cast<char>(c - 0x20) : c;
            continue;
        }
        // In UTF-8 mode each character goes through the table or the character object, so
        // non-ASCII letters are upper-cased too.
        const std::size_t n = text::Utf8CharOctetsAt(text, i);
        out += facts.UCase(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string PlainScheme(std::string_view callNumber, text::TextMode mode, CharFacts& facts) {
    return text::CollapseBlanks(UpperCase(callNumber, mode, facts), true);
}

std::string DeweyScheme(std::string_view callNumber, text::TextMode mode, CharFacts& facts) {
    const std::string text = UpperCase(callNumber, mode, facts);
    std::string out;
    out.reserve(text.size() * 2);
    // prevDigit starts as the first character's digit test, so neither branch below puts a blank
    // in front of the first digit or letter.
    bool prevDigit = !text.empty() && facts.IsDigit(std::string_view(text).substr(0, text::Utf8CharOctetsAt(text, 0)));

    std::size_t i = 0;
    while (i < text.size()) {
        platform::Yield();
        const std::size_t n = text::Utf8CharOctetsAt(text, i);
        const std::string_view ch = std::string_view(text).substr(i, n);
        i += n;
        if (facts.IsDigit(ch)) {
            // A blank separates a digit run from a non-digit before it, and a letter from a digit
            // before it: "332.1A" becomes "332.1 A".
            if (!prevDigit) out += ' ';
            out += ch;
            prevDigit = true;
        } else if (facts.IsUpper(ch)) {
            if (prevDigit) out += ' ';
            out += facts.NormK(ch);
            prevDigit = false;
        } else if (ch == " ") {
            // Repeated blanks collapse to one here.
            if (!EndsWithBlank(out)) out += ' ';
            prevDigit = false;
        } else if (ch.size() == 1 && std::string_view("-/;,:[(])").find(ch[0]) != std::string_view::npos) {
            out += ' ';
            out += ch;
            out += ' ';
            prevDigit = false;
        } else if (ch == ".") {
            // A point is kept only in front of a digit, joined to a digit before it ("332.1") or
            // else set off by a blank; otherwise it becomes a blank.
            const bool digitFollows =
                i < text.size() && facts.IsDigit(std::string_view(text).substr(i, text::Utf8CharOctetsAt(text, i)));
            if (digitFollows) {
                out += prevDigit ? "." : " .";
                prevDigit = true;
            } else {
                out += ' ';
                prevDigit = false;
            }
        }
        // Anything else (a delimiter and its code, other signs) adds nothing.
    }

    out = text::CollapseBlanks(out, true);

    // A first number of one or two characters is zero-filled to three.
    const std::size_t p = out.find_first_of("0123456789");
    if (p != std::string::npos) {
        std::size_t end = out.find(' ', p);
        if (end == std::string::npos) end = out.find('.', p);
        if (end != std::string::npos) {
            const std::size_t q = end - p + 1;
            if (q == 2 || q == 3) out.insert(p, 4 - q, '0');
        }
    }
    return out;
}

// The kind of the last thing written to the output; it decides whether the next piece needs a
// blank in front.
enum class Mark { Blank, Comma, Point, Letter, Digit };

// Right-aligns in four positions the number that ends the output, before a
// hyphen: the number follows the last blank (or point, when asked) of the
// output without its end blanks.
void RightAlignNumberBeforeHyphen(std::string& out, bool orPoint) {
    // Example: for "HF 5 12" with a blank as separator, the text after the last blank is "12", so
    // two blanks go in front of it, giving "HF 5   12". With orPoint, "X .12" becomes "X .  12".
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const std::size_t last = out.find_last_not_of(' ');
    const std::string_view t = std::string_view(out).substr(first, last - first + 1);
    const std::size_t sep = orPoint ? t.find_last_of(" .") : t.rfind(' ');
    if (sep == std::string_view::npos || sep + 1 >= t.size()) return;
    std::size_t start;
    if (IsAsciiDigit(t[sep + 1])) {
        start = sep + 1;
    } else if (t[sep + 1] == '.' && sep + 2 < t.size() && IsAsciiDigit(t[sep + 2])) {
        start = sep + 2;
    } else {
        return;
    }
    const std::size_t length = t.size() - start;
    // length counts every octet from start to the end of the trimmed text; only lengths from one
    // to three get padding.
    if (length >= 1 && length <= 3) out.insert(first + start, 4 - length, ' ');
}

std::string LcScheme(std::string_view callNumber, text::TextMode mode, CharFacts& facts) {
    // 1. Prepare.
    std::string text = text::RemoveRepeatedCharacters(text::RemoveRepeatedCharacters(vb::Trim(callNumber), " "), "-");
    text = UpperCase(text, mode, facts);
    // Trailing points are removed one at a time, with a trim after each, so "QA76. ." ends as
    // "QA76".
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
        text = vb::Trim(text);
    }
    std::string_view rest = text;

    // 2. Class letters.
    std::string out;
    std::size_t letters = 0;
    std::size_t at = 0;
    // Up to five leading capitals of any script form the class letters; letters counts their
    // octets, not characters.
    for (int count = 0; count < 5 && at < rest.size(); ++count) {
        const std::size_t n = text::Utf8CharOctetsAt(rest, at);
        if (!facts.IsUpper(rest.substr(at, n))) break;
        at += n;
    }
    letters = at;
    // cell is the octet width of the letters, their blank and the class number together: letters +
    // 17 with letters, 20 without. For "QA76.73", letters is "QA" and cell is 19.
    std::size_t cell = 20;
    if (letters > 0) {
        cell = letters + 17;
        out.assign(rest.substr(0, letters));
        out += ' ';
    }
    rest = rest.substr(letters);

    // 3. Class number.
    std::string remainder = vb::Trim(rest);
    rest = remainder;
    std::string number;
    std::size_t digits = 0;
    std::size_t decimalPosition = 0;
    bool decimalRecorded = false;
    at = 0;
    // At most ten characters are read: digits, and points with a digit after them. A point records
    // how many digits came before it and is not copied, so "76.73" gives number "7673" with
    // decimalPosition 2.
    for (int count = 0; count < 10 && at < rest.size(); ++count) {
        const std::size_t n = text::Utf8CharOctetsAt(rest, at);
        const std::string_view ch = rest.substr(at, n);
        if (facts.IsDigit(ch)) {
            number += ch;
            ++digits;
            at += n;
            continue;
        }
        if (ch == "." && at + 1 < rest.size() &&
            facts.IsDigit(rest.substr(at + 1, text::Utf8CharOctetsAt(rest, at + 1)))) {
            decimalPosition = digits;
            decimalRecorded = true;
            at += n;
            continue;
        }
        break;
    }
    rest = rest.substr(at);

    // 4. The class-number cell.
    std::string cellText = out;
    // Without a usable point (none, or one before any digit), a number under five digits is
    // right-aligned in four. With one, blanks are added so the integer part ends in column four:
    // "QA " + "  7673".
    if (!decimalRecorded || decimalPosition == 0) {
        cellText += number.size() < 5 ? RightAligned(number, 4) : number;
    } else {
        if (decimalPosition <= 4) cellText.append(4 - decimalPosition, ' ');
        cellText += number;
    }
    // Padding and then cutting to cell gives the cell a fixed width; the cut also drops the end of
    // a class number too long for it.
    cellText.append(cell, ' ');
    out = cellText.substr(0, cell);

    // 5. A number after the class number.
    std::string after = vb::Trim(rest);
    // ASCII digits right after the class number form a second number; hyphens in front of whatever
    // follows are dropped.
    std::size_t extraDigits = 0;
    while (extraDigits < after.size() && IsAsciiDigit(after[extraDigits])) ++extraDigits;
    const std::string extra = after.substr(0, extraDigits);
    after = vb::Trim(std::string_view(after).substr(extraDigits));
    const std::size_t hyphensEnd = after.find_first_not_of('-');
    after.erase(0, hyphensEnd == std::string::npos ? after.size() : hyphensEnd);
    if (!extra.empty()) {
        // When what follows begins with a digit, the second number is put in front of it.
        // Otherwise it is written into the end of the cell, over the cell's last octets: with cell
        // 19 and "1990", 14 octets of the cell are kept and "1990 " is added.
        if (!after.empty() && facts.IsDigit(std::string_view(after).substr(0, text::Utf8CharOctetsAt(after, 0)))) {
            after = extra + " " + after;
        } else {
            if (extra.size() >= cell) return {};  // does not fit the cell
            out = out.substr(0, cell - (extra.size() + 1)) + extra + " ";
        }
    }

    // 6. A point before the cutters.
    if (!after.empty() && after[0] == '.') after = vb::Trim(std::string_view(after).substr(1));

    // 7. The cutters and the rest.
    const std::string_view cutters = after;
    // State of the cutter loop. mark is the last kind written. afterHyphen holds from a hyphen
    // until a comma, blank or point. hyphens counts the hyphens that open or continue a range.
    // rangeClosed is set by the first comma or blank after such a hyphen.
    Mark mark = Mark::Blank;
    bool afterHyphen = false;
    bool rangeClosed = false;
    int hyphens = 0;
    const auto appendBlankUnlessThere = [&out, &mark] {
        if (!EndsWithBlank(out)) {
            out += ' ';
            mark = Mark::Blank;
        }
    };

    std::size_t i = 0;
    while (i < cutters.size()) {
        const std::size_t n = text::Utf8CharOctetsAt(cutters, i);
        const std::string_view ch = cutters.substr(i, n);
        i += n;
        const bool more = i < cutters.size();
        const std::string_view next = more ? cutters.substr(i, text::Utf8CharOctetsAt(cutters, i)) : std::string_view{};
        const bool nextIsDigit = more && facts.IsDigit(next);

        // A single octet up to 127 is keyed by its upper-case form, anything else by its
        // K-normalized form. The key is copied into a string because the next facts call may reuse
        // the buffer its view points into. A character whose key is empty is skipped.
        const std::string key(n == 1 && facts.Packed(ch) <= 127 ? facts.UCase(ch) : facts.NormK(ch));
        if (key.empty()) continue;

        if (key == ",") {
            afterHyphen = false;
            // The first comma after an open range closes it and is written without a blank in
            // front. Any other comma gets a blank in front unless one is there, and a blank after
            // it unless a blank follows.
            if (hyphens > 0 && !rangeClosed) {
                rangeClosed = true;
                if (more) {
                    if (next == " ") {
                        out += ",";
                        mark = Mark::Comma;
                    } else {
                        out += ", ";
                        mark = Mark::Blank;
                    }
                    continue;
                }
            }
            out += EndsWithBlank(out) ? "," : " ,";
            mark = Mark::Comma;
            if (more && next != " ") {
                out += ' ';
                mark = Mark::Blank;
            }
        } else if (key == ")" || key == "]") {
            // A closing bracket is followed by a blank; outside a range one also goes in front
            // unless the last thing written was a blank.
            if (hyphens > 0) {
                out += key + " ";
            } else {
                if (mark != Mark::Blank) out += ' ';
                out += key + " ";
            }
            mark = Mark::Blank;
        } else if (key == "/") {
            // A slash never writes itself: it becomes a blank unless it comes after a hyphen.
            if (!afterHyphen) appendBlankUnlessThere();
        } else if (key == " ") {
            afterHyphen = false;
            // A blank in the cutters becomes a run of blanks: out passed through vb::Trim plus
            // three, or two more when out already ends in three. Inside a range, the first such
            // blank drops one of them and closes the range.
            if (out.size() >= 3 && out.compare(out.size() - 3, 3, "   ") == 0) {
                out += "  ";
            } else {
                out = vb::Trim(out) + "   ";
            }
            if (hyphens > 0) {
                if (!rangeClosed) out.pop_back();
                rangeClosed = true;
            }
            mark = Mark::Blank;
        } else if (key == "\xFF") {
            out += ' ';
            mark = Mark::Blank;
        } else if (key == ".") {
            afterHyphen = false;
            // A point joins two digits, stands as " ." before a digit in any other case, and
            // otherwise becomes a blank.
            if (mark == Mark::Digit && nextIsDigit) {
                out += '.';
            } else if (nextIsDigit) {
                out += EndsWithBlank(out) ? "." : " .";
                mark = Mark::Point;
            } else {
                appendBlankUnlessThere();
            }
        } else if (key == "-") {
            afterHyphen = true;
            // A hyphen at the end or before a blank closes a number: the number before it is
            // right-aligned in four and a blank follows.
            if (!more || next == " ") {
                RightAlignNumberBeforeHyphen(out, false);
                if (!EndsWithBlank(out)) out += ' ';
                mark = Mark::Blank;
            } else if (rangeClosed) {
                appendBlankUnlessThere();
            } else {
                ++hyphens;
                // The first range hyphen right-aligns the number before it, found after a blank or
                // a point. It then puts blanks in front of the digits that follow so they too end
                // in column four: "-12" adds two blanks, and the digits follow with no blank
                // because mark is Blank.
                if (hyphens == 1) {
                    RightAlignNumberBeforeHyphen(out, true);
                    out += ' ';
                    std::size_t following = 0;
                    while (i + following < cutters.size() && IsAsciiDigit(cutters[i + following])) ++following;
                    if (following >= 1 && following <= 4) out.append(4 - following, ' ');
                    mark = Mark::Blank;
                } else if (hyphens == 2) {
                    if (mark == Mark::Letter) {
                        out += ' ';
                        mark = Mark::Blank;
                    }
                } else {
                    appendBlankUnlessThere();
                }
            }
        } else if (key.size() == 1 && IsAsciiDigit(key[0])) {
            // A blank separates a letter from a digit that follows it.
            if (mark == Mark::Letter) out += ' ';
            out += key;
            mark = Mark::Digit;
        } else if ((key.size() == 1 && IsAsciiUpper(key[0])) || facts.IsUpper(ch)) {
            // A letter after a digit gets a blank in front, except after a hyphen, so in "-1A" the
            // letter stays joined to the digit.
            if (mark == Mark::Digit && !afterHyphen) out += ' ';
            out += facts.NormK(ch);
            mark = Mark::Letter;
        } else {
            // Any other character is written as it is, set off by blanks.
            if (mark != Mark::Blank) out += ' ';
            out += ch;
            out += ' ';
            mark = Mark::Blank;
        }
    }

    // 8. No blanks at the ends.
    return vb::Trim(out);
}

std::string SuDocScheme(std::string_view callNumber, text::TextMode mode, CharFacts& facts) {
    const std::string text = UpperCase(callNumber, mode, facts);
    // The stem is the text before the first colon and the suffix what follows it; with no colon,
    // the whole text is the stem and the suffix is empty.
    const std::size_t colon = text.find(':');
    const std::string stem = vb::Trim(std::string_view(text).substr(0, colon));
    std::string suffix =
        colon == std::string::npos ? std::string() : vb::Trim(std::string_view(text).substr(colon + 1));

    // Without UTF-8 each octet is one character; a multi-octet character gets c == '\0' below and
    // is dropped whole.
    const auto charAt = [mode](std::string_view s, std::size_t at) {
        return mode.utf8 ? text::Utf8CharOctetsAt(s, at) : std::size_t{1};
    };

    std::string out;
    Mark mark = Mark::Blank;
    const auto trimOut = [&out] { out = vb::Trim(out); };

    // The stem.
    std::size_t i = 0;
    while (i < stem.size()) {
        const std::size_t n = charAt(stem, i);
        const char c = n == 1 ? stem[i] : '\0';
        // Stem example: "Y 4.ED 8" becomes "Y    4  ED    8". Digit runs are right-aligned in
        // four, a blank goes between letters and digits, and each '.', '/' or '-' becomes two
        // blanks.
        if (IsAsciiUpper(c) || IsAsciiLower(c)) {
            if (mark == Mark::Digit) out += ' ';
            out += IsAsciiLower(c) ? static_cast<char>(c - 0x20) : c;
            mark = Mark::Letter;
            ++i;
        } else if (IsAsciiDigit(c)) {
            if (mark == Mark::Letter) out += ' ';
            std::size_t end = i;
            while (end < stem.size() && IsAsciiDigit(stem[end])) ++end;
            out += RightAligned(std::string_view(stem).substr(i, end - i), 4);
            mark = Mark::Digit;
            i = end;
        } else if (c == ' ') {
            if (!EndsWithBlank(out)) out += ' ';
            mark = Mark::Blank;
            ++i;
        } else if (c == '.' || c == '/' || c == '-') {
            trimOut();
            out += "  ";
            mark = Mark::Blank;
            ++i;
        } else {
            i += n;  // dropped; the mark stays
        }
    }

    // The separator.
    trimOut();
    out += "  ";
    out += kDelimiter;
    out += ' ';
    mark = Mark::Blank;

    // The suffix: single blanks, none between two digits.
    std::string collapsed = text::RemoveRepeatedCharacters(suffix, " ");
    // The scan runs from the end so that erasing an octet does not shift the positions still to be
    // checked: "1 2 3" becomes "123".
    for (std::size_t k = collapsed.size(); k-- > 0;) {
        if (collapsed[k] == ' ' && k > 0 && k + 1 < collapsed.size() && IsAsciiDigit(collapsed[k - 1]) &&
            IsAsciiDigit(collapsed[k + 1]))
            collapsed.erase(k, 1);
    }
    suffix = std::move(collapsed);

    i = 0;
    while (i < suffix.size()) {
        const std::size_t n = charAt(suffix, i);
        const char c = n == 1 ? suffix[i] : '\0';
        i += n;
        // A lower-case 'v' after a blank and before a point is written as "v .", and the blanks
        // after the point are skipped. After a blank in any other case it becomes 'V'. Elsewhere
        // it is 'V', with a blank in front only after a digit.
        if (c == 'v') {
            if (EndsWithBlank(out)) {
                if (i < suffix.size() && suffix[i] == '.') {
                    out += "v .";
                    ++i;
                    while (i < suffix.size() && suffix[i] == ' ') ++i;
                } else {
                    out += 'V';
                }
            } else {
                out += mark == Mark::Digit ? " V" : "V";
            }
            mark = Mark::Letter;
        } else if (IsAsciiUpper(c) || IsAsciiLower(c)) {
            if (mark == Mark::Digit) out += ' ';
            out += IsAsciiLower(c) ? static_cast<char>(c - 0x20) : c;
            mark = Mark::Letter;
        } else if (IsAsciiDigit(c)) {
            if (mark == Mark::Letter) out += ' ';
            out += c;
            mark = Mark::Digit;
        } else if (c == ' ') {
            if (!EndsWithBlank(out)) out += ' ';
            mark = Mark::Blank;
        } else if (c == '/') {
            // A slash at the end or before a blank writes nothing. After a digit, it joins a
            // following capital (mark turns Letter) and otherwise becomes a blank. After a letter,
            // it becomes a blank only before a digit.
            if (i >= suffix.size() || suffix[i] == ' ') continue;
            if (mark == Mark::Digit) {
                const auto first = suffix.find_first_not_of(' ', i);
                if (first != std::string::npos && IsAsciiUpper(suffix[first])) {
                    mark = Mark::Letter;
                } else {
                    out += ' ';
                    mark = Mark::Blank;
                }
            } else if (mark == Mark::Letter) {
                if (IsAsciiDigit(suffix[i])) {
                    out += ' ';
                    mark = Mark::Blank;
                }
            }
        } else if (c == '.') {
            // The next mark takes the kind of the first non-blank after the point, so no further
            // blank is put between the point and that character.
            out += " .";
            while (i < suffix.size() && suffix[i] == ' ') ++i;
            if (i < suffix.size()) {
                const char f = suffix[i];
                mark = IsAsciiDigit(f)                        ? Mark::Digit
                       : (IsAsciiUpper(f) || IsAsciiLower(f)) ? Mark::Letter
                                                              : Mark::Blank;
            }
        } else if (c == '-') {
            // A number ending before a hyphen is right-aligned in four from the last blank of the
            // output, and digits after the hyphen are right-aligned in four too: the suffix "12-3"
            // comes out as "  12    3" after the separator.
            if (mark == Mark::Digit) {
                const std::size_t blank = out.rfind(' ');
                const std::size_t from = blank == std::string::npos ? 0 : blank + 1;
                const std::size_t length = out.size() - from;
                if (length < 4) out.insert(from, 4 - length, ' ');
            }
            trimOut();
            out += ' ';
            mark = Mark::Blank;
            std::size_t end = i;
            while (end < suffix.size() && IsAsciiDigit(suffix[end])) ++end;
            if (end > i) {
                out += RightAligned(std::string_view(suffix).substr(i, end - i), 4);
                mark = Mark::Digit;
                i = end;
            }
        }
        // Anything else is dropped and the mark stays.
    }
    return out;
}

}  // namespace

// Maps call-number type codes to schemes; a type not in the table falls to the plain scheme.
std::span<const CallNumberTypeScheme> CallNumberTypeSchemes() {
    static constexpr CallNumberTypeScheme kTypeSchemes[] = {
        {"0", CallNumberScheme::Lc},    {"1", CallNumberScheme::Dewey}, {"2", CallNumberScheme::Lc},
        {"3", CallNumberScheme::SuDoc}, {"D", CallNumberScheme::Dewey}, {"L", CallNumberScheme::Lc},
        {"N", CallNumberScheme::Lc},    {"S", CallNumberScheme::SuDoc}};
    return kTypeSchemes;
}

CallNumberScheme CallNumberSchemeOf(std::string_view type) {
    const auto types = CallNumberTypeSchemes();
    // The match is exact on the whole type text: "D" gives Dewey, while "d" or "9" gives Plain.
    const auto found = std::ranges::find(types, type, &CallNumberTypeScheme::type);
    return found == types.end() ? CallNumberScheme::Plain : found->scheme;
}

std::string NormalizeCallNumber(std::string_view callNumber, std::string_view type, text::TextMode mode,
                                Utf8CharClass& chr) {
    return NormalizeCallNumber(callNumber, CallNumberSchemeOf(type), mode, chr);
}

std::string NormalizeCallNumber(std::string_view callNumber, CallNumberScheme scheme, text::TextMode mode,
                                Utf8CharClass& chr) {
    // The scheme runs inside text::OnCharacters, on the text and mode that it hands over; a fresh
    // CharFacts around chr is built for each call.
    return text::OnCharacters(callNumber, mode, chr, [&](std::string_view text, text::TextMode read) {
        CharFacts facts(chr);
        switch (scheme) {
            case CallNumberScheme::Dewey: return DeweyScheme(text, read, facts);
            case CallNumberScheme::Lc: return LcScheme(text, read, facts);
            case CallNumberScheme::SuDoc: return SuDocScheme(text, read, facts);
            case CallNumberScheme::Plain: break;
        }
        return PlainScheme(text, read, facts);
    });
}

// Takes class letters off the front of text, consuming characters as it goes. It answers true only
// when a slash is followed by a digit, and false at any other stop. "QA76" leaves letters "QA" and
// text "76"; "AB/12" leaves "AB" and "12" and answers true.
bool ParseCallNumberLetters(std::string& text, std::string& letters, Utf8CharClass& chr) {
    CharFacts facts(chr);
    letters.clear();
    while (!text.empty()) {
        const std::size_t n = text::Utf8CharOctetsAt(text, 0);
        const std::string ch = text.substr(0, n);
        text.erase(0, n);
        const char c = n == 1 ? ch[0] : '\0';
        const char next = text.empty() ? '\0' : text[0];
        if (IsAsciiUpper(c)) {
            letters += facts.NormK(ch);
        } else if (IsAsciiDigit(c)) {
            // A digit is put back so the number parser sees it.
            text.insert(0, ch);
            return false;
        } else if (c == '.') {
            // The point is consumed; a blank marks it in letters when it ends the text or comes
            // before a digit.
            if (text.empty() || IsAsciiDigit(next)) letters += ' ';
            return false;
        } else if (c == ' ') {
            // A blank is dropped when a capital follows, so "Q A" reads as "QA"; otherwise it ends
            // the letters, already consumed.
            if (!IsAsciiUpper(next)) return false;
        } else if (c == '/') {
            if (IsAsciiUpper(next)) {
                // A slash between capitals becomes two blanks in letters.
                letters += "  ";
            } else {
                return IsAsciiDigit(next);
            }
        } else if (facts.IsUpper(ch)) {
            letters += facts.NormK(ch);
        } else {
            return false;
        }
    }
    return false;
}

void ParseCallNumberNumbers(std::string& text, std::string& output, bool width5, const bool& trailingBlank,
                            std::string& pending, Utf8CharClass& chr) {
    CharFacts facts(chr);
    output.clear();
    pending.clear();
    std::size_t width = width5 ? 5 : 4;
    // A flush with nothing pending still writes a group of blanks as wide as the field.
    const auto flush = [&] {
        if (!output.empty()) output += ' ';
        output += RightAligned(pending, width);
    };
    const auto upperAt = [&](std::size_t at) {
        return at < text.size() && facts.IsUpper(std::string_view(text).substr(at, text::Utf8CharOctetsAt(text, at)));
    };

    while (!text.empty()) {
        const char c = text[0];
        if (IsAsciiDigit(c)) {
            pending += c;
            text.erase(0, 1);
        } else if (c == '.') {
            text.erase(0, 1);
            flush();
            width = 5;
            pending.clear();
            // After a point and a blank: a lone blank ends the text, and a digit after it lets
            // reading go on. Anything else stops, with a blank added to output first when a
            // capital follows and output is not empty.
            if (!text.empty() && text[0] == ' ') {
                if (text.size() == 1) {
                    text.clear();
                    return;
                }
                if (IsAsciiDigit(text[1])) {
                    text.erase(0, 1);
                    continue;
                }
                if (upperAt(1) && !output.empty()) output += ' ';
                return;
            }
        } else if (c == '-') {
            text.erase(0, 1);
            flush();
            width = 5;
            pending.clear();
        } else if (c == '/') {
            text.erase(0, 1);
            flush();
            width = 5;
            pending.clear();
            if (text.empty()) {
                output += ' ';
                return;
            }
            // A slash that ends the text, or that is followed by a blank and a capital, adds a
            // blank and stops.
            if (text[0] == ' ' && upperAt(1)) {
                output += ' ';
                return;
            }
        } else if (c == ' ') {
            text.erase(0, 1);
        } else {
            // Any other character ends the numbers after a flush; it stays in text for the caller.
            flush();
            return;  // the character stays at the front
        }
    }
    // trailingBlank is read only here, once the text is used up with digits still pending.
    if (!pending.empty()) {
        flush();
        if (trailingBlank) output += ' ';
    }
}

}  // namespace pellorin::marc::sort
