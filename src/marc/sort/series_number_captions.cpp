#include "marc/sort/series_number_captions.h"

#include <algorithm>
#include <array>

#include "marc/sort/series_number_key.h"
#include "marc/sort/series_number_lists.h"
#include "platform/vbstring.h"

namespace pellorin::marc::sort {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The octet at 1-based position k, or NUL outside the text; no set tested
// here holds NUL, so a NUL in the text and a position outside it answer alike.
char At(std::string_view text, std::ptrdiff_t k) {
    return k >= 1 && k <= static_cast<std::ptrdiff_t>(text.size()) ? text[static_cast<std::size_t>(k - 1)] : '\0';
}

std::string_view FirstWord(std::string_view text) { return text.substr(0, text.find(' ')); }

std::string_view LastWord(std::string_view text) {
    const std::size_t blank = text.rfind(' ');
    return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

// The text before position k, and the text from position k on.
std::string_view Before(std::string_view text, std::ptrdiff_t k) {
    return text.substr(0, static_cast<std::size_t>(std::max<std::ptrdiff_t>(k - 1, 0)));
}
std::string_view From(std::string_view text, std::ptrdiff_t k) {
    const auto at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(k - 1, 0));
    return at >= text.size() ? std::string_view() : text.substr(at);
}

void Mark(std::string& text, std::ptrdiff_t k, std::string_view marker) {
    text.replace(static_cast<std::size_t>(k - 1), 1, marker);
}

enum class VolumeStep { Skip, Caption, MarkOnly };

// The decision for a "V" followed by a full stop at c (capital pass).
VolumeStep CapitalVolumeBeforeStop(const std::string& w, std::ptrdiff_t c, const SeriesCaptionTools& tools) {
    if (FirstWordIsRomanNumeral(w, tools.kNormalize) || (c > 1 && At(w, c - 1) == '.')) return VolumeStep::Skip;
    if (IsUpper(At(w, c + 2)) && At(w, c + 3) != '.') return VolumeStep::Caption;
    const std::string after = vb::Trim(tools.kNormalize(From(w, c + 2)));
    const bool captionFollows = WordInList(tools.captionWords, FirstWord(after));
    if (c == 1) return captionFollows ? VolumeStep::Caption : VolumeStep::Skip;
    // What stands before the letter decides.
    const std::string_view p = vb::TrimView(Before(w, c));
    if (WordInList(tools.captionWords, tools.kNormalize(LastWord(p)))) return VolumeStep::Skip;
    if (p.empty() || p.back() != '.' || p.size() < 2 || !IsDigit(p[p.size() - 2])) return VolumeStep::Caption;
    return IsDigit(At(vb::TrimView(From(w, c + 2)), 1)) ? VolumeStep::Skip : VolumeStep::Caption;
}

// The decision for a "v" followed by a full stop at c (small pass): a word
// such as "VOL" that the letter ends is no caption of its own.
VolumeStep SmallVolumeBeforeStop(const std::string& w, std::ptrdiff_t c, const SeriesCaptionTools& tools) {
    std::string s = " ";
    s += tools.kNormalize(Before(w, c));
    s += ' ';
    if (s == " V " || (s[1] == 'V' && CaptionWordListText().find(s) != std::string::npos)) return VolumeStep::Skip;
    return VolumeStep::Caption;
}

VolumeStep VolumeLetterStep(const std::string& w, std::ptrdiff_t c, bool capitalPass, const SeriesCaptionTools& tools) {
    const char x = At(w, c + 1);
    if (!capitalPass && IsDigit(x)) return VolumeStep::Caption;
    if (x == ' ') {
        if (!capitalPass &&
            (IsDigit(At(w, c + 2)) || (At(w, c + 2) == '.' && At(w, c + 3) == ' ' && IsDigit(At(w, c + 4))) ||
             IsDigit(At(w, c + 3)))) {
            return VolumeStep::Caption;
        }
        if (IsDigit(At(w, c + 2)) || At(w, c + 2) == '.') return VolumeStep::Caption;
        const std::string after = tools.kNormalize(From(w, c + 2));
        return WordInList(tools.captionWords, FirstWord(after)) ? VolumeStep::MarkOnly : VolumeStep::Skip;
    }
    if (x == '.') return capitalPass ? CapitalVolumeBeforeStop(w, c, tools) : SmallVolumeBeforeStop(w, c, tools);
    return VolumeStep::Skip;
}

// One pass of SeparateVolumeCaptions over the letter L ("V" or "v").
void VolumePass(std::string& w, char letter, const SeriesCaptionTools& tools) {
    const bool capitalPass = letter == 'V';
    if (w.find(letter) == std::string::npos || w.size() == 1 || (w.size() == 2 && w[1] == '.')) return;
    const auto n = static_cast<std::ptrdiff_t>(w.size());
    for (std::ptrdiff_t c = n; c >= 1; --c) {
        if (At(w, c) != letter || c == n) continue;
        if (c > 1) {
            const char before = At(w, c - 1);
            if (IsOneOf(before, ";.,({<[ ")) {
                // "3 V 4": a Roman five between numbers.
                if (capitalPass && c > 2 && IsDigit(At(w, c - 2)) && At(w, c + 1) == ' ' && IsDigit(At(w, c + 2))) {
                    continue;
                }
            } else if (!(before == '-' && letter == 'v')) {
                continue;
            }
        }
        switch (VolumeLetterStep(w, c, capitalPass, tools)) {
            case VolumeStep::Skip: break;
            case VolumeStep::MarkOnly: Mark(w, c, tools.marker); break;
            case VolumeStep::Caption:
                // A volume letter with no number after it ends the pass.
                if (!StringContainsDigit(From(w, c))) return;
                Mark(w, c, tools.marker);
                break;
        }
    }
}

// The letter at a in one pass of SeparateLetterDesignations.
class LetterPass {
public:
    LetterPass(std::string& w, bool capitalPass, const SeriesCaptionTools& tools)
        : w_(w), capitalPass_(capitalPass), tools_(tools) {}

    // Whether the letter at a is part of a series phrase ("N.F.", "H.S.").
    bool InSeriesPhrase(char letter, std::ptrdiff_t a) const {
        const auto phrase = [&](std::string_view list1, std::string_view list2) {
            return IsSeriesPhraseAt(a, w_, list1, list2, tools_.kNormalize);
        };
        switch (letter) {
            case 'F':
            case 'f':
            case 'P':
            case 'p': return phrase(kNewSeriesWords, kSeriesWords);
            case 'S':
            case 's': return phrase(kNewSeriesWords, kSeriesWords) || phrase(kHorsSerieWords, kSeriesWords);
            case 'H':
            case 'h': return phrase(kSeriesWords, kHorsSerieWords);
            case 'N':
            case 'n': return phrase(kSeriesWords, kNewSeriesWords);
            default: return false;
        }
    }

    // Whether the letter at a stands where a caption may: at the start, after
    // punctuation or a blank, or alone in brackets.
    bool InCaptionPosition(std::ptrdiff_t a) const {
        if (a == 1) return true;
        const char before = At(w_, a - 1);
        if (IsOneOf(before, "[({<")) return IsOneOf(At(w_, a + 1), ":,.])>");
        return IsOneOf(before, ".,: ");
    }

    // Examines the letter at a and marks it, or turns it into "SER", or leaves it.
    void Examine(char letter, std::ptrdiff_t a) {
        const char y = At(w_, a + 1);
        if (y == ' ') {
            if (!capitalPass_) Mark(w_, a, tools_.marker);
        } else if (y == ':' || y == ',') {
            if (capitalPass_) return;
            if (IsDigit(At(tools_.kNormalize(From(w_, a + 2)), 1))) {
                Mark(w_, a, tools_.marker);
            } else {
                ContextTest(a);
            }
        } else if (y == '.') {
            BeforeFullStop(letter, a);
        }
    }

private:
    void BeforeFullStop(char letter, std::ptrdiff_t a) {
        const bool seriesLetter = IsOneOf(letter, "FPSfps");
        if (IsDigit(At(tools_.kNormalize(From(w_, a + 2)), 1))) {
            if (a <= 2) {
                Mark(w_, a, tools_.marker);
                return;
            }
            const std::string_view q = vb::TrimView(Before(w_, a));
            if (q.size() <= 1 || q.back() != '.' || !IsUpper(q[q.size() - 2])) Mark(w_, a, tools_.marker);
            return;
        }
        if (!capitalPass_) {
            Mark(w_, a, tools_.marker);
            return;
        }
        const std::string_view z2 = vb::TrimView(From(w_, a + 2));
        if (IsUpper(At(z2, 1))) {
            if (At(z2, 2) != '.') Mark(w_, a, tools_.marker);
            return;
        }
        if (IsDigit(At(z2, 1)) && At(z2, 2) == '.' && seriesLetter) {
            MakeSeries(a);
            return;
        }
        if (a > 1) {
            const std::string_view q = vb::TrimView(Before(w_, a));
            if (q.size() >= 2 && q.back() == '.') {
                const char beforeStop = q[q.size() - 2];
                if (IsUpper(beforeStop)) return;
                if (IsDigit(beforeStop) && seriesLetter) {
                    MakeSeries(a);
                    return;
                }
            }
        }
        ContextTest(a);
    }

    // The letter and its full stop become the word "SER" ("2. F." is a second series).
    void MakeSeries(std::ptrdiff_t a) { w_.replace(static_cast<std::size_t>(a - 1), 2, " SER "); }

    // Marks the letter when the words around it make it a caption.
    void ContextTest(std::ptrdiff_t a) {
        const std::string after = tools_.kNormalize(From(w_, a + 2));
        const std::string_view f = FirstWord(after);
        if (a == 1) {
            if (WordInList(kSingleLetterCaptions, f) || WordInList(tools_.captionWords, f)) Mark(w_, a, tools_.marker);
            return;
        }
        const std::string before = tools_.kNormalize(Before(w_, a));
        if (!WordInList(tools_.captionWords, LastWord(before))) Mark(w_, a, tools_.marker);
    }

    std::string& w_;
    bool capitalPass_;
    const SeriesCaptionTools& tools_;
};

void LetterDesignationPass(std::string& w, std::string_view letters, bool capitalPass,
                           const SeriesCaptionTools& tools) {
    LetterPass pass(w, capitalPass, tools);
    // A scan depends on the text and the letter alone, and every change makes
    // the text longer: a letter whose scan changed nothing at this length
    // would change nothing again, so its scan is not repeated.
    std::array<std::size_t, 256> unchangedAtLength;
    unchangedAtLength.fill(std::string::npos);
    const auto length = static_cast<std::ptrdiff_t>(w.size());
    for (std::ptrdiff_t i = 1; i <= length; ++i) {
        const char ch = At(w, i);
        if (!IsOneOf(ch, letters)) continue;
        const auto n = static_cast<std::ptrdiff_t>(w.size());
        if (n == 1) continue;
        if (n == 2) {
            if (w[1] != '.') pass.Examine(ch, 1);
            continue;
        }
        std::size_t& settled = unchangedAtLength[static_cast<unsigned char>(ch)];
        if (settled == w.size()) continue;
        // From the end: a letter is a candidate once a digit has been passed.
        bool digitSeen = false;
        for (std::ptrdiff_t a = n; a >= 1 && !w.empty(); --a) {
            const char octet = At(w, a);
            if (IsDigit(octet)) {
                digitSeen = true;
                continue;
            }
            if (octet != ch || !digitSeen || !pass.InCaptionPosition(a) || pass.InSeriesPhrase(ch, a)) continue;
            pass.Examine(ch, a);
        }
        if (static_cast<std::ptrdiff_t>(w.size()) == n) settled = w.size();
    }
}

}  // namespace

bool FirstWordIsRomanNumeral(std::string_view text, const std::function<std::string(std::string_view)>& kNormalize) {
    const std::string normalized = kNormalize(text);
    std::string_view rest = normalized;
    while (!rest.empty()) {
        const std::string_view word = FirstWord(rest);
        rest = word.size() < rest.size() ? rest.substr(word.size() + 1) : std::string_view();
        if (word.empty() || word == "V") continue;
        return word.find_first_not_of("IVXLCDM") == std::string_view::npos;
    }
    return true;
}

bool IsSeriesPhraseAt(std::ptrdiff_t position, std::string_view text, std::string_view list1, std::string_view list2,
                      const std::function<std::string(std::string_view)>& kNormalize) {
    const std::string after = kNormalize(From(text, position + 2));
    const std::string_view next = FirstWord(after);
    const bool wordAfter = !next.empty() && WordInList(list1, next);
    bool wordBefore = false;
    if (position >= 2) {
        const std::string_view p = vb::TrimView(Before(text, position));
        if (p.empty() || p.back() != ',') {
            const std::string normalized = kNormalize(p);
            const std::string_view w = LastWord(normalized);
            const std::string_view r =
                vb::TrimView(std::string_view(normalized).substr(0, normalized.size() - w.size()));
            wordBefore = WordInList(list1, w) && (r.empty() || !WordInList(list2, LastWord(r)));
        }
    }
    return wordAfter != wordBefore;
}

std::string SeparateVolumeCaptions(std::string_view text, bool capitals, const SeriesCaptionTools& tools) {
    std::string w(text);
    if (capitals) VolumePass(w, 'V', tools);
    VolumePass(w, 'v', tools);
    return vb::Trim(w);
}

std::string SeparateLetterDesignations(std::string_view letters, std::string_view text, bool capitals,
                                       const SeriesCaptionTools& tools) {
    std::string w(text);
    if (capitals) LetterDesignationPass(w, vb::UCase(letters), true, tools);
    LetterDesignationPass(w, vb::LCase(letters), false, tools);
    return vb::Trim(w);
}

}  // namespace pellorin::marc::sort
