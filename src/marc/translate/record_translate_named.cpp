// The named special characters of cataloging in the record's output
// encoding: UTF-8 while the output set is "U", otherwise the MARC-8 form in
// the variant of the output set (set K and set O move a few of them).
#include "marc/record/record.h"

namespace pellorin {

using C = Utf8CharClass;

std::string Utf8MarcRecordClass::MarcQuestionPseudo() const { return utf8Output_ ? C::Utf8QuestionPseudo() : C::Marc8QuestionPseudo(); }
std::string Utf8MarcRecordClass::MarcGrave() const { return utf8Output_ ? C::Utf8Grave() : C::Marc8Grave(); }
std::string Utf8MarcRecordClass::MarcAcute() const { return utf8Output_ ? C::Utf8Acute() : C::Marc8Acute(); }
std::string Utf8MarcRecordClass::MarcCircumflex() const { return utf8Output_ ? C::Utf8Circumflex() : C::Marc8Circumflex(); }
std::string Utf8MarcRecordClass::MarcTilde() const { return utf8Output_ ? C::Utf8Tilde() : C::Marc8Tilde(); }
std::string Utf8MarcRecordClass::MarcMacron() const { return utf8Output_ ? C::Utf8Macron() : C::Marc8Macron(); }
std::string Utf8MarcRecordClass::MarcBreve() const { return utf8Output_ ? C::Utf8Breve() : C::Marc8Breve(); }
std::string Utf8MarcRecordClass::MarcDotAbove() const { return utf8Output_ ? C::Utf8DotAbove() : C::Marc8DotAbove(); }
std::string Utf8MarcRecordClass::MarcUmlaut() const { return utf8Output_ ? C::Utf8Umlaut() : C::Marc8Umlaut(); }
std::string Utf8MarcRecordClass::MarcHacek() const { return utf8Output_ ? C::Utf8Hacek() : C::Marc8Hacek(); }
std::string Utf8MarcRecordClass::MarcAngstrom() const { return utf8Output_ ? C::Utf8Angstrom() : C::Marc8Angstrom(); }
std::string Utf8MarcRecordClass::MarcLigatureLeft() const { return utf8Output_ ? C::Utf8LigatureLeft() : C::Marc8LigatureLeft(); }
std::string Utf8MarcRecordClass::MarcLigatureRight() const { return utf8Output_ ? C::Utf8LigatureRight() : C::Marc8LigatureRight(); }
std::string Utf8MarcRecordClass::MarcCommaHighOffCenter() const { return utf8Output_ ? C::Utf8CommaHighOffCenter() : C::Marc8CommaHighOffCenter(); }
std::string Utf8MarcRecordClass::MarcAcuteDouble() const { return utf8Output_ ? C::Utf8AcuteDouble() : C::Marc8AcuteDouble(); }
std::string Utf8MarcRecordClass::MarcCandrabindu() const { return utf8Output_ ? C::Utf8Candrabindu() : C::Marc8Candrabindu(); }
std::string Utf8MarcRecordClass::MarcCedilla() const { return utf8Output_ ? C::Utf8Cedilla() : C::Marc8Cedilla(); }
std::string Utf8MarcRecordClass::MarcHookRight() const { return utf8Output_ ? C::Utf8HookRight() : C::Marc8HookRight(); }
std::string Utf8MarcRecordClass::MarcDotBelow() const { return utf8Output_ ? C::Utf8DotBelow() : C::Marc8DotBelow(); }
std::string Utf8MarcRecordClass::MarcDotBelowDouble() const { return utf8Output_ ? C::Utf8DotBelowDouble() : C::Marc8DotBelowDouble(); }
std::string Utf8MarcRecordClass::MarcCircleBelow() const { return utf8Output_ ? C::Utf8CircleBelow() : C::Marc8CircleBelow(); }
std::string Utf8MarcRecordClass::MarcUnderscoreDouble() const { return utf8Output_ ? C::Utf8UnderscoreDouble() : C::Marc8UnderscoreDouble(); }
std::string Utf8MarcRecordClass::MarcUnderscore() const { return utf8Output_ ? C::Utf8Underscore() : C::Marc8Underscore(); }
std::string Utf8MarcRecordClass::MarcHookLeft() const { return utf8Output_ ? C::Utf8HookLeft() : C::Marc8HookLeft(); }
std::string Utf8MarcRecordClass::MarcCedillaRight() const { return utf8Output_ ? C::Utf8CedillaRight() : C::Marc8CedillaRight(); }
std::string Utf8MarcRecordClass::MarcUpadhmaniya() const { return utf8Output_ ? C::Utf8Upadhmaniya() : C::Marc8Upadhmaniya(); }
std::string Utf8MarcRecordClass::MarcTildeDoubleLeft() const { return utf8Output_ ? C::Utf8TildeDoubleLeft() : C::Marc8TildeDoubleLeft(); }
std::string Utf8MarcRecordClass::MarcTildeDoubleRight() const { return utf8Output_ ? C::Utf8TildeDoubleRight() : C::Marc8TildeDoubleRight(); }
std::string Utf8MarcRecordClass::MarcCommaHighCentered() const { return utf8Output_ ? C::Utf8CommaHighCentered() : C::Marc8CommaHighCentered(); }
std::string Utf8MarcRecordClass::MarcLSlashUpper() const { return utf8Output_ ? C::Utf8LSlashUpper() : C::Marc8LSlashUpper(); }
std::string Utf8MarcRecordClass::MarcOSlashUpper() const { return utf8Output_ ? C::Utf8OSlashUpper() : C::Marc8OSlashUpper(); }
std::string Utf8MarcRecordClass::MarcDSlashUpper() const { return utf8Output_ ? C::Utf8DSlashUpper() : C::Marc8DSlashUpper(); }
std::string Utf8MarcRecordClass::MarcThornUpper() const { return utf8Output_ ? C::Utf8ThornUpper() : C::Marc8ThornUpper(); }
std::string Utf8MarcRecordClass::MarcAEUpper() const { return utf8Output_ ? C::Utf8AEUpper() : C::Marc8AEUpper(); }
std::string Utf8MarcRecordClass::MarcOEUpper() const { return utf8Output_ ? C::Utf8OEUpper() : C::Marc8OEUpper(); }
std::string Utf8MarcRecordClass::MarcMiagkiiZnak() const { return utf8Output_ ? C::Utf8MiagkiiZnak() : C::Marc8MiagkiiZnak(); }
std::string Utf8MarcRecordClass::MarcOHookUpper() const { return utf8Output_ ? C::Utf8OHookUpper() : C::Marc8OHookUpper(); }
std::string Utf8MarcRecordClass::MarcUHookUpper() const { return utf8Output_ ? C::Utf8UHookUpper() : C::Marc8UHookUpper(); }
std::string Utf8MarcRecordClass::MarcAlif() const { return utf8Output_ ? C::Utf8Alif() : C::Marc8Alif(); }
std::string Utf8MarcRecordClass::MarcAyn() const { return utf8Output_ ? C::Utf8Ayn() : C::Marc8Ayn(); }
std::string Utf8MarcRecordClass::MarcLSlashLower() const { return utf8Output_ ? C::Utf8LSlashLower() : C::Marc8LSlashLower(); }
std::string Utf8MarcRecordClass::MarcOSlashLower() const { return utf8Output_ ? C::Utf8OSlashLower() : C::Marc8OSlashLower(); }
std::string Utf8MarcRecordClass::MarcDSlashLower() const { return utf8Output_ ? C::Utf8DSlashLower() : C::Marc8DSlashLower(); }
std::string Utf8MarcRecordClass::MarcThornLower() const { return utf8Output_ ? C::Utf8ThornLower() : C::Marc8ThornLower(); }
std::string Utf8MarcRecordClass::MarcAELower() const { return utf8Output_ ? C::Utf8AELower() : C::Marc8AELower(); }
std::string Utf8MarcRecordClass::MarcOELower() const { return utf8Output_ ? C::Utf8OELower() : C::Marc8OELower(); }
std::string Utf8MarcRecordClass::MarcTverdiiZnak() const { return utf8Output_ ? C::Utf8TvyerdiZnak() : C::Marc8TvyerdiZnak(); }
std::string Utf8MarcRecordClass::MarcIDotless() const { return utf8Output_ ? C::Utf8IDotless() : C::Marc8IDotless(); }
std::string Utf8MarcRecordClass::MarcEth() const { return utf8Output_ ? C::Utf8Eth() : C::Marc8Eth(); }
std::string Utf8MarcRecordClass::MarcOHookLower() const { return utf8Output_ ? C::Utf8OHookLower() : C::Marc8OHookLower(); }
std::string Utf8MarcRecordClass::MarcUHookLower() const { return utf8Output_ ? C::Utf8UHookLower() : C::Marc8UHookLower(); }
std::string Utf8MarcRecordClass::MarcDotMiddle() const { return utf8Output_ ? C::Utf8DotMiddle() : C::Marc8DotMiddle(); }
std::string Utf8MarcRecordClass::MarcFlat() const { return utf8Output_ ? C::Utf8Flat() : C::Marc8Flat(); }
std::string Utf8MarcRecordClass::MarcRegistered() const { return utf8Output_ ? C::Utf8Registered() : C::Marc8Registered(); }
std::string Utf8MarcRecordClass::MarcPlusMinus() const { return utf8Output_ ? C::Utf8PlusMinus() : C::Marc8PlusMinus(); }
std::string Utf8MarcRecordClass::MarcBritishPound() const { return utf8Output_ ? C::Utf8BritishPound() : C::Marc8BritishPound(); }
std::string Utf8MarcRecordClass::MarcSpacingUnderscore() const { return utf8Output_ ? C::Utf8SpacingUnderscore() : C::Marc8SpacingUnderscore(); }
std::string Utf8MarcRecordClass::MarcJoinerZeroWidth() const { return utf8Output_ ? C::Utf8JoinerZeroWidth() : C::Marc8JoinerZeroWidth(); }
std::string Utf8MarcRecordClass::MarcNonJoinerZeroWidth() const { return utf8Output_ ? C::Utf8NonJoinerZeroWidth() : C::Marc8NonJoinerZeroWidth(); }
std::string Utf8MarcRecordClass::MarcDegree() const { return utf8Output_ ? C::Utf8Degree() : C::Marc8Degree(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcLScript() const { return utf8Output_ ? C::Utf8LScript() : C::Marc8LScript(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcPressing() const { return utf8Output_ ? C::Utf8Pressing() : C::Marc8Pressing(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcCopyright() const { return utf8Output_ ? C::Utf8Copyright() : C::Marc8Copyright(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSharp() const { return utf8Output_ ? C::Utf8Sharp() : C::Marc8Sharp(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcQuestionInverted() const { return utf8Output_ ? C::Utf8QuestionInverted() : C::Marc8QuestionInverted(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcExclamationInverted() const { return utf8Output_ ? C::Utf8ExclamationInverted() : C::Marc8ExclamationInverted(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcAlpha() const { return utf8Output_ ? C::Utf8Alpha() : C::Marc8Alpha(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcBeta() const { return utf8Output_ ? C::Utf8Beta() : C::Marc8Beta(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcGamma() const { return utf8Output_ ? C::Utf8Gamma() : C::Marc8Gamma(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript0() const { return utf8Output_ ? C::Utf8Superscript0() : C::Marc8Superscript0(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript1() const { return utf8Output_ ? C::Utf8Superscript1() : C::Marc8Superscript1(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript2() const { return utf8Output_ ? C::Utf8Superscript2() : C::Marc8Superscript2(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript3() const { return utf8Output_ ? C::Utf8Superscript3() : C::Marc8Superscript3(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript4() const { return utf8Output_ ? C::Utf8Superscript4() : C::Marc8Superscript4(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript5() const { return utf8Output_ ? C::Utf8Superscript5() : C::Marc8Superscript5(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript6() const { return utf8Output_ ? C::Utf8Superscript6() : C::Marc8Superscript6(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript7() const { return utf8Output_ ? C::Utf8Superscript7() : C::Marc8Superscript7(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript8() const { return utf8Output_ ? C::Utf8Superscript8() : C::Marc8Superscript8(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscript9() const { return utf8Output_ ? C::Utf8Superscript9() : C::Marc8Superscript9(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscriptPlus() const { return utf8Output_ ? C::Utf8SuperscriptPlus() : C::Marc8SuperscriptPlus(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscriptMinus() const { return utf8Output_ ? C::Utf8SuperscriptMinus() : C::Marc8SuperscriptMinus(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscriptParensLeft() const { return utf8Output_ ? C::Utf8SuperscriptParensLeft() : C::Marc8SuperscriptParensLeft(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSuperscriptParensRight() const { return utf8Output_ ? C::Utf8SuperscriptParensRight() : C::Marc8SuperscriptParensRight(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript0() const { return utf8Output_ ? C::Utf8Subscript0() : C::Marc8Subscript0(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript1() const { return utf8Output_ ? C::Utf8Subscript1() : C::Marc8Subscript1(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript2() const { return utf8Output_ ? C::Utf8Subscript2() : C::Marc8Subscript2(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript3() const { return utf8Output_ ? C::Utf8Subscript3() : C::Marc8Subscript3(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript4() const { return utf8Output_ ? C::Utf8Subscript4() : C::Marc8Subscript4(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript5() const { return utf8Output_ ? C::Utf8Subscript5() : C::Marc8Subscript5(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript6() const { return utf8Output_ ? C::Utf8Subscript6() : C::Marc8Subscript6(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript7() const { return utf8Output_ ? C::Utf8Subscript7() : C::Marc8Subscript7(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript8() const { return utf8Output_ ? C::Utf8Subscript8() : C::Marc8Subscript8(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscript9() const { return utf8Output_ ? C::Utf8Subscript9() : C::Marc8Subscript9(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscriptPlus() const { return utf8Output_ ? C::Utf8SubscriptPlus() : C::Marc8SubscriptPlus(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscriptMinus() const { return utf8Output_ ? C::Utf8SubscriptMinus() : C::Marc8SubscriptMinus(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscriptParensLeft() const { return utf8Output_ ? C::Utf8SubscriptParensLeft() : C::Marc8SubscriptParensLeft(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcSubscriptParensRight() const { return utf8Output_ ? C::Utf8SubscriptParensRight() : C::Marc8SubscriptParensRight(characterSetOut_); }
std::string Utf8MarcRecordClass::MarcLeftToRightMarker() const { return utf8Output_ ? C::Utf8LeftToRightMarker() : std::string(); }
std::string Utf8MarcRecordClass::MarcRightToLeftMarker() const { return utf8Output_ ? C::Utf8RightToLeftMarker() : std::string(); }
std::string Utf8MarcRecordClass::MarcLeftToRightEmbedding() const { return utf8Output_ ? C::Utf8LeftToRightEmbedding() : std::string(); }
std::string Utf8MarcRecordClass::MarcRightToLeftEmbedding() const { return utf8Output_ ? C::Utf8RightToLeftEmbedding() : std::string(); }
std::string Utf8MarcRecordClass::MarcLeftToRightOverride() const { return utf8Output_ ? C::Utf8LeftToRightOverride() : std::string(); }
std::string Utf8MarcRecordClass::MarcRightToLeftOverride() const { return utf8Output_ ? C::Utf8RightToLeftOverride() : std::string(); }
std::string Utf8MarcRecordClass::MarcPopDirectionalFormatting() const { return utf8Output_ ? C::Utf8PopDirectionalFormatting() : std::string(); }

std::string Utf8MarcRecordClass::MarcDoubleWidthLigature() const {
    return utf8Output_ ? C::Utf8DoubleWidthLigature() : std::string();
}

std::string Utf8MarcRecordClass::MarcDoubleWidthTilde() const {
    return utf8Output_ ? C::Utf8DoubleWidthTilde() : std::string();
}

}  // namespace pellorin
