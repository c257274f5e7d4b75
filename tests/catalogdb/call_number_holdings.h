#pragma once
// Holdings of every call-number scheme as catalogers write them: points and
// blanks in and around the class number, cutters, small letters, diacritics
// (stored decomposed, as the records are), a number that goes on where
// another stops, and SQL's wildcards. The stored call number is 852 $h, a
// blank and $i, as the library system keeps it; the keys are made by the
// project's own normalization, as the sample's are.

#include <string>

namespace pellorin::testing {

struct CallNumberHolding {
    long long id;
    char scheme;    // 852 first indicator, the call-number type
    const char* h;  // 852 $h
    const char* i;  // 852 $i, empty for none

    std::string Display() const { return *i ? std::string(h) + " " + i : std::string(h); }
};

inline constexpr CallNumberHolding kCallNumberHoldings[] = {
    // Library of Congress
    {900110, '0', "QA76.73.C15", "H37 1998"},
    {900111, '0', "QA76.735.J38", "2019"},
    {900112, '0', "QA760.B3", ""},
    {900113, '0', "QA7.5.A1", "1990"},
    {900114, '0', "QA76", "1995"},
    {900115, '0', "qa76.9.d3", "C44"},
    {900116, '0', "PQ6613.A763 Z9 N\u03032005", ""},
    {900117, '0', "QA 76.73", "C15"},
    {900118, '0', "QA76.73 .P98", ""},
    // National Library of Medicine
    {900120, '2', "W 26.5", "A1"},
    {900121, '2', "WB 102.5", "B6 2010"},
    {900122, '2', "W1 .JO566", ""},
    // Dewey
    {900125, '1', "641.59", "D45"},
    {900126, '1', "64.1", "A1"},
    {900127, '1', "025.3/2", "B45"},
    {900128, '1', "5", "A12"},
    {900129, '1', "Fic Mu\u0308ller", "2020"},
    // Government documents
    {900130, '3', "Y 4.G 74/7:C 73/2", ""},
    {900131, '3', "Y 4.G 74/70:C 73/2", ""},
    {900132, '3', "A 13.2:T 75/2/995", ""},
    {900133, '3', "C 13.10:500/2", ""},
    {900134, '3', "Y 4.2:AG 8/2", ""},
    {900135, '3', "C 13.1:987", ""},
    {900136, '3', "640.2:R 3", ""},
    // Other schemes
    {900140, '8', "Fic Mu\u0308ller", "2020"},
    {900141, '8', "LP Bronte\u0308 J3 1999", ""},
    {900142, '8', "Ref. 025.3 A1", ""},
    {900143, '8', "Ref_ 025.3 A2", ""},
    {900144, '8', "100% cotton", ""},
    {900145, '8', "a\\b 1", ""},
    {900146, '8', "FIC MULLER", "2021"},
};

}  // namespace pellorin::testing
