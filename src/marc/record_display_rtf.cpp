// Display and RTF: field text written as RTF.
#include "marc/record.h"
#include "marc/rtf_text.h"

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
    std::string rtf = marc::Utf8TextToRtf(text, bTranslateCurlyBraces, bDoNotTranslateHighEnd);
    return bIncludeRtfWrapper ? marc::RtfDocument(rtf, iFontSizeForRtfInPoints) : rtf;
}

}  // namespace pellorin
