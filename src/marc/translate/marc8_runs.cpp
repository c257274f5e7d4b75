#include "marc/translate/marc8_runs.h"

#include <algorithm>

#include "marc/io/iso2709.h"

namespace pellorin::marc::translate {

namespace {

constexpr char kEsc = 0x1B;

// The G1 designation that goes with a newly designated G0 set.
std::string CompanionG1(std::string_view g0) {
    if (g0 == "(2" || g0 == "(S") return ")!E";
    if (g0 == "(N") return ")Q";
    if (g0 == "(3") return ")4";
    return std::string(kDefaultDesignation);
}

// Position of the first delimiter after a delimiter and code that open the text.
std::size_t FurtherDelimiter(std::string_view work) {
    const std::size_t from = (!work.empty() && work[0] == io::kDelimiter) ? 2 : 0;
    if (from >= work.size()) return std::string_view::npos;
    return work.find(io::kDelimiter, from);
}

}  // namespace

namespace {

// AdjustMarc8Designation on a view: answers how many octets of work the
// escape sequence and everything before it take.
std::size_t CompleteMarc8Designation(std::string& sNextCharacterSet, std::ptrdiff_t iEscape, std::string_view work) {
    std::size_t removed = 3;
    const std::size_t escape = iEscape < 1 ? 0 : static_cast<std::size_t>(iEscape - 1);
    const std::size_t c3 = escape + 3;
    const std::string_view finalChar = c3 < work.size() ? work.substr(c3, 1) : std::string_view();
    if (sNextCharacterSet == "$,") {
        sNextCharacterSet = "$";
        sNextCharacterSet += finalChar;
        removed = 4;
    } else if (sNextCharacterSet == "$-" || sNextCharacterSet == "$)") {
        sNextCharacterSet = "$)";
        sNextCharacterSet += finalChar;
        removed = 4;
    } else if (sNextCharacterSet == "(B" || sNextCharacterSet == ")B") {
        sNextCharacterSet = std::string(kDefaultDesignation);
    }
    return std::min(escape + removed, work.size());
}

}  // namespace

void AdjustMarc8Designation(std::string& sNextCharacterSet, std::ptrdiff_t iEscape, std::string& sWork) {
    sWork.erase(0, CompleteMarc8Designation(sNextCharacterSet, iEscape, sWork));
}

std::size_t NextMarc8Run(std::string_view work, std::string_view& piece, std::string_view sG0, std::string_view sG1,
                         std::string& sNextG0, std::string& sNextG1, bool& bG1Designated) {
    // Each half is assigned at most once here; whether that changed it.
    bool g0Changed = false, g1Changed = false;
    const auto assignG0 = [&](std::string_view d) {
        g0Changed = sNextG0 != d;
        sNextG0.assign(d);
    };
    const auto assignG1 = [&](std::string_view d) {
        g1Changed = sNextG1 != d;
        sNextG1.assign(d);
    };
    // Every subfield starts in the default sets, whichever half was changed:
    // a subfield that an escape sequence left in another set is cut before
    // its delimiter, which no set reads as a character.
    const bool defaults = sG0 == kDefaultDesignation && sG1 == kDefaultDesignation;
    const std::size_t escape = work.find(kEsc);
    const std::size_t delimiter =
        !defaults && !work.empty() && work[0] == io::kDelimiter ? 0 : FurtherDelimiter(work);
    std::size_t taken = 0;
    const auto cutAtDelimiter = [&] {
        piece = work.substr(0, delimiter);
        taken = delimiter;
        assignG0(kDefaultDesignation);
        assignG1(kDefaultDesignation);
    };
    const auto designateG1 = [&](std::string_view d) {
        assignG1(d);
        bG1Designated = true;
    };

    if (escape == std::string_view::npos) {
        if (defaults || delimiter == std::string_view::npos) {
            piece = work;
            taken = work.size();
        } else {
            cutAtDelimiter();
        }
    } else if (delimiter != std::string_view::npos && delimiter < escape) {
        cutAtDelimiter();
    } else {
        piece = work.substr(0, escape);
        // An escape sequence (four octets at most) never takes a delimiter:
        // one cut short by it is dropped, and its subfield ends there as
        // any other.
        const bool delimiterNear = delimiter != std::string_view::npos && delimiter - escape < 4;
        const std::string before0 = delimiterNear ? sNextG0 : std::string();
        const std::string before1 = delimiterNear ? sNextG1 : std::string();
        const bool designatedBefore = bG1Designated;
        const auto at = [&](std::size_t i) { return escape + i < work.size() ? work[escape + i] : '\0'; };
        const bool has1 = escape + 1 < work.size();
        const bool has2 = escape + 2 < work.size();
        const char c1 = at(1), c2 = at(2), c3 = at(3);
        std::size_t removed = 0;  // 0: the completion takes the sequence
        if (!has1) {
            // A lone escape at the end of the text ends it.
            removed = 1;
        } else if (c1 == 's' || c1 == 'p' || c1 == 'b' || c1 == 'g') {
            assignG0(std::string_view(&c1, 1));
            removed = 2;
        } else if (has2 && c2 == '!') {
            std::string d{c1, c2};
            if (escape + 3 < work.size()) d += c3;
            if (c1 == '(') assignG0(d);
            else designateG1(d);
            removed = 4;
        } else if (c1 == '$' && c2 == '1') {
            // East Asian in G0; G1 along with it while G1 was never designated.
            assignG0("$1");
            if (!bG1Designated) assignG1("$1");
            removed = 3;
        } else if (c1 == '$') {
            // The other East Asian forms: ",", with its final, designates G0
            // (so "$,1" reads as "$1"); ")" and "-" designate G1.
            std::string d{c1};
            if (has2) d += c2;
            taken = CompleteMarc8Designation(d, static_cast<std::ptrdiff_t>(escape) + 1, work);
            if (c2 == ',') assignG0(d);
            else designateG1(d);
        } else if (c1 == '(' || c1 == ')') {
            std::string d{c1};
            if (has2) d += c2;
            taken = CompleteMarc8Designation(d, static_cast<std::ptrdiff_t>(escape) + 1, work);
            if (c1 == '(') assignG0(d);
            else designateG1(d);
        } else {
            // No designation begins so: the escape and that character are
            // dropped, the sets stay and the text goes on after them.
            removed = 2;
        }
        if (removed > 0) taken = std::min(escape + removed, work.size());
        if (delimiterNear && delimiter < taken) {
            sNextG0 = before0;
            sNextG1 = before1;
            bG1Designated = designatedBefore;
            g0Changed = g1Changed = false;
            cutAtDelimiter();
            piece = work.substr(0, escape);
        }
    }
    if (!bG1Designated && g0Changed && !g1Changed) sNextG1 = CompanionG1(sNextG0);
    return taken;
}

std::size_t Marc8EscapeSequenceLength(std::string_view text) {
    std::size_t end = 1;
    while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F) ++end;
    return end < text.size() && text[end] >= 0x30 && text[end] <= 0x7E ? end + 1 : 1;
}

char Marc8DesignatedHalf(std::string_view sequence) {
    if (sequence.size() < 2) return '\0';
    const char first = sequence[1];
    if (sequence.size() == 2) return std::string_view("spbg").find(first) != std::string_view::npos ? '0' : '\0';
    if (first == '(' || first == ',') return '0';
    if (first == ')' || first == '-') return '1';
    if (first != '$') return '\0';
    const char second = sequence.size() > 3 ? sequence[2] : '\0';
    if (second == ')' || second == '-') return '1';
    return second == '\0' || second == ',' || second == '(' ? '0' : '\0';
}

void FindMarc8Break(std::string& sWork, std::string& sPiece, std::string_view sG0, std::string_view sG1,
                    std::string& sNextG0, std::string& sNextG1, bool& bG1Designated) {
    std::string_view piece;
    const std::size_t taken = NextMarc8Run(sWork, piece, sG0, sG1, sNextG0, sNextG1, bG1Designated);
    sPiece.assign(piece);
    sWork.erase(0, taken);
}

bool HoldsMarc8Character(std::string_view text) {
    bool holds = false;
    ForEachMarc8Run(text, [&holds](std::string_view run, const Marc8Designations&) {
        holds = !run.empty();
        return !holds;
    });
    return holds;
}

void CharacterizeAsciiRun(std::string_view text, bool& bPunctuation, bool& bDigits, bool& bOther) {
    bPunctuation = bDigits = bOther = false;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 47) bPunctuation = true;
        else if (c >= 48 && c <= 63) bDigits = true;
        else bOther = true;
    }
}

}  // namespace pellorin::marc::translate
