#include "app/subfield_change.h"

#include <vector>

#include "app/settings.h"
#include "charset/utf8_char.h"
#include "marc/record/record.h"
#include "marc/text/text_case.h"
#include "marc/text/text_utils.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

// One character of a text as matching sees it: where its octets stand in the
// text, its form with letter case taken out (the lower case of its upper
// case, so that every case of a letter gives one form) and whether it is a
// combining mark, which belongs to the letter before it.
struct MatchChar {
    std::size_t at = 0;
    std::string folded;
    bool mark = false;
};

std::vector<MatchChar> MatchChars(std::string_view text, Utf8CharClass& chr) {
    std::vector<MatchChar> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = marc::text::Utf8CharOctetsAt(text, i);
        chr.SetUtf8Char(text.substr(i, length));
        const bool mark = chr.Utf8CharCategory().starts_with('M');
        chars.push_back({i, marc::text::CaseFolded(text.substr(i, length), chr), mark});
        i += length;
    }
    return chars;
}

// The characters of a subfield's text and of the text to find.
struct MatchTexts {
    const std::string& S;
    std::vector<MatchChar> inS;
    std::vector<MatchChar> find;

    // The octet at which S's character k begins; the length of S past the last.
    std::size_t Octet(std::size_t k) const { return k < inS.size() ? inS[k].at : S.size(); }

    // Whether a match may begin or end before S's character k: not between a
    // letter and its marks.
    bool Boundary(std::size_t k) const { return k == 0 || k >= inS.size() || !inS[k].mark; }

    // Whether the text to find stands, case ignored, in S from its character
    // k on, as whole letters with all their marks.
    bool MatchesAt(std::size_t k) const {
        const std::size_t end = k + find.size();
        if (end > inS.size() || !Boundary(k) || !Boundary(end)) return false;
        for (std::size_t j = 0; j < find.size(); ++j) {
            if (inS[k + j].folded != find[j].folded) return false;
        }
        return true;
    }
};

SubfieldDecision Replace(std::string text) { return {SubfieldAction::Replace, std::move(text)}; }

SubfieldDecision StartRule(const MatchTexts& m, const FindPattern& p, const std::string& R, const DebugSink& debug) {
    const std::string& S = m.S;
    if (!m.MatchesAt(0)) {
        if (debug) debug("No match on truncated field >" + p.text + "< >" + S);
        return {};
    }
    if (debug) debug("Match 2: >" + S + "< >" + p.text + "<");
    if (p.bDiscardRight) return Replace(R);
    return Replace(vb::Trim(R + S.substr(m.Octet(m.find.size()))));
}

// The end rule compares octets exactly; the match must still begin at a letter.
SubfieldDecision EndRule(const MatchTexts& m, const FindPattern& p, const std::string& R, const DebugSink& debug) {
    const std::string& S = m.S;
    const std::size_t n = p.text.size();
    const auto begins = [&m](std::size_t octet) {
        for (std::size_t k = 0; k <= m.inS.size(); ++k) {
            if (m.Octet(k) == octet) return m.Boundary(k);
        }
        return false;
    };
    if (S.size() < n || S.compare(S.size() - n, n, p.text) != 0 || !begins(S.size() - n)) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (debug) debug("Match 2b: >" + S + "< >" + p.text + "<");
    return Replace(S.substr(0, S.size() - n) + R);
}

// Two hex digits of an octet.
std::string Hex(unsigned char octet) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[octet >> 4], kDigits[octet & 0x0F]};
}

}  // namespace

std::string SubfieldTextFault(std::string_view text) {
    if (text.size() > kLongestDefinitionText)
        return "is " + std::to_string(text.size()) + " octets long; it may be at most " +
               std::to_string(kLongestDefinitionText) + " octets";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octet = static_cast<unsigned char>(text[i]);
        if (octet < 0x20 || octet == 0x7F)
            return "holds the control character 0x" + Hex(octet) + " at octet " + std::to_string(i + 1) +
                   "; a subfield's text cannot hold control characters";
    }
    if (const std::size_t bad = platform::FirstMalformedUtf8(text); bad != std::string_view::npos)
        return "is not UTF-8 at octet " + std::to_string(bad + 1) + " (0x" +
               Hex(static_cast<unsigned char>(text[bad])) +
               "); records hold UTF-8 text, so save the settings file in UTF-8 or type the text again";
    return {};
}

FindPattern RemoveMarkers(const std::string& textToFind) {
    FindPattern p;
    p.text = textToFind;
    p.anyText = textToFind == "*";
    if (textToFind.size() <= 1) return p;
    if (!p.text.empty() && p.text.back() == '*') {
        p.bTruncatedRight = true;
        p.text.pop_back();
        p.markersRemovedLength = static_cast<int>(p.text.size());
    }
    if (!p.text.empty() && p.text.back() == '~') {
        p.bTruncatedRight = true;
        p.bDiscardRight = true;
        p.text.pop_back();
        p.markersRemovedLength = static_cast<int>(p.text.size());
    }
    if (!p.text.empty() && p.text.front() == '*') {
        p.bTruncatedLeft = true;
        p.bTruncatedBothEnds = p.bTruncatedRight;
        p.text.erase(0, 1);
        p.markersRemovedLength = static_cast<int>(p.text.size());
    }
    return p;
}

std::string InRecordForm(Utf8MarcRecordClass& record, const std::string& typed) {
    if (record.CharacterSetOut() != "U" || record.DisableUtf8Decomposition()) return typed;
    bool changed = false;
    return record.DecomposeUnicodeCharactersInString(typed, changed);
}

SubfieldDecision DecideSubfieldChange(const std::string& S, const FindPattern& p, const std::string& R,
                                      const DebugSink& debug) {
    if (S == p.text || p.anyText) {
        if (debug) debug("Match 1: >" + S + "< >" + p.text + "<");
        if (R.empty()) return {SubfieldAction::Delete, {}};
        if (R.back() == '*') return Replace(R.substr(0, R.size() - 1) + S);
        if (R.front() == '*') return Replace(S + R.substr(1));
        return Replace(R);
    }
    if (!p.bTruncatedLeft && !p.bTruncatedRight) {
        if (debug) debug("Subfield is not of interest");
        return {};
    }
    Utf8CharClass chr;
    const MatchTexts m{S, MatchChars(S, chr), MatchChars(p.text, chr)};
    if (p.bTruncatedBothEnds) {
        std::size_t k = 0;
        while (k + m.find.size() <= m.inS.size() && !m.MatchesAt(k)) ++k;
        if (k + m.find.size() > m.inS.size()) {
            if (debug) debug("No match on truncated field");
            return {};
        }
        if (k == 0) return StartRule(m, p, R, debug);
        if (k + m.find.size() == m.inS.size()) return EndRule(m, p, R, debug);
        if (debug) debug("Match 2c: >" + S + "< >" + p.text + "<");
        return Replace(S.substr(0, m.Octet(k)) + R + S.substr(m.Octet(k + m.find.size())));
    }
    if (p.bTruncatedLeft) return EndRule(m, p, R, debug);
    return StartRule(m, p, R, debug);
}

}  // namespace pellorin::app
