/*
 * Parses the text of a thesis note into degree, miscellaneous text, institution and date, and
 * answers kThesisParsed or a code saying why the text was refused. ParseThesisNote prepares the
 * first subfield's text, then refuses notes that are already coded or hold excluded phrases. It
 * next finds the separator between the statement and the institution, reads the thesis word and
 * degree from the statement, and splits the institution from the date, checking the date with
 * CheckDate. MoveMonthIntoDate moves a month or season left at the end of the institution into the
 * date, and ThesisNoteFieldText writes the parts back as subfields b, g, c and d, followed by the
 * note's further subfields. Word comparisons use the caller's ThesisNoteText normalization, and
 * notes naming the home institution get several extra accepted forms.
 */
#include "marc/rules/dissertation_note.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "marc/text/text_utils.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin::marc::rules {

namespace {

// The subfield delimiter octet; in note text, a delimiter followed by a code letter starts a
// subfield.
constexpr char kDelim = '\x1F';

using vb::InStr;
using vb::InStrRev;
using vb::Left;
using vb::Mid;
using vb::Trim;

std::ptrdiff_t Len(std::string_view s) { return static_cast<std::ptrdiff_t>(s.size()); }

// 1-based character, or '\0' outside the text.
char At(std::string_view s, std::ptrdiff_t position) {
    return position >= 1 && position <= Len(s) ? s[static_cast<std::size_t>(position - 1)] : '\0';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasDigit(std::string_view s) { return std::any_of(s.begin(), s.end(), IsDigit); }

bool AllDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), IsDigit); }

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool StartsWith(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }

bool Contains(std::string_view s, std::string_view find) { return s.find(find) != std::string_view::npos; }

// Searches "in any case" fold the ASCII letters only; other octets compare as
// they are.
std::size_t InStrAnyCase(std::string_view s, std::string_view find) { return InStr(vb::UCase(s), vb::UCase(find)); }

bool ContainsAnyCase(std::string_view s, std::string_view find) { return InStrAnyCase(s, find) > 0; }

// The last occurrence in any case, letting window events run at each step.
std::size_t InStrRevAnyCase(std::string_view s, std::string_view find) {
    // Scans backward from the last possible start, so the result is the 1-based position of the
    // last occurrence, or 0 when there is none or when find is empty or longer than s.
    const std::string text = vb::UCase(s);
    const std::string wanted = vb::UCase(find);
    if (wanted.empty() || wanted.size() > text.size()) return 0;
    for (std::size_t at = text.size() - wanted.size() + 1; at >= 1; --at) {
        platform::Yield();
        if (text.compare(at - 1, wanted.size(), wanted) == 0) return at;
    }
    return 0;
}

// A word list: the word is one of the entries, exactly.
template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Normalized thesis words accepted for every note.
constexpr auto kStandardThesisWords = std::to_array<std::string_view>(
    {"THESIS", "DISSERTATION", "INAUGURAL DISSERTATION", "DOCTORAL PROJECT", "DISS", "THESE", "THE AUTHORS THESIS",
     "TESIS", "PROEFSKRIFT", "THESE COMPLEMENTAIRE", "THESISE", "THESE DE DOCTORAT DETAT", "INAUG DISS", "PROEFSCHRIFT",
     "HONORS THESIS", "SENIOR THESIS", "THE TRANSLATORS THESIS", "THE EDITORS THESIS", "PROEFSKRIF"});

// Phrases that refuse a note wherever they occur, in any letter case.
constexpr auto kExclusionPhrases = std::to_array<std::string_view>(
    {"abstract of", "based on", "issued also", "originally", "praeses", "respondent", "revision of", "submitted to",
     "thesis statement", "translation of", "the author's", "under the title", "under title", "with title"});

// Words that may stand before the year of a date, compared with the normalized text before the
// date's last blank.
constexpr auto kDateWords = std::to_array<std::string_view>(
    {"JANUARY",  "JAN",  "FEBRUARY", "FEB",    "MARCH",  "MAR",       "APRIL", "APR",    "MAY",     "JUNE",
     "JE",       "JULY", "JY",       "AUGUST", "AUG",    "SEPTEMBER", "SEPT",  "SEP",    "OCTOBER", "OCT",
     "NOVEMBER", "NOV",  "DECEMBER", "DEC",    "SPRING", "SUMMER",    "FALL",  "AUTUMN", "WINTER"});

// Maps a normalized month or season word, short or long, to the name written in the date.
constexpr auto kMonthNames = std::to_array<std::pair<std::string_view, std::string_view>>(
    {{"JAN", "January"},       {"JANUARY", "January"}, {"FEB", "February"},
     {"FEBRUARY", "February"}, {"MAR", "March"},       {"MARCH", "March"},
     {"APR", "April"},         {"APRIL", "April"},     {"MY", "May"},
     {"MAY", "May"},           {"JN", "June"},         {"JUN", "June"},
     {"JUNE", "June"},         {"JL", "July"},         {"JUL", "July"},
     {"JULY", "July"},         {"AUG", "August"},      {"AUGUST", "August"},
     {"SEP", "September"},     {"SEPT", "September"},  {"SEPTEMBER", "September"},
     {"OCT", "October"},       {"OCTOBER", "October"}, {"NOV", "November"},
     {"NOVEMBER", "November"}, {"DEC", "December"},    {"DECEMBER", "December"},
     {"SPRING", "Spring"},     {"SUMMER", "Summer"},   {"FALL", "Fall"},
     {"AUTUMN", "Autumn"},     {"WINTER", "Winter"}});

// Normalized words that may follow a second -- separator, before a comma.
constexpr auto kCampusWords = std::to_array<std::string_view>({"COLUMBIA", "LINCOLN", "MADISON", "ROLLA"});

// The full month or season name of a search-form word; empty when none.
std::string_view MonthName(std::string_view word) {
    for (const auto& [key, name] : kMonthNames)
        if (key == word) return name;
    return {};
}

// A date of four characters: "1" or "2" and three digits.
bool IsYear(std::string_view date) {
    return date.size() == 4 && (date[0] == '1' || date[0] == '2') && AllDigits(date.substr(1));
}

// Removes one final character c and trims.
std::string DropFinal(std::string_view s, char c) {
    if (!s.empty() && s.back() == c) return Trim(s.substr(0, s.size() - 1));
    return std::string(s);
}

// Removes one leading character c and trims.
std::string DropLeading(std::string_view s, char c) {
    if (!s.empty() && s.front() == c) return Trim(s.substr(1));
    return std::string(s);
}

// Accepts the date as written, or answers kThesisBadDate.
std::int32_t CheckDate(std::string& date, const ThesisNoteText& text) {
    auto blankOrDigit = [](char c) { return c == ' ' || IsDigit(c); };
    // One or two final periods after a blank or digit are removed before checking, so "1990." and
    // "1990.." both check as "1990".
    if (EndsWith(date, "..") && date.size() > 2 && blankOrDigit(date[date.size() - 3]))
        date = Trim(Left(date, Len(date) - 2));
    if (EndsWith(date, ".") && date.size() > 1 && blankOrDigit(date[date.size() - 2]))
        date = Trim(Left(date, Len(date) - 1));
    // A four-character date must be a year, so "199u" is refused.
    if (date.size() == 4) return IsYear(date) ? kThesisParsed : kThesisBadDate;

    const std::string normalized = text.Normalize(date);
    if (normalized.size() == 4) return IsYear(normalized) ? kThesisParsed : kThesisBadDate;
    const std::size_t lastBlank = InStrRev(normalized, " ");
    if (normalized.empty() || lastBlank == 0) return kThesisBadDate;
    const std::string after = Mid(normalized, static_cast<std::ptrdiff_t>(lastBlank) + 1);
    // A date word before the last blank needs a text after it whose first character is 1 or 2 and
    // whose other characters are digits, of any length.
    if (OneOf(Left(normalized, static_cast<std::ptrdiff_t>(lastBlank) - 1), kDateWords)) {
        const bool ok = !after.empty() && (after[0] == '1' || after[0] == '2') && AllDigits(after.substr(1));
        return ok ? kThesisParsed : kThesisBadDate;
    }
    // Any other date must have its last blank at position 5: with a leading 1 or 2 it must read
    // four digits, a blank, then digits; other first characters are accepted as they are.
    if (lastBlank != 5) return kThesisBadDate;
    if (normalized[0] == '1' || normalized[0] == '2')
        return AllDigits(Mid(normalized, 2, 3)) && AllDigits(after) ? kThesisParsed : kThesisBadDate;
    return kThesisParsed;
}

// The degree of an essay statement, written out from its short forms.
std::string ExpandEssayDegree(const std::string& degree, bool prizeEssay) {
    if (degree == "BA") return "B.A.";
    if (degree == "BS") return "B.S.";
    if (degree == "MA") return "M.A.";
    if (degree == "PhB") return "Ph.B.";
    if (degree == "PhD") return "Ph.D.";
    // B.L. is written out only for a prize essay; any other short form is kept as written.
    if (degree == "BL" && prizeEssay) return "B.L.";
    return degree;
}

// A month or season at the end of the institution (with a day after it, for
// a month or spring) moves in front of the date.
void MoveMonthIntoDate(ThesisNoteParts& parts, const ThesisNoteText& text) {
    // Example: if the institution "X Univ., June 5" normalizes with JUNE 5 as its last words and
    // the date is "1990", the institution becomes "X Univ." and the date "June 5, 1990".
    if (parts.Institution.empty()) return;
    std::string normalized = text.Normalize(parts.Institution);
    std::size_t blank = InStrRev(normalized, " ");
    if (blank == 0) return;
    std::string word = Mid(normalized, static_cast<std::ptrdiff_t>(blank) + 1);
    std::string day;
    const double value = vb::Val(word);
    // A last word with a numeric value above 0 and below 32 is taken as a day, and the word before
    // it is tested instead.
    if (value > 0 && value < 32) {
        day = word;
        normalized = Left(normalized, static_cast<std::ptrdiff_t>(blank) - 1);
        blank = InStrRev(normalized, " ");
        word = Mid(normalized, static_cast<std::ptrdiff_t>(blank) + 1);
        if (word.empty()) return;
    }
    const std::string_view name = MonthName(word);
    if (name.empty()) return;
    // A day is allowed only with a month or with spring; summer, fall, autumn or winter followed
    // by a day leaves the institution as it is.
    if (!day.empty() && (word == "SUMMER" || word == "FALL" || word == "AUTUMN" || word == "WINTER")) return;
    // The word is found again in the unnormalized institution, in any letter case, and everything
    // from it on is cut.
    const std::size_t at = InStrRevAnyCase(parts.Institution, word);
    if (at == 0) return;
    std::string institution = Trim(Left(parts.Institution, static_cast<std::ptrdiff_t>(at) - 1));
    if (!day.empty()) {
        const std::size_t dayAt = InStrRevAnyCase(institution, day);
        if (dayAt > 0) institution = Trim(Left(institution, static_cast<std::ptrdiff_t>(dayAt) - 1));
    }
    // One trailing comma, semicolon or colon left before the month is removed.
    if (!institution.empty() && (institution.back() == ',' || institution.back() == ';' || institution.back() == ':'))
        institution = Trim(institution.substr(0, institution.size() - 1));
    parts.Institution = institution;
    parts.Date = std::string(name) + " " + (day.empty() ? "" : day + ", ") + parts.Date;
}

}  // namespace

// Accepts the listed forms, and otherwise only texts of odd length with capital letters at every
// other position and blanks between them: "M A" passes, but "MA" and an empty text do not.
bool IsDegreeAbbreviation(std::string_view normalized) {
    if (normalized == "PH D" || normalized == "M MUSIC" || normalized == "D MUSIC" || normalized == "ED D" ||
        normalized == "D MUS")
        return true;
    if (normalized.size() % 2 == 0) return false;
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        const char c = normalized[i];
        if (i % 2 == 0 ? !(c >= 'A' && c <= 'Z') : c != ' ') return false;
    }
    return true;
}

bool ThesisNoteHasExclusionPhrase(std::string_view note) {
    return std::any_of(kExclusionPhrases.begin(), kExclusionPhrases.end(),
                       [&](std::string_view phrase) { return ContainsAnyCase(note, phrase); });
}

// The first non-blank character is never taken as the start of a further subfield, so a note that
// begins with a delimiter keeps its own first subfield; the result runs from the next delimiter to
// the end.
std::string_view ThesisNoteFurtherSubfields(std::string_view note) {
    const std::size_t first = note.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t next = note.find(kDelim, first + 1);
    return next == std::string_view::npos ? std::string_view() : note.substr(next);
}

std::string ThesisNoteFieldText(const ThesisNoteParts& parts, std::string_view note) {
    std::string out;
    auto add = [&](char code, const std::string& value) {
        if (!value.empty()) out.append(1, kDelim).append(1, code).append(value);
    };
    add('b', parts.Degree);
    add('g', parts.Miscellaneous);
    add('c', parts.Institution);
    add('d', parts.Date);
    // Parts are written in the order b, g, c, d, each only when not empty, followed by the note's
    // further subfields unchanged.
    out += ThesisNoteFurtherSubfields(note);
    return out;
}

std::int32_t ParseThesisNote(std::string_view incoming, std::string_view dateFrom008, ThesisNoteParts& parts,
                             bool uppercaseDegree, const ThesisNoteText& text) {
    // The parts are reset first; on a refusal they keep whatever was set before it, such as a
    // degree.
    parts = ThesisNoteParts{};

    // The statement is the text of the note's first subfield: no part of it
    // runs on into a further subfield. The refusals below look at them all.
    const std::string_view further = ThesisNoteFurtherSubfields(incoming);

    // Preparation: outer blanks and a final comma, triple hyphens, a
    // bracketed date at the end, and the brackets themselves.
    std::string note = Trim(incoming.substr(0, incoming.size() - further.size()));
    note = DropFinal(note, ',');
    note = text::ReplaceCharacters(note, "---", "--", false);
    // A text after the last [ made only of digits, question marks, ], u, periods and commas is
    // joined back with a comma, so "X Univ. [1990]" becomes "X Univ., 1990]" before the brackets
    // turn into blanks.
    if (const std::size_t bracket = InStrRev(note, "["); bracket > 0) {
        const std::string after = Trim(Mid(note, static_cast<std::ptrdiff_t>(bracket) + 1));
        if (after.find_first_not_of("0123456789?]u.,") == std::string::npos) {
            const std::string before = Trim(Left(note, static_cast<std::ptrdiff_t>(bracket) - 1));
            note = before + (EndsWith(before, ",") ? " " : ", ") + after;
        }
    }
    std::replace(note.begin(), note.end(), '[', ' ');
    std::replace(note.begin(), note.end(), ']', ' ');
    note = text::RemoveRepeatedCharacters(note, " ");

    // Early refusals.
    const std::string whole = Trim(note + std::string(further));
    // These checks cover the note and its further subfields together; any b, c or d subfield means
    // the note is already coded.
    for (const char code : {'d', 'c', 'b'})
        if (Contains(whole, std::string{kDelim, code})) return kThesisAlreadyCoded;
    const bool home = ContainsAnyCase(whole, "Brindlecombe Univ");
    // A note may begin with its own delimiter only when that subfield is a; the delimiter and code
    // are then removed.
    if (!note.empty() && note[0] == kDelim) {
        if (At(note, 2) != 'a') return kThesisFirstSubfieldNotA;
        note.erase(0, 2);
    }
    // A $g, or a delimiter at the very end, refuses the note as having other subfields.
    for (const char code : {'b', 'c', 'd', 'g'})
        if (Contains(whole, std::string{kDelim, code})) return kThesisHasOtherSubfields;
    if (!whole.empty() && whole.back() == kDelim) return kThesisHasOtherSubfields;
    if (ThesisNoteHasExclusionPhrase(whole)) return kThesisExcluded;

    // The separator between the statement and the institution.
    std::ptrdiff_t p = static_cast<std::ptrdiff_t>(InStrRev(note, "--"));
    // When an earlier -- stands before the last one, the text after the last must start with a
    // campus word and a comma, and the separator becomes the first --university in any case;
    // otherwise the note is refused as an unknown campus.
    if (p > 0 && Contains(Left(note, p), "--")) {
        const std::string tail = Trim(Mid(note, p + 2));
        const std::size_t comma = InStr(tail, ", ");
        if (comma == 0 || !OneOf(text.Normalize(Left(tail, static_cast<std::ptrdiff_t>(comma) - 1)), kCampusWords))
            return kThesisUnknownCampus;
        p = static_cast<std::ptrdiff_t>(InStrAnyCase(note, "--university"));
        if (p == 0) return kThesisUnknownCampus;
    } else if (p == 0) {
        // Without any --, the separator is sought in this order: the home institution text right
        // after "), ", the last " - ", and, for home institution notes only, ")- " or the fixed
        // MBA opening; if all fail, the note is refused.
        if (home && Contains(note, "), Brindlec")) {
            p = static_cast<std::ptrdiff_t>(InStr(note, "), Brindlec")) + 1;
        } else if (Contains(note, " - ")) {
            p = static_cast<std::ptrdiff_t>(InStrRev(note, " - "));
        } else if (home && Contains(note, ")- ")) {
            const auto close = static_cast<std::ptrdiff_t>(InStrRev(note, ")- "));
            // A blank is put after the parenthesis so that p, at that blank, is followed by "- ",
            // as in the " - " case.
            note = Left(note, close) + " " + Mid(note, close + 1);
            p = close + 1;
        } else if (home && StartsWith(vb::UCase(note), "THESIS (MBA), BRIND")) {
            // The first 12 characters, "Thesis (MBA)", are kept, and the comma and blank after
            // them are replaced by " -- ", so p = 14 is the first hyphen.
            note = Left(note, 12) + " -- " + Mid(note, 15);
            p = 14;
        } else {
            return kThesisNoSeparator;
        }
    }
    // In every case p is the first of two skipped characters: the statement ends before p and the
    // rest starts at p + 2.
    std::string statement = Trim(Left(note, p - 1));
    std::string rest = Trim(Mid(note, p + 2));
    if (rest.empty()) return kThesisNothingAfterSeparator;

    // The statement: thesis word and degree.
    bool retried = false;
    bool degreeOnly = false;
    std::size_t open = 0;
    std::size_t close = 0;
    // Finds the first parenthesized part of the statement; the loop runs at most twice.
    for (;;) {
        open = InStr(statement, "(");
        if (open == 0) {
            // A home institution note whose whole statement normalizes to a degree abbreviation
            // takes it as the degree, with no thesis word.
            if (home && IsDegreeAbbreviation(text.Normalize(statement))) {
                parts.Degree = statement;
                degreeOnly = true;
                break;
            }
            return kThesisNoParentheses;
        }
        close = InStr(statement, ")");
        if (close == 0) {
            // Without a closing parenthesis, a home institution note is split once more just after
            // the ) that precedes the institution text; retried stops a second attempt.
            const std::size_t at = home && !retried ? InStrAnyCase(note, "), Brindleco") : 0;
            if (at == 0) return kThesisNoParentheses;
            retried = true;
            statement = Left(note, static_cast<std::ptrdiff_t>(at));
            rest = Mid(note, static_cast<std::ptrdiff_t>(at) + 2);
            continue;
        }
        // Empty parentheses, or a ) before the (, are refused.
        if (close < open + 2) return kThesisNoParentheses;
        break;
    }

    if (!degreeOnly) {
        const auto o = static_cast<std::ptrdiff_t>(open);
        const auto c = static_cast<std::ptrdiff_t>(close);
        // The thesis word is the normalized text before the (, and it must keep at least two
        // characters.
        const std::string word = text.Normalize(Left(statement, o - 1));
        if (word.size() < 2) return kThesisWordTooShort;
        const std::string inParentheses = Mid(statement, o + 1, c - o - 1);
        // The text from a given position on, without one closing parenthesis.
        auto fromPosition = [&](std::ptrdiff_t from) { return DropFinal(Trim(Mid(statement, from)), ')'); };

        // For a standard thesis word, the degree is the text inside the first parentheses; any
        // other word is refused unless the note names the home institution.
        if (OneOf(word, kStandardThesisWords)) {
            parts.Degree = inParentheses;
        } else if (!home) {
            return kThesisWordRefused;
        } else if (word == "PROJECT" || word == "MEMOIRE") {
            // The ( must sit at position 9, one blank after the seven letters of the word as
            // written; the degree is the text from position 10 without a final ), split at its
            // first comma into degree and miscellaneous text.
            if (At(statement, 9) != '(') return kThesisWordRefused;
            parts.Degree = fromPosition(10);
            if (const std::size_t comma = InStr(parts.Degree, ","); comma > 0) {
                parts.Miscellaneous = Trim(Mid(parts.Degree, static_cast<std::ptrdiff_t>(comma) + 1));
                parts.Degree = Trim(Left(parts.Degree, static_cast<std::ptrdiff_t>(comma) - 1));
            }
        } else if (word == "RES PROJ" || word == "RESEARCH PROJECT") {
            parts.Degree = inParentheses;
            // The parenthesized text splits at its first hyphen; the part after it, without a
            // leading hyphen, is the miscellaneous text, and the degree that remains must be an
            // abbreviation.
            if (const std::size_t hyphen = InStr(parts.Degree, "-"); hyphen > 0) {
                parts.Miscellaneous =
                    DropLeading(Trim(Mid(parts.Degree, static_cast<std::ptrdiff_t>(hyphen) + 1)), '-');
                parts.Degree = Trim(Left(parts.Degree, static_cast<std::ptrdiff_t>(hyphen) - 1));
            }
            if (!IsDegreeAbbreviation(text.Normalize(parts.Degree))) return kThesisWordRefused;
        } else if (word == "FELLOWSHIP ESSAY" || word == "PRIZE ESSAY" || word == "ESSAY") {
            // The ( must follow the word and one blank: positions 18, 13 and 7 for words of 16, 11
            // and 5 characters.
            const std::ptrdiff_t wanted = word == "FELLOWSHIP ESSAY" ? 18 : word == "PRIZE ESSAY" ? 13 : 7;
            if (o != wanted) return kThesisWordRefused;
            const std::string body = fromPosition(o + 1);
            // The text after the ( splits at its first hyphen or, when there is none, at its first
            // comma.
            std::size_t split = InStr(body, "-");
            if (split == 0) split = InStr(body, ",");
            if (split > 0) {
                parts.Degree = Trim(Left(body, static_cast<std::ptrdiff_t>(split) - 1));
                parts.Miscellaneous = text.UppercaseFirstLetter(
                    DropLeading(Trim(Mid(body, static_cast<std::ptrdiff_t>(split) + 1)), '-'));
            } else {
                parts.Degree = body;
            }
            parts.Degree = ExpandEssayDegree(parts.Degree, word == "PRIZE ESSAY");
        } else if (word == "RES PROJ D MUS" || word == "RES PROJ D MUSIC" || word == "RES PROJ D") {
            parts.Degree = "D. Mus.";
        } else {
            // Any other word must itself be a degree abbreviation; the text before the ( becomes
            // the degree, and the text after it, with every ) removed, becomes the miscellaneous
            // text, dropped when it normalizes to nothing.
            if (!IsDegreeAbbreviation(word)) return kThesisWordRefused;
            parts.Degree = Trim(Left(statement, o - 1));
            parts.Miscellaneous = Trim(Mid(statement, o + 1));
            parts.Miscellaneous.erase(std::remove(parts.Miscellaneous.begin(), parts.Miscellaneous.end(), ')'),
                                      parts.Miscellaneous.end());
            if (text.Normalize(parts.Miscellaneous).empty()) parts.Miscellaneous.clear();
        }
    }

    // Degree checks.
    std::string degree = DropLeading(parts.Degree, '(');
    // A degree that is empty, starts with a digit or starts with III is refused.
    if (degree.empty() || IsDigit(degree[0]) || StartsWith(degree, "III")) return kThesisBadDegree;

    // Institution and date.
    std::string institution;
    std::string date;
    // With a comma, the text after the last comma is the date; when it has no digit, the whole
    // rest is the institution and the date comes from dateFrom008.
    if (const std::size_t comma = InStrRev(rest, ","); comma > 0) {
        institution = Trim(Left(rest, static_cast<std::ptrdiff_t>(comma) - 1));
        date = Trim(Mid(rest, static_cast<std::ptrdiff_t>(comma) + 1));
        if (!HasDigit(date)) {
            institution = rest;
            date = std::string(dateFrom008);
        }
    } else {
        const std::string t = DropFinal(rest, '.');
        const std::ptrdiff_t n = Len(t);
        // Without a comma, a text longer than seven characters that ends in 1 or 2 and three
        // digits after a period or blank has those four split off: "State University 1950." gives
        // the date "1950" and the institution "State University".
        if (n > 7 && (At(t, n - 3) == '1' || At(t, n - 3) == '2') && AllDigits(Mid(t, n - 2)) &&
            (At(t, n - 4) == '.' || At(t, n - 4) == ' ')) {
            date = Mid(t, n - 3);
            institution = Trim(Left(t, n - 4));
        } else if (!HasDigit(t)) {
            institution = t;
            date = std::string(dateFrom008);
        } else {
            return kThesisNoDate;
        }
    }
    // CheckDate may also trim final periods from date, and the date is kept in that trimmed form.
    if (CheckDate(date, text) != kThesisParsed) return kThesisBadDate;

    // Finishing.
    if (home) {
        // For the home institution, a degree such as "M.A., Music" splits at its first "., ": the
        // degree keeps the period, as "M.A.", and "Music" replaces any miscellaneous text found
        // earlier.
        if (const std::size_t at = InStr(degree, "., "); at > 0) {
            parts.Miscellaneous = Trim(Mid(degree, static_cast<std::ptrdiff_t>(at) + 3));
            if (text.Normalize(parts.Miscellaneous).empty()) parts.Miscellaneous.clear();
            degree = Left(degree, static_cast<std::ptrdiff_t>(at));
        }
    }
    parts.Institution = institution;
    parts.Date = date;
    MoveMonthIntoDate(parts, text);
    // When the first word of the date normalizes to a month or season word, it is written out in
    // full, so "Jan 1990" can become "January 1990".
    if (const std::size_t blank = InStr(parts.Date, " "); blank > 0) {
        const std::string_view name =
            MonthName(text.Normalize(Left(parts.Date, static_cast<std::ptrdiff_t>(blank) - 1)));
        if (!name.empty()) parts.Date = std::string(name) + Mid(parts.Date, static_cast<std::ptrdiff_t>(blank));
    }
    parts.Degree = uppercaseDegree ? text.UppercaseFirstLetter(degree) : degree;
    return kThesisParsed;
}

}  // namespace pellorin::marc::rules
