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
    static std::string MarcNonSortEnd();

    // Script test of the current character
    bool Utf8CharNonRoman() const;

    // Case mapping, general category, normalization and digit value of the current character
    std::string Utf8CharLCase() const;
    std::string Utf8CharUCase() const;
    std::string Utf8CharCategory();
    std::string Utf8CharNorm(std::string_view sScheme);
    int Utf8CharVal(std::string_view sChar);

    // Named special characters: MARC-8 form (by the output character set where "K" or "O" moves it) and UTF-8 form
    static std::string Marc8Umlaut();                                  static std::string Utf8Umlaut();
    static std::string Marc8Circumflex();                              static std::string Utf8Circumflex();
    static std::string Marc8Hacek();                                   static std::string Utf8Hacek();
    static std::string Marc8OEUpper();                                 static std::string Utf8OEUpper();
    static std::string Marc8AEUpper();                                 static std::string Utf8AEUpper();
    static std::string Marc8Grave();                                   static std::string Utf8Grave();
    static std::string Marc8MiagkiiZnak();                             static std::string Utf8MiagkiiZnak();
    static std::string Marc8Tilde();                                   static std::string Utf8Tilde();
    static std::string Marc8OELower();                                 static std::string Utf8OELower();
    static std::string Marc8AELower();                                 static std::string Utf8AELower();
    static std::string Marc8ExclamationInverted(std::string_view sCharacterSet); static std::string Utf8ExclamationInverted();
    static std::string Marc8QuestionInverted(std::string_view sCharacterSet); static std::string Utf8QuestionInverted();
    static std::string Marc8Macron();                                  static std::string Utf8Macron();
    static std::string Marc8Breve();                                   static std::string Utf8Breve();
    static std::string Marc8DotAbove();                                static std::string Utf8DotAbove();
    static std::string Marc8LigatureLeft();                            static std::string Utf8LigatureLeft();
    static std::string Marc8LigatureRight();                           static std::string Utf8LigatureRight();
    static std::string Marc8CommaHighOffCenter();                      static std::string Utf8CommaHighOffCenter();
    static std::string Marc8AcuteDouble();                             static std::string Utf8AcuteDouble();
    static std::string Marc8Candrabindu();                             static std::string Utf8Candrabindu();
    static std::string Marc8HookRight();                               static std::string Utf8HookRight();
    static std::string Marc8BritishPound();                            static std::string Utf8BritishPound();
    static std::string Marc8DSlashUpper();                             static std::string Utf8DSlashUpper();
    static std::string Marc8ThornUpper();                              static std::string Utf8ThornUpper();
    static std::string Marc8Copyright(std::string_view sCharacterSet); static std::string Utf8Copyright();
    static std::string Marc8Registered();                              static std::string Utf8Registered();
    static std::string Marc8OSlashUpper();                             static std::string Utf8OSlashUpper();
    static std::string Marc8OSlashLower();                             static std::string Utf8OSlashLower();
    static std::string Marc8Eth();                                     static std::string Utf8Eth();
    static std::string Marc8ThornLower();                              static std::string Utf8ThornLower();
    static std::string Marc8Degree(std::string_view sCharacterSet);    static std::string Utf8Degree();
    static std::string Marc8PlusMinus();                               static std::string Utf8PlusMinus();
    static std::string Marc8Acute();                                   static std::string Utf8Acute();
    static std::string Marc8Angstrom();                                static std::string Utf8Angstrom();
    static std::string Marc8Cedilla();                                 static std::string Utf8Cedilla();
    static std::string Marc8LSlashUpper();                             static std::string Utf8LSlashUpper();
    static std::string Marc8LSlashLower();                             static std::string Utf8LSlashLower();
    static std::string Marc8Flat();                                    static std::string Utf8Flat();
    static std::string Marc8DotMiddle();                               static std::string Utf8DotMiddle();
    static std::string Marc8OHookUpper();                              static std::string Utf8OHookUpper();
    static std::string Marc8OHookLower();                              static std::string Utf8OHookLower();
    static std::string Marc8UHookLower();                              static std::string Utf8UHookLower();
    static std::string Marc8UHookUpper();                              static std::string Utf8UHookUpper();
    static std::string Marc8Alif();                                    static std::string Utf8Alif();
    static std::string Marc8Ayn();                                     static std::string Utf8Ayn();
    static std::string Marc8IDotless();                                static std::string Utf8IDotless();
    static std::string Marc8LScript(std::string_view sCharacterSet);   static std::string Utf8LScript();
    static std::string Marc8Pressing(std::string_view sCharacterSet);  static std::string Utf8Pressing();
    static std::string Marc8Sharp(std::string_view sCharacterSet);     static std::string Utf8Sharp();
    static std::string Marc8QuestionPseudo();                          static std::string Utf8QuestionPseudo();
    static std::string Marc8DotBelow();                                static std::string Utf8DotBelow();
    static std::string Marc8DotBelowDouble();                          static std::string Utf8DotBelowDouble();
    static std::string Marc8CircleBelow();                             static std::string Utf8CircleBelow();
    static std::string Marc8UnderscoreDouble();                        static std::string Utf8UnderscoreDouble();
    static std::string Marc8Underscore();                              static std::string Utf8Underscore();
    static std::string Marc8HookLeft();                                static std::string Utf8HookLeft();
    static std::string Marc8CedillaRight();                            static std::string Utf8CedillaRight();
    static std::string Marc8Upadhmaniya();                             static std::string Utf8Upadhmaniya();
    static std::string Marc8TildeDoubleLeft();                         static std::string Utf8TildeDoubleLeft();
    static std::string Marc8TildeDoubleRight();                        static std::string Utf8TildeDoubleRight();
    static std::string Marc8CommaHighCentered();                       static std::string Utf8CommaHighCentered();
    static std::string MarcNonSortBegin();
    static std::string Marc8JoinerZeroWidth();                         static std::string Utf8JoinerZeroWidth();
    static std::string Marc8NonJoinerZeroWidth();                      static std::string Utf8NonJoinerZeroWidth();
    static std::string Marc8DSlashLower();                             static std::string Utf8DSlashLower();
    static std::string Marc8Alpha(std::string_view sCharacterSet);     static std::string Utf8Alpha();
    static std::string Marc8Beta(std::string_view sCharacterSet);      static std::string Utf8Beta();
    static std::string Marc8Gamma(std::string_view sCharacterSet);     static std::string Utf8Gamma();
    static std::string Marc8Superscript0(std::string_view sCharacterSet); static std::string Utf8Superscript0();
    static std::string Marc8Superscript1(std::string_view sCharacterSet); static std::string Utf8Superscript1();
    static std::string Marc8Superscript2(std::string_view sCharacterSet); static std::string Utf8Superscript2();
    static std::string Marc8Superscript3(std::string_view sCharacterSet); static std::string Utf8Superscript3();
    static std::string Marc8Superscript4(std::string_view sCharacterSet); static std::string Utf8Superscript4();
    static std::string Marc8Superscript5(std::string_view sCharacterSet); static std::string Utf8Superscript5();
    static std::string Marc8Superscript6(std::string_view sCharacterSet); static std::string Utf8Superscript6();
    static std::string Marc8Superscript7(std::string_view sCharacterSet); static std::string Utf8Superscript7();
    static std::string Marc8Superscript8(std::string_view sCharacterSet); static std::string Utf8Superscript8();
    static std::string Marc8Superscript9(std::string_view sCharacterSet); static std::string Utf8Superscript9();
    static std::string Marc8SuperscriptPlus(std::string_view sCharacterSet); static std::string Utf8SuperscriptPlus();
    static std::string Marc8SuperscriptMinus(std::string_view sCharacterSet); static std::string Utf8SuperscriptMinus();
    static std::string Marc8SuperscriptParensLeft(std::string_view sCharacterSet); static std::string Utf8SuperscriptParensLeft();
    static std::string Marc8SuperscriptParensRight(std::string_view sCharacterSet); static std::string Utf8SuperscriptParensRight();
    static std::string Marc8Subscript0(std::string_view sCharacterSet); static std::string Utf8Subscript0();
    static std::string Marc8Subscript1(std::string_view sCharacterSet); static std::string Utf8Subscript1();
    static std::string Marc8Subscript2(std::string_view sCharacterSet); static std::string Utf8Subscript2();
    static std::string Marc8Subscript3(std::string_view sCharacterSet); static std::string Utf8Subscript3();
    static std::string Marc8Subscript4(std::string_view sCharacterSet); static std::string Utf8Subscript4();
    static std::string Marc8Subscript5(std::string_view sCharacterSet); static std::string Utf8Subscript5();
    static std::string Marc8Subscript6(std::string_view sCharacterSet); static std::string Utf8Subscript6();
    static std::string Marc8Subscript7(std::string_view sCharacterSet); static std::string Utf8Subscript7();
    static std::string Marc8Subscript8(std::string_view sCharacterSet); static std::string Utf8Subscript8();
    static std::string Marc8Subscript9(std::string_view sCharacterSet); static std::string Utf8Subscript9();
    static std::string Marc8SubscriptPlus(std::string_view sCharacterSet); static std::string Utf8SubscriptPlus();
    static std::string Marc8SubscriptMinus(std::string_view sCharacterSet); static std::string Utf8SubscriptMinus();
    static std::string Marc8SubscriptParensLeft(std::string_view sCharacterSet); static std::string Utf8SubscriptParensLeft();
    static std::string Marc8SubscriptParensRight(std::string_view sCharacterSet); static std::string Utf8SubscriptParensRight();
    static std::string Marc8TvyerdiZnak();                             static std::string Utf8TvyerdiZnak();

    // Directional controls, the zero-width joiners under their second names, the spacing underscore, special marks
    static std::string Utf8RightToLeftMarker();
    static std::string Utf8LeftToRightMarker();
    static std::string Utf8LeftToRightEmbedding();
    static std::string Utf8PopDirectionalFormatting();
    static std::string Utf8ZeroWidthJoiner();
    static std::string Utf8ZeroWidthNonJoiner();
    static std::string Utf8RightToLeftEmbedding();
    static std::string Utf8LeftToRightOverride();
    static std::string Utf8RightToLeftOverride();
    static std::string Utf8SpacingUnderscore();
    static std::string Marc8SpacingUnderscore();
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

    std::string octets_;         // UTF-8 octets of the current character
    std::string ucs_;            // its UCS form (UTF-16 code units, big-endian)
    std::string scheme_ = "K";   // normalization scheme, "P" or "K"
    std::string category_;       // cached two-letter general category
    std::int64_t packed_ = 0;    // packed UTF-8 value of octets_
    int octetCount_ = 0;         // octets that the lead octet announces
    bool refreshGuard_ = false;  // raised while one view refreshes the other
    bool categoryValid_ = false; // category_ belongs to the current character
};

}  // namespace pellorin
