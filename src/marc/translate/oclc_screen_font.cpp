#include "marc/translate/oclc_screen_font.h"

#include <algorithm>
#include <string_view>

#include "charset/utf8_char.h"
#include "platform/yield.h"

namespace pellorin::marc::translate {
namespace {

constexpr char kDelimiter = '\x1F';
constexpr char kScreenDelimiter = '\xDF';

constexpr char kScreenFill = '\xFC';

// K octets and the screen octets at the same places.
constexpr std::string_view kKOctets =
    "\xAF\xBE\xBF\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xD0\xDA\xDB\xDC\xDD"
    "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xC0\xCA\xCB\xCC\xCD\xA0\x1F|";
constexpr std::string_view kScreenOctets =
    "\xC1\xC2\xC4\x91\x92\x93\x94\x95\x96\x97\x98\x99\x90\x9D\x9C\x9A\x9B"
    "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x80\x8C\x8D\x8A\x8B\xBE\xDF\xFC";
static_assert(kKOctets.size() == 34 && kScreenOctets.size() == 34);

// K octets that the screen shows as a short text.
struct ScreenText {
    char k;
    std::string_view text;
};
constexpr ScreenText kScreenTexts[] = {
    {'\xAF', "[alpha]"}, {'\xBE', "[beta]"}, {'\xBF', "[gamma]"}, {'\x92', "(p)"}, {'\x93', "(c)"},
    {'\x94', "#"},       {'\x95', "?"},      {'\x96', "!"},       {'\x90', "\x80"},
};

bool IsMarkAbove(unsigned char c) { return (c >= 0xE0 && c <= 0xEF) || c == 0xFA || c == 0xFB || c == 0xFE; }

}  // namespace

std::string KTextToOclcScreenFont(std::string s) {
    std::string above, below;
    bool pending = false;
    // Marks go right after the character that follows position i (1-based).
    const auto flushAfterNext = [&](std::size_t i) {
        if (!pending) return;
        s.insert(std::min(i + 1, s.size()), above + below);
        above.clear();
        below.clear();
        pending = false;
    };
    for (std::size_t i = s.size(); i >= 1; --i) {
        platform::Yield();
        const auto c = static_cast<unsigned char>(s[i - 1]);
        if (c < 0x80) {
            if (c == kDelimiter) s[i - 1] = kScreenDelimiter;
            flushAfterNext(i);
        } else if (c <= 0xDF) {
            flushAfterNext(i);
            const auto text = std::find_if(std::begin(kScreenTexts), std::end(kScreenTexts),
                                           [&](const ScreenText& t) { return t.k == s[i - 1]; });
            if (text != std::end(kScreenTexts)) {
                s.replace(i - 1, 1, text->text);
            } else if (const auto at = kKOctets.find(s[i - 1]); at != std::string_view::npos) {
                s[i - 1] = kScreenOctets[at];
            }
        } else {
            (IsMarkAbove(c) ? above : below).push_back(static_cast<char>(c));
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
        s.insert(i - 1, aboveFirst ? above + below : below + above);
        above.clear();
        below.clear();
        pending = false;
    };
    for (std::size_t i = s.size(); i >= 1; --i) {
        const auto c = static_cast<unsigned char>(s[i - 1]);
        if (c == 0x02) {
            s.replace(i - 1, 1, Utf8CharClass::Marc8Alif());
        } else if (c < 0x80) {
            flushBefore(i, false);
        } else if (c <= 0xDF || c == static_cast<unsigned char>(kScreenFill)) {
            if (const auto at = kScreenOctets.find(s[i - 1]); at != std::string_view::npos) s[i - 1] = kKOctets[at];
            flushBefore(i, true);
        } else {
            std::string& group = IsMarkAbove(c) ? above : below;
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
