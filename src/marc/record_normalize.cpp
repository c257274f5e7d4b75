// Heading, search-form and call-number normalization: the record object's
// members, forwarding to the normalization modules with the record's output
// mode and character object.
#include "marc/call_number.h"
#include "marc/record.h"
#include "marc/regular_characters.h"
#include "marc/search_normalize.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

// The text mode pairs the UTF-8 output flag with the first character of the output character set,
// or a blank when that set is empty; for example, "U" gives {utf8Output, 'U'}.
marc::TextMode ModeOf(bool utf8Output, const std::string& characterSetOut) {
    return {utf8Output, characterSetOut.empty() ? ' ' : characterSetOut[0]};
}

}  // namespace

// The scheme is stored both on the record and on the character object, so later normalization
// through chr_ uses the same letter.
void Utf8MarcRecordClass::KeepNormalizationScheme(const std::string& letter) {
    normalizationScheme_ = letter;
    chr_.SetNormalizationScheme(letter);
}

void Utf8MarcRecordClass::SetNormalizationScheme(std::string_view vNewValue) {
    // Only the first non-blank character counts, in upper case: " kx" gives "K". Any other letter,
    // and an empty value, goes to RaiseInvalidProperty.
    const std::string letter = vb::UCase(vb::Left(vb::Trim(vNewValue), 1));
    if (letter != "P" && letter != "K")
        RaiseInvalidProperty("MarcClass", "Invalid value for NormalizationScheme property");
    KeepNormalizationScheme(letter);
}

// Every search form is that of scheme "K"; the scheme argument is not consulted.
std::string Utf8MarcRecordClass::NormString(std::string_view sCharacterString, bool bTrim,
                                            std::string_view /*sScheme*/) {
    return marc::NormString(sCharacterString, bTrim, ModeOf(utf8Output_, characterSetOut_), chr_);
}

std::string Utf8MarcRecordClass::NormStringNaco(std::string_view sCharacterString, bool bTrim,
                                                std::string_view sScheme, std::string_view sRecordFormat,
                                                std::string_view sTag, std::string_view sSfdCode) {
    // Unlike NormString, this passes the scheme on, together with the record format, the tag and
    // the subfield code.
    return marc::NormStringNaco(sCharacterString, bTrim, sScheme, sRecordFormat, sTag, sSfdCode,
                                ModeOf(utf8Output_, characterSetOut_), chr_);
}

std::string Utf8MarcRecordClass::ListSubfieldsForNormalization(std::string_view sRecordFormat,
                                                               std::string_view sTag) const {
    return marc::ListSubfieldsForNormalization(sRecordFormat, sTag);
}

std::string Utf8MarcRecordClass::GenerateNacoFormFromRaw(std::string_view sTag, std::string_view sField) {
    return marc::GenerateNacoFormFromRaw(sTag, sField, ModeOf(utf8Output_, characterSetOut_), chr_);
}

std::string Utf8MarcRecordClass::RemoveDiacritics(std::string_view sIn) { return marc::RemoveDiacritics(sIn, chr_); }

std::string Utf8MarcRecordClass::NormalizeCallNumber(std::string_view sCallNumber,
                                                     std::string_view sCallNumbertype) {
    // Call numbers are normalized with the same text mode and character object as headings.
    return marc::NormalizeCallNumber(sCallNumber, sCallNumbertype, ModeOf(utf8Output_, characterSetOut_), chr_);
}

std::string Utf8MarcRecordClass::SubstituteRegularCharacters(std::string_view sIn) const {
    return marc::SubstituteRegularCharacters(sIn);
}

}  // namespace pellorin
