#include "app/subfield_change.h"

#include <optional>

#include "app/settings.h"
#include "charset/utf8_char.h"
#include "marc/record/record.h"
#include "marc/text/letter_match.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

// The letters of a subfield's text and of the text to find.
struct MatchTexts {
    const std::string& S;
    marc::text::Letters inS;
    marc::text::Letters find;
};

SubfieldDecision Replace(std::string text) { return {SubfieldAction::Replace, std::move(text)}; }

SubfieldDecision StartRule(const MatchTexts& m, const FindPattern& p, const std::string& R, const DebugSink& debug) {
    const std::string& S = m.S;
    if (!m.inS.HasAt(0, m.find, true)) {
        if (debug) debug("No match on truncated field >" + p.text + "< >" + S);
        return {};
    }
    if (debug) debug("Match 2: >" + S + "< >" + p.text + "<");
    if (p.bDiscardRight) return Replace(R);
    return Replace(vb::Trim(R + S.substr(m.inS.Octet(m.find.Count()))));
}

// The end rule keeps letter case.
SubfieldDecision EndRule(const MatchTexts& m, const FindPattern& p, const std::string& R, const DebugSink& debug) {
    const std::string& S = m.S;
    const std::size_t count = m.inS.Count();
    if (count < m.find.Count() || !m.inS.HasAt(count - m.find.Count(), m.find, false)) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (debug) debug("Match 2b: >" + S + "< >" + p.text + "<");
    return Replace(S.substr(0, m.inS.Octet(count - m.find.Count())) + R);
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
    if (p.anyText || marc::text::SameLetters(S, p.text)) {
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
    const MatchTexts m{S, marc::text::Letters(S, chr), marc::text::Letters(p.text, chr)};
    if (p.bTruncatedBothEnds) {
        const std::optional<std::size_t> k = m.inS.Find(m.find);
        if (!k) {
            if (debug) debug("No match on truncated field");
            return {};
        }
        const std::size_t end = *k + m.find.Count();
        if (*k == 0) return StartRule(m, p, R, debug);
        if (end == m.inS.Count()) return EndRule(m, p, R, debug);
        if (debug) debug("Match 2c: >" + S + "< >" + p.text + "<");
        return Replace(S.substr(0, m.inS.Octet(*k)) + R + S.substr(m.inS.Octet(end)));
    }
    if (p.bTruncatedLeft) return EndRule(m, p, R, debug);
    return StartRule(m, p, R, debug);
}

}  // namespace pellorin::app
