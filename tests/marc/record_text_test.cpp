/*
 * Tests the record's text helpers in its two output modes. A fixture holds one record left in
 * UTF-8 output and one that RecordTextTestAccess switches to 8-bit output by writing the private
 * flag directly. Lengths, cuts, case changes and character tests count characters in UTF-8 mode
 * and octets in 8-bit mode. The helpers that work on octets are checked to agree in both modes,
 * also on texts longer than 16-bit positions reach.
 */
#include "marc/record/record.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"

namespace pellorin {

// Switches the output mode of a record that holds nothing.
struct RecordTextTestAccess {
    static void SetUtf8Output(Utf8MarcRecordClass& record, bool utf8) { record.utf8Output_ = utf8; }
    // CharCategory in 8-bit mode reads this requested input set: octet C1 is "Po" by default and
    // "Nd" once "K" is asked for.
    static void SetCharacterSetInRequested(Utf8MarcRecordClass& record, std::string set) {
        record.characterSetInRequested_ = std::move(set);
    }
    // Forwards to the private ReplaceAll, so the test can watch its `changed` flag.
    static void ReplaceAll(const Utf8MarcRecordClass& record, std::string& text, std::string_view find,
                           std::string_view replacement, bool& changed) {
        record.ReplaceAll(text, find, replacement, changed);
    }
};

namespace {

// Two octets, so "a" + kE + "b" is three characters but four octets.
const std::string kE = "\xC3\xA9";  // é
const std::string D = "\x1F";

// utf8_ keeps the default UTF-8 output. octets_ is switched to 8-bit output in SetUp, before each
// test.
class RecordText : public ::testing::Test {
protected:
    Utf8MarcRecordClass utf8_;
    Utf8MarcRecordClass octets_;
    void SetUp() override { RecordTextTestAccess::SetUtf8Output(octets_, false); }
};

// Positions count from 1. SafeMid(kE + "xy", 2, 1, true) takes one character from the second,
// giving "x". CLCL reports where "xé" and "xè" part: at character 2, since é and è are each one
// character.
TEST_F(RecordText, ANewRecordCountsUtf8Characters) {
    EXPECT_TRUE(utf8_.Utf8Output());
    const std::string text = "a" + kE + "b";
    EXPECT_EQ(utf8_.SafeLen(text), 3);
    EXPECT_EQ(utf8_.LengthInCharacters(text), 3);
    EXPECT_EQ(utf8_.SafeRight(text, 2), kE + "b");
    EXPECT_EQ(utf8_.SafeMid(kE + "xy", 2, 1, true), "x");
    EXPECT_EQ(utf8_.CLCL("x" + kE, "x\xC3\xA8", 5000), 2);
}

// Counting octets, the last two of "aéb" are A9 and b, so é is cut in half. CLCL gives 3 because
// the first octet of é and è, C3, is the same. A negative count throws Error.
TEST_F(RecordText, EightBitModeCountsOctets) {
    const std::string text = "a" + kE + "b";
    EXPECT_EQ(octets_.SafeLen(text), 4);
    EXPECT_EQ(octets_.LengthInCharacters(text), 4);
    EXPECT_EQ(octets_.SafeRight(text, 2),
              "\xA9"
              "b");
    EXPECT_EQ(octets_.SafeMid(kE + "xy", 2, 1, true), "\xA9");
    EXPECT_EQ(octets_.CLCL("x" + kE, "x\xC3\xA8", 5000), 3);
    EXPECT_THROW(octets_.SafeRight(text, -1), Error);
}

TEST_F(RecordText, OctetMembersAgreeInBothModes) {
    for (Utf8MarcRecordClass* record : {&utf8_, &octets_}) {
        EXPECT_EQ(record->SafeStuff("abcdef", 3, 2, "XY"), "abXYef");
        // Rat gives the 1-based position of the last ".", which in "a.b.c" is 4.
        EXPECT_EQ(record->Rat("a.b.c", "."), 4);
        EXPECT_EQ(record->RatExtended("a.b.c", "."), 4);
        EXPECT_EQ(record->RatExtended("a.b.c", ".", 1), 4);
        EXPECT_EQ(record->ReplaceCharacters("a  -  b", "-", " ", true), "a b");
        EXPECT_EQ(record->RemoveRepeatedCharacters("a   b  c", " "), "a b c");
        EXPECT_EQ(record->RemoveLeadingCharacter("..a", "."), "a");
        EXPECT_EQ(record->RemoveTrailingCharacter("a..", "."), "a");
        EXPECT_EQ(record->LeftPad("7", 3, "0"), "007");
        // The number is written as "-5" and then padded on the left to three, giving "0-5".
        EXPECT_EQ(record->LeftPadNumber(-5, 3, "0"), "0-5");
        EXPECT_EQ(record->FindDateInString("c1999."), "1999.");
        EXPECT_EQ(record->AddSpacesAroundDelimiters("x" + D + "ay"), "x " + D + "a y");
        EXPECT_EQ(record->RemoveSpacesAroundDelimiters("x " + D + "a y"), "x" + D + "ay");
        EXPECT_EQ(record->RemoveSpaces(" a b "), "ab");
        EXPECT_EQ(record->ConvertISBN13To10("978-0-19-852663-6"), "0198526636");
        EXPECT_EQ(record->ConvertISBN10To13("0-19-852663-6"), "9780198526636");
    }
}

// With both delimiter arguments empty, each record delimiter and its code become one blank. The
// other cases give the outputs traced here.
TEST_F(RecordText, RemoveDelimitersUsesTheRecordDelimiterUnlessAnotherIsGiven) {
    const std::string text = D + "afoo" + D + "bbar";
    EXPECT_EQ(utf8_.RemoveDelimiters(text, "", ""), " foo bar");
    EXPECT_EQ(utf8_.RemoveDelimiters(text, "|", ""), "|afoo|bbar");
    EXPECT_EQ(utf8_.RemoveDelimiters(text, D, ""), "$afoo$bbar");
    EXPECT_EQ(utf8_.RemoveDelimiters("$afoo$bbar", "", "$"), " foo bar");
}

// The second call finds no "x" yet leaves `changed` true. The flag is only ever set, never
// cleared.
TEST_F(RecordText, ReplaceAllSetsTheChangedFlagOnly) {
    std::string text = "a-b-c";
    bool changed = false;
    RecordTextTestAccess::ReplaceAll(utf8_, text, "-", "--", changed);
    EXPECT_EQ(text, "a--b--c");
    EXPECT_TRUE(changed);
    RecordTextTestAccess::ReplaceAll(utf8_, text, "x", "y", changed);
    EXPECT_TRUE(changed);
}

// A record may hold 99,999 octets: nothing is cut at 16-bit positions.
TEST_F(RecordText, LongTextsAreHandledWhole) {
    // The delimiter stands at position 99991 (99990 + 1), past the 65535 that a 16-bit position
    // holds. SafeStuff there replaces the delimiter and the code "b" with "|".
    const std::string body(99990, 'a');
    const std::string text = body + D + "bend  ";
    EXPECT_EQ(utf8_.Rat(text, D), 99991);
    EXPECT_EQ(utf8_.SafeStuff(text, 99991, 2, "|"), body + "|end  ");
    EXPECT_EQ(utf8_.RemoveSpacesAroundDelimiters(text), body + D + "bend");
    EXPECT_EQ(utf8_.RemoveDelimiters(text, "", ""), body + " end  ");
    EXPECT_EQ(utf8_.SafeMid(text, 99991, -1, false), D + "bend  ");
    EXPECT_EQ(octets_.SafeRight(text, 6), "bend  ");
    EXPECT_EQ(utf8_.FindDateInString(std::string(40000, 'x') + "2024"), "2024");
    EXPECT_EQ(utf8_.ReplaceCharacters(text, "a", "", false), D + "bend  ");
}

// UTF-8 mode upper-cases é to É. 8-bit mode leaves octets C3 A9 alone and changes only the ASCII
// letters and its own table's octets, such as A2 to B2. In UTF-8 mode UCaseFirstWord with `true`
// also capitalizes after the hyphen.
TEST_F(RecordText, CaseFollowsTheOutputMode) {
    const std::string text = "\xC3\xA9t\xC3\xA9" + D + "ax";
    EXPECT_EQ(utf8_.SafeUCase(text), "\xC3\x89T\xC3\x89" + D + "aX");
    EXPECT_EQ(octets_.SafeUCase(text), "\xC3\xA9T\xC3\xA9" + D + "aX");
    EXPECT_EQ(utf8_.SafeLCase("\xC3\x89T"), "\xC3\xA9t");
    EXPECT_EQ(octets_.SafeLCase("\xA2T"), "\xB2t");
    EXPECT_EQ(utf8_.UCaseFirstWord("jean-paul", true), "Jean-Paul");
    EXPECT_EQ(octets_.UCaseFirstWord("jean-paul", true), "Jean-paul");
    EXPECT_EQ(utf8_.LCaseFirstWord("The Cat"), "the Cat");
    EXPECT_EQ(octets_.LCaseFirstWord("\xA2rsted"), "\xB2rsted");
}

// CharIsNumeric sets `value`. UTF-8 mode reads D9 A4 as one digit worth 4, while 8-bit mode reads
// only the octet D9. StringIsNumeric accepts the same digit with "-" allowed in UTF-8 mode only.
TEST_F(RecordText, CharacterTestsFollowTheOutputMode) {
    int value = 0;
    EXPECT_TRUE(utf8_.CharIsNumeric("\xD9\xA4", value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(octets_.CharIsNumeric("\xD9\xA4", value));  // 0xD9: subscript nine
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(octets_.CharIsNumeric("\xE2\x82\x84", value));
    EXPECT_TRUE(octets_.CharIsNumeric("\x1Bp5", value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(utf8_.CharIsAlpha("\xC3\xA9"));
    EXPECT_TRUE(octets_.CharIsAlpha("\xB2"));
    EXPECT_TRUE(utf8_.CharIsUpper("\xC3\x89"));
    EXPECT_TRUE(octets_.CharIsUpper("\xA2"));
    EXPECT_TRUE(utf8_.CharIsLower("\xC3\xA9"));
    EXPECT_TRUE(octets_.CharIsLower("\xB2"));
    EXPECT_TRUE(utf8_.StringIsNumeric("\xD9\xA1-2", "-"));
    EXPECT_FALSE(octets_.StringIsNumeric("\xD9\xA1-2", "-"));
    EXPECT_EQ(utf8_.LastNondiacriticCharacter("e\xCC\x81"), "e");
    EXPECT_EQ(octets_.LastNondiacriticCharacter("e\xE2"), "\xE2");
    EXPECT_EQ(utf8_.CharCategory("\xCC\x81"), "Mn");
    EXPECT_EQ(octets_.CharCategory("\xC1"), "Po");
    RecordTextTestAccess::SetCharacterSetInRequested(octets_, "K");
    EXPECT_EQ(octets_.CharCategory("\xC1"), "Nd");
}

// In UTF-8 mode the match ignores case and accents, and removes the blanks after it too. With
// `true` it also removes the " -- " that follows. "Le chat" does not match the front of "Les
// chats", so nothing is removed. 8-bit mode always fails and leaves the text.
TEST_F(RecordText, RemoveTextFromFrontStripsOnlyUtf8Text) {
    std::string text = "The  cat";
    EXPECT_TRUE(utf8_.RemoveTextFromFront("the", text, false));
    EXPECT_EQ(text, "cat");
    text = "The  cat";
    EXPECT_FALSE(octets_.RemoveTextFromFront("The", text, false));
    EXPECT_EQ(text, "The  cat");
    text = "L'\xC3\xA9t\xC3\xA9 -- au lac";
    EXPECT_TRUE(utf8_.RemoveTextFromFront(" l'ete ", text, true));
    EXPECT_EQ(text, "au lac");
    text = "Les chats";
    EXPECT_FALSE(utf8_.RemoveTextFromFront("Le chat", text, false));
    EXPECT_EQ(text, "Les chats");
}

// For 020 the hyphens and brackets go and the qualifier is upper-cased. For 022 the hyphen becomes
// a blank, and for 035 the bracketed prefix goes. Any other tag is only trimmed. CheckISXN accepts
// an x check digit and the "m-" form, and refuses a wrong check digit.
TEST_F(RecordText, StandardNumbersUpperCaseInEitherMode) {
    for (Utf8MarcRecordClass* record : {&utf8_, &octets_}) {
        EXPECT_EQ(record->NormalizeStandardNumber("020", "0-19-852663-6 (pbk.)"), "0198526636 PBK");
        EXPECT_EQ(record->NormalizeStandardNumber("022", "1234-5679"), "1234 5679");
        EXPECT_EQ(record->NormalizeStandardNumber("035", "(OCoLC)12345"), "12345");
        EXPECT_EQ(record->NormalizeStandardNumber("245", " a b "), "a b");
        EXPECT_TRUE(record->CheckISXN("0-8044-2957-x"));
        EXPECT_TRUE(record->CheckISXN("m-2306-7118-7"));
        EXPECT_FALSE(record->CheckISXN("0198526637"));
    }
    // Only the UTF-8 case forms make a capital of the dotless i.
    EXPECT_EQ(utf8_.NormalizeStandardNumber("020", "\xC4\xB1sbn 1"), "ISBN 1");
    // The 8-bit form drops the two octets of the dotless i rather than upper-casing them.
    EXPECT_EQ(octets_.NormalizeStandardNumber("020", "\xC4\xB1sbn 1"), "SBN 1");
}

}  // namespace
}  // namespace pellorin
