// Display and RTF: the current field and the current subfield in the display
// forms chosen by output kind.
#include <algorithm>

#include "marc/display/rtf_text.h"
#include "marc/record/record.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

const std::string kDelimiter = Utf8CharClass::MarcDelimiter();

}  // namespace

std::string Utf8MarcRecordClass::SacoFieldText() {
    std::string text;
    for (bool more = SfdMoveFirst(true); more; more = SfdMoveNext(true)) {
        const std::string code = SfdCode();
        if (code.empty() || std::string_view("0123456789w").find(code) == std::string_view::npos)
            text += kDelimiter + code + SfdText();
    }
    text = Marc2SacoProposal(text);
    text = ReplaceCharacters(text, "{(}", "(", false);
    return ReplaceCharacters(text, "{)}", ")", false);
}

std::string Utf8MarcRecordClass::NormalizedFieldList(bool naco, const std::string& sSubfieldsToInclude,
                                                     const std::string& sSubfieldsToExclude) {
    std::string text;
    for (bool more = SfdMoveFirst(true); more; more = SfdMoveNext(true)) {
        const std::string code = SfdCode();
        if (code.empty() || sSubfieldsToInclude.find(code) == std::string::npos ||
            sSubfieldsToExclude.find(code) != std::string::npos)
            continue;
        text += " " + kDelimiter + code + " " + (naco ? SfdNormNaco() : SfdNorm());
    }
    return vb::Trim(text);
}

std::string Utf8MarcRecordClass::FldTextFormatted(long iOutput, bool bIncludeRtfWrapper, int iRtfFontSizeInPoints,
                                                  const std::string& sSubfieldsToInclude,
                                                  const std::string& sSubfieldsToExclude) {
    if (FldPointer() < 0) return {};
    const auto spaced = [&] {
        return AddSpacesAroundDelimiters(FldTextWithOnlyCertainSubfields(sSubfieldsToInclude, sSubfieldsToExclude));
    };
    const auto bar = [&](const std::string& s) { return RemoveDelimiters(s, "|", ""); };
    const auto drop = [&](const std::string& s) { return RemoveDelimiters(s, "", ""); };
    const auto collapse = [&](const std::string& s) { return RemoveRepeatedCharacters(s, " "); };
    const auto own = [&] { return ReplaceCharacters(spaced(), kDelimiter, "|", false); };
    const auto rtf = [&](const std::string& s) { return RtfTextOf(s); };
    const auto wrap = [&](const std::string& s) {
        return bIncludeRtfWrapper ? marc::display::RtfDocument(s, iRtfFontSizeInPoints) : s;
    };
    switch (iOutput) {
        case 4: return SacoFieldText();
        case 10: return wrap(rtf(spaced()));
        case 11: return wrap(rtf(TranslateDiacriticsIntoLabels(spaced())));
        case 12: return wrap(vb::Trim(rtf(collapse(drop(spaced())))));
        case 13: return wrap(rtf(NormalizedFieldList(true, sSubfieldsToInclude, sSubfieldsToExclude)));
        case 14: return wrap(rtf(NormalizedFieldList(false, sSubfieldsToInclude, sSubfieldsToExclude)));
        case 0: return Marc2HexDisplay(bar(spaced()));
        case 1: return vb::Trim(Marc2MsoftAscii(collapse(bar(spaced())), 1));
        case 2: return Marc2MsoftAscii(bar(spaced()), 2);
        case 3: return own();
        case 5: return FldTag() == "880" ? own() : Marc2HexDisplay(bar(spaced()));
        case 7: return Marc2MsoftAscii(collapse(drop(spaced())), 1);
        case 8: return vb::Trim(Marc2MsoftAscii(collapse(drop(spaced())), 1));
        case 9: return Marc2MsoftAscii(bar(spaced()), 9);
        case 15: return Marc2Utf16Display(bar(spaced()));
        default: return {};
    }
}

std::string Utf8MarcRecordClass::SfdTextFormatted(long iOutput) {
    if (FldPointer() < 0 || SfdPointer() < 0 || sfdAtTop_) return {};
    const auto spaced = [&] { return AddSpacesAroundDelimiters(SfdText()); };
    const auto bar = [&](const std::string& s) { return RemoveDelimiters(s, "|", ""); };
    const auto own = [&] { return ReplaceCharacters(spaced(), kDelimiter, "|", false); };
    switch (iOutput) {
        case 0: return Marc2HexDisplay(bar(spaced()));
        case 1: return Marc2MsoftAscii(bar(spaced()), 1);
        case 2: return Marc2MsoftAscii(bar(spaced()), 2);
        case 3: return own();
        case 4: return SacoFieldText();
        case 5: return FldTag() == "880" ? own() : Marc2HexDisplay(bar(spaced()));
        case 7: return Marc2PlainText(SfdText());
        case 8: return Marc2MsoftAscii(RemoveDelimiters(spaced(), "", ""), 1);
        case 9: return Marc2MsoftAscii(bar(spaced()), 9);
        case 15: return Marc2Utf16Display(SfdText());
        default: return {};
    }
}

}  // namespace pellorin
