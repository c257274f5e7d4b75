/*
 * Builds the sorting forms of date texts from upper-case text and a search-form function:
 * SortingFormD gives a span key and SortingFormY a year key. Both read and remove era marks with
 * SortingFormEra and strip qualifiers with SortingFormStrip. SortingFormY tries SortingFormYPeriod
 * for centuries and " TO " periods before it looks for a year itself. Keys are fixed-width digit
 * groups joined by "D", or by "C" for a B.C. start with an A.D. end. A non-B.C. end is stored as
 * 9999 less the year, so among equal starts a later end gives a smaller group.
 */
#include "marc/sort/sort_forms.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "marc/text/search_normalize.h"
#include "marc/text/text_utils.h"
#include "platform/vbstring.h"

namespace pellorin::marc::sort {

namespace {

using Pos = std::ptrdiff_t;  // 1-based positions, 0 for none

using text::LastPosition;
using vb::Left;
using vb::Mid;
using vb::Right;
using vb::Trim;

// Returns a 1-based position, or 0 when absent, so the result can be passed straight to Left and
// Mid.
Pos Find(std::string_view s, std::string_view what) {
    const auto at = s.find(what);
    return at == std::string_view::npos ? 0 : static_cast<Pos>(at) + 1;
}

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }
bool StartsWith(std::string_view s, std::string_view what) { return s.substr(0, what.size()) == what; }
bool EndsWith(std::string_view s, std::string_view what) {
    return s.size() >= what.size() && s.substr(s.size() - what.size()) == what;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNonzeroDigit(char c) { return c >= '1' && c <= '9'; }
bool BeginsWithDigit(std::string_view s) { return !s.empty() && IsDigit(s.front()); }
bool BeginsWithNonzeroDigit(std::string_view s) { return !s.empty() && IsNonzeroDigit(s.front()); }

// The character at a 1-based position, or NUL beyond the text.
char At(std::string_view s, Pos p) {
    if (p < 1 || static_cast<std::size_t>(p) > s.size()) return '\0';
    return s[static_cast<std::size_t>(p - 1)];
}

std::string DigitsOnly(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (IsDigit(c)) out.push_back(c);
    }
    return out;
}

// The leading decimal number of a text (19TH is 19).
double Value(std::string_view s) { return vb::Val(s); }

// Numbers far beyond any year are held at this bound, so that the century
// arithmetic stays in range and a key never holds "inf" or "nan".
constexpr double kBound = 1e12;

// Rounded to a whole number, halves to the even neighbour, within the bound.
std::int64_t Whole(double v) {
    // The negated test also sends NaN to the lower bound.
    if (!(v > -kBound)) return static_cast<std::int64_t>(-kBound);
    if (v > kBound) return static_cast<std::int64_t>(kBound);
    return static_cast<std::int64_t>(std::nearbyint(v));
}

std::string Text(std::int64_t n) { return std::to_string(n); }

// A number as a key writes it; one beyond the bound (a number too long for a
// double among them) as the bound.
std::string Text(double v) {
    // Non-finite values fail this test and go through Whole: infinities go to the bound and NaN to
    // its negative.
    if (!(std::fabs(v) <= kBound)) return Text(Whole(v));
    // Whole values are written without a decimal point, so 8081.0 gives "8081".
    if (v == std::floor(v)) return Text(static_cast<std::int64_t>(v));
    std::ostringstream out;
    out.precision(15);
    out << v;
    return out.str();
}

// Pads with zeros on the left and keeps the last four characters: "7" gives "0007" and "12345"
// gives "2345".
std::string R4(std::string_view x) { return Right("0000" + std::string(x), 4); }
std::string R2(std::string_view x) { return Right("00" + std::string(x), 2); }

// remainder is the full name less its first three letters; SortingFormMonth appends it to complete
// an abbreviation.
struct Month {
    std::string_view key;
    std::string_view fullName;
    std::string_view remainder;
    std::string_view number;
};

constexpr std::array<Month, 12> kMonths{{
    {"JAN", "JANUARY ", "UARY", "01"},
    {"FEB", "FEBRUARY ", "RUARY", "02"},
    {"MAR", "MARCH ", "CH", "03"},
    {"APR", "APRIL ", "IL", "04"},
    {"MAY", "MAY ", "", "05"},
    {"JUN", "JUNE ", "E", "06"},
    {"JUL", "JULY ", "Y", "07"},
    {"AUG", "AUGUST ", "UST", "08"},
    {"SEP", "SEPTEMBER ", "TEMBER", "09"},
    {"OCT", "OCTOBER ", "OBER", "10"},
    {"NOV", "NOVEMBER ", "EMBER", "11"},
    {"DEC", "DECEMBER ", "EMBER", "12"},
}};

const Month* MonthByKey(std::string_view key) {
    for (const auto& month : kMonths) {
        if (month.key == key) return &month;
    }
    return nullptr;
}

// The position of the first differing character within the shorter text;
// 0 when one text begins the other.
Pos FirstDifference(std::string_view a, std::string_view b) {
    if (b.empty() && !a.empty()) return 1;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<Pos>(i) + 1;
    }
    return 0;
}

// Removes the comma of ", mark" or blanks that of ",mark" (the first one).
void TidyEraComma(std::string& s, std::string_view mark, bool blankUnspaced) {
    // "44, B.C." becomes "44 B.C."; with blankUnspaced, "44,B.C." becomes "44 B.C." as well. Only
    // the first occurrence changes.
    if (const Pos at = Find(s, ", " + std::string(mark)); at > 0) {
        s.erase(static_cast<std::size_t>(at - 1), 1);
    } else if (blankUnspaced) {
        if (const Pos at2 = Find(s, "," + std::string(mark)); at2 > 0) s[static_cast<std::size_t>(at2 - 1)] = ' ';
    }
}

// An open start ("to 1500", "before 1800"): B.C. and A.D. together.
void SetOpenStart(bool& bc, bool& ad) {
    // An open start reads as B.C. The end also becomes A.D. unless the text was already B.C.,
    // which gives the "C" form.
    if (!bc) ad = true;
    bc = true;
}

std::string JoinRange(std::string_view before, std::string_view after) { return Trim(before) + "-" + Trim(after); }

// u is the hundreds of the century's first year. The 19th century gives "1800-1899" and the 5th
// B.C. "0499-0300". The first century gives "0001-0099", or "0099-0001" when B.C.
void SingleCentury(std::string& t, std::int64_t c, bool bc) {
    const std::int64_t u = c - 1;
    if (bc) {
        t = u == 0 ? std::string("0099-0001") : R4(Text(u) + "99") + "-" + R4(Text(u - 1) + "00");
    } else {
        t = u == 0 ? std::string("0001-0099") : R4(Text(u) + "00") + "-" + R4(Text(u * 100 + 99));
    }
}

// c1 and c2 are century numbers less one. In A.D., c1 17 and c2 18 (the 18th to 19th centuries)
// give "1700" plus the complement of 1899, so "1700D8100".
void CenturyRange(std::string& t, std::int64_t c1, std::int64_t c2, bool bc, bool ad) {
    if (bc && ad) {
        t = "0000" + R4(Text(c1) + "99") + "C" + R4(Text(c2) + "00");
    } else if (bc) {
        const std::string x = c1 == 0 ? std::string("0099") : R4(Text(c1) + "99");
        const std::string y = c2 == 0 ? std::string("0001") : R4(Text(c2) + "00");
        t = "0000" + x + "D" + "0000" + y;
    } else {
        const std::string x = c1 == 0 ? std::string("0001") : R4(Text(c1) + "00");
        t = x + "D" + R4(Text(9999 - (c2 * 100 + 99)));
    }
}

// A range of centuries split at the "-" at position at: the range is joined
// again without blanks around its "-" and becomes the finished key (mode 1).
int CenturyRangeAt(std::string& t, Pos at, bool bc, bool ad) {
    // Returns 1 because t is now a finished key.
    t = JoinRange(Left(t, at - 1), Mid(t, at + 1));
    const Pos d = LastPosition(t, "-");
    const std::int64_t c1 = Whole(Value(Left(t, d - 1)) - 1);
    const std::int64_t c2 = Whole(Value(Mid(t, d + 1)) - 1);
    CenturyRange(t, c1, c2, bc, ad);
    return 1;
}

}  // namespace

void SortingFormEra(std::string& text, bool& bc, bool& ad) {
    // Only one B.C. form is taken, tried in this order. " BC" needs a blank before it, and only ",
    // BC" loses its comma.
    if (Contains(text, "B.C.")) {
        bc = true;
        TidyEraComma(text, "B.C.", true);
    } else if (Contains(text, "B. C.")) {
        bc = true;
        TidyEraComma(text, "B. C.", true);
    } else if (Contains(text, " BC")) {
        bc = true;
        TidyEraComma(text, "BC", false);
    } else {
        bc = false;
    }
    ad = false;
    for (std::string_view mark : {"C.E.", "C. E.", "A.D.", "A. D."}) {
        if (Contains(text, mark)) {
            ad = true;
            TidyEraComma(text, mark, true);
            break;
        }
    }
    // A B.C. range with no A.D. mark counts as ending in A.D. only when it has the unspaced "B.C."
    // and not "B. C.".
    if (bc && !ad && Contains(text, "-")) ad = Contains(text, "B.C.") && !Contains(text, "B. C.");
}

std::string SortingFormStrip(std::string_view text) {
    std::string t(text);
    // Longer marks come first, so "B.C.E." is removed whole instead of leaving " E." behind after
    // "B.C.".
    for (std::string_view mark :
         {"B.C.E.", "B. C. E.", "BCE", "B.C.", "B. C.", "C.E.", "C. E.", "A.D.", "A. D.", " AD"}) {
        t = vb::Replace(t, mark, " ");
    }
    if (StartsWith(t, "CA.")) t = Trim(Mid(t, 4));
    for (std::string_view word : {" CA.", "CA. ", " APPROXIMATELY", " ACTIVE", "ACTIVE ", " FL.", "FL. "}) {
        t = vb::Replace(t, word, " ");
    }
    std::string bare;
    for (char c : t) {
        if (c != '(' && c != ')' && c != '[' && c != ']' && c != '{' && c != '}') bare.push_back(c);
    }
    if (!bare.empty() && (bare.back() == ',' || bare.back() == '.')) {
        bare.pop_back();
        bare = Trim(bare);
    }
    return text::CollapseBlanks(bare, true);
}

bool SortingFormMonth(std::string_view word, std::string& number, const SearchForm& norm) {
    const Month* month = MonthByKey(Left(word, 3));
    if (month == nullptr) {
        number.clear();
        return false;
    }
    number = std::string(month->number);
    const std::string p = norm(word);
    // A word whose search form is "MAY" matches the full name "MAY " at once.
    if (p + " " == month->fullName) return true;
    // Otherwise the remainder is appended and the result compared with the full name. "JAN 5"
    // gives "JAN 5UARY ", which first differs at position 4, where it has a blank, so it counts as
    // January. "JANX" differs at a letter, so it fails and number is cleared.
    const std::string s = p + std::string(month->remainder) + " ";
    const Pos n = FirstDifference(s, month->fullName);
    if (n == 0 || At(s, n) == ' ') return true;
    number.clear();
    return false;
}

bool SortingFormYearFollows(std::string_view text, std::ptrdiff_t position) {
    // position is that of a four-character word such as " TO ", and the octet right after it must
    // be a digit from 1 to 9. A position of 0 never passes.
    return position >= 1 && IsNonzeroDigit(At(text, position + 4));
}

// "MAR 15" gives "0315". Without a day the day is "00", and an unknown month gives "00".
std::string SortingFormDExtension(std::string_view monthAndDay, const SearchForm& norm) {
    if (monthAndDay.empty()) return {};
    std::string monthPart(monthAndDay);
    std::string dayPart = "00";
    if (const Pos b = Find(monthAndDay, " "); b > 0) {
        monthPart = Left(monthAndDay, b - 1);
        dayPart = Mid(monthAndDay, b + 1);
    }
    const Month* month = MonthByKey(Left(norm(monthPart), 3));
    const std::string mm = month != nullptr ? std::string(month->number) : std::string("00");
    return mm + R2(Text(Value(dayPart)));
}

// q is the position of the last blank. The result is 0 when t is no period, and 1 when t has
// become the finished key. It is 2 when t is now a span "start-end" for the caller to key; bc and
// ad may be changed along the way.
int SortingFormYPeriod(std::string& t, std::ptrdiff_t q, bool& bc, bool& ad, const SearchForm& norm) {
    const std::string w = norm(Mid(t, q + 1, 4));
    // The first four letters decide whether the word names centuries; "CENTURIES" is told apart so
    // that it takes the several-centuries path.
    const bool centuries = Mid(t, q + 1, 9) == "CENTURIES";
    if (w == "CENT") {
        // Handles one century, or a range written with a single "-".
        if (!centuries && LastPosition(t, " AND ") == 0) {
            t = Trim(Left(t, q - 1));
            Pos d = LastPosition(t, "-");
            if (d > 0) {
                std::string l = Trim(Left(t, d - 1));
                Pos i = 0;
                for (Pos k = 1; k <= static_cast<Pos>(l.size()); ++k) {
                    // Finds the first word led by a digit from 1 to 9, so the range's start number
                    // is kept and the words before it are dropped.
                    if (IsNonzeroDigit(At(l, k)) && (k == 1 || At(l, k - 1) == ' ')) {
                        i = k;
                        break;
                    }
                }
                if (i > 0) {
                    l = Trim(Mid(l, i));
                    if (const Pos blank = Find(l, " "); blank > 0) l = Left(l, blank - 1);
                    t = l + Mid(t, d);
                    d = LastPosition(t, "-");
                } else if (const Pos k = Find(l, " "); k > 0) {
                    t = Left(l, k - 1) + Mid(t, d + 1);
                    d = LastPosition(t, "-");
                }
            }
            const Pos b = LastPosition(t, " ");
            // A "-" inside the last word marks a century range.
            if (d > 0 && d > b) return CenturyRangeAt(t, d, bc, ad);
            // "19TH" gives century 19, so "1800-1899" in mode 2.
            const std::int64_t c =
                (b > 0 && IsNonzeroDigit(At(t, b + 1))) ? Whole(Value(Mid(t, b + 1))) : Whole(Value(t));
            SingleCentury(t, c, bc);
            return 2;
        }
        // Several centuries
        t = Trim(Left(t, q - 1));
        // Turns the last " AND ", " & ", year-led " TO " or "-" into one "-". "17TH AND 18TH"
        // becomes "17TH-18TH", which CenturyRangeAt keys as "1600D8200".
        if (const Pos d = LastPosition(t, " AND "); d > 0) {
            t = JoinRange(Left(t, d - 1), Mid(t, d + 5));
        } else if (const Pos h = LastPosition(t, " & "); h > 0) {
            t = JoinRange(Left(t, h - 1), Mid(t, h + 3));
        } else if (const Pos m = LastPosition(t, " TO "); m > 0 && SortingFormYearFollows(t, m)) {
            t = JoinRange(Left(t, m - 1), Mid(t, m + 4));
        } else if (const Pos k = LastPosition(t, "-"); k > 0) {
            t = JoinRange(Left(t, k - 1), Mid(t, k + 1));
        }
        if (const Pos blank = LastPosition(t, " "); blank > 0) t = Trim(Mid(t, blank + 1));
        const Pos f = Find(t, "-");
        if (f == 0) {
            if (BeginsWithNonzeroDigit(t)) {
                SingleCentury(t, Whole(Value(t)), bc);
                return 2;
            }
            // With no range and no leading number, t is returned unchanged as the key.
            return 1;
        }
        return CenturyRangeAt(t, f, bc, ad);
    }
    // Open periods and ranges written with " TO "
    if (StartsWith(t, "EARLY ")) {
        // "EARLY" counts only with " TO " and a year after it.
        const Pos to = Find(t, " TO ");
        if (!SortingFormYearFollows(t, to)) return 0;
        t = "9999-" + Trim(Mid(t, to + 3));
        SetOpenStart(bc, ad);
        return 2;
    }
    if (StartsWith(t, "ANCIENT TO ")) {
        t = "9999-" + Trim(Mid(t, 12));
    } else if (StartsWith(t, "BEFORE ")) {
        t = "9999-" + Trim(Mid(t, 8));
    } else if (StartsWith(t, "TO ") && IsNonzeroDigit(At(t, 4))) {
        t = "9999-" + Trim(Mid(t, 4));
    } else {
        const Pos o = Find(t, " TO ");
        if (!SortingFormYearFollows(t, o)) return 0;
        Pos i = 0;
        for (Pos k = 1; k < o; ++k) {
            if (IsDigit(At(t, k))) {
                i = k;
                break;
            }
        }
        // With a digit before " TO ", "1500 TO 1600" becomes "1500-1600" and the era flags are
        // left alone.
        if (i > 0) {
            t = JoinRange(Mid(t, i, o - i), Mid(t, o + 3));
            return 2;
        }
        std::string year = Trim(Mid(t, o + 3));
        if (const Pos blank = Find(year, " "); blank > 0) year = Left(year, blank - 1);
        // With no digit before " TO ", the first word after it is the end of an open span.
        t = "9999-" + year;
    }
    // "BEFORE 1800" ends here as "9999-1800" with bc and ad set, which SortingFormY keys as
    // "00000000C8199".
    SetOpenStart(bc, ad);
    return 2;
}

std::string SortingFormD(std::string_view upperText, const SearchForm& norm) {
    std::string s(upperText);
    bool bc = false;
    bool ad = false;
    SortingFormEra(s, bc, ad);
    std::string t = SortingFormStrip(s);

    // A last word naming centuries turns the numbers before it into years: "19TH CENTURY" gives
    // "1800-1899" and "1ST CENT" gives "0000-0099".
    if (const Pos p = LastPosition(t, " "); p > 0) {
        const std::string w = norm(Mid(t, p + 1));
        if (w == "CENT" || w == "CENTURY" || w == "CENTURIES") {
            t = Trim(Left(t, p - 1));
            std::int64_t n1 = 0;
            std::int64_t n2 = 0;
            if (const Pos d = Find(t, "-"); d > 0) {
                n1 = Whole(Value(Left(t, d - 1)) - 1);
                n2 = Whole(Value(Trim(Mid(t, d + 1))) - 1);
            } else {
                n1 = n2 = Whole(Value(t) - 1);
            }
            t = R4(Text(n1) + "00") + "-" + R4(Text(n2) + "99");
        }
    }

    std::string first;
    std::string second;
    if (const Pos d = Find(t, "-"); d > 0) {
        first = norm(Left(t, d - 1));
        second = norm(Mid(t, d + 1));
    } else {
        first = norm(t);
        second = t;
    }
    // A text that opens with "-" takes its end as its start as well.
    if (first.empty()) first = second;

    // Drops one character at a time from the front until a digit leads; a text emptied this way
    // becomes "0000".
    auto toDigit = [](std::string& x) {
        while (!BeginsWithDigit(x)) {
            x = Trim(Mid(x, 2));
            if (x.empty()) {
                x = "0000";
                break;
            }
        }
    };
    toDigit(first);
    toDigit(second);

    // Anything after the first four characters is read as a month and day, for example "0315", and
    // the text is cut to four; otherwise the extension is "00".
    auto extension = [&](std::string& x) {
        if (x.size() <= 4) return std::string("00");
        std::string e = SortingFormDExtension(Trim(Mid(x, 5)), norm);
        x = Left(x, 4);
        return e.empty() ? std::string("00") : e;
    };
    const std::string ext1 = extension(first);
    const std::string ext2 = extension(second);

    first = DigitsOnly(first);
    second = DigitsOnly(second);
    if (first.size() < 4) first = R4(first);
    if (second.size() < 4) second = R4(second);

    std::string mark = "D";
    if (bc) {
        const double v = Value(first);
        // A B.C. start is 99999 less the year, in five digits after "0000", so 44 B.C. gives
        // "000099955". A year of 0 gives "000099998".
        first = Whole(v) == 0 ? std::string("000099998") : "0000" + Right("00000" + Text(99999 - v), 5);
        if (ad) {
            second = R4(Text(9999 - Value(second)));
            mark = "C";
        } else {
            // A B.C. end with no A.D. stays a year, padded to eight digits.
            second = Right("00000000" + second, 8);
        }
    } else {
        if (first == "0000") first = "0001";
        second = R4(Text(9999 - Value(second)));
    }
    // "1914-1918" gives "1914", "00", "D", "8081", "00", that is "191400D808100".
    return first + ext1 + mark + second + ext2;
}

std::string SortingFormY(std::string_view upperText, const SearchForm& norm) {
    std::string s(upperText);
    bool bc = false;
    bool ad = false;
    SortingFormEra(s, bc, ad);
    std::string md;

    // A closing group " (...)" not led by a digit is dropped. When it names a month, the month
    // number and the day go into md.
    if (EndsWith(s, ")")) {
        if (const Pos h = LastPosition(s, " ("); h > 0) {
            std::string q = norm(Mid(s, h + 2));
            if (!BeginsWithDigit(q)) {
                if (SortingFormMonth(q, md, norm)) {
                    if (const Pos m = Find(q, " "); m > 0) {
                        q = Trim(Mid(q, m + 1));
                        const Pos blank = Find(q, " ");
                        const std::string day = blank > 0 ? Left(q, blank - 1) : q;
                        md += R2(Text(Value(day)));
                    }
                }
                s = Left(s, h - 1);
            }
        }
    }
    // A "(" followed by a year becomes ", ", so the year stands as a comma-separated part.
    if (const Pos h = LastPosition(s, "("); h > 0 && IsNonzeroDigit(At(s, h + 1))) {
        s = Trim(Left(s, h - 1)) + ", " + Trim(Mid(s, h + 1));
    }

    std::string t = SortingFormStrip(s);
    const std::string t0 = t;

    bool toKey = false;
    // A single word that opens with "-" is an open start, keyed from "0000". A single word not led
    // by a digit is no date, so the text is returned in search form.
    if (Find(t, " ") == 0) {
        if (StartsWith(t, "-")) {
            SetOpenStart(bc, ad);
            t = "0000" + t;
        } else if (!BeginsWithDigit(t)) {
            return norm(s);
        }
        toKey = true;
    }
    if (!toKey) {
        const int mode = SortingFormYPeriod(t, LastPosition(t, " "), bc, ad, norm);
        if (mode == 1) return t;
        if (mode == 0) {
            t = t0;
            bool decided = BeginsWithDigit(t);
            // Walks the commas from last to first and stops at the first part that is led by a
            // digit or names a month.
            for (Pos n = LastPosition(t, ","); !decided && n > 0; n = LastPosition(Left(t, n - 1), ",")) {
                std::string r = Trim(Mid(t, n + 1));
                if (BeginsWithDigit(r)) {
                    t = Trim(Mid(t, n + 2));
                    decided = true;
                } else if (SortingFormMonth(r, md, norm)) {
                    if (Find(r, " ") > 0) {
                        r = Trim(Mid(r, Find(r, " ") + 1));
                        if (const Pos f = Find(r, " "); f > 0) {
                            md += R2(Text(Value(Trim(Left(r, f - 1)))));
                            // The day goes into md. t keeps what follows the day when that starts
                            // with a digit from 1 to 9.
                            t = IsNonzeroDigit(At(r, f + 1)) ? Mid(r, f + 1) : r;
                        } else {
                            t = r;
                        }
                    }
                    decided = true;
                }
            }
            if (!decided) {
                const Pos of = LastPosition(t, " OF ");
                const Pos de = LastPosition(t, " DE ");
                // A year after " OF " or " DE " is taken as the date.
                if (of > 0 && BeginsWithDigit(Trim(Mid(t, of + 4)))) {
                    t = Trim(Mid(t, of + 4));
                } else if (de > 0 && BeginsWithDigit(Trim(Mid(t, de + 4)))) {
                    t = Trim(Mid(t, de + 4));
                } else {
                    bool year = false;
                    if (SortingFormMonth(t, md, norm) && Find(t, " ") > 0) {
                        t = Trim(Mid(t, Find(t, " ") + 1));
                        // Accepted only when the month is followed by a four-digit year that
                        // starts with 1 to 9.
                        year = t.size() >= 4 && IsNonzeroDigit(t[0]) && IsDigit(t[1]) && IsDigit(t[2]) && IsDigit(t[3]);
                    }
                    if (!year) {
                        md.clear();
                        const Pos w = Find(t, " TO ");
                        if (w > 0 && SortingFormYearFollows(t, w)) {
                            t = Trim(Mid(t, w + 4));
                        } else {
                            // When nothing reads as a date, the stripped text is returned in
                            // search form.
                            return norm(t0);
                        }
                    }
                }
            }
        }
    }

    std::string first;
    std::string second;
    if (const Pos a = Find(t, "-"); a > 0) {
        first = norm(Left(t, a - 1));
        second = norm(Mid(t, a + 1));
        // An open end such as "1950-" is keyed as ending in 9999, giving "1950D0000".
        if (second.empty()) second = "9999";
    } else {
        first = norm(t);
        second = first;
    }
    if (const Pos b = Find(first, " "); b > 0) {
        // A month after the first blank puts the month and day into md and leaves only the year in
        // first; a failed test clears md.
        if (SortingFormMonth(Mid(first, b + 1), md, norm)) {
            const std::string r = Trim(Mid(first, b + 1));
            first = Left(first, b - 1);
            if (const Pos rb = Find(r, " "); rb > 0) md += R2(Text(Value(Trim(Mid(r, rb + 1)))));
        }
    }
    first = DigitsOnly(first);
    second = DigitsOnly(second);
    if (first.size() < 4) first = R4(first);
    second = second.size() > 4 ? Left(second, 4) : R4(second);

    if (bc) {
        // For B.C., the start is its complement after "0000". The end is a complement when ad is
        // set, and otherwise the year after "0000".
        first = "0000" + R4(Text(9999 - Value(first)));
        second = ad ? R4(Text(9999 - Value(second))) : "0000" + second;
    } else {
        second = R4(Text(9999 - Value(second)));
    }
    // A month and day follow the start after "E", so 1944 with June 5 gives "1944E0605".
    if (!md.empty()) first += "E" + md;
    // "1914-1918" gives "1914D8081".
    return first + (bc && ad ? "C" : "D") + second;
}

}  // namespace pellorin::marc::sort
