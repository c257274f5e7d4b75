#pragma once
// The character object: one current character held at once as UTF-8 octets,
// UCS form, UCS hex and packed UTF-8 value, with the conversions between those
// forms, the MARC control characters and the named special characters of
// cataloging in their MARC-8 and UTF-8 forms. It never raises: bad input gets
// an empty or neutral answer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellorin {

class Utf8CharClass {
public:
    Utf8CharClass() = default;

    // Views of the current character; a let of any view sets the character and refreshes the others
    std::string Utf8Char() const { return octets_; }
    void SetUtf8Char(std::string_view value);
    std::string UcsChar() const { return ucs_; }
    void SetUcsChar(std::string_view value);
    std::string UcsHex() const;
    void SetUcsHex(std::string_view value);
    std::int64_t Utf8CharAsc() const { return packed_; }
    void SetUtf8CharAsc(std::int64_t value);
    std::string NormalizationScheme() const { return scheme_; }
    void SetNormalizationScheme(std::string_view value);

    // UTF-8, UCS and hex conversions (stateless but for the empty-argument octet count and Utf8CharHex)
    static std::string Ucs2Utf8(std::string_view sUcsCharacter);
    static std::string Utf82Ucs(std::string_view sUtf8Character);
    static std::int64_t Utf8Asc(std::string_view sUtf8Character);
    static std::string UcsHex2Utf8(std::string_view sInput);
    static std::string UcsNumericToUtf8(std::int64_t lInputValue);
    int Utf8CharOctets(std::string_view sChar) const;
    static std::ptrdiff_t Utf8CharFindFirstOctet(std::string_view sIn, std::ptrdiff_t lPtr);
    static std::string Char2Hex(std::string_view sChar);
    static std::string Hex2Char(std::string_view sString);
    std::string Utf8CharHex() const;

    // MARC control characters and non-sorting markers, in MARC-8 and in UTF-8
    static std::string MarcDelimiter();
    static std::string MarcEndOfRecord();
    static std::string MarcEndOfField();
    static std::string MarcFill();
    static std::string MarcEscape();
    static std::string Utf8NonSortBegin();
    static std::string Utf8NonSortEnd();
    static std::string Utf8Delimiter();
    static std::string Utf8EndOfField();
    static std::string Utf8EndOfRecord();
    static std::string Utf8Escape();
    static std::string Utf8Fill();
    static std::string MarcNonSortBegin();
    static std::string MarcNonSortEnd();

    // Script test of the current character
    bool Utf8CharNonRoman() const;

    // Case mapping, general category, normalization and digit value of the current character
    std::string Utf8CharLCase() const;
    std::string Utf8CharUCase() const;
    std::string Utf8CharCategory();
    std::string Utf8CharNorm(std::string_view sScheme);
    int Utf8CharVal(std::string_view sChar);

    // Named special characters (named_character_list.h): MARC-8 form, by the
    // output character set where "K" or "O" moves it, and UTF-8 form
#define PELLORIN_NAMED_CHARACTER(Name, RecordName, ucs, octet, label) \
    static std::string Marc8##Name();                                 \
    static std::string Utf8##Name();
#define PELLORIN_NAMED_CHARACTER_K(Name, RecordName, ucs, octet, k, o, label) \
    static std::string Marc8##Name(std::string_view sCharacterSet);           \
    static std::string Utf8##Name();
#define PELLORIN_NAMED_CHARACTER_ESCAPED(Name, RecordName, ucs, final, character, k, label) \
    static std::string Marc8##Name(std::string_view sCharacterSet);                         \
    static std::string Utf8##Name();
#include "charset/named_character_list.h"
#undef PELLORIN_NAMED_CHARACTER
#undef PELLORIN_NAMED_CHARACTER_K
#undef PELLORIN_NAMED_CHARACTER_ESCAPED

    // Directional controls, the zero-width joiners under their second names, special marks
    static std::string Utf8RightToLeftMarker();
    static std::string Utf8LeftToRightMarker();
    static std::string Utf8LeftToRightEmbedding();
    static std::string Utf8PopDirectionalFormatting();
    static std::string Utf8ZeroWidthJoiner();
    static std::string Utf8ZeroWidthNonJoiner();
    static std::string Utf8RightToLeftEmbedding();
    static std::string Utf8LeftToRightOverride();
    static std::string Utf8RightToLeftOverride();
    static std::string Utf8CircumflexBelow();
    static std::string Utf8TildeBelow();
    static std::string Utf8SLong();
    static std::string Utf8DoubleWidthLigature();
    static std::string Utf8DoubleWidthTilde();

    // MARC-8 to UTF-8: one character of any MARC-8 set (the set named by its designation), and Latin text
    static void TranslateMarc2Utf8OneCharacter(std::string_view sCharacterSetIn, std::string_view sTableDesignation,
                                               std::string_view sMarc8Character, std::string& sUtf8Character,
                                               bool& bChanged, bool& bCharacterError);
    static std::string Marc82Utf8(std::string_view sIn, std::string_view sInputCharacterSet);

    // UTF-8 to MARC-8 of one character with its set code; the current character set from a MARC-8 character
    static void TranslateUtf82MarcOneCharacter(std::string_view sCharacterSetOut, std::string& sTableName,
                                               std::string_view sUtf8Character, std::string& sMarc8Character,
                                               bool& bChanged, bool& bCharacterError);
    void SetMarc8Char(std::string_view value);

    // MARC-8 set that can hold the current character ("1", "3", "5"-"8", or "?")
    std::string Utf8CharCategoryMarc8() const;

    // Decomposition of precomposed letters and other replaced characters
    bool SubstituteUtf8Char(std::string_view sInputChar, std::string& sReturnChar);

    // Character entity references (named, decimal and hexadecimal) to UTF-8
    bool TranslateEntityReference(std::string_view sCandidate, std::string& sReplacement);

private:
    // General-category tables by packed value, and the normalization of each category
    std::string Utf8CharCategoryTable1() const;
    std::string Utf8CharCategoryTable2() const;
    std::string Utf8CharCategoryTable3() const;
    std::string Utf8CharCategoryTable4() const;
    std::string Utf8CharCategoryTable5() const;
    std::string Utf8CharCategoryTable6() const;
    std::string Utf8CharCategoryTable7() const;
    std::string Utf8CharCategoryTable8() const;
    std::string Utf8CharCategoryTable9() const;
    std::string Utf8CharCategoryTable10() const;
    std::string Utf8CharCategoryTable11() const;
    std::string Utf8CharNormLl() const;
    std::string Utf8CharNormLm() const;
    std::string Utf8CharNormLo() const;
    std::string Utf8CharNormLu() const;
    std::string Utf8CharNormLt() const;
    std::string Utf8CharNormMe() const;
    std::string Utf8CharNormMn() const;
    std::string Utf8CharNormMc() const;
    std::string Utf8CharNormNd() const;
    std::string Utf8CharNormNl() const;
    std::string Utf8CharNormNo() const;
    std::string Utf8CharNormPc() const;
    std::string Utf8CharNormPd() const;
    std::string Utf8CharNormPe() const;
    std::string Utf8CharNormPs() const;
    std::string Utf8CharNormPf() const;
    std::string Utf8CharNormPi() const;
    std::string Utf8CharNormPo(std::string_view sScheme) const;
    std::string Utf8CharNormZl() const;
    std::string Utf8CharNormZp() const;
    std::string Utf8CharNormZs() const;
    std::string Utf8CharNormSc() const;
    std::string Utf8CharNormSk() const;
    std::string Utf8CharNormSm() const;
    std::string Utf8CharNormSo() const;
    std::string Utf8CharNormCs() const;
    std::string Utf8CharNormCo() const;
    std::string Utf8CharNormCc() const;
    std::string Utf8CharNormCf() const;
    std::string Utf8CharNormZZ() const;

    // Compatibility fold of one character, and its seven tables by range of the packed value
    static std::string Utf8CharCompatibilityFold(std::string sIn);
    static std::string CompatibilityFoldTable1(std::int32_t vIn);
    static std::string CompatibilityFoldTable2(std::int32_t lIn);
    static std::string CompatibilityFoldTable3(std::int32_t lIn);
    static std::string CompatibilityFoldTable4(std::int32_t lIn);
    static std::string CompatibilityFoldTable5(std::int32_t lIn);
    static std::string CompatibilityFoldTable6(std::int32_t lIn);
    static std::string CompatibilityFoldTable7(std::int32_t lIn);

    // Drops the cached general category; every change of the character passes here.
    void DropCategory() {
        categoryValid_ = false;
        category_.clear();
    }

    std::string octets_;          // UTF-8 octets of the current character
    std::string ucs_;             // its UCS form (UTF-16 code units, big-endian)
    std::string scheme_ = "K";    // normalization scheme, "P" or "K"
    std::string category_;        // cached two-letter general category
    std::int64_t packed_ = 0;     // packed UTF-8 value of octets_
    int octetCount_ = 0;          // octets that the lead octet announces
    bool refreshGuard_ = false;   // raised while one view refreshes the other
    bool categoryValid_ = false;  // category_ belongs to the current character
};

}  // namespace pellorin
