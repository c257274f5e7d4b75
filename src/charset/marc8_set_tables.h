#pragma once
// The tables of the single-octet MARC-8 translations, each built once from
// the code tables (marc8_code_tables.h) and the rows in which that
// translation deliberately differs from them (marc8_set_tables.cpp).

#include <array>

#include "charset/marc8_code_tables.h"
#include "charset/marc8_tables.h"

namespace pellorin::charset {

// Every octet of a set, by octet.
using Marc8OctetTable = std::array<Marc8Entry, 256>;

// The table of the one-character translation for a set. Basic and Extended
// Latin share one table (Basic Latin in G0 form, Extended Latin in G1 form);
// k chooses the library system's own Latin rows and changes no other set.
const Marc8OctetTable& Marc8CharacterTable(Marc8Set set, bool k);

// The Latin table of the character object's text translation; k as above.
const Marc8LatinTable& Marc8TextLatinTable(bool k);

}  // namespace pellorin::charset
