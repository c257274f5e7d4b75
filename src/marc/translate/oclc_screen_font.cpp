/*
 * Converts field text between the K set's octets and the OCLC screen font's arrangement, in both
 * directions. Both directions walk the text from its end, so an erasure or insertion only moves
 * octets already visited. Combining marks are taken out as they are met and put back next to their
 * letter: after it going to the screen, before it coming back. Named characters are swapped
 * through two tables that are built on first use from the character object's K forms.
 */
#include "marc/translate/oclc_screen_font.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "charset/utf8_char.h"
#include "platform/yield.h"

namespace pellorin::marc::translate {
namespace {

using C = Utf8CharClass;
using Marc8Getter = std::string (*)(std::string_view);

constexpr char kDelimiter = '\x1F';
constexpr char kScreenDelimiter = '\xDF';
constexpr char kFill = '|';
constexpr char kScreenFill = '\xFC';

// Named characters that the screen font holds at octets of its own, and
// those octets.
struct ScreenOctet {
    Marc8Getter character;
    char screen;
};
// Matched to screen octets by position. Alpha, beta and gamma are also in kScreenTexts, which is
// looked up first, so going to the screen they become short texts; only the reverse direction maps
// 0xC1, 0xC2 and 0xC4 back to them.
constexpr ScreenOctet kScreenOctets[] = {
    {&C::Marc8Alpha, '\xC1'},
    {&C::Marc8Beta, '\xC2'},
    {&C::Marc8Gamma, '\xC4'},
    {&C::Marc8Subscript1, '\x91'},
    {&C::Marc8Subscript2, '\x92'},
    {&C::Marc8Subscript3, '\x93'},
    {&C::Marc8Subscript4, '\x94'},
    {&C::Marc8Subscript5, '\x95'},
    {&C::Marc8Subscript6, '\x96'},
    {&C::Marc8Subscript7, '\x97'},
    {&C::Marc8Subscript8, '\x98'},
    {&C::Marc8Subscript9, '\x99'},
    {&C::Marc8Subscript0, '\x90'},
    {&C::Marc8SubscriptPlus, '\x9D'},
    {&C::Marc8SubscriptMinus, '\x9C'},
    {&C::Marc8SubscriptParensLeft, '\x9A'},
    {&C::Marc8SubscriptParensRight, '\x9B'},
    {&C::Marc8Superscript1, '\x81'},
    {&C::Marc8Superscript2, '\x82'},
    {&C::Marc8Superscript3, '\x83'},
    {&C::Marc8Superscript4, '\x84'},
    {&C::Marc8Superscript5, '\x85'},
    {&C::Marc8Superscript6, '\x86'},
    {&C::Marc8Superscript7, '\x87'},
    {&C::Marc8Superscript8, '\x88'},
    {&C::Marc8Superscript9, '\x89'},
    {&C::Marc8Superscript0, '\x80'},
    {&C::Marc8SuperscriptPlus, '\x8C'},
    {&C::Marc8SuperscriptMinus, '\x8D'},
    {&C::Marc8SuperscriptParensLeft, '\x8A'},
    {&C::Marc8SuperscriptParensRight, '\x8B'},
    {&C::Marc8LScript, '\xBE'},
};

// Named characters that the screen shows as a short text.
struct ScreenText {
    Marc8Getter character;
    std::string_view text;
};
constexpr ScreenText kScreenTexts[] = {
    {&C::Marc8Alpha, "[alpha]"},      {&C::Marc8Beta, "[beta]"},           {&C::Marc8Gamma, "[gamma]"},
    {&C::Marc8Pressing, "(p)"},       {&C::Marc8Copyright, "(c)"},         {&C::Marc8Sharp, "#"},
    {&C::Marc8QuestionInverted, "?"}, {&C::Marc8ExclamationInverted, "!"}, {&C::Marc8Degree, "\x80"},
};

// The K octets and the screen octets at the same places: the named
// characters' octets in the "K" set, the delimiter and the fill character.
struct OctetPairs {
    std::string k, screen;
};

const OctetPairs& ScreenOctets() {
    // k and screen must stay aligned by position, which holds only while each getter gives one
    // octet; the delimiter and the fill are appended last.
    static const OctetPairs pairs = [] {
        OctetPairs p;
        for (const ScreenOctet& o : kScreenOctets) {
            p.k += o.character("K");
            p.screen += o.screen;
        }
        p.k += {kDelimiter, kFill};
        p.screen += {kScreenDelimiter, kScreenFill};
        return p;
    }();
    return pairs;
}

// The short text of a K octet, if the screen shows it as one.
std::optional<std::string_view> ScreenTextOf(char k) {
    static const std::string octets = [] {
        std::string all;
        for (const ScreenText& t : kScreenTexts) all += t.character("K");
        return all;
    }();
    const auto at = octets.find(k);
    if (at == std::string::npos) return std::nullopt;
    // The position found in octets indexes kScreenTexts, which is right only while every K form
    // there is one octet.
    return kScreenTexts[at].text;
}

// Octets outside this set but at 0xE0 or above (0xF0-0xF9, 0xFC, 0xFD, 0xFF) go into the below
// group.
bool IsMarkAbove(unsigned char c) { return (c >= 0xE0 && c <= 0xEF) || c == 0xFA || c == 0xFB || c == 0xFE; }

}  // namespace

std::string KTextToOclcScreenFont(std::string s) {
    std::string above, below;
    bool pending = false;
    // Marks go right after the character that follows position i (1-based).
    const auto flushAfterNext = [&](std::size_t i) {
        if (!pending) return;
        // The marks were erased, so the letter that followed them now sits at 0-based i; inserting
        // at i+1 puts them after it. For "x", E2, "e": at i=1 the text is "xe", and the insert at
        // 2 gives "xe" E2.
        s.insert(std::min(i + 1, s.size()), above + below);
        above.clear();
        below.clear();
        pending = false;
    };
    // i is 1-based so the unsigned count stops at 0; empty text skips the loop.
    for (std::size_t i = s.size(); i >= 1; --i) {
        platform::Yield();
        const auto c = static_cast<unsigned char>(s[i - 1]);
        if (c < 0x80) {
            if (c == kDelimiter) s[i - 1] = kScreenDelimiter;
            flushAfterNext(i);
        } else if (c <= 0xDF) {
            // Flushing before the replacement matters: the insert point i+1 is counted before
            // s[i-1] grows into a multi-octet text.
            flushAfterNext(i);
            if (const auto text = ScreenTextOf(s[i - 1])) {
                s.replace(i - 1, 1, *text);
            } else if (const auto at = ScreenOctets().k.find(s[i - 1]); at != std::string::npos) {
                s[i - 1] = ScreenOctets().screen[at];
            }
        } else {
            (IsMarkAbove(c) ? above : below).push_back(static_cast<char>(c));
            // Walking backward with push_back lists a letter's marks in reverse of their K order:
            // E1, E2, "e" becomes "e", E2, E1.
            s.erase(i - 1, 1);
            pending = true;
        }
    }
    // Marks at the very start belong to the first character.
    if (pending) s.insert(std::min<std::size_t>(1, s.size()), above + below);
    return s;
}

std::string OclcScreenFontToKText(std::string s) {
    std::string above, below;
    bool pending = false;
    const auto flushBefore = [&](std::size_t i, bool aboveFirst) {
        if (!pending) return;
        // i-1 is the letter's own index, so the marks land right before it. ASCII letters get
        // below marks first; other characters get above marks first.
        s.insert(i - 1, aboveFirst ? above + below : below + above);
        above.clear();
        below.clear();
        pending = false;
    };
    for (std::size_t i = s.size(); i >= 1; --i) {
        const auto c = static_cast<unsigned char>(s[i - 1]);
        if (c == 0x02) {
            // The alif replaces 0x02 without a flush, so pending marks go on to the character
            // before it.
            s.replace(i - 1, 1, C::Marc8Alif());
        } else if (c < 0x80) {
            flushBefore(i, false);
        } else if (c <= 0xDF || c == static_cast<unsigned char>(kScreenFill)) {
            if (const auto at = ScreenOctets().screen.find(s[i - 1]); at != std::string::npos)
                s[i - 1] = ScreenOctets().k[at];
            flushBefore(i, true);
        } else {
            std::string& group = IsMarkAbove(c) ? above : below;
            // Inserting at the front keeps the marks in their screen order, since they are met
            // last first.
            group.insert(group.begin(), static_cast<char>(c));
            s.erase(i - 1, 1);
            pending = true;
        }
    }
    // Marks with no letter before them stay at the start.
    if (pending) s.insert(0, below + above);
    return s;
}

}  // namespace pellorin::marc::translate
