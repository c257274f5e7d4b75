#include "app/subfield_change.h"

#include <cctype>

#include "app/settings.h"
#include "marc/record/record.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

char Fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Position (1-based) of the first occurrence of what in text, letter case
// ignored; 0 when there is none.
std::size_t FindIgnoringCase(const std::string& text, const std::string& what) {
    if (what.empty()) return text.empty() ? 0 : 1;
    if (what.size() > text.size()) return 0;
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && Fold(text[i + k]) == Fold(what[k])) ++k;
        if (k == what.size()) return i + 1;
    }
    return 0;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& what) {
    if (what.size() > text.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k) {
        if (Fold(text[k]) != Fold(what[k])) return false;
    }
    return true;
}

SubfieldDecision Replace(std::string text) { return {SubfieldAction::Replace, std::move(text)}; }

SubfieldDecision StartRule(const std::string& S, const FindPattern& p, const std::string& R, const DebugSink& debug) {
    if (!StartsWithIgnoringCase(S, p.text)) {
        if (debug) debug("No match on truncated field >" + p.text + "< >" + S);
        return {};
    }
    if (debug) debug("Match 2: >" + S + "< >" + p.text + "<");
    if (p.bDiscardRight) return Replace(R);
    return Replace(vb::Trim(R + S.substr(p.text.size())));
}

SubfieldDecision EndRule(const std::string& S, const FindPattern& p, const std::string& R, const DebugSink& debug) {
    const std::size_t n = p.text.size();
    if (S.size() < n || S.compare(S.size() - n, n, p.text) != 0) {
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
    if (p.bTruncatedBothEnds) {
        const std::size_t pos = FindIgnoringCase(S, p.text);
        if (pos == 0) {
            if (debug) debug("No match on truncated field");
            return {};
        }
        if (pos == 1) return StartRule(S, p, R, debug);
        if (pos == S.size() - p.text.size() + 1) return EndRule(S, p, R, debug);
        if (debug) debug("Match 2c: >" + S + "< >" + p.text + "<");
        return Replace(S.substr(0, pos - 1) + R + S.substr(pos - 1 + p.text.size()));
    }
    if (p.bTruncatedLeft) return EndRule(S, p, R, debug);
    if (p.bTruncatedRight) return StartRule(S, p, R, debug);
    if (debug) debug("Subfield is not of interest");
    return {};
}

}  // namespace pellorin::app
