// Word lists, character sets, caption passes and numeric keys used to key
// series numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marc/record/record.h"
#include "marc/sort/series_number_captions.h"
#include "marc/sort/series_number_key.h"
#include "marc/sort/series_number_lists.h"
#include "marc/sort/series_number_sort_key.h"

namespace pellorin::marc::sort {
namespace {

// The size check comes first so the start index of substr can never underflow. An empty tail
// always matches. For example, " ZESZYT ZV " ends with " ZV " and with "".
bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Both counts come from the same word list. The plain count includes the repeated word and the
// distinct count does not, so the two differ by exactly one.
TEST(SeriesNumberLists, CaptionWordListHoldsEveryWordOnce) {
    // "PT" is listed twice.
    EXPECT_EQ(CaptionWordCount(), 413u);
    EXPECT_EQ(DistinctCaptionWordCount(), 412u);
    const std::string& text = CaptionWordListText();
    // rfind with a start position of 0 can match only at index 0, so comparing its result with 0
    // tests whether the text starts with the pattern. The list opens and closes with a blank, so a
    // search for " WORD " also reaches its first and last words.
    EXPECT_EQ(text.rfind(" AARSSKRIFT AASTAK ", 0), 0u);
    EXPECT_TRUE(EndsWith(text, " ZESZYT ZV "));
    // The five parts meet with two blanks.
    for (std::string_view seam : {"  DAI ", "  HAFT ", "  NIDE ", "  SA "}) {
        EXPECT_NE(text.find(seam), std::string::npos) << seam;
    }
    // Words are matched whole, hyphens included, and case matters: "Heft" is not found in lower
    // case, and SUPPLEMENT is not in this list at all.
    EXPECT_TRUE(WordInList(text, "GUIDE-BOOK"));
    EXPECT_TRUE(WordInList(text, "NIDE-T"));
    EXPECT_TRUE(WordInList(text, "ZV"));
    EXPECT_FALSE(WordInList(text, "Heft"));
    EXPECT_FALSE(WordInList(text, "SUPPLEMENT"));
}

// A list of just the caption lookup words is searched through an index,
// any other list as text: a list with one more word answers as the index
// does for every word of the list, and as a search of the text for what
// only such a search finds (an empty word at a seam of two blanks, two
// neighbouring words).
TEST(SeriesNumberLists, CaptionLookupWordsAnswerAsTheirText) {
    // The built caption words equal the lookup list even when both digit sets are empty. The
    // lookup words therefore do not depend on the superscript or subscript sets.
    const std::string& captions = CaptionLookupWords();
    EXPECT_EQ(BuildSeriesNumberLists("\x1F", "", "").captionWords, captions);
    EXPECT_EQ(captions.rfind(" V  AARSSKRIFT ", 0), 0u);
    EXPECT_TRUE(EndsWith(captions, " ZV  D F H J N P R S T "));
    // One added word makes the text differ from the lookup list, so the text search answers for
    // it. That search is the reference each probe is compared against.
    const std::string text = captions + "XYZZY ";
    std::vector<std::string> probes = {"", " ", "v", "ZV  D", "AARSSKRIFT AASTAK", "T ", "Heft"};
    // The loop walks the list one blank-bounded piece at a time. find returns npos after the last
    // blank, and min clamps it to the size. At a seam of two blanks the piece is empty, so the
    // empty word becomes a probe.
    for (std::size_t at = 0; at < captions.size();) {
        const std::size_t end = std::min(captions.find(' ', at), captions.size());
        const std::string word = captions.substr(at, end - at);
        probes.push_back(word);
        probes.push_back(word + "S");
        // For an empty piece, min(1, 0) keeps substr's start at 0 and inside the string. Otherwise
        // the first character is dropped, so a probe such as "ARSSKRIFT" checks that tails of
        // words are not found.
        probes.push_back(word.substr(std::min<std::size_t>(1, word.size())));
        // Skipping past the blank moves at beyond the size once the last piece is taken, and that
        // ends the loop.
        at = end + 1;
    }
    for (const std::string& probe : probes)
        EXPECT_EQ(WordInList(captions, probe), WordInList(text, probe)) << '"' << probe << '"';
    EXPECT_TRUE(WordInList(captions, "GUIDE-BOOK"));
    // Only the text search finds these two: the empty word sits between the two blanks of a seam,
    // and neighbouring words appear together as " AARSSKRIFT AASTAK ".
    EXPECT_TRUE(WordInList(captions, ""));
    EXPECT_TRUE(WordInList(captions, "AARSSKRIFT AASTAK"));
    EXPECT_FALSE(WordInList(captions, "XYZZY"));
}

// Each group lists its variant spellings followed by its canonical form, which is marked with a
// leading asterisk. For example, AASTAKAIK is followed by *AASTAK, and VOLS, VOLUME, VOLUMEN,
// VOLUMES and VOL are followed by *V.
TEST(SeriesNumberLists, CanonicalCaptionListIsFormsAfterTheirVariants) {
    const std::string& text = CanonicalCaptionListText();
    EXPECT_EQ(text.size(), 1524u);
    EXPECT_EQ(text.rfind(" AASTAKAIK *AASTAK ABDR ABDRUCK *ABD ", 0), 0u);
    EXPECT_TRUE(EndsWith(text, " VOLS VOLUME VOLUMEN VOLUMES VOL *V"));
    for (std::string_view piece : {" ERGANZUNGSHEFT ", " SUPPLEMENTUM *SUP ", " NUMMER *NO ", " TOMUS *T "}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
}

// The constant lists are searched as plain text, so case and whole words both matter: "Series" and
// "NOUVEL" miss where "SERIES" and "NOUVELLE" hit.
TEST(SeriesNumberLists, ConstantListsAreExactAndCaseSensitive) {
    EXPECT_TRUE(WordInList(kSeriesWords, "SERIES"));
    EXPECT_FALSE(WordInList(kSeriesWords, "Series"));
    EXPECT_TRUE(WordInList(kNewSeriesWords, "NOUVELLE"));
    EXPECT_FALSE(WordInList(kNewSeriesWords, "NOUVEL"));
    EXPECT_TRUE(WordInList(kStopWords, "&"));
    EXPECT_TRUE(WordInList(kCjkCaptionWords, "ZHONG"));
    EXPECT_TRUE(WordInList(kConferenceAndSupplementWords, "SUPPLEMENTUM"));
    // The supplement list has no closing blank, so its last canonical form
    // is found only with its marker.
    EXPECT_FALSE(WordInList(kConferenceAndSupplementWords, "*SUP"));
    EXPECT_TRUE(EndsWith(kConferenceAndSupplementWords, " *SUP"));
    // The session and conference words form a separate collection of seven entries.
    EXPECT_EQ(SessionAndConferenceWords().size(), 7u);
}

// The number of lists depends on the last digit: 2 and 3 get four lists, the other digits three,
// and a non-digit none. The '1' list " ST TH " also lets 11TH through.
TEST(SeriesNumberLists, OrdinalSuffixesFollowTheLastDigit) {
    const std::vector<std::pair<char, std::size_t>> cases = {{'1', 3}, {'2', 4}, {'3', 4}, {'4', 3},
                                                             {'9', 3}, {'0', 3}, {'x', 0}};
    for (const auto& [digit, lists] : cases) {
        EXPECT_EQ(OrdinalSuffixLists(digit).size(), lists) << digit;
    }
    EXPECT_EQ(OrdinalSuffixLists('1')[0], " ST TH ");
    EXPECT_EQ(OrdinalSuffixLists('2')[3], " A D E O ");
    EXPECT_EQ(OrdinalSuffixLists('3')[3], " A E O ");
}

TEST(SeriesNumberLists, BuiltSetsFollowTheEncodingGiven) {
    // MARC-8 forms: escape, "p" or "b", the digit, escape, "s".
    std::string superscripts;
    std::string subscripts;
    for (char d = '0'; d <= '9'; ++d) {
        superscripts += std::string("\x1Bp") + d + "\x1Bs";
        // The literal is split in two because "\x1Bb" would read b as another hex digit of the
        // escape, giving one out-of-range character instead of escape followed by "b".
        subscripts += std::string(
                          "\x1B"
                          "b") +
                      d + "\x1Bs";
    }
    const SeriesNumberLists lists = BuildSeriesNumberLists("\x1F", superscripts, subscripts);
    EXPECT_EQ(lists.bracketCharacters, "[](){}<>=:");
    // The first 21 characters are ASCII and the remaining 15 are high octets, giving 36 in all.
    // The leading set is the punctuation followed by the brackets.
    ASSERT_EQ(lists.punctuationCharacters.size(), 36u);
    EXPECT_EQ(lists.punctuationCharacters.substr(0, 21), "\"!#$%&'*+-.:;?@\\^_`|~");
    EXPECT_EQ(lists.punctuationCharacters.substr(21), "\xA7\xA8\xA9\xC5\xAB\xAE\xB0\xB7\xB8\xB9\xC0\xC2\xC4\xC5\xC6");
    EXPECT_EQ(lists.leadingPunctuation, lists.punctuationCharacters + lists.bracketCharacters);
    EXPECT_EQ(lists.captionWords.rfind(" V  AARSSKRIFT ", 0), 0u);
    EXPECT_TRUE(EndsWith(lists.captionWords, " ZV  D F H J N P R S T "));
    // The number marker is the delimiter with a blank on each side.
    EXPECT_EQ(lists.numberMarker, " \x1F ");
    // Only the length and the escape-plus-"p" pair are checked for superscripts, while the
    // subscripts must come back exactly as given.
    EXPECT_EQ(lists.superscriptDigits.size(), 50u);
    EXPECT_NE(lists.superscriptDigits.find("\x1Bp"), std::string::npos);
    EXPECT_EQ(lists.subscriptDigits, subscripts);
}

TEST(SeriesNumberKey, DigitTest) {
    EXPECT_TRUE(StringContainsDigit("v. 3"));
    EXPECT_FALSE(StringContainsDigit("Supplement"));
    EXPECT_FALSE(StringContainsDigit(""));
}

// Each digit run has its leading zeros dropped and is padded to eight digits, with a blank before
// it and a blank before any non-blank that follows. A run still longer than eight digits is
// written whole. For example, "00001234567-2" gives 1234567, padded to 01234567, then " - " and
// 00000002.
TEST(SeriesNumberKey, DigitRunsArePaddedToEightDigits) {
    const auto same = [](std::string_view text) { return std::string(text); };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"v. 0012a", "v.  00000012 a"},
        {"000", " 00000000"},
        {"12", " 00000012"},
        {"123456789", " 123456789"},
        {"000123456789x", " 123456789x"},
        {"00001234567-2", " 01234567 - 00000002"},
        {"3, 12", " 00000003 ,  00000012"},
    };
    for (const auto& [in, out] : cases) {
        // The identity normalizer leaves the text as it is, so only the padding shows in each
        // result.
        EXPECT_EQ(SeriesNumberNumericKey(in, same), out) << in;
    }
}

// Only the start of the result is checked. The caption comes back upper-cased with a single blank
// before the padded 3, where the identity form would have given two blanks.
TEST(SeriesNumberKey, NumericKeyIsSearchNormalized) {
    Utf8MarcRecordClass rec;
    const auto kForm = [&rec](std::string_view text) { return rec.NormString(text, true, "K"); };
    EXPECT_EQ(SeriesNumberNumericKey("", kForm), "");
    EXPECT_EQ(SeriesNumberNumericKey("Heft 3, Nr. 12", kForm).rfind("HEFT 00000003", 0), 0u);
}

// Captions are removed only with their full stop or as whole words: "Chap 2" and "Ch" stay
// unchanged, while "Chapter" alone leaves nothing.
TEST(SeriesCaption, ChapterCaptionsAreDropped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Kap. 3", "3"},       {"ch. iv", "iv"},     {"Chapter", ""}, {"Chap 2", "Chap 2"}, {"Chap. 2", "2"},
        {"chapitre ii", "II"}, {"Kapitel 4a", "4A"}, {"", ""},        {"Ch", "Ch"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(NormalizeChapterCaption(in), out) << in;
    }
}

// Caption words become canonical forms, and two-word series captions are found in either order:
// "Heft Folge Neue" still yields NEW SER after HFT. "Folge" on its own keeps only its canonical F.
TEST(SeriesCaption, CaptionWordsBecomeCanonicalForms) {
    Utf8MarcRecordClass rec;
    const auto kForm = [&rec](std::string_view text) { return rec.NormString(text, true, "K"); };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Neue Folge", "NEW SER"},
        {"N F", "NEW SER"},
        {"Folge", "F"},
        {"Heft", "HFT"},
        {"Bde", "BD"},
        {"Volumes", "V"},
        {"Series", "SER"},
        {"Chapter", ""},
        {"Annual", "ANNUAL"},
        {"Supplement", "SUP"},
        {"Teil", "T"},
        {"NS", "NEW SER"},
        {"BD", "BD"},
        {"Heft Folge Neue", "HFT NEW SER"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(NormalizeSeriesCaption(in, false, kForm), out) << in;
    }
    // With true as the second argument, the caption is only put into search form and is not
    // mapped.
    EXPECT_EQ(NormalizeSeriesCaption("Heft", true, kForm), "HEFT");
}

// The digits are consumed and the padded number is appended. Leading zeros are dropped first, so
// "007" and "0" pad to eight digits and nine digits are written whole. A non-empty key gets a
// blank before the number.
TEST(SeriesNumberPiece, NumbersArePaddedOrWrittenWhole) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7", "00000007"}, {"007", "00000007"}, {"0", "00000000"}, {"00000000", "00000000"}, {"123456789", "123456789"},
    };
    for (const auto& [in, out] : cases) {
        std::string key;
        std::string digits = in;
        AppendZeroPaddedNumber(key, digits);
        EXPECT_EQ(key, out) << in;
        EXPECT_TRUE(digits.empty());
    }
    std::string key = "SER";
    std::string digits = "12";
    AppendZeroPaddedNumber(key, digits);
    EXPECT_EQ(key, "SER 00000012");
}

// The words on either side of the number are checked, so a series or session word in either one
// qualifies. A neighbour such as TITLE does not.
TEST(SeriesNumberPiece, NeighbouringSeriesOrSessionWords) {
    EXPECT_TRUE(IsNearSeriesOrSessionWord("V 3 CONG", ""));
    EXPECT_TRUE(IsNearSeriesOrSessionWord("", " SER 4"));
    EXPECT_TRUE(IsNearSeriesOrSessionWord("ANNEE", "X"));
    // Single-octet words never qualify.
    EXPECT_FALSE(IsNearSeriesOrSessionWord("A", "S"));
    EXPECT_FALSE(IsNearSeriesOrSessionWord("V 3", "TITLE"));
}

// Whether a suffix goes depends on the word after it and on the last flag. RE, D and E are dropped
// only before another word unless the piece is the last, where "CONG 2E" still loses its E.
// English suffixes go even when the number stands alone.
TEST(SeriesNumberPiece, OrdinalSuffixes) {
    struct Case {
        std::string in;
        bool last;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"1ST", false, "1"},
        {"2ND", false, "2"},
        {"3RD", false, "3"},
        {"4TH", false, "4"},
        {"11TH", false, "11"},
        {"12TH", false, "12"},
        {"13TH", false, "13"},
        {"1RE", false, "1RE"},
        {"1RE SER", false, "1 SER"},
        {"CONG 3ME", false, "CONG 3"},
        {"2D", false, "2D"},
        {"2D SER", false, "2 SER"},
        {"2E SER", false, "2 SER"},
        {"2E SER", true, "2E SER"},
        {"CONG 2E", true, "CONG 2"},
        {"12A", false, "12A"},
        {"V 3", false, "V 3"},
        {"1234567TH SER", true, "1234567 SER"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoveOrdinalSuffixes(c.in, c.last), c.out) << c.in << " " << c.last;
    }
}

TEST(SeriesNumberPiece, NumeroSigns) {
    // Stand-ins: a degree sign normalizing to "o", a superscript zero to "0".
    const auto kForm = [](std::string_view text) {
        if (text == "\xC2\xB0") return std::string("o");
        if (text == "\xE2\x81\xB0") return std::string("0");
        return std::string(text);
    };
    const std::string degree = "\xC2\xB0";
    const std::string superZero = "\xE2\x81\xB0";
    const std::string marker = " \x1F ";
    const auto degreeCase = [&](std::string_view t) {
        return NormalizeNumeroAbbreviation(t, degree, false, false, marker, kForm);
    };
    const auto zeroCase = [&](std::string_view t) {
        return NormalizeNumeroAbbreviation(t, superZero, true, true, marker, kForm);
    };
    // The N, any full stop or colon after it, and the sign together become the marker, while the
    // blank before the 5 stays.
    EXPECT_EQ(degreeCase("N" + degree + " 5"), marker + " 5");
    EXPECT_EQ(degreeCase("n." + degree + " 5"), marker + " 5");
    EXPECT_EQ(degreeCase("N:" + degree + " 5"), marker + " 5");
    EXPECT_EQ(zeroCase("N" + superZero + " 5"), marker + " 5");
    // At the very start the sign is normalized, never turned into the marker.
    EXPECT_EQ(degreeCase(degree + "N"), "oN");
    // After an 8 an octavo sign goes; a degree sign is normalized.
    EXPECT_EQ(zeroCase("8" + superZero), "8");
    EXPECT_EQ(degreeCase("8" + degree), "8o");
    // A superscript zero elsewhere stays for the character pass.
    EXPECT_EQ(zeroCase("x" + superZero), "x" + superZero);
    EXPECT_EQ(degreeCase("v. 5"), "v. 5");
    // Here the first sign follows x, so it is only normalized, while the sign after N together
    // with that N becomes the marker; the blank before N stays.
    EXPECT_EQ(degreeCase(".x" + degree + " N" + degree), ".xo " + marker);
}

// The token is always consumed. A series caption is placed before the last number of the key:
// REIHE turns "A 00000012" into "A SER 00000012". Plain SER only sets seriesFound, and a slash
// keeps CONGRESS unabbreviated.
TEST(SeriesCaptionToken, WordsReachingTheKey) {
    Utf8MarcRecordClass rec;
    const auto kForm = [&rec](std::string_view text) { return rec.NormString(text, true, "K"); };
    const std::string captions = BuildSeriesNumberLists("\x1F", "", "").captionWords;
    struct Case {
        std::string key;
        std::string token;
        bool slash;
        bool whole;
        std::string expected;
        bool seriesFound;
    };
    const std::vector<Case> cases = {
        {"", "HEFT", false, false, "", false},
        {"", "V", false, false, "", false},
        {"", "N S", false, false, "NEW SER", false},
        {"", "NS X", false, false, "NEW SER", false},
        {"", "NFBD", false, false, "NEW SER", false},
        {"00000012", "REIHE", false, false, "SER 00000012", false},
        {"A 00000012", "REIHE", false, false, "A SER 00000012", false},
        {"", "CONGRESS", false, false, "CONG", false},
        {"", "CONGRESS", true, false, "CONGRESS", false},
        {"", "CMND", false, false, "CD", false},
        {"", "\x1F", false, false, "", false},
        {"", "Heft", false, true, "HFT", false},
        {"00000002", "SER", false, false, "00000002", true},
        {"", "H SER", false, false, "HORS SER", false},
        {"", "NOUV SER", false, false, "NEW SER", false},
        {"", "ANNUAL", false, false, "ANNUAL", false},
    };
    for (const Case& c : cases) {
        // The key and token are copied because the call changes both of them.
        std::string key = c.key;
        std::string token = c.token;
        SeriesCaptionFlags flags;
        flags.slash = c.slash;
        flags.wholeCaption = c.whole;
        AppendSeriesCaption(key, token, flags, captions, "\x1F", kForm);
        EXPECT_EQ(key, c.expected) << c.token;
        EXPECT_EQ(flags.seriesFound, c.seriesFound) << c.token;
        EXPECT_TRUE(token.empty());
    }
}

// DAI only sets the flag. The following GO after a number adds nothing and clears the flag again,
// so a caption pair around a number leaves just the number.
TEST(SeriesCaptionToken, EastAsianCaptionAroundANumber) {
    Utf8MarcRecordClass rec;
    const auto kForm = [&rec](std::string_view text) { return rec.NormString(text, true, "K"); };
    const std::string captions = BuildSeriesNumberLists("\x1F", "", "").captionWords;
    std::string key;
    SeriesCaptionFlags flags;
    std::string token = "DAI";
    AppendSeriesCaption(key, token, flags, captions, "\x1F", kForm);
    EXPECT_TRUE(flags.cjkPrefix);
    key = "00000003";
    token = "GO";
    AppendSeriesCaption(key, token, flags, captions, "\x1F", kForm);
    EXPECT_EQ(key, "00000003");
    EXPECT_FALSE(flags.cjkPrefix);
}

// A caption written apart from its number is dropped, while "BD12" keeps BD. Ordinal suffixes are
// removed and a following series word moves before the number, as in "2ND SER" becoming "SER
// 00000002".
TEST(SeriesNumberPiece, PiecesAppendNumbersAndCaptions) {
    Utf8MarcRecordClass rec;
    const auto kForm = [&rec](std::string_view text) { return rec.NormString(text, true, "K"); };
    const std::string captions = BuildSeriesNumberLists("\x1F", "", "").captionWords;
    struct Case {
        std::string key;
        std::string piece;
        bool last;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", "0", true, "00000000"},
        {"", "123456789", true, "123456789"},
        {"", "BD 12", false, "00000012"},
        {"", "BD12", false, "BD 00000012"},
        {"00000001", "HEFT 3", true, "00000001 00000003"},
        {"", "2ND SER", true, "SER 00000002"},
        {"", "1234567TH SER", true, "01234567 SER"},
        {"", "CONGRESS 5", false, "CONG 00000005"},
        {"", "NEUE FOLGE 3", false, "NEW SER 00000003"},
    };
    for (const Case& c : cases) {
        std::string key = c.key;
        AppendSeriesNumberPiece(key, c.piece, ' ', ' ', c.last, captions, "\x1F", kForm);
        EXPECT_EQ(key, c.expected) << c.piece;
    }
}

// Leading initials or heading words that repeat the series heading are removed from the key, while
// series and part captions such as SER, NEW SER, HORS SER and HFT stay. For "Schriften (Berlin)",
// the key "BS" is removed even though the initials appear in the reverse of the heading order.
TEST(SeriesHeadingInitials, CaptionsRepeatingTheHeadingAreDropped) {
    Utf8MarcRecordClass rec;
    const auto kForm = [&rec](std::string_view text) { return rec.NormString(text, true, "K"); };
    const auto noDelimiters = [](std::string_view text) { return std::string(text); };
    struct Case {
        std::string original;
        std::string heading;
        std::string key;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Annals", "ANNALS", "00000012", "00000012"},
        {"Annals", "ANNALS", "NEW SER 00000001", "NEW SER 00000001"},
        {"Annals", "ANNALS", "SER 00000002", "SER 00000002"},
        {"Annals", "ANNALS", "HORS SER 00000001", "HORS SER 00000001"},
        {"Annals", "ANNALS", "", ""},
        {"American book collectors", "AMERICAN BOOK COLLECTORS", "ABC 00000012", "00000012"},
        {"Association of booksellers", "ASSOCIATION OF BOOKSELLERS", "AB 00000003", "00000003"},
        {"Studies in history", "STUDIES IN HISTORY", "STUDIES 00000004", "00000004"},
        {"Schriften (Berlin)", "SCHRIFTEN BERLIN", "BS 00000001", "00000001"},
        {"Studies IV", "STUDIES IV", "IV 00000002", "IV 00000002"},
        {"Annals", "ANNALS", "HFT 00000002", "HFT 00000002"},
        {"Annals of science", "ANNALS OF SCIENCE", "ANNALS SER 00000002", "SER 00000002"},
        {" ", " ", "UP 00000144", "UP 00000144"},
    };
    for (const Case& c : cases) {
        std::string key = c.key;
        RemoveHeadingInitialsFromKey(c.original, c.heading, key, kForm, noDelimiters);
        EXPECT_EQ(key, c.expected) << c.key << " / " << c.heading;
    }
}

// The record's search form and the lists in UTF-8, as the key builder gets them.
class SeriesKeyPasses : public ::testing::Test {
protected:
    // The tools hold pointers and a copy of the fixture's normalizer, so they are valid only while
    // this fixture lives.
    SeriesKeyPasses() {
        tools_.lists = &lists_;
        tools_.kNormalize = kForm_;
        tools_.delimiter = "\x1F";
    }

    // " \x1F ": what a caption letter becomes.
    static std::string M() { return " \x1F "; }

    Utf8MarcRecordClass rec_;
    // The lambda captures this and reads rec_, which is declared, and so built, before the lambda
    // is first called.
    std::function<std::string(std::string_view)> kForm_ = [this](std::string_view text) {
        return rec_.NormString(text, true, "K");
    };
    // Unlike the MARC-8 escapes used earlier, these digit sets are given as UTF-8 text.
    SeriesNumberLists lists_ = BuildSeriesNumberLists("\x1F", "⁰¹²³⁴⁵⁶⁷⁸⁹", "₀₁₂₃₄₅₆₇₈₉");
    SeriesKeyTools tools_;
    // The caption tools are built from lists_, which is declared before them and therefore already
    // filled in when they are initialized.
    SeriesCaptionTools captionTools_{lists_.captionWords, lists_.numberMarker, kForm_};
};

TEST_F(SeriesKeyPasses, CharacterPassHyphensBracketsAndMarks) {
    // Results are upper-cased, and full stops turn into blanks. An opening bracket or "=" becomes
    // ";" with a blank before and after it except at the start of the text, and a closing bracket
    // becomes a blank.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // Hyphens: between numbers a blank, between a letter and a number
        // nothing, between a number and a letter or inside a word kept.
        {"12-15", "12 15"},
        {"A-1", "A1"},
        {"1-A", "1-A"},
        {"1-a", "1-A"},
        {"nouv-ser", "NOUV-SER"},
        {"-3", "3"},
        {"123-", "123"},
        {"12-", "12-"},
        {"3.-4", "3 4"},
        {"v.-", "V "},
        {"x-,", "X ,"},
        // An Arabic article with its hyphen.
        {"al-3", "3"},
        {"no. 3 al-4", "NO  3 4"},
        {"AL-3", "AL3"},
        // Opening brackets and "=" start a new piece, except at the start.
        {"[3]", "3 "},
        {"v. 3 (1999)", "V  3 ; 1999 "},
        {"3=4", "3; 4"},
        {"3 & 4 + 5 # 6", "3   4   5   6"},
        {"a\\b", "A/B"},
        // A digit after a raised or lowered digit is set apart.
        {"x¹2", "X 2"},
        {"x₃4", "X 4"},
        {"12", "12"},
        // The delimiter and the separators stay.
        {"3\x1F;4,5/6", "3\x1F;4,5/6"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SeriesNumberCharacterPass(in, tools_), out) << in;
}

TEST_F(SeriesKeyPasses, VolumeCaptions) {
    // At the very start the letter becomes the delimiter followed by one blank; elsewhere it
    // becomes the full marker M(), with a blank on each side.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"v. 3", "\x1F . 3"},
        {"v3", "\x1F 3"},
        {"Bd. 2, v 4", "Bd. 2, " + M() + " 4"},
        {"3-v.4", "3-" + M() + ".4"},
        {"V 12", "\x1F  12"},
        {"Bd. 3 V. 2", "Bd. 3 " + M() + ". 2"},
        // After a numbered part ("3.") a capital V before a number is a Roman five.
        {"Bd. 3. V. 2", "Bd. 3. V. 2"},
        // A capital V with a full stop at the start, a Roman numeral, a Roman
        // five between numbers, the last octet: never marked.
        {"V. 3", "V. 3"},
        {"IV. 3", "IV. 3"},
        {"3 V 4", "3 V 4"},
        {"3 v", "3 v"},
        // A volume letter with no number after it ends the pass.
        {"3 v. A", "3 v. A"},
        // A caption word after the letter marks it all the same.
        {"3 v Heft", "3 " + M() + " Heft"},
        // The letter ends a word, or a caption word stands before it.
        {"vol. 3", "vol. 3"},
        {"Bdv. 3", "Bdv. 3"},
        {"Bd. V. 3", "Bd. V. 3"},
        {"v", "v"},
        {"v.", "v."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SeparateVolumeCaptions(in, true, captionTools_), out) << in;
    // Without capitals only the small letter is looked at.
    EXPECT_EQ(SeparateVolumeCaptions("V 12", false, captionTools_), "V 12");
    EXPECT_EQ(SeparateVolumeCaptions("v 12", false, captionTools_), "\x1F  12");
}

TEST_F(SeriesKeyPasses, LetterDesignations) {
    // The first argument lists the small letters that may act as captions. With false as the third
    // argument, the capital H is left alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"H. 2", "\x1F . 2"},
        {"h 2", "\x1F  2"},
        {"T. 5", "\x1F . 5"},
        {"d. 3", "\x1F . 3"},
        {"[h.] 3", "[" + M() + ".] 3"},
        {"h: 3", "\x1F : 3"},
        // A capital before a blank is no caption; nor is a letter followed by a letter.
        {"H 5", "H 5"},
        {"ST 5", "ST 5"},
        {"HEFT 5", "HEFT 5"},
        {"no. 5", "no. 5"},
        {"2d", "2d"},
        // Series phrases stay.
        {"N.F. 3", "N.F. 3"},
        {"N.S. 3", "N.S. 3"},
        // "F." after a numbered part is a series.
        {"2. F., Bd. 4", "2.  SER , Bd. 4"},
        // Only after a number has been passed, from the end.
        {"3 H.", "3 H."},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(SeparateLetterDesignations("dfhjnprst", in, true, captionTools_), out) << in;
    }
    EXPECT_EQ(SeparateLetterDesignations("dfhjnprst", "H. 2", false, captionTools_), "H. 2");
}

TEST_F(SeriesKeyPasses, SeriesPhrasesAndRomanFirstWords) {
    struct Case {
        std::ptrdiff_t position;
        std::string text;
        std::string_view list1, list2;
        bool phrase;
    };
    // The position is the index just after the letter being tested: in "N.F. 3", 1 follows N and 3
    // follows F. In "SER NEUE F 2", 10 follows F.
    const std::vector<Case> cases = {
        {1, "N.F. 3", kSeriesWords, kNewSeriesWords, true},
        {3, "N.F. 3", kNewSeriesWords, kSeriesWords, true},
        {1, "H. 2", kSeriesWords, kHorsSerieWords, false},
        // A word of the first list on both sides is no phrase.
        {6, "NEUE F NEUE", kNewSeriesWords, kSeriesWords, false},
        // The word before counts only when the one before it is no partner.
        {10, "SER NEUE F 2", kNewSeriesWords, kSeriesWords, false},
        {10, "BD. NEUE F 2", kNewSeriesWords, kSeriesWords, true},
        // A comma before the letter ends the phrase.
        {7, "NEUE, F 2", kNewSeriesWords, kSeriesWords, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSeriesPhraseAt(c.position, c.text, c.list1, c.list2, kForm_), c.phrase) << c.text;
    }
    // "V. 3" does not count as Roman on its own, unlike "IV. 3" or a bare "V".
    const std::vector<std::pair<std::string, bool>> roman = {
        {"IV. 3", true}, {"V. 3", false}, {"v. xii", true}, {"V", true}, {"", true}, {"Bd. 3", false},
    };
    for (const auto& [text, isRoman] : roman) EXPECT_EQ(FirstWordIsRomanNumeral(text, kForm_), isRoman) << text;
}

TEST_F(SeriesKeyPasses, FirstNumberKey) {
    // A caption is dropped when a number follows it, as with "Heft 3", while later captions such
    // as NR are kept. A caption with no number stays upper-cased, and a chapter caption on its own
    // leaves nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Heft 3, Nr. 12", "00000003 NR 00000012"},
        {"Heft A", "HEFT A"},
        {"Kapitel", ""},
        {"Chap. iv", "IV"},
        {"v. 0012a", "00000012 A"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SeriesNumberFirstNumberKey(in, kForm_), out) << in;
}

}  // namespace
}  // namespace pellorin::marc::sort
