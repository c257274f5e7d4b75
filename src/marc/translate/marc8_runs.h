#pragma once
// MARC-8 field text cut into runs: stretches under one pair of G0/G1
// designations, ended by an escape sequence or, while designations other than
// the default are in force, by a subfield delimiter. Also the small
// classifier of the characters of a Latin run. No record state.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellorin::marc::translate {

// The default designation: ASCII in G0, extended Latin in G1.
inline constexpr std::string_view kDefaultDesignation = "s";

// Cuts the next run off sWork into sPiece. sG0/sG1 are the designations in
// force for the run; sNextG0/sNextG1 hold them on entry and receive the
// designations for the run after it. The escape sequence that ends a run is
// removed from sWork. bG1Designated (false at the start of a field) is raised
// by the first escape that designates G1: until then a new G0 set brings its
// companion G1 set along, from then on G1 holds until it is designated again.
void FindMarc8Break(std::string& sWork, std::string& sPiece, std::string_view sG0, std::string_view sG1,
                    std::string& sNextG0, std::string& sNextG1, bool& bG1Designated);

// FindMarc8Break on a view that stays as it is: piece views the run inside
// work, and the answer is the number of octets of work that the run and the
// escape sequence after it take.
std::size_t NextMarc8Run(std::string_view work, std::string_view& piece, std::string_view sG0, std::string_view sG1,
                         std::string& sNextG0, std::string& sNextG1, bool& bG1Designated);

// Whether MARC-8 text of one subfield (no delimiter) holds a character:
// anything that its escape sequences leave.
bool HoldsMarc8Character(std::string_view text);

// The designations in force at a point of MARC-8 text: G0, G1, and whether
// G1 has been designated by an escape sequence of its own.
struct Marc8Designations {
    std::string g0{kDefaultDesignation}, g1{kDefaultDesignation};
    bool g1Designated = false;
};

// Calls visit(run, designations) for each run of MARC-8 text in turn, with
// the designations in force for it, until visit answers false. Answers the
// designations in force after the last run taken. The text starts under
// `now`, the default sets unless given.
template <class Visit>
Marc8Designations ForEachMarc8Run(std::string_view text, Visit visit, Marc8Designations now = {}) {
    std::string nextG0 = now.g0, nextG1 = now.g1;
    while (!text.empty()) {
        std::string_view run;
        bool designated = now.g1Designated;
        const std::size_t taken = NextMarc8Run(text, run, now.g0, now.g1, nextG0, nextG1, designated);
        if (!visit(run, static_cast<const Marc8Designations&>(now))) break;
        text.remove_prefix(taken);
        now.g0 = nextG0;
        now.g1 = nextG1;
        now.g1Designated = designated;
    }
    return now;
}

// The octets of the escape sequence that opens MARC-8 text by the escape
// syntax: the escape, its intermediate characters (0x20 to 0x2F) and the
// final character (0x30 to 0x7E); the escape alone where no final ends it.
std::size_t Marc8EscapeSequenceLength(std::string_view text);

// The half that a whole escape sequence designates a set to, by its
// intermediates: '0' for G0 ("(", ",", "$" with none after it, "$," or "$("),
// '1' for G1 (")", "-", "$)" or "$-"), '\0' for none (the sets that MARC-8
// never invokes, and an escape before its final alone but the one-character
// technique's "s", "p", "b" and "g", which designate G0).
char Marc8DesignatedHalf(std::string_view sequence);

// Completes the designation read from the two characters after the escape at
// 1-based position iEscape of sWork, and removes the escape sequence and
// everything before it from sWork.
void AdjustMarc8Designation(std::string& sNextCharacterSet, std::ptrdiff_t iEscape, std::string& sWork);

// Whether the text holds a character of code 32-47 (blank and punctuation),
// one of code 48-63 (digits, ":" to "?") and one of any other code.
void CharacterizeAsciiRun(std::string_view text, bool& bPunctuation, bool& bDigits, bool& bOther);

}  // namespace pellorin::marc::translate
