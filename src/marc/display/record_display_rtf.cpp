// Display and RTF: field text written as RTF.
#include <algorithm>

#include "marc/display/rtf_text.h"
#include "marc/record/record.h"
#include "platform/vbstring.h"

namespace pellorin {

// The backslash flag changes nothing: a backslash is always escaped.
std::string Utf8MarcRecordClass::TranslateMarc2RTF(const std::string& sIn, bool bIncludeRtfWrapper,
                                                   int iFontSizeForRtfInPoints, bool bTranslateCurlyBraces,
                                                   bool /*bTranslateBackslashes*/, bool bDoNotTranslateHighEnd) {
    std::string text = sIn;
    if (!Utf8Output()) {
        std::string indicators = FldInd();
        bool changed = false, error = false;
        TranslateMarc2Utf8OneField(MarcRecordFormat(), FldTag(), indicators, text, changed, error);
    }
    std::string rtf = marc::display::Utf8TextToRtf(text, bTranslateCurlyBraces, bDoNotTranslateHighEnd);
    return bIncludeRtfWrapper ? marc::display::RtfDocument(rtf, iFontSizeForRtfInPoints) : rtf;
}

std::string Utf8MarcRecordClass::RtfTextOf(std::string_view text) {
    return TranslateMarc2RTF(std::string(text), false, 10, true, true, false);
}

std::string Utf8MarcRecordClass::TranslateRTF2Marc(const std::string& sIn, long lfCharSet) const {
    return marc::display::RtfToMarcText(sIn, Utf8Output(), lfCharSet);
}

void Utf8MarcRecordClass::LoadFfdEditValues() {
    if (FldOrderFolder().empty()) return;
    // An unreadable or missing file leaves nothing listed: no value is then
    // ever highlighted.
    marc::display::LoadFfdEditValues(FldOrderFolder() + "FfdEdit.cfg", fixedFieldsContainOnlyNacoValues_,
                                     ffdEditValues_);
}

std::string Utf8MarcRecordClass::TextFormatted_RtfFfd(const std::string& sLabel, const std::string& sTag,
                                                      const std::string& sFixedFieldString, int iStartingPositionBase1,
                                                      int iLength, long lColorTableIndex) {
    if (!ffdEditValuesLoaded_) {
        ffdEditValuesLoaded_ = true;
        LoadFfdEditValues();
    }
    // Positions from 1 (a lower one reads as 1) and a length (a negative one: to the end), by characters.
    const marc::text::TextPositions positions = FixedFieldPositions(sFixedFieldString);
    const std::string value = positions.Slice(static_cast<std::size_t>(std::max(iStartingPositionBase1, 1) - 1),
                                              iLength < 0 ? positions.Count() : static_cast<std::size_t>(iLength));
    const auto& map = sTag == "008" ? ffdEditValues_.fld008 : ffdEditValues_.other;
    const auto it = map.find(iStartingPositionBase1);
    return marc::display::RtfFixedFieldValue(sLabel, value, RtfTextOf(value), it == map.end() ? nullptr : &it->second,
                                             lColorTableIndex);
}

void Utf8MarcRecordClass::SetRtfColorTableExtension(const std::string& vNewValue) {
    const std::string trimmed = vb::Trim(vNewValue);
    rtfColorTableExtension_ = marc::display::IsRtfColourEntry(trimmed) ? trimmed : std::string();
}

void Utf8MarcRecordClass::SetFixedFieldsContainOnlyNacoValues(bool vNewValue) {
    fixedFieldsContainOnlyNacoValues_ = vNewValue;
    const auto it = ffdEditValues_.fld008.find(40);
    if (it == ffdEditValues_.fld008.end()) return;
    std::string& allowed = it->second;
    const auto d = allowed.find('d');
    if (vNewValue && d != std::string::npos) allowed.erase(d, 1);
    if (!vNewValue && d == std::string::npos) allowed += 'd';
}

}  // namespace pellorin
