/*
 * Builds pieces of a sort key for series numbering. Digit runs are padded to eight digits, caption
 * words are reduced to canonical forms or dropped, and "SER", "NEW SER" and "HORS SER" markers are
 * placed. AppendSeriesNumberPiece is the main path: it strips ordinal suffixes, splits the text
 * into number and caption tokens, and sends numbers to AppendZeroPaddedNumber and captions to
 * AppendSeriesCaption. Both share one SeriesCaptionFlags, which carries boundaries, the slash and
 * any owed "SER" marker. Keys grow through AppendWord, which keeps them trimmed.
 * RemoveHeadingInitialsFromKey then works on a finished upper-case key, and SeriesNumberNumericKey
 * is a separate, simpler numeric key.
 */
#include "marc/sort/series_number_key.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "marc/sort/series_number_lists.h"
#include "marc/text/search_normalize.h"
#include "platform/vbstring.h"

namespace pellorin::marc::sort {
namespace {

// Only the ASCII digits count, so digits of other scripts are handled as letters.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends a digit run to the output; a padded number is followed by a blank
// unless it ends the text.
void FlushDigits(std::string& out, std::string& digits, bool atEnd) {
    // An empty run appends nothing, not even the separating blank.
    if (digits.empty()) {
        return;
    }
    // Leading zeros are stripped first. An all-zero run leaves significant empty and is written as
    // "00000000"; "0042" becomes " 00000042".
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    const std::string significant = firstNonZero == std::string::npos ? std::string() : digits.substr(firstNonZero);
    out += ' ';
    // Eight or more significant digits are written whole, and no blank follows them.
    if (significant.size() >= 8) {
        out += significant;
    } else {
        out.append(8 - significant.size(), '0');
        out += significant;
        // Example: "vol12b" gives "vol 00000012 b". At the end of the text the trailing blank is
        // left off.
        if (!atEnd) {
            out += ' ';
        }
    }
    digits.clear();
}

// Only a to z are raised, so octets of accented or multi-byte letters pass through unchanged.
std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The blanks on both sides mean a find on a blank-separated list text can only hit a whole entry,
// never part of a longer word.
std::string Blanked(std::string_view word) {
    std::string out = " ";
    out += word;
    out += ' ';
    return out;
}

// Appends a word to the output, separated by one blank.
void AppendWord(std::string& out, std::string_view word) {
    // The blank is added first and Trim then removes it when out was empty, so a key never starts
    // with a blank. An empty word adds nothing.
    out += ' ';
    out += word;
    out = vb::Trim(out);
}

// The canonical form of a caption word, or the word itself.
std::string CanonicalCaption(std::string_view word) {
    // For list text containing " WORD *FORM ", the word WORD yields FORM. The form is read from
    // the first star after the match, up to the next blank or the end of the list, and is cut to
    // 50 octets.
    const std::string& list = CanonicalCaptionListText();
    const std::size_t at = list.find(Blanked(word));
    if (at == std::string::npos) {
        return std::string(word);
    }
    const std::size_t star = list.find('*', at);
    if (star == std::string::npos) {
        return std::string(word);
    }
    const std::size_t end = list.find(' ', star + 1);
    std::string_view form =
        std::string_view(list).substr(star + 1, end == std::string::npos ? std::string::npos : end - star - 1);
    return std::string(form.substr(0, 50));
}

// Splits off the first word; the rest is trimmed.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
    // With no blank, the whole text is the word and the rest is empty.
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, blank), vb::TrimView(text.substr(blank + 1))};
}

}  // namespace

std::string NormalizeChapterCaption(std::string_view text) {
    struct Caption {
        std::string_view word;
        bool upperRest;
    };
    constexpr std::array<Caption, 6> kCaptions = {
        {{"CH.", false}, {"KAP.", false}, {"CHAPTER", false}, {"CHAP.", false}, {"CHAPITRE", true}, {"KAPITEL", true}}};
    // The captions are tried in order and only a prefix is compared, so "Chapter12" yields "12"
    // with no blank needed after the caption.
    for (const Caption& caption : kCaptions) {
        if (text.size() >= caption.word.size() && UpperAscii(text.substr(0, caption.word.size())) == caption.word) {
            const std::string_view rest = vb::TrimView(text.substr(caption.word.size()));
            // Example: "Kapitel iv" gives "IV", while "Ch. iv" gives "iv".
            return caption.upperRest ? UpperAscii(rest) : std::string(rest);
        }
    }
    return std::string(text);
}

std::string NormalizeSeriesCaption(std::string_view text, bool plain,
                                   const std::function<std::string(std::string_view)>& kNormalize) {
    // The caption is normalized and trimmed before any word test, so the word lists are matched
    // against kNormalize forms.
    const std::string normalized(vb::TrimView(kNormalize(text)));
    if (plain) {
        return normalized;
    }
    std::string out;
    std::string_view rest = normalized;
    while (!rest.empty()) {
        auto [word, after] = FirstWord(rest);
        rest = after;
        // A new-series abbreviation alone stands for the whole phrase.
        if (WordInList(kNewSeriesAbbreviations, word)) {
            AppendWord(out, "NEW SER");
            continue;
        }
        // A new-series word and a series word pair in either order. The partner is looked up first
        // in the next word, which is then consumed, and then in the last word already written,
        // which is replaced.
        const bool newSeriesWord = WordInList(kNewSeriesWords, word);
        if (newSeriesWord || WordInList(kSeriesWords, word)) {
            const std::string_view partner = newSeriesWord ? kSeriesWords : kNewSeriesWords;
            if (!rest.empty() && WordInList(partner, FirstWord(rest).first)) {
                AppendWord(out, "NEW SER");
                rest = FirstWord(rest).second;
                continue;
            }
            // A series or new-series word with no partner on either side falls through and is
            // written through CanonicalCaption like any other word.
            if (!out.empty()) {
                const std::size_t lastBlank = out.rfind(' ');
                const std::size_t lastStart = lastBlank == std::string::npos ? 0 : lastBlank + 1;
                if (WordInList(partner, std::string_view(out).substr(lastStart))) {
                    out = out.substr(0, lastStart) + "NEW SER";
                    continue;
                }
            }
        } else if (WordInList(kChapterWords, word)) {
            continue;
        }
        AppendWord(out, CanonicalCaption(word));
    }
    return text::CollapseBlanks(out, true);
}

// Unlike FlushDigits, leading zeros are kept. "7" becomes "00000007" and "0012" becomes
// "00000012", while runs of eight or more digits, such as "000000012", stay whole. An empty run
// gives "00000000".
void AppendZeroPaddedNumber(std::string& key, std::string& digits) {
    std::string number = digits;
    if (number.size() <= 7) {
        number = std::string(8 - number.size(), '0') + number;
    }
    AppendWord(key, number);
    digits.clear();
}

bool IsNearSeriesOrSessionWord(std::string_view before, std::string_view after) {
    // Words of fewer than two octets never qualify, so a lone letter beside the number is not
    // enough.
    const auto qualifies = [](std::string_view word) {
        if (word.size() < 2) {
            return false;
        }
        if (WordInList(kSeriesWords, word)) {
            return true;
        }
        for (const std::string_view session : SessionAndConferenceWords()) {
            if (word == session) {
                return true;
            }
        }
        return false;
    };
    // Only the last word of before and the first word of after are looked at.
    const std::string_view trimmedBefore = vb::TrimView(before);
    const std::size_t lastBlank = trimmedBefore.rfind(' ');
    const std::string_view lastWord =
        lastBlank == std::string_view::npos ? trimmedBefore : trimmedBefore.substr(lastBlank + 1);
    return qualifies(lastWord) || qualifies(FirstWord(vb::TrimView(after)).first);
}

std::string RemoveOrdinalSuffixes(std::string_view piece, bool last) {
    std::vector<std::string_view> words;
    // The piece is split at every blank, and doubled blanks give empty words that keep the blanks
    // doubled in the output.
    for (std::size_t start = 0;;) {
        const std::size_t blank = piece.find(' ', start);
        words.push_back(piece.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos) {
            break;
        }
        start = blank + 1;
    }
    std::string out;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string_view word = words[k];
        std::string rest;
        // rest is every word after the current one, rebuilt with single blanks.
        for (std::size_t r = k + 1; r < words.size(); ++r) {
            rest += (r == k + 1) ? "" : " ";
            rest += words[r];
        }
        // Only words of two octets or more that start with a digit can carry a suffix.
        if (word.size() > 1 && IsDigit(word[0])) {
            // guard holds in the final piece when words follow but none of them has a digit.
            const bool guard = !rest.empty() && !StringContainsDigit(rest) && last;
            std::size_t i = 1;
            while (i < word.size() && IsDigit(word[i])) {
                ++i;
            }
            // An all-digit word has no suffix and is kept as it is.
            if (i < word.size()) {
                const std::string suffix = Blanked(vb::TrimView(word.substr(i)));
                // The suffix lists are chosen by the digit just before the suffix, so "3RD" is
                // looked up as " RD " in the lists for '3'.
                const std::span<const std::string_view> lists = OrdinalSuffixLists(word[i - 1]);
                bool drop = false;
                // A suffix in the first list is always dropped. A suffix in a middle list is
                // dropped only beside a series or session word. A suffix in the last list
                // additionally needs guard to be false.
                for (std::size_t n = 0; n < lists.size() && !drop; ++n) {
                    if (lists[n].find(suffix) == std::string_view::npos) {
                        continue;
                    }
                    if (n == 0) {
                        drop = true;
                    } else if (n + 1 < lists.size()) {
                        drop = IsNearSeriesOrSessionWord(out, rest);
                    } else {
                        drop = !guard && IsNearSeriesOrSessionWord(out, rest);
                    }
                    // The first list that holds the suffix decides.
                    break;
                }
                if (drop) {
                    // Only the digits stay: "4TH" becomes "4".
                    word = word.substr(0, i);
                }
            }
        }
        out += ' ';
        out += word;
    }
    return vb::Trim(out);
}

std::string NormalizeNumeroAbbreviation(std::string_view text, std::string_view sign, bool octavoSign,
                                        bool signIsSuperscriptZero, std::string_view marker,
                                        const std::function<std::string(std::string_view)>& kNormalize) {
    std::string out(text);
    // An empty sign, or one that does not occur, returns the text unchanged.
    if (sign.empty() || out.find(sign) == std::string::npos) {
        return out;
    }
    const std::string normalizedSign = kNormalize(sign);
    // Visited from the end, so a replacement never moves a position still to come.
    for (std::size_t a = out.size(); a >= 1; --a) {
        const std::size_t at = a - 1;
        // Each position is tested separately, so overlapping occurrences of the sign are each
        // considered.
        if (at + sign.size() > out.size() || out.compare(at, sign.size(), sign) != 0) {
            continue;
        }
        // A sign at the very start has no letter before it and is only normalized.
        if (at == 0) {
            out.replace(at, sign.size(), normalizedSign);
            continue;
        }
        const char p = out[at - 1];
        // "N" plus the sign is replaced as a whole by the marker.
        if (p == 'N' || p == 'n') {
            out.replace(at - 1, sign.size() + 1, marker);
        } else if (p == '.' || p == ':') {
            // With "N." or "N:" before the sign, all three parts become the marker. A "." or ":"
            // with no N before it keeps its punctuation, and the sign is normalized even when it
            // is a superscript zero.
            if (at >= 2 && (out[at - 2] == 'n' || out[at - 2] == 'N')) {
                out.replace(at - 2, sign.size() + 2, marker);
            } else {
                out.replace(at, sign.size(), normalizedSign);
            }
        } else if (p == '8' && octavoSign) {
            out.erase(at, sign.size());
        } else if (!signIsSuperscriptZero) {
            out.replace(at, sign.size(), normalizedSign);
        }
    }
    return out;
}

void AppendSeriesNumberPiece(std::string& key, std::string_view piece, char separator, char previousSeparator,
                             bool last, std::string_view captionWords, std::string_view delimiter,
                             const std::function<std::string(std::string_view)>& kNormalize) {
    // The key before this piece is kept to find what the piece added and to rebuild the key for an
    // ordinal series.
    const std::string oldKey = key;
    const std::size_t oldLength = key.size();
    bool inNumber = !piece.empty() && IsDigit(piece.front());
    SeriesCaptionFlags flags;
    // The slash flag is set when a "/" stands on either side of this piece.
    flags.slash = separator == '/' || previousSeparator == '/';
    bool captionBeforeNumber = false;
    bool insertSeries = false;
    const std::string text = RemoveOrdinalSuffixes(piece, last);

    std::string token;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ' ') {
            // A blank ends a number, and the next octet decides whether a new number starts.
            // Inside a caption the blank stays part of the token.
            if (inNumber) {
                AppendZeroPaddedNumber(key, token);
                if (k + 1 < text.size()) {
                    inNumber = IsDigit(text[k + 1]);
                }
            } else {
                token += c;
            }
        } else if (IsDigit(c)) {
            if (inNumber) {
                token += c;
            } else {
                // A caption meets its number.
                flags.boundary = true;
                // A caption ending in a capital letter gets a "-" before it is passed on, so
                // "VOL12" sends "VOL-" as the caption.
                if (!token.empty() && token.back() >= 'A' && token.back() <= 'Z') {
                    token += '-';
                }
                flags.wholeCaption = false;
                AppendSeriesCaption(key, token, flags, captionWords, delimiter, kNormalize);
                // A seriesFound report counts only from the first caption met before a number, or
                // from the trailing caption when no caption came before a number.
                insertSeries = insertSeries || (flags.seriesFound && !captionBeforeNumber);
                captionBeforeNumber = true;
                token = std::string(1, c);
                inNumber = true;
            }
        } else if (inNumber) {
            // A number meets a letter or sign.
            flags.boundary = true;
            AppendZeroPaddedNumber(key, token);
            // The letter after a number starts a new caption token with a "-": "12A" gives
            // "00000012", then the token "A-".
            token = std::string(1, c) + "-";
            inNumber = false;
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        if (inNumber) {
            AppendZeroPaddedNumber(key, token);
        } else {
            // The trailing caption is handled whole in the last piece, or between two slashes when
            // no caption met a number.
            flags.wholeCaption = last || (separator == '/' && previousSeparator == '/' && !flags.boundary);
            AppendSeriesCaption(key, token, flags, captionWords, delimiter, kNormalize);
            insertSeries = insertSeries || (flags.seriesFound && !captionBeforeNumber);
        }
    }

    // The series marker in front of the first word this piece added.
    if (insertSeries && (key.size() <= oldLength || key.find("SER", oldLength) == std::string::npos)) {
        if (oldLength == 0) {
            key = vb::Trim("SER " + key);
        } else if (key.size() > oldLength) {
            // When the old key was not empty, AppendWord put a blank at oldLength, so the marker
            // goes just after it, before the piece's first word.
            key.insert(oldLength + 1, "SER ");
        } else {
            AppendWord(key, "SER");
        }
    }

    // An ordinal series: "00000002 SER" becomes "SER 00000002".
    std::string added =
        oldKey.empty() ? key : vb::Trim(std::string_view(key).substr(std::min(oldKey.size(), key.size())));
    const std::size_t lastBlank = added.rfind(' ');
    // A trailing series word is rewritten as "SER" so it can take the same path as an added
    // marker.
    if (lastBlank != std::string::npos && lastBlank + 1 > 2 && WordInList(kSeriesWords, added.substr(lastBlank + 1))) {
        added = added.substr(0, lastBlank + 1) + "SER";
    } else if (!(added.size() >= 4 && added.compare(added.size() - 4, 4, " SER") == 0)) {
        return;
    }
    std::string head(vb::TrimView(std::string_view(added).substr(0, added.size() - 4)));
    const std::size_t headBlank = head.rfind(' ');
    // One extra word is allowed before the marker, and it must be the letter A, D or E with a
    // single word ahead of it. Example: "00000003 E SER" leaves the head "00000003".
    if (headBlank != std::string::npos) {
        const std::string letter = head.substr(headBlank + 1);
        head = vb::Trim(std::string_view(head).substr(0, headBlank));
        if (head.find(' ') != std::string::npos || !(letter == "A" || letter == "D" || letter == "E")) {
            return;
        }
    }
    // The number is moved behind "SER" and the letter is dropped, so the example gives the old key
    // followed by "SER 00000003". Whole runs of eight or more digits pass this test too when their
    // third digit is 0.
    if (head.size() >= 3 && IsDigit(head[0]) && head[2] == '0') {
        std::string rebuilt = oldKey;
        AppendWord(rebuilt, "SER");
        AppendWord(rebuilt, head);
        key = rebuilt;
    }
}

namespace {

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    // Unlike the splitting in RemoveOrdinalSuffixes, empty words from doubled blanks are skipped
    // here.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t blank = text.find(' ', start);
        if (blank == std::string_view::npos) {
            blank = text.size();
        }
        if (blank > start) {
            words.push_back(text.substr(start, blank - start));
        }
        start = blank + 1;
    }
    return words;
}

bool StartsWithDigitOrEmpty(std::string_view text) { return text.empty() || IsDigit(text[0]); }

// Only upper-case Roman letters count, and an empty word is not Roman.
bool AllRomanLetters(std::string_view word) {
    return !word.empty() && word.find_first_not_of("IVXLCDM") == std::string_view::npos;
}

// First octets of the words, optionally skipping stop words or articles.
std::string Initials(std::string_view text, std::string_view skipList) {
    std::string initials;
    for (const std::string_view word : Words(text)) {
        if (skipList.empty() || !WordInList(skipList, word)) {
            // Only the first octet is taken, so a multi-byte first letter contributes its first
            // byte alone.
            initials += word[0];
        }
    }
    return initials;
}

// The caption words of a key (before the first word that begins with a
// digit) and the number part from that word on.
struct KeyParts {
    std::vector<std::string_view> captions;
    std::string numberPart;
};

// numberPart is the key text from the first word that starts with a digit to the end. It is empty
// when no word does, and then every word is a caption.
KeyParts SplitKey(std::string_view key) {
    KeyParts parts;
    const std::vector<std::string_view> words = Words(key);
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (IsDigit(words[k][0])) {
            parts.numberPart = std::string(key.substr(static_cast<std::size_t>(words[k].data() - key.data())));
            break;
        }
        parts.captions.push_back(words[k]);
    }
    return parts;
}

void DropFirstWord(std::string& key) {
    const std::size_t blank = key.find(' ');
    // A key of one word becomes empty.
    key = blank == std::string::npos ? std::string() : vb::Trim(std::string_view(key).substr(blank + 1));
}

}  // namespace

void RemoveHeadingInitialsFromKey(std::string_view originalHeading, std::string_view heading, std::string& key,
                                  const std::function<std::string(std::string_view)>& kNormalize,
                                  const std::function<std::string(std::string_view)>& removeDelimiters) {
    // An empty key and one starting with a number have no leading captions. Keys whose first four
    // octets are a listed marker prefix, and "HORS " keys, are left as they are.
    if (StartsWithDigitOrEmpty(key) || kMarkerPrefixes.find("*" + key.substr(0, 4) + "*") != std::string_view::npos ||
        key.rfind("HORS ", 0) == 0) {
        return;
    }
    const std::size_t firstBlank = key.find(' ');
    const bool firstWordRoman =
        firstBlank != std::string::npos && AllRomanLetters(std::string_view(key).substr(0, firstBlank));
    {
        const KeyParts parts = SplitKey(key);
        // The caption words are joined without blanks: captions "J A P" give "JAP".
        std::string captionLetters;
        for (const std::string_view word : parts.captions) {
            captionLetters += word;
        }
        std::string passOriginal(originalHeading);
        std::string passHeading(heading);
        std::string significant;
        // Pass 1 uses the heading as given. A second pass runs only when the original heading has
        // "(", and it moves the parenthetic part to the front first: "Physics (London)" is tried
        // as "(London) Physics".
        for (int pass = 1; pass <= 2; ++pass) {
            std::vector<std::string> initials = {Initials(passHeading, {}), Initials(passHeading, kStopWords)};
            // significant keeps the stop-word-free initials of the last pass run, and the
            // word-by-word step uses it later.
            significant = initials[1];
            if (passOriginal.find('-') != std::string::npos) {
                const std::string normalized = kNormalize(passOriginal);
                initials.push_back(Initials(normalized, {}));
                initials.push_back(Initials(normalized, kStopWords));
            }
            // A single letter, or "SER" alone, is never taken for initials.
            if (captionLetters.size() > 1 && captionLetters != "SER") {
                for (const std::string& set : initials) {
                    // A substring match is enough: a heading "JOURNAL OF APPLIED PHYSICS" has the
                    // initials "JOAP", so "JOAP 00000012" becomes "00000012". With no number part
                    // the key becomes empty.
                    if (set.find(captionLetters) != std::string::npos) {
                        key = parts.numberPart;
                        return;
                    }
                }
            }
            const std::size_t paren = passOriginal.find('(');
            if (pass == 2 || paren == std::string::npos) {
                break;
            }
            passOriginal = removeDelimiters(passOriginal.substr(paren) + " " + passOriginal.substr(0, paren));
            passHeading = kNormalize(passOriginal);
        }

        std::string phrase;
        for (const std::string_view word : parts.captions) {
            phrase += phrase.empty() ? "" : " ";
            phrase += word;
        }
        // Two or more caption words that appear together in the heading are dropped together.
        if (parts.captions.size() >= 2 && heading.find(phrase) != std::string_view::npos) {
            key = parts.numberPart;
            return;
        }

        // The heading's first word, or a word of it, repeated as a caption.
        std::size_t blank = key.find(' ');
        if (blank != std::string::npos && blank >= 2) {
            const std::string word = key.substr(0, blank);
            if (word != "SER") {
                // The first key word is dropped when it starts the heading. It is also dropped
                // when it starts a later heading word, but not when that key word is a Roman
                // numeral.
                if (heading.rfind(word, 0) == 0) {
                    DropFirstWord(key);
                } else if (heading.find(" " + word) != std::string_view::npos && !firstWordRoman) {
                    DropFirstWord(key);
                }
            }
        }
        if (StartsWithDigitOrEmpty(key)) {
            return;
        }

        // The heading's first word followed by the initials of the others.
        const std::vector<std::string_view> headingWords = Words(heading);
        blank = key.find(' ');
        // A heading of blanks alone has no words to abbreviate.
        if (heading.find(' ') != std::string_view::npos && !headingWords.empty() && blank != std::string::npos &&
            blank >= 2) {
            std::string abbreviation(headingWords.front());
            for (std::size_t k = 1; k < headingWords.size(); ++k) {
                abbreviation += headingWords[k][0];
            }
            if (abbreviation.rfind(key.substr(0, blank), 0) == 0) {
                DropFirstWord(key);
            }
        }
        if (StartsWithDigitOrEmpty(key)) {
            return;
        }

        // Initials of the heading without its articles.
        const std::string articleInitials = Initials(heading, kArticles);
        bool hasArticle = false;
        for (const std::string_view word : headingWords) {
            hasArticle = hasArticle || WordInList(kArticles, word);
        }
        const KeyParts current = SplitKey(key);
        std::string letters;
        for (const std::string_view word : current.captions) {
            letters += word;
        }
        // This check applies only when the heading has at least one article.
        if (hasArticle && letters.size() > 1 && letters != "SER" &&
            articleInitials.find(letters) != std::string::npos) {
            key = current.numberPart;
            return;
        }

        // The caption words one by one.
        if (firstWordRoman) {
            return;
        }
        const std::string normalizedOriginal = kNormalize(originalHeading);
        // rebuild keeps the caption words from position from onward, followed by the number part.
        const auto rebuild = [&](std::size_t from) {
            std::string rebuilt;
            for (std::size_t k = from; k < current.captions.size(); ++k) {
                AppendWord(rebuilt, current.captions[k]);
            }
            AppendWord(rebuilt, current.numberPart);
            return rebuilt;
        };
        for (std::size_t k = 0; k < current.captions.size(); ++k) {
            const std::string_view word = current.captions[k];
            // A Roman numeral stops the loop, and the key is left as it was before this step.
            if (AllRomanLetters(word)) {
                return;
            }
            // These words, and any single letter, end the dropping. The key keeps them and
            // whatever follows.
            if (word == "SER" || word == "NEW" || word == "HORS" || word.size() == 1) {
                key = rebuild(k);
                return;
            }
            // A word repeats the heading when it starts the normalized original heading or occurs
            // in either set of initials.
            const bool repeatsHeading = (word.size() >= 2 && normalizedOriginal.rfind(word, 0) == 0) ||
                                        significant.find(word) != std::string::npos ||
                                        articleInitials.find(word) != std::string::npos;
            if (!repeatsHeading) {
                key = rebuild(k);
                return;
            }
            // When every caption repeats the heading, only the number part remains.
            if (k + 1 == current.captions.size()) {
                key = current.numberPart;
                return;
            }
        }
    }
}

namespace {

// The last word of the trimmed key (all of it when it has no blank).
std::string_view LastWord(std::string_view key) {
    key = vb::TrimView(key);
    const std::size_t blank = key.rfind(' ');
    return blank == std::string_view::npos ? key : key.substr(blank + 1);
}

void RemoveLastWord(std::string& key) {
    const std::string trimmed(vb::TrimView(key));
    const std::size_t blank = trimmed.rfind(' ');
    // A key of one word becomes empty.
    key = blank == std::string::npos ? std::string() : vb::Trim(trimmed.substr(0, blank));
}

// The canonical form after the first "*" at or after the word in the list.
std::string MarkedCanonical(std::string_view list, std::size_t at) {
    const std::size_t star = list.find('*', at);
    if (star == std::string_view::npos) {
        // With no star after the position the form is empty, and AppendWord then adds nothing.
        return {};
    }
    const std::size_t end = list.find(' ', star + 1);
    return std::string(list.substr(star + 1, end == std::string_view::npos ? std::string_view::npos : end - star - 1));
}

}  // namespace

void AppendSeriesCaption(std::string& key, std::string& token, SeriesCaptionFlags& flags, std::string_view captionWords,
                         std::string_view delimiter, const std::function<std::string(std::string_view)>& kNormalize) {
    // The token is emptied on every path, so the caller can start its next token at once.
    const std::string text(vb::TrimView(token));
    token.clear();
    if (flags.wholeCaption) {
        // With the slash flag set, the whole caption gets only kNormalize.
        AppendWord(key, NormalizeSeriesCaption(text, flags.slash, kNormalize));
        return;
    }
    // A lone series word of more than three octets with no boundary writes the marker at once. It
    // goes in front of a key with no blank, before the key's last word when that word starts with
    // a digit, and at the end otherwise.
    if (text.find(' ') == std::string::npos && !flags.boundary && WordInList(kSeriesWords, text) && text.size() > 3) {
        const std::size_t lastBlank = key.rfind(' ');
        if (lastBlank == std::string::npos) {
            key = vb::Trim("SER " + key);
        } else if (lastBlank + 1 < key.size() && IsDigit(key[lastBlank + 1])) {
            key.insert(lastBlank + 1, "SER ");
        } else {
            AppendWord(key, "SER");
        }
        // The marker is already written, so no later "SER" is requested.
        flags.seriesFound = false;
        return;
    }
    bool hors = false;
    bool series = false;
    std::string_view rest = text;
    while (!rest.empty()) {
        auto [word, after] = FirstWord(rest);
        rest = after;
        // The subfield delimiter is skipped as a word.
        if (word == delimiter) {
            continue;
        }
        std::string_view canonical;
        std::string_view partner;
        if (WordInList(kNewSeriesWords, word)) {
            canonical = "NEW SER";
            partner = kSeriesWords;
        } else if (WordInList(kHorsSerieWords, word)) {
            canonical = "HORS SER";
            partner = kSeriesWords;
            hors = true;
        } else if (WordInList(kNewSeriesAbbreviations, word)) {
            // The abbreviation ends the caption, and any words after it are not written.
            AppendWord(key, "NEW SER");
            return;
        } else if (WordInList(kSeriesWords, word)) {
            canonical = "NEW SER";
            partner = kNewSeriesWords;
            series = true;
            if (!key.empty()) {
                // The key's last word is cut or padded with '*' to four octets: "NO" is looked up
                // as "*NO**". A listed prefix keeps the series word verbatim.
                std::string last(LastWord(key).substr(0, 4));
                last.resize(4, '*');
                if (kWholeNumberPrefixes.find("*" + last) != std::string_view::npos) {
                    AppendWord(key, word);
                    continue;
                }
            }
            // A series word is also kept verbatim when neither the key's end nor the next word is
            // numeric.
            if ((key.empty() || !IsDigit(key.back())) && !rest.empty() && !IsDigit(rest.front())) {
                AppendWord(key, word);
                continue;
            }
        } else if (WordInList(captionWords, word)) {
            // Ordinary caption words are dropped. A CJK prefix word at the end of the token sets a
            // flag that lasts into the next caption call within the piece.
            if (WordInList(kCjkPrefixWords, word) && rest.empty()) {
                flags.cjkPrefix = true;
            }
            continue;
        } else if (WordInList(kCjkPrefixWords, word) && rest.empty()) {
            flags.cjkPrefix = true;
            continue;
        } else {
            // The flag applies only to the next other word and is cleared either way. That word is
            // dropped when its normalized form is a CJK caption word.
            if (flags.cjkPrefix) {
                flags.cjkPrefix = false;
                if (WordInList(kCjkCaptionWords, kNormalize(word))) {
                    continue;
                }
            }
            // With the slash flag, conference and supplement words are not shortened.
            const std::size_t at =
                flags.slash ? std::string_view::npos : kConferenceAndSupplementWords.find(Blanked(word));
            AppendWord(key, at != std::string_view::npos ? MarkedCanonical(kConferenceAndSupplementWords, at)
                                                         : kNormalize(word));
            continue;
        }
        // Pairing a new-series, hors-série or series word with its partner.
        if (rest.empty()) {
            if (word.size() == 1) {
                AppendWord(key, word);
            } else if (series) {
                flags.seriesFound = true;
            }
            continue;
        }
        // When the partner follows, both words become the canonical phrase.
        if (WordInList(partner, FirstWord(rest).first)) {
            rest = FirstWord(rest).second;
            AppendWord(key, canonical);
        } else if (series) {
            series = false;
            const std::string_view last = LastWord(key);
            // A preceding "H" or "HORS" is removed, and the marker is requested in its place.
            if (last == "H" || last == "HORS") {
                RemoveLastWord(key);
                flags.seriesFound = true;
            } else if (word.size() == 1) {
                AppendWord(key, word);
            } else {
                flags.seriesFound = true;
            }
        } else if (hors) {
            hors = false;
            const std::string_view last = LastWord(key);
            // A preceding "H" or "HORS" joins this word as "HORS SER"; otherwise the word itself
            // is written.
            if (last == "H" || last == "HORS") {
                RemoveLastWord(key);
                AppendWord(key, "HORS SER");
            } else {
                AppendWord(key, word);
            }
        } else {
            AppendWord(key, word);
        }
    }
}

bool StringContainsDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

std::string SeriesNumberNumericKey(std::string_view text,
                                   const std::function<std::string(std::string_view)>& kNormalize) {
    std::string out;
    std::string digits;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits += c;
        } else {
            // Each non-digit flushes the pending run and is then copied: "v.3a" gives "v. 00000003
            // a".
            FlushDigits(out, digits, false);
            out += c;
        }
    }
    // The final run has no blank after it, though a number at the very start leaves a leading
    // blank for kNormalize.
    FlushDigits(out, digits, true);
    return kNormalize(out);
}

}  // namespace pellorin::marc::sort
