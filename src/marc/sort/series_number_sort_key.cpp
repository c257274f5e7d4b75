/*
 * Turns the text of a series numbering into a sort key. BuildSeriesNumberSortKey first rewrites
 * numero signs and abbreviations into the number marker. When the numbering has digits, it
 * separates captions before running SeriesNumberCharacterPass. A result without digits is then
 * normalized as a caption; otherwise it is cut into pieces for AppendSeriesNumberPiece, and the
 * heading's initials are removed. SeriesKeyTools carries the lists, normalizers and signs that
 * every step reads, and its lists pointer must be set before any call.
 */
#include "marc/sort/series_number_sort_key.h"

#include <array>

#include "marc/sort/series_number_captions.h"
#include "marc/sort/series_number_key.h"
#include "marc/text/search_normalize.h"
#include "platform/vbstring.h"

namespace pellorin::marc::sort {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }

// What a hyphen at position n becomes in the character pass.
enum class HyphenStep { Keep, Delete, Blank, EndPass };

// The hyphen rules. L is the length of the text when the pass began.
HyphenStep HyphenRule(std::string& t, std::size_t n, std::size_t L,
                      const std::function<std::string(std::string_view)>& kNormalize) {
    // n is the 1-based position of the hyphen; a hyphen that opens the text is dropped.
    if (n == 1) return HyphenStep::Delete;
    // "al-12" becomes "12". The pass then ends, because the positions still to visit hold only the
    // article.
    if (n == 3 && t.compare(0, 2, "al") == 0) {
        // An Arabic article before the numbering goes with its hyphen.
        t = vb::Trim(std::string_view(t).substr(3));
        return HyphenStep::EndPass;
    }
    if (n > 3 && n == L) return HyphenStep::Delete;
    if (n > 3 && t.compare(n - 4, 4, " al-") == 0) {
        t.replace(n - 4, 4, " ");
        return HyphenStep::Keep;
    }
    // The backward pass has not yet reached p, so it may be lower case. It has already visited x,
    // so a letter there is upper case.
    const char p = t[n - 2];
    const bool hasNext = n < t.size();
    const char x = hasNext ? t[n] : '\0';
    // Between two numbers the hyphen becomes a blank, so "12-15" gives "12 15"; otherwise it is
    // dropped. The octet before is put through the search form because the pass has not reached it
    // yet.
    const auto range = [&] {
        if (n == L) return HyphenStep::Delete;
        const std::string_view after = vb::TrimView(std::string_view(t).substr(n));
        const std::string before = kNormalize(std::string_view(&t[n - 2], 1));
        const bool numbers = !after.empty() && IsDigit(after.front()) && !before.empty() && IsDigit(before.back());
        return numbers ? HyphenStep::Blank : HyphenStep::Delete;
    };
    // After a digit, the hyphen stays before a capital or at the end, so "12-A" keeps its hyphen.
    if (IsDigit(p)) return (!hasNext || IsUpper(x)) ? HyphenStep::Keep : range();
    if (IsLetter(p)) {
        if (IsDigit(x)) return range();
        // Between two letters, or after a final letter, the hyphen stays; before any other octet
        // it becomes a blank.
        return (!hasNext || IsLetter(x)) ? HyphenStep::Keep : HyphenStep::Blank;
    }
    return range();
}

// The numbering cut at ",", ";" and "/" and each piece appended to the key.
std::string AssemblePieces(std::string t, const SeriesKeyTools& tools) {
    const std::string& captions = tools.lists->captionWords;
    std::string key;
    char previous = ' ';
    for (;;) {
        std::string piece;
        char separator = ' ';
        // Cuts at the first ",", ";" or "/". "V 1, NO 2" gives the piece "V 1" with separator ",",
        // then the last piece "NO 2".
        const std::size_t cut = t.find_first_of(",;/");
        if (cut == std::string::npos) {
            piece = std::move(t);
            t.clear();
        } else {
            piece = t.substr(0, cut);
            separator = t[cut];
            t = vb::Trim(std::string_view(t).substr(cut + 1));
            // A rest without a number belongs to this piece.
            if (!StringContainsDigit(t)) {
                piece += ' ';
                piece += t;
                t.clear();
            }
        }
        // The last piece is appended with blanks as both separators and the final flag set, even
        // when a separator came before it.
        if (t.empty()) {
            AppendSeriesNumberPiece(key, piece, ' ', ' ', true, captions, tools.delimiter, tools.kNormalize);
            return key;
        }
        AppendSeriesNumberPiece(key, piece, separator, previous, false, captions, tools.delimiter, tools.kNormalize);
        previous = separator;
    }
}

}  // namespace

std::string SeriesNumberCharacterPass(std::string_view text, const SeriesKeyTools& tools) {
    std::string t(text);
    const std::size_t L = t.size();
    const std::string& raised = tools.lists->superscriptDigits;
    const std::string& lowered = tools.lists->subscriptDigits;
    // Visits octets from the end, so a replacement that changes the length leaves every position
    // still to visit where it was. Examples are "; " for a bracket or a multi-octet search form.
    for (std::size_t n = L; n >= 1; --n) {
        // A contraction may leave positions past the end: they are passed over.
        if (n > t.size()) continue;
        const char c = t[n - 1];
        const std::string_view one(&t[n - 1], 1);
        if (std::string_view("[(<{=").find(c) != std::string_view::npos) {
            if (n == 1) {
                t.erase(0, 1);
            } else {
                // "; " opens a new piece for AssemblePieces to cut at. At the start there is
                // nothing to separate, so the bracket is simply removed.
                t.replace(n - 1, 1, "; ");
            }
        } else if (std::string_view("])>}:.#+&").find(c) != std::string_view::npos) {
            t[n - 1] = ' ';
        } else if (c == '\\') {
            t[n - 1] = '/';
        } else if (std::string_view("/,; ").find(c) != std::string_view::npos || one == tools.delimiter) {
            // kept
        } else if (c == '-') {
            switch (HyphenRule(t, n, L, tools.kNormalize)) {
                case HyphenStep::Keep: break;
                case HyphenStep::Delete: t.erase(n - 1, 1); break;
                case HyphenStep::Blank: t[n - 1] = ' '; break;
                case HyphenStep::EndPass: return t;
            }
        } else if (IsUpper(c)) {
            // kept
        } else if (IsLower(c)) {
            t[n - 1] = static_cast<char>(c - 'a' + 'A');
        } else if (IsDigit(c)) {
            // Checks whether the two octets before the digit occur in the raised or lowered
            // digits. If so, a blank is set between them, so the digit does not join that raised
            // or lowered digit.
            if (n > 2) {
                const std::string_view pair = std::string_view(t).substr(n - 3, 2);
                if (raised.find(pair) != std::string::npos || lowered.find(pair) != std::string::npos) {
                    t.insert(n - 1, 1, ' ');
                }
            }
        } else {
            t.replace(n - 1, 1, tools.kNormalize(one));
        }
    }
    return t;
}

std::string BuildSeriesNumberSortKey(std::string_view originalHeading, std::string_view heading,
                                     std::string_view numbering, const SeriesKeyTools& tools) {
    const SeriesNumberLists& lists = *tools.lists;
    std::string t(numbering);
    const bool hasNumber = StringContainsDigit(t);
    if (!hasNumber) {
        while (!t.empty() && lists.leadingPunctuation.find(t.front()) != std::string::npos) {
            t = vb::Trim(std::string_view(t).substr(1));
        }
        t = NormalizeChapterCaption(t);
    }

    // Numero signs, then numero abbreviations ("N:o", "N.o", "N:r", "N;o").
    for (const std::string* sign : {&tools.superscriptZero, &tools.miagkiiZnak, &tools.angstrom, &tools.degree}) {
        const bool octavo = *sign == tools.superscriptZero || *sign == tools.angstrom;
        t = NormalizeNumeroAbbreviation(t, *sign, octavo, *sign == tools.superscriptZero, lists.numberMarker,
                                        tools.kNormalize);
    }
    // The abbreviations are found in an upper-case copy, so any case matches. Each replacement is
    // made in both texts, keeping their positions in step.
    std::string upper = vb::UCase(t);
    for (const std::string_view abbreviation : {"N.O", "N:O", "N:R", "N;O"}) {
        for (std::size_t at = upper.find(abbreviation); at != std::string::npos; at = upper.find(abbreviation)) {
            t.replace(at, abbreviation.size(), lists.numberMarker);
            upper.replace(at, abbreviation.size(), lists.numberMarker);
        }
    }

    if (hasNumber) {
        const SeriesCaptionTools captionTools{lists.captionWords, lists.numberMarker, tools.kNormalize};
        t = SeparateVolumeCaptions(t, true, captionTools);
        t = SeparateLetterDesignations("dfhjnprst", t, true, captionTools);
    }
    t = text::CollapseBlanks(SeriesNumberCharacterPass(t, tools), true);
    // A numbering that the pass reduces to nothing yields an empty key.
    if (t.empty()) return {};
    if (!hasNumber) return NormalizeSeriesCaption(t, false, tools.kNormalize);

    std::string key = text::CollapseBlanks(AssemblePieces(std::move(t), tools), false);
    RemoveHeadingInitialsFromKey(originalHeading, heading, key, tools.kNormalize, tools.removeDelimiters);
    return key;
}

std::string SeriesNumberFirstNumberKey(std::string_view numbering,
                                       const std::function<std::string(std::string_view)>& kNormalize) {
    const bool hasNumber = StringContainsDigit(numbering);
    std::string t = hasNumber ? std::string(numbering) : NormalizeChapterCaption(numbering);
    t = SeriesNumberNumericKey(t, kNormalize);
    if (hasNumber) {
        // Drops the leading words, up to and including each first blank, until a digit leads. A
        // last word with no blank after it is kept even when it is not a number.
        for (std::size_t blank = t.find(' '); !t.empty() && !IsDigit(t.front()) && blank != std::string::npos;
             blank = t.find(' ')) {
            t.erase(0, blank + 1);
        }
    }
    return t;
}

}  // namespace pellorin::marc::sort
