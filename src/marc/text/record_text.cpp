// Character-aware string utilities and case: the record object's text
// members, forwarding to the free functions of the text modules with the
// record's output mode.
#include "marc/record/record.h"
#include "marc/text/standard_numbers.h"
#include "marc/text/text_case.h"
#include "marc/text/text_utils.h"

namespace pellorin {

std::string Utf8MarcRecordClass::SafeStuff(std::string_view sOriginalText, std::ptrdiff_t lStartingPositionInOctets,
                                           std::ptrdiff_t iLengthToRemoveInOctets,
                                           std::string_view sReplacementText) const {
    return marc::text::SafeStuff(sOriginalText, lStartingPositionInOctets, iLengthToRemoveInOctets, sReplacementText);
}

std::string Utf8MarcRecordClass::SafeMid(std::string_view sSourceString, std::ptrdiff_t lStart,
                                         std::ptrdiff_t lLengthInCharacters,
                                         bool bStartIsGivenInUtf8CharactersNotOctets) const {
    return marc::text::SafeMid(sSourceString, lStart, lLengthInCharacters, bStartIsGivenInUtf8CharactersNotOctets,
                               Utf8Output());
}

std::string Utf8MarcRecordClass::SafeRight(std::string_view sSourceString, std::ptrdiff_t lLengthInCharacters) const {
    return marc::text::SafeRight(sSourceString, lLengthInCharacters, Utf8Output());
}

std::ptrdiff_t Utf8MarcRecordClass::SafeLen(std::string_view sString) const {
    return marc::text::SafeLen(sString, Utf8Output());
}

std::ptrdiff_t Utf8MarcRecordClass::LengthInCharacters(std::string_view sString) const {
    return marc::text::SafeLen(sString, Utf8Output());
}

// The maximum length limits nothing: the comparison runs over the shorter text.
std::ptrdiff_t Utf8MarcRecordClass::CLCL(std::string_view sString1, std::string_view sString2,
                                         std::ptrdiff_t /*lMaximumLength*/) const {
    return marc::text::Clcl(sString1, sString2, Utf8Output());
}

std::ptrdiff_t Utf8MarcRecordClass::Rat(std::string_view sSourceString, std::string_view sStringToFind) const {
    return marc::text::Rat(sSourceString, sStringToFind);
}

std::ptrdiff_t Utf8MarcRecordClass::RatExtended(std::string_view sSourceString, std::string_view sStringToFind,
                                                long long ComparisonType) const {
    return marc::text::RatExtended(sSourceString, sStringToFind, ComparisonType);
}

std::string Utf8MarcRecordClass::ReplaceCharacters(std::string_view sIn, std::string_view sCharacterToRemove,
                                                   std::string_view sReplacementCharacter,
                                                   bool bReplaceMultipleSpacesWithSingle) const {
    return marc::text::ReplaceCharacters(sIn, sCharacterToRemove, sReplacementCharacter,
                                         bReplaceMultipleSpacesWithSingle);
}

void Utf8MarcRecordClass::ReplaceAll(std::string& sText, std::string_view sSearched, std::string_view sReplacement,
                                     bool& bChanged) const {
    marc::text::ReplaceAll(sText, sSearched, sReplacement, bChanged);
}

std::string Utf8MarcRecordClass::RemoveRepeatedCharacters(std::string_view sOriginalString,
                                                          std::string_view sSingleCharToRemoveIfMultiple) const {
    return marc::text::RemoveRepeatedCharacters(sOriginalString, sSingleCharToRemoveIfMultiple);
}

std::string Utf8MarcRecordClass::RemoveLeadingCharacter(std::string_view sOriginalString,
                                                        std::string_view sCharacterToRemove) const {
    return marc::text::RemoveLeadingCharacter(sOriginalString, sCharacterToRemove);
}

std::string Utf8MarcRecordClass::RemoveTrailingCharacter(std::string_view sOriginalString,
                                                         std::string_view sCharacterToRemove) const {
    return marc::text::RemoveTrailingCharacter(sOriginalString, sCharacterToRemove);
}

std::string Utf8MarcRecordClass::LeftPad(std::string_view sIn, std::ptrdiff_t iFinishedLengthInOctets,
                                         std::string_view sPaddingCharacter) const {
    return marc::text::LeftPad(sIn, iFinishedLengthInOctets, sPaddingCharacter);
}

std::string Utf8MarcRecordClass::LeftPadNumber(long long lIn, std::ptrdiff_t iFinishedLengthInOctets,
                                               std::string_view sPaddingCharacter) const {
    return marc::text::LeftPadNumber(lIn, iFinishedLengthInOctets, sPaddingCharacter);
}

// Only UTF-8 text is stripped; in 8-bit mode the text stays as it is.
bool Utf8MarcRecordClass::RemoveTextFromFront(std::string_view sTextToRemove, std::string& sTextFromWhichToRemove,
                                              bool bRemoveAdditionalNulls) {
    const std::string normalized = NormString(sTextToRemove, true, "K");
    if (!Utf8Output()) return false;
    return marc::text::RemoveNormalizedPrefix(normalized, sTextFromWhichToRemove, bRemoveAdditionalNulls, Chr());
}

std::string Utf8MarcRecordClass::FindDateInString(std::string_view sText) const {
    return marc::text::FindDateInString(sText);
}

std::string Utf8MarcRecordClass::AddSpacesAroundDelimiters(std::string_view sInputMarcString) const {
    return marc::text::AddSpacesAroundDelimiters(sInputMarcString);
}

std::string Utf8MarcRecordClass::RemoveSpacesAroundDelimiters(std::string_view sText) const {
    return marc::text::RemoveSpacesAroundDelimiters(sText);
}

std::string Utf8MarcRecordClass::RemoveSpaces(std::string_view sText) const { return marc::text::RemoveSpaces(sText); }

std::string Utf8MarcRecordClass::RemoveDelimiters(std::string_view sMarcText, std::string_view sDelimiterReplacement,
                                                  std::string_view sAlternateDelimiter) const {
    const std::string delimiter =
        sAlternateDelimiter.empty() ? Utf8CharClass::MarcDelimiter() : std::string(sAlternateDelimiter);
    return marc::text::RemoveDelimiters(sMarcText, sDelimiterReplacement, delimiter);
}

std::string Utf8MarcRecordClass::SafeUCase(std::string_view sSourceString) {
    return marc::text::SafeUCase(sSourceString, OutputTextMode(), Chr());
}

std::string Utf8MarcRecordClass::SafeLCase(std::string_view sSourceString) {
    return marc::text::SafeLCase(sSourceString, OutputTextMode(), Chr());
}

std::string Utf8MarcRecordClass::UCaseFirstWord(std::string_view sString, bool bUppercaseAtHyphens) {
    return marc::text::UCaseFirstWord(sString, bUppercaseAtHyphens, OutputTextMode(), Chr());
}

std::string Utf8MarcRecordClass::LCaseFirstWord(std::string_view sString) {
    return marc::text::LCaseFirstWord(sString, OutputTextMode(), Chr());
}

bool Utf8MarcRecordClass::CharIsNumeric(std::string_view sInChar, int& iReturnValue) {
    return marc::text::CharIsNumeric(sInChar, iReturnValue, Utf8Output(), Chr());
}

bool Utf8MarcRecordClass::CharIsAlpha(std::string_view sInChar) {
    return marc::text::CharIsAlpha(sInChar, Utf8Output(), Chr());
}

bool Utf8MarcRecordClass::CharIsUpper(std::string_view sInChar) {
    return marc::text::CharIsUpper(sInChar, Utf8Output(), Chr());
}

bool Utf8MarcRecordClass::CharIsLower(std::string_view sInChar) {
    return marc::text::CharIsLower(sInChar, Utf8Output(), Chr());
}

bool Utf8MarcRecordClass::StringIsNumeric(std::string_view sInString, std::string_view sAdditionalAllowedCharacters) {
    return marc::text::StringIsNumeric(sInString, sAdditionalAllowedCharacters, Utf8Output(), Chr());
}

// In 8-bit mode the superscripts 0xC0-0xC8 are digits when the record's
// input set (the one found on loading, else the one asked for) is "K".
std::string Utf8MarcRecordClass::CharCategory(std::string_view sChar) {
    return marc::text::CharCategory(sChar, Utf8Output(), CharacterSetInCode() == "K", Chr());
}

std::string Utf8MarcRecordClass::LastNondiacriticCharacter(std::string_view sMarcString) {
    return marc::text::LastNondiacriticCharacter(sMarcString, OutputTextMode(), Chr());
}

std::string Utf8MarcRecordClass::NormalizeStandardNumber(std::string_view sStandardNumberTag,
                                                         std::string_view sStandardNumberText) {
    return marc::text::NormalizeStandardNumber(sStandardNumberTag, sStandardNumberText,
                                               [this](std::string_view text) { return SafeUCase(text); });
}

bool Utf8MarcRecordClass::CheckISXN(std::string_view sIsbnOrIssn) {
    return marc::text::CheckIsxn(sIsbnOrIssn, [this](std::string_view text) { return SafeUCase(text); });
}

std::string Utf8MarcRecordClass::ConvertISBN13To10(std::string_view s13CharacterISBN) const {
    return marc::text::ConvertIsbn13To10(s13CharacterISBN);
}

std::string Utf8MarcRecordClass::ConvertISBN10To13(std::string_view s10CharacterISBN) const {
    return marc::text::ConvertIsbn10To13(s10CharacterISBN);
}

}  // namespace pellorin
