#pragma once
// The 256-slot byte tables that change field text between the three 8-bit
// MARC sets: "M" (MARC-8), "O" (MARC-8 with the OCLC script small l) and "K"
// (the library system's own set, which has no escape sequences). No record
// state: the record object keeps the current table and forwards here.

#include <array>
#include <string>
#include <string_view>

namespace pellorin::marc::translate {

struct TranslationSlot {
    bool translate = false;
    std::string replacement;
};

struct ByteTable {
    std::string code;                        // "M2O", ..., "L2M"; empty before the first set-up
    std::array<TranslationSlot, 256> slots;  // one per octet value
    int highestSlot = 0;                     // 255 once a table is set up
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
// translated again.
std::string ByteTableOctetPass(const ByteTable& table, std::string_view text, bool& bChanged);

// The escape pass of the directions into K: escape runs of the superscript,
// subscript and Greek-symbol sets become single K octets, other escape runs
// keep only the characters those sets hold, and the text outside runs goes
// through the octet pass.
std::string ByteTableEscapePass(const ByteTable& table, std::string_view text, bool& bChanged);

}  // namespace pellorin::marc::translate
