// One MARC-8 character of every set to UTF-8, the EACC table, and MARC-8
// Latin text to UTF-8.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "charset/eacc_table.h"
#include "charset/octets.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

struct Translation {
    std::string utf8;
    bool changed;
    bool error;
};

Translation Translate(std::string_view flavour, std::string_view designation, std::string_view marc8) {
    // Outputs start dirty: the member must write all three.
    Translation t{"dirty", true, true};
    Utf8CharClass::TranslateMarc2Utf8OneCharacter(flavour, designation, marc8, t.utf8, t.changed, t.error);
    return t;
}

std::string U(char32_t ucs) { return charset::EncodeCodePoint(ucs); }

struct Case {
    const char* flavour;
    const char* designation;
    const char* marc8Hex;
    const char* utf8Hex;  // nullptr: error
    bool changed;
};

TEST(TranslateMarc2Utf8OneCharacter, SetsDesignationsAndFlavours) {
    const Case cases[] = {
        // Latin by every designation, with and without the octet adjustment
        {"M", "1", "41", "41", false},
        {"M", "1", "E1", "CC80", true},
        {"M", "1", "1F", "1F", false},
        {"M", "1", "1B", "1B", false},
        {"M", "1", "7F", nullptr, false},
        {"M", "1", "1C", nullptr, false},
        {"M", "s", "E2", "CC81", true},
        {"M", "(B", "A1", "C581", true},
        {"M", ")!E", "C7", "C39F", true},
        {"M", "(!E", "61", "CC80", true},
        {"M", "(!E", "E1", "CC80", true},
        {"M", "(!E", "20", nullptr, false},
        {"M", "(!E", "4142", "E28493", true},
        {"K", "(!E", "4142", "C2B9", true},
        {"M", "1", "88", "C298", true},
        {"M", "1", "89", "C29C", true},
        {"M", "1", "8D", "E2808D", true},
        {"M", "1", "C9", "E281B9", true},
        {"M", "1", "AF", "CEB1", true},
        {"M", "1", "BE", "E28493", true},
        {"K", "1", "BE", "CEB2", true},
        {"K", "1", "C0", "E281B0", true},
        {"K", "1", "90", "C2B0", true},
        {"K", "1", "A0", "E28493", true},
        {"M", "1", "C0", "C2B0", true},
        {"O", "1", "C0", "C2B0", true},
        {"M", "1", "90", nullptr, false},
        {"O", "1", "90", nullptr, false},
        {"k", "1", "90", nullptr, false},
        {"K ", "1", "90", nullptr, false},
        {"M", "1", "C8", "E282AC", true},
        {"K", "1", "C8", "E281B8", true},
        {"M", "1", "BB", nullptr, false},
        {"M", "1", "FF", nullptr, false},
        // Greek symbols, subscripts, superscripts
        {"M", "g", "61", "CEB1", true},
        {"M", "2", "63", "CEB3", true},
        {"M", "2", "64", nullptr, false},
        {"M", "5", "39", "39", false},
        {"M", "4", "39", "E281B9", true},
        {"M", "p", "31", "C2B9", true},
        {"M", "3", "39", "E28289", true},
        {"M", "b", "28", "E2828D", true},
        // Hebrew
        {"M", ")2", "E0", "D790", true},
        {"M", ")2", "60", "D790", true},
        {"M", ")2", "A1", "21", false},
        {"M", "(2", "4E", "EFAC9E", true},
        {"M", "5", "7D", "D7B2", true},
        {"M", "5", "7E", nullptr, false},
        // Cyrillic
        {"M", "6", "41", "D0B0", true},
        {"M", "(N", "41", "D0B0", true},
        {"M", "(N", "C1", nullptr, false},
        {"M", ")N", "C1", "D0B0", true},
        {"M", "6", "60", "D0AE", true},
        {"M", "6", "63", "D0A6", true},
        {"M", "6", "7E", "D0A7", true},
        {"M", "6", "7F", nullptr, false},
        {"M", ":", "C4", "D191", true},
        {"M", "(Q", "44", "D191", true},
        {"M", ")Q", "44", nullptr, false},
        {"M", ":", "A0", "20", true},
        // Arabic
        {"M", ";", "F3", "DB8B", true},
        {"M", "(4", "0E", "E2808C", true},
        {"M", "7", "8E", "E2808C", true},
        {"M", ")3", "8E", nullptr, false},
        {"M", "7", "30", "D9A0", true},
        {"M", ")4", "FE", "CC8C", true},
        // Greek
        {"M", "8", "7E", "CFA1", true},
        {"M", "8", "5E", "CFA0", true},
        {"M", "(S", "21", "CC80", true},
        {"M", ")S", "E1", "CEB1", true},
        {"M", "8", "43", nullptr, false},
        // Designations that are not listed
        {"M", "X", "41", nullptr, false},
        {"M", "s ", "41", nullptr, false},
        {"M", "S", "41", nullptr, false},
        {"M", "", "41", nullptr, false},
        // Empty and long characters
        {"M", "1", "", nullptr, false},
        {"M", ")2", "", nullptr, false},
        {"M", "1", "4142", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flavour) + " " + c.designation + " " + c.marc8Hex);
        const Translation t = Translate(c.flavour, c.designation, Octets(c.marc8Hex));
        if (c.utf8Hex == nullptr) {
            EXPECT_TRUE(t.error);
            EXPECT_FALSE(t.changed);
            EXPECT_EQ(t.utf8, "");
        } else {
            EXPECT_FALSE(t.error);
            EXPECT_EQ(t.utf8, Octets(c.utf8Hex));
            EXPECT_EQ(t.changed, c.changed);
        }
    }
}

TEST(TranslateMarc2Utf8OneCharacter, OFlavourTranslatesEveryOctetAsMarc8) {
    for (const char* designation : {"1", "(!E", ")2", "6", "9"}) {
        for (int octet = 0; octet < 256; ++octet) {
            const std::string c(1, static_cast<char>(octet));
            const Translation m = Translate("M", designation, c);
            const Translation o = Translate("O", designation, c);
            EXPECT_EQ(m.utf8, o.utf8);
            EXPECT_EQ(m.error, o.error);
        }
    }
}

// A blank is a blank in every set and flavour: 0x20 in a set read in G0
// form, 0xA0 in one read in G1 form, whichever designation shifts it there.
// The superscripts, subscripts and Greek symbols, which list no blank of
// their own, read it as the others do.
TEST(TranslateMarc2Utf8OneCharacter, ABlankIsABlankInEverySet) {
    const struct {
        const char* designation;
        const char* blank;
        bool changed;  // whether the octet read differs from the blank's
    } cases[] = {
        {"1", "20", false},  {"s", "20", false},  {"(B", "20", false}, {")!E", "20", false}, {"2", "20", false},
        {"g", "20", false},  {"3", "20", false},  {"b", "20", false},  {"4", "20", false},   {"p", "20", false},
        {"5", "20", false},  {"(2", "20", false}, {")2", "A0", false}, {"6", "20", false},   {"(N", "20", false},
        {")N", "A0", false}, {":", "A0", true},   {")Q", "A0", true},  {"(Q", "20", true},   {"7", "20", false},
        {"(3", "20", false}, {")3", "A0", false}, {";", "A0", true},   {")4", "A0", true},   {"(4", "20", true},
        {"8", "20", false},  {"(S", "20", false}, {")S", "A0", false}, {"9", "20", false},   {"$1", "20", false},
    };
    for (const char* flavour : {"M", "O", "K"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(flavour) + " " + c.designation + " " + c.blank);
            const Translation t = Translate(flavour, c.designation, Octets(c.blank));
            EXPECT_FALSE(t.error);
            EXPECT_EQ(t.utf8, " ");
            EXPECT_EQ(t.changed, c.changed);
        }
    }
}

// EACC characters of three octets, and the controls of non-sorting text and
// the joiners, which stand between them alone and read as in Latin.
TEST(TranslateMarc2Utf8OneCharacter, EastAsian) {
    const struct {
        const char* eacc;
        const char* utf8;  // nullptr: error
    } cases[] = {
        {"213021", "E4B880"},  {"212320", "E38080"}, {"212321", "E38080"}, {"707771", "E9BBA2"}, {"217559", "F0A18B84"},
        {"692421", "E38181"},  {"692578", "E3829C"}, {"6F2465", "E384B2"}, {"212121", nullptr},  {"2130", nullptr},
        {"21302121", nullptr}, {"A130A1", nullptr},  {"7F2019", nullptr},  {"21203D", nullptr},  {"707772", nullptr},
        {"", nullptr},         {"88", "C298"},       {"89", "C29C"},       {"8D", "E2808D"},     {"8E", "E2808C"},
        {"8F", nullptr},       {"21", nullptr},      {"A0", nullptr},      {"211F62", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eacc);
        for (const char* designation : {"9", "$1"}) {
            const Translation t = Translate("M", designation, Octets(c.eacc));
            if (c.utf8 == nullptr) {
                EXPECT_TRUE(t.error);
                EXPECT_EQ(t.utf8, "");
            } else {
                EXPECT_FALSE(t.error);
                EXPECT_TRUE(t.changed);
                EXPECT_EQ(t.utf8, Octets(c.utf8));
            }
        }
    }
    // The blank and the C0 controls (the escape, the record and field
    // terminators, the subfield delimiter) stand alone and read as themselves.
    for (const char* alone : {" ", "\x1B", "\x1D", "\x1E", "\x1F"}) {
        const Translation t = Translate("M", "9", alone);
        EXPECT_FALSE(t.error) << alone;
        EXPECT_FALSE(t.changed) << alone;
        EXPECT_EQ(t.utf8, alone);
    }
}

// The octets of the character at the start of EACC text: three, one that
// stands alone, or fewer where the text ends or a C0 control comes first,
// which is never part of a character.
TEST(EaccTable, CharacterOctets) {
    const struct {
        const char* text;
        std::size_t octets;
    } cases[] = {
        {"", 0},         {"213021", 3},   {"21302121", 3}, {"212320", 3},   {"2130", 2},   {"21", 1},
        {"20213021", 1}, {"88213021", 1}, {"89", 1},       {"8D", 1},       {"8E", 1},     {"1F62213021", 1},
        {"1E", 1},       {"1D213021", 1}, {"00", 1},       {"211F6221", 1}, {"21301E", 2}, {"21301D21", 2},
        {"21301F62", 2}, {"21301B", 2},   {"217F21", 3},   {"A130A1", 3},   {"8F2121", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(charset::EaccCharacterOctets(Octets(c.text)), c.octets) << c.text;
}

std::string KeyHex(std::uint32_t key) {
    char buf[7];
    std::snprintf(buf, sizeof buf, "%06X", key);
    return buf;
}

TEST(EaccTable, CountsBoundsAndOrder) {
    using charset::kEaccRows;
    ASSERT_EQ(charset::kEaccRowCount, 15739u);
    EXPECT_EQ(kEaccRows[0].key, 0x212320u);
    EXPECT_EQ(kEaccRows[charset::kEaccRowCount - 1].key, 0x707771u);

    std::map<unsigned, int> perFirstOctet;
    std::map<char32_t, int> perValue;
    for (std::size_t i = 0; i < charset::kEaccRowCount; ++i) {
        const auto& row = kEaccRows[i];
        if (i > 0) {
            ASSERT_LT(kEaccRows[i - 1].key, row.key) << "keys ascend strictly at row " << i;
            for (int shift : {16, 8, 0}) {
                const unsigned octet = (row.key >> shift) & 0xFF;
                EXPECT_GE(octet, 0x21u) << KeyHex(row.key);
                EXPECT_LE(octet, 0x7Eu) << KeyHex(row.key);
            }
        }
        EXPECT_GE(row.ucs, 0x800) << KeyHex(row.key);
        ++perFirstOctet[row.key >> 16];
        ++perValue[row.ucs];
    }
    const std::map<unsigned, int> expected = {
        {0x21, 5470}, {0x22, 2579}, {0x23, 1708}, {0x27, 1559}, {0x28, 199},  {0x29, 388}, {0x2D, 466},
        {0x2E, 76},   {0x2F, 37},   {0x33, 185},  {0x34, 19},   {0x35, 7},    {0x39, 80},  {0x3A, 7},
        {0x3B, 2},    {0x3F, 31},   {0x45, 38},   {0x46, 2},    {0x47, 12},   {0x4B, 372}, {0x4C, 69},
        {0x4D, 43},   {0x51, 17},   {0x52, 1},    {0x69, 299},  {0x6F, 2028}, {0x70, 45},
    };
    EXPECT_EQ(perFirstOctet, expected);
    int shared = 0, privateUse = 0;
    for (const auto& [ucs, n] : perValue) {
        if (n > 1) ++shared;
        if (ucs >= 0xE000 && ucs <= 0xF8FF) privateUse += n;
    }
    EXPECT_EQ(shared, 216);
    EXPECT_EQ(privateUse, 61);

    // The first keys of the table's 44 chunks of 360 rows.
    const std::uint32_t chunkFirstKeys[44] = {
        0x212320, 0x213351, 0x213754, 0x213B51, 0x213F57, 0x21434F, 0x214750, 0x214B4A, 0x214F42, 0x215337, 0x215730,
        0x215B27, 0x215F24, 0x216275, 0x217032, 0x217C25, 0x222D77, 0x223B77, 0x224752, 0x225347, 0x225F7B, 0x226D47,
        0x227B2E, 0x232A74, 0x23392B, 0x23436F, 0x235031, 0x235E7A, 0x27423B, 0x27514A, 0x275A40, 0x276145, 0x29247D,
        0x295C28, 0x2D5476, 0x33512E, 0x4B3E2A, 0x4D4176, 0x6F2465, 0x6F4C4C, 0x6F5045, 0x6F543F, 0x6F5835, 0x6F5C3B,
    };
    for (std::size_t chunk = 0; chunk < 44; ++chunk)
        EXPECT_EQ(KeyHex(kEaccRows[chunk * 360].key), KeyHex(chunkFirstKeys[chunk])) << "chunk " << chunk + 1;
    EXPECT_EQ(charset::kEaccRowCount - 43 * 360, 259u);

    // The index by value lists every row once, in ascending value, stable on key.
    std::set<std::uint16_t> seen;
    for (std::size_t i = 0; i < charset::kEaccRowCount; ++i) {
        const auto row = charset::kEaccRowsByValue[i];
        EXPECT_TRUE(seen.insert(row).second);
        if (i > 0) {
            const auto prev = charset::kEaccRowsByValue[i - 1];
            ASSERT_TRUE(kEaccRows[prev].ucs < kEaccRows[row].ucs ||
                        (kEaccRows[prev].ucs == kEaccRows[row].ucs && prev < row));
        }
    }
}

TEST(EaccTable, TellingRows) {
    const auto eacc = [](const char* hex) { return *charset::EaccToUtf8(Octets(hex)); };
    EXPECT_EQ(eacc("212328"), U(0xFF08));
    EXPECT_EQ(eacc("212329"), U(0xFF09));
    EXPECT_EQ(eacc("21232D"), U(0xFF0D));
    EXPECT_EQ(eacc("212B25"), U(0x300C));
    EXPECT_EQ(eacc("212B26"), U(0x300D));
    EXPECT_EQ(eacc("212B33"), U(0x3002));
    EXPECT_EQ(eacc("212B35"), U(0x3001));
    EXPECT_EQ(eacc("212F30"), U(0x3007));
    // Three supplementary ideographs, in both directions; their first four
    // digits are other characters that EACC does not hold.
    const struct {
        const char* key;
        char32_t ucs;
    } beyondBmp[] = {{"217559", 0x212C4}, {"222A34", 0x2251B}, {"223339", 0x22C4D}};
    for (const auto& row : beyondBmp) {
        EXPECT_EQ(eacc(row.key), U(row.ucs)) << row.key;
        EXPECT_EQ(charset::Utf8ToEacc(U(row.ucs)), Octets(row.key)) << row.key;
        EXPECT_FALSE(charset::Utf8ToEacc(U(row.ucs >> 4)).has_value()) << row.key;
    }
    EXPECT_EQ(eacc("213022"), U(0x4E01));
    for (unsigned i = 0; i <= 0x52; ++i)
        EXPECT_EQ(*charset::EaccToUtf8(std::string{0x69, 0x24, char(0x21 + i)}), U(0x3041 + i));
    for (unsigned i = 0; i <= 0x55; ++i)
        EXPECT_EQ(*charset::EaccToUtf8(std::string{0x69, 0x25, char(0x21 + i)}), U(0x30A1 + i));
    EXPECT_EQ(eacc("692577"), U(0x309B));
    // Private use: 212A21-212A45 in order without 212A27 and 212A31.
    char16_t pua = 0xE8D0;
    for (unsigned k = 0x21; k <= 0x45; ++k) {
        const auto got = charset::EaccToUtf8(std::string{0x21, 0x2A, static_cast<char>(k)});
        if (k == 0x27 || k == 0x31) {
            EXPECT_FALSE(got.has_value());
        } else {
            EXPECT_EQ(*got, U(pua++));
        }
    }
    EXPECT_EQ(pua, 0xE8F3);
    EXPECT_EQ(eacc("6F7624"), U(0xE8B0));
    EXPECT_EQ(eacc("6F7640"), U(0xE8B2));
    EXPECT_EQ(eacc("6F7657"), U(0xE8C9));
    EXPECT_EQ(eacc("6F7723"), U(0xE8CA));
    const char16_t jamo[] = {0x3131, 0x3134, 0x3137, 0x3139, 0x3141, 0x3142, 0x3145,
                             0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
    for (unsigned i = 0; i < 14; ++i)
        EXPECT_EQ(*charset::EaccToUtf8(std::string{0x6F, 0x24, char(0x57 + i)}), U(jamo[i]));
}

// --- MARC-8 Latin text ---

TEST(Marc82Utf8, MarksFollowTheirBase) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"E161", "61CC80"},
        {"E1E261", "61CC80CC81"},
        {"6162E1", "6162E281A0CC80"},  // no letter after it: on none, after a word joiner
        {"E1", "E281A0CC80"},
        {"E1A1", "C581CC80"},  // a mark before an Extended Latin letter
        {"E1AF61", "CC8061"},  // before an octet that gives nothing: flushed there
        {"FC61", "61"},        // FC raises the flag with no mark
        {"E1FC61", "61CC80"},
        {"A1B1B0C0BE", "C581C582CABBC2B0E28493"},
        {"8889", "C288C289"},
        {"80", ""},
        {"AF", ""},
        {"BF", ""},
        {"A0", ""},
        {"C7C8", "C39FE282AC"},  // the sharp s and the euro sign
        {"001A1C7F", "001A1C7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets(c.in), "M"), Octets(c.out));
    }
    EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets("C0C1C6BE"), "K"), Octets("E281B0C2B9E281B6E28493"));
    EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets("C7C8C9"), "K"), Octets("E281B7E281B8E281B9"));
    EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets("C7C8C9"), "O"), Octets("C39FE282ACE281B9"));
    EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets("C0"), "k"), Octets("C2B0"));
}

TEST(Marc82Utf8, ScriptRuns) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"78 1B70 313233 1B73 79", "78 C2B9C2B2C2B3 79"},
        {"1B62 30313233343536373839 1B73", "E28280E28281E28282E28283E28284E28285E28286E28287E28288E28289"},
        {"1B67 616263 1B73", "CEB1CEB2CEB3"},
        {"1B70 3132 1B62 3334 1B73", "C2B9C2B2 E28283E28284"},
        {"E1 1B70 31 1B73 61", "C2B9 CC80 61"},              // flushed after the first run character
        {"E1 1B73 61", "61 CC80"},                           // ESC s does not flush
        {"1B70 283F2B2D29", "E281BD E281BA E281BB E281BE"},  // "?" gives nothing
        {"41 1B2842 424344", "41424344"},                    // a designation back to Latin
        {"41 1B", "41"},
        {"41 1B70", "41"},
        {"1B67 64", ""},
        {"E1 1B70", "E281A0CC80"},  // marks at the end go on no letter
        // A blank is a blank in every run.
        {"1B70 31 20 32 1B73", "C2B9 20 C2B2"},
        {"1B62 32 20 1B2842 696E2E", "E28282 20 696E2E"},  // "₂ in."
        {"1B67 61 20 62 1B73", "CEB1 20 CEB2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets(c.in), "M"), Octets(c.out));
    }
}

// Text in a set designated away from Latin is written as its characters (as
// yaz-iconv reads MARC-8), never dropped, and Latin text after it as Latin.
TEST(Marc82Utf8, DesignatedSetsGiveTheirCharacters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"41 1B284E 4243 1B73 44", "41 D0B1D186 44"},      // Cyrillic, then ESC s
        {"41 1B284E 4243 1B2842 44", "41 D0B1D186 44"},    // Cyrillic, then ESC ( B
        {"1B2C4E 42 1B2C42 41", "D0B1 41"},                // "," designates G0 as "(" does
        {"1B2832 6061 20 1B2842 58", "D790D791 20 58"},    // Hebrew
        {"1B2853 2241 1B2842", "CE91CC81"},                // a Greek mark follows its letter
        {"1B2431 213021 1B2842 41", "E4B880 41"},          // East Asian, three octets each
        {"1B242C31 213021", "E4B880"},                     // "$," designates G0 as "$" does
        {"1B2951 E0F0 1B292145 E265", "D290D1A2 65CC81"},  // Extended Cyrillic in G1, then Latin
        {"1B2951 E0A0F0", "D290 20 D1A2"},                 // its blank at 0xA0
        {"1B294E E1A0E2", "D090 20 D091"},                 // and Basic Cyrillic's, shifted into G1
        {"1B284E 42 E1 43 1B2842", "D0B1 D186CC80"},       // Latin G1 marks under Cyrillic G0
        {"1B285A 4142 1B2842 43", "43"},                   // no set of that name: its text gives nothing
        {"1B28", ""},                                      // a designation cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Utf8CharClass::Marc82Utf8(Octets(c.in), "M"), Octets(c.out));
    }
}

}  // namespace
}  // namespace pellorin
