#pragma once
// A UTF-8 record with text of every script and MARC-8 set, as a record holds
// it (decomposed, spanning marks as halves, each letter's marks in the order
// that reading MARC-8 gives them), for the tests that send it through MARC-8
// and back. Each field shows one kind of text; the 880 fields carry the
// script identification that translation into MARC-8 writes in subfield 6.
#include <string>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/iso2709_fixtures.h"

namespace pellorin::testing {

// Every Extended Cyrillic letter: capitals at the start of a subfield and
// after a blank in Basic Cyrillic text, small letters inside it.
inline std::string ExtendedCyrillicSubfields() {
    std::string capitals, smalls;
    for (int octet = 0xC0; octet <= 0xFF; ++octet) {
        std::string utf8;
        bool changed = false, error = false;
        Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", ":", std::string(1, static_cast<char>(octet)), utf8, changed,
                                                      error);
        if (error || static_cast<unsigned char>(utf8[0]) < 0x80) continue;
        (octet >= 0xE0 ? capitals : smalls) += utf8;
    }
    std::string out;
    for (std::size_t at = 0; at < capitals.size(); at += 2) {
        const std::string capital = capitals.substr(at, 2);
        out += "$a" + capital + "ва суда " + capital;
    }
    for (std::size_t at = 0; at < smalls.size(); at += 2)
        out += "$b" + smalls.substr(at, 2) + "и\u0306 да" + smalls.substr(at, 2);
    return out;
}

// '\x01' stands for the "$" of an East Asian designation in subfield 6.
inline std::vector<FixtureField> ScriptSampleFields() {
    return {
        {"001", "sample1"},
        {"100", "1 $aDvor\u030Cak, Antoni\u0301n,$d1841-1904."},
        // Stacks of marks: two above (both orders), below and above, two
        // below, hook and acute, cedilla and breve, acute and the high
        // comma off centre, ring and tilde; a mark on a blank.
        {"245",
         "10$au\u0308\u0304 u\u0304\u0308 e\u0323\u0302 e\u0304\u0301 x\u0323\u0324 a\u0328\u0301 c\u0327\u0306 "
         "a\u0301\u0315 e\u030A\u0303 \u0301/$cThe \u0309ending."},
        // Ligature and double tilde halves.
        {"246", "1 $at\uFE20s\uFE21a n\uFE22g\uFE23"},
        // Extended Latin letters and signs.
        {"250",
         "  $a\u0141\u00D8\u0110\u00DE\u00C6\u0152\u02B9\u00B7\u266D\u00AE\u00B1\u01A0\u01AF\u02BC\u02BB"
         "\u0142\u00F8\u0111\u00FE\u00E6\u0153\u02BA\u0131\u00A3\u00F0\u01A1\u01B0\u00B0\u2113\u2117\u00A9"
         "\u266F\u00BF\u00A1\u00DF\u20AC"},
        // Subscripts, superscripts and Greek letters in Latin text.
        {"260",
         "  $aH\u2082O, x\u00B2+y\u207B\u00B9 \u207D\u2070\u207E \u208D\u2081\u208A\u2089\u208E \u03B1\u03B2\u03B3."},
        {"500", "  " + ExtendedCyrillicSubfields()},
        {"880", "1 $6500-01/(N$aМосква : Ђ Ѓ, Є; \"Ј\" (1999)"},
        // Hebrew with points and with punctuation that the Hebrew set reads
        // as other characters (quotation mark, apostrophe, hyphen).
        {"880", "1 $6245-02/(2/r$aספר \"אב\" - תש'נ, (1999) ש.כ.$bשָׁלוֹם"},
        // Arabic with punctuation that the Arabic set reads as other
        // characters, digits, Extended Arabic letters and vowel signs.
        {"880", "1 $6245-03/(3/r$aكتاب, ١٩٩٩؛ 1999, (1999). 50% *$bپچژگ كَتَبَ"},
        // Greek with breathings, accents, iota subscript and punctuation.
        {"880", "1 $6245-04/(S$aΑ\u0313θη\u0342ναι; «λο\u0301γος» 1999: α\u0314 α\u0345"},
        // East Asian text with a character outside EACC, blanks, kana,
        // Hangul and an ideograph beyond U+FFFF.
        {"880",
         "1 $6245-05/\x01"
         "1$a出秱学 中文　한국어 ひらがな カタカナ \U000212C4"},
        // Characters without a MARC-8 form: beyond U+FFFF, a precomposed
        // letter, the dagger; a mark after the subfield code; an escape and
        // a control character.
        {"650",
         " 0$a\U00020000 \u2603 caf\u00E9 \u2020$b\u0301x a\x1B"
         "b\x02"
         "c"},
        // A mark on a character without a MARC-8 form.
        {"651", " 0$a\u014B\u0301"},
    };
}

inline std::string ScriptSampleRecord() {
    std::string record = BuildRecord("00000nam a2200000 a 4500", ScriptSampleFields());
    for (char& c : record)
        if (c == '\x01') c = '$';
    return record;
}

}  // namespace pellorin::testing
