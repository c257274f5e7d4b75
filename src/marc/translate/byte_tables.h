#pragma once
// The 256-slot byte tables that change field text between the three 8-bit
// MARC sets: "M" (MARC-8), "O" (MARC-8 with the OCLC script small l) and "K"
// (the library system's own set, which has no escape sequences). No record
// state: the record object keeps the current table and forwards here.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellorin::marc::translate {

struct TranslationSlot {
    bool translate = false;
    // A Latin octet that the source set reads as no character and the target
    // as one (0x90 is MARC-8's no character and K's degree sign): flagged,
    // kept as it is, and told as written as another.
    bool readOtherwise = false;
    std::string replacement;
};

struct ByteTable {
    std::string code;                        // "M2O", ..., "L2M"; empty before the first set-up
    std::array<TranslationSlot, 256> slots;  // one per octet value
    int highestSlot = 0;                     // 255 once a table is set up
    // Characters that the source set writes as references and the target
    // holds as one octet of Extended Latin (UTF-8, octet): K2M and K2O
    std::vector<std::pair<std::string, char>> references;
};

// The translation code of a direction number 0-5, or empty for any other.
std::string TranslationCodeOfNumber(long long number);

// Fills the table for the direction; lScript is the script small l of the
// record's output set (the O2M replacement). The table is rebuilt only when
// the code changes; a number outside 0-5 changes nothing.
void SetUpByteTable(ByteTable& table, long long number, std::string_view lScript);

// Makes the table an empty one under the given code.
void ResetByteTable(ByteTable& table, std::string_view code);

// Every flagged octet replaced by its slot's replacement; no replacement is
// translated again; escape sequences stay as they are. An octet that G1
// gives to a set other than Extended Latin, as the translation into UTF-8
// reads the designations (a G0 set designated while G1 never was brings
// its companion: Extended Cyrillic, Extended Arabic, East Asian), up to
// the next designation or subfield delimiter, is no Latin character and
// stays as it is. `lost`, where given, counts the Latin octets that the
// target reads otherwise (TranslationSlot::readOtherwise).
std::string ByteTableOctetPass(const ByteTable& table, std::string_view text, bool& bChanged,
                               std::size_t* lost = nullptr);

// The escape pass of the directions into K: each character of an escape run
// of the superscript, subscript and Greek-symbol sets becomes the K octet of
// the character its set reads, a blank a blank; other escape runs are read
// as superscripts (their digits become K superscripts, their blanks stay
// blanks, the rest is left out). The text outside runs goes through the
// octet pass, but for the characters of a G1 set other than Extended Latin,
// which are left out, its blank written as one. `lost`, where given, counts
// the characters that K does not hold, left out or written as others.
std::string ByteTableEscapePass(const ByteTable& table, std::string_view text, bool& bChanged,
                                std::size_t* lost = nullptr);

// Each whole reference to a character of the table's references written as
// its octet, inside escape sequences to Extended Latin in G1 and back where
// G1 holds another set.
std::string ByteTableReferencePass(const ByteTable& table, std::string_view text, bool& bChanged);

}  // namespace pellorin::marc::translate
