// Display and RTF: the formatted text of the whole record, with its
// fixed-field block, one line per field and, on request, the RTF document
// around it.
#include <algorithm>

#include "marc/display/fixed_field_block.h"
#include "marc/display/hex_display.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"

namespace pellorin {

namespace {

// The colour table of RTF display: the automatic colour and 18 colours.
constexpr std::string_view kColourTable =
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
    "\\red225\\green255\\blue225;\\red225\\green255\\blue225;}";

constexpr std::string_view kStyleSheet =
    "{\\stylesheet {\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext0 Normal;}{\\*\\cs10 \\additive "
    "\\ssemihidden Default Paragraph Font;}{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3"
    "\\trpaddft3\\trpaddfb3\\trpaddfr3\\trcbpat1\\trcfpat1\\tblind0\\tblindtype3\\tscellwidthfts0\\tsvertalt"
    "\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv \\ql \\li0\\ri0\\widctlpar"
    "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs20\\lang1024\\langfe1024\\cgrid"
    "\\langnp1024\\langfenp1024 \\snext11 \\ssemihidden Normal Table;}}";

constexpr std::string_view kFontTable =
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}{\\f1\\fmodern\\frpq1\\fcharset0 Courier New;}}";

constexpr std::string_view kAllSubfieldCodes = "0123456789abcdefghijklmnopqrstuvwxyz";

bool IsRtfOutput(int iOutput) { return iOutput == 10 || iOutput == 11 || iOutput == 13 || iOutput == 14; }

}  // namespace

std::string Utf8MarcRecordClass::TextFormatted(int iOutput, int iFixedFieldFormat, const std::string& sTagList,
                                               bool bIncludeRtfWrapper, int iRtfFontSizeInPoints,
                                               int iRtfFixedFieldFontSizeInPoints) {
    // Sizes are held wide: any size gives a well-formed number in the text.
    const long long bodySize = iRtfFontSizeInPoints < 3 ? 10 : iRtfFontSizeInPoints;
    const long long fixedSize = iRtfFixedFieldFontSizeInPoints < 3 ? bodySize : iRtfFixedFieldFontSizeInPoints;

    const bool rtf = IsRtfOutput(iOutput);
    const std::string lineEnd = rtf ? "\\par " : "\r\n";
    std::string colourTable;
    bool wrapper = false;
    long colourNumber = 0;
    if (rtf) {
        colourTable = kColourTable;
        if (bIncludeRtfWrapper) {
            const std::string& extension = rtfColorTableExtension_;
            if (!extension.empty()) {
                const auto at = colourTable.find(extension);
                if (at == std::string::npos) {
                    colourTable.pop_back();
                    colourTable += extension + "}";
                    colourNumber = 19;
                } else {
                    // The number of the entry in which the match begins.
                    const auto end = colourTable.begin() + static_cast<std::ptrdiff_t>(at) + 1;
                    colourNumber = static_cast<long>(std::count(colourTable.begin(), end, ';'));
                }
            }
            wrapper = true;
        }
    }

    // In RTF every text taken from the record is written as RTF text of its
    // characters, so that none of it is read as RTF.
    const auto written = [&](std::string_view s) { return rtf ? RtfTextOf(s) : std::string(s); };

    const bool hasTagList = !sTagList.empty();
    const auto listed = [&](std::string_view tag) { return sTagList.find(tag) != std::string::npos; };
    const int savedField = FldPointer();

    std::string text;
    if (iOutput == 3) {
        if (!hasTagList || listed("000")) text = " 000     " + leader_;
    } else if ((!hasTagList || listed("008")) && FldFindFirst("008")) {
        std::string display008 = FldText();
        std::replace(display008.begin(), display008.end(), Utf8CharClass::MarcFill().front(), '?');
        const marc::text::TextPositions positions008 = FixedFieldPositions(display008);
        marc::display::FixedFieldBlockInput block;
        block.leader = leader_;
        block.fld008 = &positions008;
        block.formatCode = marcRecordFormat_;
        block.lineEnd = lineEnd;
        block.wrapper = wrapper;
        block.colourNumber = colourNumber;
        if (rtf) block.valueText = [this](std::string_view s) { return RtfTextOf(s); };
        block.rtfItem = [this, colourNumber](std::string_view label, std::string_view tag, std::string_view source,
                                             int position, int length) {
            return TextFormatted_RtfFfd(std::string(label), std::string(tag), std::string(source), position, length,
                                        colourNumber);
        };
        text = marc::display::FixedFieldBlock(iFixedFieldFormat, block);
    }

    if (wrapper) text += "\\f0\\fs" + std::to_string(2 * bodySize) + " \\f0";

    FldMoveTop();
    while (FldMoveNext(true)) {
        if (FldDeleted()) continue;
        const std::string tag = FldTag();
        if (hasTagList && !listed(tag)) continue;
        const int here = FldPointer();
        const bool changed = FldChanged();
        const std::string mark = wrapper ? (changed ? " \\f1 *" : " \\f1  ") : (changed ? "*" : " ");
        if (tag == "008") {
            if (iOutput == 3) text += lineEnd + " 008     " + Marc2HexDisplay(FldText());
        } else if (marc::record::IsControlTag(tag)) {
            text += lineEnd + mark + written(tag) + (wrapper ? "     \\f0 " : "     ") +
                    (rtf ? RtfTextOf(FldText()) : Marc2HexDisplay(FldText()));
        } else {
            text += lineEnd + mark + written(tag) + ":" + written(FldInd()) + (wrapper ? ": \\f0 " : ": ") +
                    FldTextFormatted(iOutput, false, 10, std::string(kAllSubfieldCodes), "");
        }
        SetFldPointer(here);
    }

    if (wrapper) {
        std::string document = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\formshade\\deflang1033";
        document += kStyleSheet;
        document += kFontTable;
        document += colourTable;
        const std::string indent = std::to_string(100 * bodySize);
        document += "\\viewkind4\\uc1\\pard\\plain \\ql \\fi-" + indent + "\\li" + indent;
        document +=
            "\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin360\\itap0"
            "\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033\\f1\\fs" +
            std::to_string(2 * fixedSize) + " ";
        document += text;
        document += "\\par}";
        text = std::move(document);
    }
    SetFldPointer(savedField);
    return text;
}

}  // namespace pellorin
