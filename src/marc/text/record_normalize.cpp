// Heading, search-form and call-number normalization: the record object's
// members, forwarding to the normalization modules with the record's output
// mode and character object.
#include "marc/record/record.h"
#include "marc/sort/call_number.h"
#include "marc/text/nonfiling.h"
#include "marc/text/regular_characters.h"
#include "marc/text/search_normalize.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

marc::text::TextMode Utf8MarcRecordClass::OutputTextMode() const { return {utf8Output_, HeldSet()}; }

void Utf8MarcRecordClass::KeepNormalizationScheme(const std::string& letter) {
    normalizationScheme_ = letter;
    chr_.SetNormalizationScheme(letter);
}

void Utf8MarcRecordClass::SetNormalizationScheme(std::string_view vNewValue) {
    const std::string letter = vb::UCase(vb::Left(vb::Trim(vNewValue), 1));
    if (letter != "P" && letter != "K")
        RaiseInvalidProperty("MarcClass", "Invalid value for NormalizationScheme property");
    KeepNormalizationScheme(letter);
}

// Every search form is that of scheme "K"; the scheme argument is not consulted.
std::string Utf8MarcRecordClass::NormString(std::string_view sCharacterString, bool bTrim,
                                            std::string_view /*sScheme*/) {
    return marc::text::NormString(sCharacterString, bTrim, OutputTextMode(), chr_);
}

std::string Utf8MarcRecordClass::NormStringNaco(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                                                std::string_view sRecordFormat, std::string_view sTag,
                                                std::string_view sSfdCode) {
    return marc::text::NormStringNaco(sCharacterString, bTrim, sScheme, sRecordFormat, sTag, sSfdCode, OutputTextMode(),
                                      chr_);
}

std::string Utf8MarcRecordClass::ListSubfieldsForNormalization(std::string_view sRecordFormat,
                                                               std::string_view sTag) const {
    return marc::text::ListSubfieldsForNormalization(sRecordFormat, sTag);
}

std::string Utf8MarcRecordClass::GenerateNacoFormFromRaw(std::string_view sTag, std::string_view sField) {
    return marc::text::GenerateNacoFormFromRaw(sTag, sField, OutputTextMode(), chr_);
}

std::string Utf8MarcRecordClass::RemoveDiacritics(std::string_view sIn) {
    return marc::text::RemoveDiacritics(sIn, chr_);
}

std::string Utf8MarcRecordClass::RemoveNonfilingCharacters(std::string_view sRecordType, std::string_view sTag,
                                                           std::string& sIndicators, std::string_view sField,
                                                           bool bUppercaseFirstWord) {
    return marc::text::RemoveNonfilingCharacters(sRecordType, sTag, sIndicators, sField, bUppercaseFirstWord,
                                                 utf8Output_,
                                                 [this](std::string_view text) { return UCaseFirstWord(text, false); });
}

bool Utf8MarcRecordClass::RemoveNonfilingZone(std::string& sTextIn) {
    return marc::text::RemoveNonfilingZone(sTextIn, utf8Output_,
                                           [this](std::string_view text) { return UCaseFirstWord(text, false); });
}

// The record's scheme is "P" for the NACO forms and "K" otherwise while the
// field is normalized, and comes back afterwards.
std::string Utf8MarcRecordClass::NormalizeWholeField(std::string_view sNormalizationScheme,
                                                     std::string_view sMarcFormat, std::string_view sTag,
                                                     std::string_view sIndicators, std::string_view sInputText,
                                                     std::string& sReturnedSubfieldsOfInterestButNotNormalized) {
    const std::string previous = normalizationScheme_;
    KeepNormalizationScheme(sNormalizationScheme == "P" || sNormalizationScheme == "Q" ? "P" : "K");
    std::string normalized =
        marc::text::NormalizeWholeField(sNormalizationScheme, sMarcFormat, sTag, sIndicators, sInputText,
                                        sReturnedSubfieldsOfInterestButNotNormalized, OutputTextMode(), chr_);
    KeepNormalizationScheme(previous);
    return normalized;
}

std::string Utf8MarcRecordClass::FldNormNacoAlmost() {
    if (CurFld() == nullptr) return {};
    std::string unused;
    return NormalizeWholeField("Q", MarcRecordFormat(), FldTag(), FldInd(), FldText(), unused);
}

std::string Utf8MarcRecordClass::NormalizeCallNumber(std::string_view sCallNumber, std::string_view sCallNumbertype) {
    return marc::sort::NormalizeCallNumber(sCallNumber, sCallNumbertype, OutputTextMode(), chr_);
}

// Whether a holdings location field carries a real call number rather than
// a placeholder; the placeholder texts belong to one installation.
bool Utf8MarcRecordClass::TestForCallNumber(std::string_view sIndicators, std::string_view sField,
                                            std::string_view sTnp) {
    const std::string field(sField);
    std::string text;
    if (ExtractSubfield(field, "i", text, 1) > 0 && !NormString(text, true, "K").empty()) return true;
    std::string h;
    if (ExtractSubfield(field, "h", h, 1) == 0) return false;
    const std::string hForm = NormString(h, true, "K");
    if (hForm.empty()) return false;
    if (!sIndicators.empty() && sIndicators[0] != '8' && sIndicators[0] != ' ') return true;
    if (NormString(sTnp, true, "K") != "BRCDB") return true;
    for (const char* placeholder : {"INQUIRE", "IN PROCESS", "LANGUAGE MAT", "ON ORDER", "APPRO", "YANK"})
        if (hForm.find(placeholder) != std::string::npos) return false;
    std::string b;
    ExtractSubfield(field, "b", b, 1);
    if (b == "bchin" && hForm.find('-') == 2) {
        int value = -99;
        if (CharIsNumeric(hForm.substr(0, 1), value) && CharIsNumeric(hForm.substr(1, 1), value) &&
            CharIsNumeric(hForm.substr(3, 1), value))
            return false;
    }
    return true;
}

std::string Utf8MarcRecordClass::SubstituteRegularCharacters(std::string_view sIn) const {
    return marc::text::SubstituteRegularCharacters(sIn);
}

}  // namespace pellorin
