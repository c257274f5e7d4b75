// Key beginnings of call numbers: the key of every call number that goes on
// from a text, in every scheme, begins with one of the text's beginnings,
// however the text is cut and whatever its letter case and blank runs.
#include "marc/sort/call_number_search.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "marc/record/record.h"
#include "marc/sort/call_number.h"
#include "marc/text/text_case.h"
#include "marc/text/text_utils.h"

namespace pellorin::marc::sort {
namespace {

class CallNumberSearchTest : public ::testing::Test {
protected:
    std::string Key(std::string_view callNumber, std::string_view type) {
        return NormalizeCallNumber(callNumber, type, text::TextMode{}, chr_);
    }
    std::vector<std::string> Beginnings(std::string_view text, std::string_view type) {
        return CallNumberKeyBeginnings(text, type, chr_);
    }
    // Whether the key of the call number begins with a beginning of the text.
    ::testing::AssertionResult Covers(std::string_view text, std::string_view callNumber, std::string_view type,
                                      std::string_view keyType) {
        const std::string key = Key(callNumber, keyType);
        const std::vector<std::string> beginnings = Beginnings(text, type);
        for (const std::string& b : beginnings)
            if (key.starts_with(b)) return ::testing::AssertionSuccess();
        std::string shown;
        for (const std::string& b : beginnings) shown += " [" + b + "]";
        return ::testing::AssertionFailure() << "type " << type << ", text [" << text << "], call number ["
                                             << callNumber << "], key [" << key << "], beginnings" << shown;
    }
    // The texts a cataloger may type for the beginning of a call number: as
    // it stands, in small and in capital letters, with blank runs made one.
    std::vector<std::string> Typed(std::string_view beginning) {
        std::string lower, upper, single;
        for (std::size_t at = 0; at < beginning.size();) {
            const std::size_t n = text::Utf8CharOctetsAt(beginning, at);
            const std::string_view ch = beginning.substr(at, n);
            chr_.SetUtf8Char(ch);
            lower += chr_.Utf8CharLCase();
            upper += chr_.Utf8CharUCase();
            if (!(ch == " " && single.ends_with(' '))) single += ch;
            at += n;
        }
        return {std::string(beginning), lower, upper, single};
    }
    Utf8CharClass chr_;
};

// Call numbers as the records store them (letters decomposed), with the
// stored key's type and the types a search may name for them.
struct Stored {
    const char* callNumber;
    const char* type;
};
const Stored kStored[] = {
    {"QA76.73.C153 S77 2013", "0"},
    {"QA760.B3", "0"},
    {"QA7.5 .A1", "0"},
    {"QA76.9.D3 I58", "0"},
    {"QA76.73.C15-16", "0"},
    {"qa76.73 c15 1998", "0"},
    {"PQ6613.A763 Z9 N\u03032005", "0"},
    {"E173 .A4 1980-1985 v.2", "0"},
    {"HD6053 1990 .A5", "0"},
    {"QA76 1990-1995 .B3", "0"},
    {"B2430 .D484 A3 2000 (pbk.)", "0"},
    {"M1001.D9 op. 95 2003", "0"},
    {"KF27 .J8 1999", "0"},
    {"W 26.55.C7 I58 2019", "2"},
    {"W1 .JO566", "2"},
    {"WB102.5 B6", "2"},
    {"641.59 D45", "1"},
    {"64.1", "1"},
    {"5 A12", "1"},
    {"5.1 A12", "1"},
    {"025.3/2 B45", "1"},
    {"843.8 H895m", "1"},
    {"FIC SMITH 5", "1"},
    {"Y 4.G 74/7:C 73/2", "3"},
    {"Y 4.G 74/70:C 73/2", "3"},
    {"A 13.2:T 75/2/995", "3"},
    {"C 13.10:500-325", "3"},
    {"HE 20.3002:C 16/v.2", "3"},
    {"PREX 2.8:997-98", "3"},
    {"Y 12345", "3"},
    {"Fic Mu\u0308ller 2020", "8"},
    {"LP Bronte\u0308 J3 1999", "8"},
    {"Heb  892.416 Ami", "8"},
    {"Ref_ 025.3", "8"},
    {"100% cotton", "8"},
    {"a\\b", "8"},
};

TEST_F(CallNumberSearchTest, EveryBeginningOfAStoredCallNumberCoversItsKey) {
    for (const Stored& s : kStored) {
        const std::string callNumber = s.callNumber;
        for (std::size_t cut = 1; cut <= callNumber.size(); ++cut) {
            if (cut < callNumber.size() && text::IsUtf8Continuation(callNumber[cut])) continue;
            for (const std::string& typed : Typed(callNumber.substr(0, cut))) {
                EXPECT_TRUE(Covers(typed, callNumber, s.type, s.type));
                EXPECT_TRUE(Covers(typed, callNumber, "*", s.type)) << "any scheme";
            }
        }
    }
}

// Call numbers made of the pieces call numbers are made of, in any order:
// the rules of every scheme meet each other's corners here.
TEST_F(CallNumberSearchTest, EveryBeginningOfAnyCallNumberCoversItsKey) {
    const std::vector<std::string> pieces = {
        "A",       "B",      "Q",      "QA", "PQ", "Y", "W",   "HD", "KF",     "k",      "q",      "v",
        "x",       "0",      "1",      "3",  "5",  "7", "9",   "00", "76",     ".",      ".",      ",",
        "-",       "-",      "/",      ":",  ":",  " ", " ",   "  ", "(",      ")",      "[",      "e\u0301",
        "N\u0303", "\u00F8", "\u0142", "%",  "_",  "'", "op.", "c.", "\u0660", "\u03C9", "\u212A", "\u2126"};
    const char* types[] = {"0", "1", "2", "3", "8"};
    std::mt19937 random(48);
    for (int n = 0; n < 1500; ++n) {
        std::string callNumber;
        for (int k = 1 + static_cast<int>(random() % 8); k > 0; --k) callNumber += pieces[random() % pieces.size()];
        const char* type = types[random() % 5];
        if (Key(callNumber, type).empty()) continue;
        for (std::size_t cut = 1; cut <= callNumber.size(); ++cut) {
            if (cut < callNumber.size() && text::IsUtf8Continuation(callNumber[cut])) continue;
            for (const std::string& typed : Typed(callNumber.substr(0, cut))) {
                if (typed.front() == ' ') continue;
                EXPECT_TRUE(Covers(typed, callNumber, type, type));
            }
        }
    }
}

// The LC beginnings of class letters and digits with the given counts of
// blanks between them, and the letters followed by the given count of blanks.
std::vector<std::string> Aligned(const std::string& letters, const std::string& digits, std::size_t fewest,
                                 std::size_t most, std::size_t beyond) {
    std::vector<std::string> out{letters + std::string(beyond, ' ')};
    for (std::size_t blanks = most; blanks >= fewest; --blanks)
        out.push_back(letters + std::string(blanks, ' ') + digits);
    return out;
}

TEST_F(CallNumberSearchTest, BeginningsOfEachScheme) {
    const struct {
        const char* type;
        const char* text;
        std::vector<std::string> beginnings;
    } cases[] = {
        // The integer part of an LC class number sits right-aligned in four
        // places, and a hyphen after it may right-align it once more.
        {"0", "QA7", Aligned("QA", "7", 1, 7, 8)},
        {"0", "QA76.7", Aligned("QA", "767", 1, 4, 5)},
        {"0", "QA7600", {"QA 7600"}},
        {"0", "QA76.73.C15", {"QA   7673          C"}},
        {"0", "QA76.73.C15,", {"QA   7673          C"}},
        {"0", "QA", {"QA"}},
        {"2", "76.5", {"765"}},
        // Dewey: the first number is zero-filled when it ends early.
        {"1", "64", {"0064", "064", "64"}},
        {"1", "641.", {"00641", "0641", "641"}},
        {"1", "FIC SMITH", {"FIC SMITH", "FICSMITH"}},  // a no-break space keys as nothing
        // SuDoc: the stem is whole before a colon; a number ending it may grow.
        {"3", "C 13.10:500", {"C   13    10  \x1F "}},
        {"3", "Y 4.G 74/7", {"Y    4  G   74"}},
        {"3", "Y 4.G", {"Y    4  G"}},
        {"3", "Y 4", {"Y"}},
        {"3", "4", {""}},
        // Other schemes: the key of the text; wildcards of SQL are characters.
        // A blank may be stored as a no-break space, which loads as a blank.
        {"8", "Ref_ 025.3", {"REF_ 025.3", "REF_\u00A0025.3"}},
        {"8", "%", {"%"}},
        // Every spelling of a letter keys apart.
        {"8",
         "fic mu\u0308ller",
         {"FIC MU\u0308LLER", "FIC M\u00DCLLER", "FIC\u00A0MU\u0308LLER", "FIC\u00A0M\u00DCLLER"}},
        {"8",
         "\u0110\u1ED9c",
         {"\u0110O\u0302\u0323C", "\u0110O\u0323\u0302C", "\u0110\u00D4\u0323C", "\u0110\u1ECC\u0302C",
          "\u0110\u1ED8C"}},
        {"8", "\uD55C", {"\u1112\u1161\u11AB", "\uD558\u11AB", "\uD55C"}},
        // A k may be stored as the Kelvin sign, which keys apart.
        {"8",
         "Kafka",
         {"KAFKA",
          "KAF\u212A"
          "A",
          "\u212A"
          "AFKA",
          "\u212A"
          "AF\u212A"
          "A"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Beginnings(c.text, c.type), c.beginnings) << c.type << " " << c.text;
}

// Every pair of characters that the loader keeps whole and that match when
// letter case is ignored keys alike, or the beginnings of the one cover the
// key of the other.
TEST_F(CallNumberSearchTest, CharactersThatMatchIgnoringCaseCoverEachOthersKeys) {
    Utf8MarcRecordClass record;
    std::map<std::string, std::map<std::string, std::string>> byFold;  // folded -> key -> character
    for (char32_t code = 0x21; code < 0x10000; ++code) {
        if (code >= 0xD800 && code < 0xE000) continue;
        const std::string ch = Utf8CharClass::UcsNumericToUtf8(code);
        bool decomposed = false;
        record.DecomposeUnicodeCharactersInString(ch, decomposed);
        if (decomposed) continue;
        byFold[text::CaseFolded(ch, chr_)].emplace(Key(ch, "8"), ch);
    }
    int pairs = 0;
    for (const auto& [folded, keys] : byFold) {
        if (keys.size() < 2) continue;
        for (const auto& [key, a] : keys)
            for (const auto& [other, b] : keys) {
                ++pairs;
                EXPECT_TRUE(Covers(a, b, "8", "8"));
            }
    }
    EXPECT_GT(pairs, 0) << "the Kelvin and Ohm signs key apart from their letters";
}

// A call number begins with a text as the change's start rule compares them:
// whole letters, as Unicode compares them, letter case aside; blank runs
// count as one blank. A whole text ends the call number or stands before a
// blank in it.
TEST_F(CallNumberSearchTest, ACallNumberBeginsWithATextAsTheChangeComparesThem) {
    const struct {
        const char* text;
        bool whole;
        const char* callNumber;
        bool begins;
    } cases[] = {
        {"fic mu\u0308ller", false, "FIC  MU\u0308LLER 2", true},
        {"Fic M\u00FCller", true, "Fic Mu\u0308ller 2020", true},
        {"Fic Mu\u0308ller", true, "Fic Mu\u0308ller", true},
        {"Fic Mu\u0308ller", true, "Fic Mu\u0308llerin", false},
        {"Fic Mu\u0308ller", false, "Fic Mu\u0308llerin", true},
        {"Fic Smith  ", true, "Fic Smith 2", true},
        {"Fic Mu", false, "Fic Mu\u0308ller", false},  // never inside a letter
        {"Fic Muller", false, "Fic Mu\u0308ller", false},
        {"k", false, "\u212Aafka", true},
        {"\u0110\u1ED9c", true, "\u0110o\u0323\u0302c 5", true},
        {"\u0110o\u0302\u0323C", false, "\u0110\u1ED9c 5", true},
        {"\uD55C\uAD6D", true, "\u1112\u1161\u11AB\u1100\u116E\u11A8 123", true},
        {"\uD558", false, "\uD55C\uAD6D", false},
        {"Ref_ 025.3%", true, "Ref_ 025.3% A1", true},
        {"Ref_", false, "RefX 1", false},
        {"caf\xE9", false, "CAF\xE9 1", true},  // an octet that is no character stands for itself
        {"caf\xE9", false, "caf\xC3\xA9 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallNumberBeginning(c.text, c.whole, chr_).Begins(c.callNumber, chr_), c.begins)
            << c.text << (c.whole ? " (whole) / " : " / ") << c.callNumber;
}

TEST_F(CallNumberSearchTest, ShortestBeginningsDropThoseOthersBegin) {
    EXPECT_EQ(ShortestBeginnings({"QA 7", "QA", "QB", "QA  7", "QB"}), (std::vector<std::string>{"QA", "QB"}));
    EXPECT_EQ(ShortestBeginnings({"B", "", "A"}), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace pellorin::marc::sort
