// Case mapping, general category, normalization and digit value of the
// character object's current character.
#include <gtest/gtest.h>

#include <initializer_list>
#include <span>

#include "charset/octets.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

// UTF-8 of code points of the Basic Multilingual Plane.
std::string U(std::initializer_list<char16_t> cps) {
    // Each value is encoded alone and appended, so the result is one character per value with no
    // surrogate pairing.
    std::string out;
    for (const char16_t cp : cps) out += charset::EncodeUtf8(cp);
    return out;
}

// Returned by value, so each mapping case gets a fresh object with an empty cache.
Utf8CharClass With(std::string_view octets) {
    Utf8CharClass c;
    c.SetUtf8Char(octets);
    return c;
}

struct Mapping {
    std::string in;
    std::string out;
};

TEST(Utf8CharCase, LowerCase) {
    // Only mappings present in Unicode 3.0 apply: characters that gained a lower case later,
    // supplementary characters and an overlong form all come back unchanged, and U+0130 maps to
    // plain "i".
    const Mapping cases[] = {
        {"A", "a"},
        {"Z", "z"},
        {"a", "a"},
        {"1", "1"},
        {" ", " "},
        {U({0x00C0}), U({0x00E0})},
        {U({0x00DE}), U({0x00FE})},
        {U({0x00D7}), U({0x00D7})},
        {U({0x00DF}), U({0x00DF})},
        {U({0x0178}), U({0x00FF})},
        {U({0x0130}), "i"},
        {U({0x212A}), "k"},
        {U({0x2126}), U({0x03C9})},
        {U({0x212B}), U({0x00E5})},
        {U({0x01C4}), U({0x01C6})},
        {U({0x01C5}), U({0x01C6})},
        {U({0x1F88}), U({0x1F80})},
        {U({0x1FBC}), U({0x1FB3})},
        {U({0x03A3}), U({0x03C3})},
        {"I", "i"},
        {U({0x2160}), U({0x2170})},
        {U({0x24B6}), U({0x24D0})},
        {U({0xFF21}), U({0xFF41})},
        // Mappings that came after Unicode 3.0.
        {U({0x1E9E}), U({0x1E9E})},
        {U({0x0220}), U({0x0220})},
        {U({0x03F4}), U({0x03F4})},
        {U({0x10A0}), U({0x10A0})},
        {U({0x2C00}), U({0x2C00})},
        {Octets("F0 90 90 80"), Octets("F0 90 90 80")},
        // An overlong "A" is no key.
        {Octets("C1 81"), Octets("C1 81")},
        {"", ""},
    };
    // The failure message only shows the UCS length of the input, which is enough to tell BMP,
    // supplementary and malformed inputs apart.
    for (const Mapping& m : cases) EXPECT_EQ(With(m.in).Utf8CharLCase(), m.out) << charset::Utf82Ucs(m.in).size();
}

// Several lower cases fold to one capital, for example U+03C2, U+03C3 and U+03F2 all to U+03A3.
// Titlecase U+01C5 goes to U+01C4. U+0149 and U+FB00, and mappings added after Unicode 3.0, stay
// unchanged.
TEST(Utf8CharCase, UpperCase) {
    const Mapping cases[] = {
        {"a", "A"},
        {"z", "Z"},
        {"A", "A"},
        {"1", "1"},
        {" ", " "},
        {U({0x00E0}), U({0x00C0})},
        {U({0x00FE}), U({0x00DE})},
        {U({0x00FF}), U({0x0178})},
        {U({0x00F7}), U({0x00F7})},
        {U({0x00DF}), U({0x00DF})},
        {U({0x00B5}), U({0x039C})},
        {U({0x0131}), "I"},
        {U({0x017F}), "S"},
        {U({0x1FBE}), U({0x0399})},
        {"i", "I"},
        {U({0x01C6}), U({0x01C4})},
        {U({0x01C5}), U({0x01C4})},
        {U({0x01C8}), U({0x01C7})},
        {U({0x01CB}), U({0x01CA})},
        {U({0x01F2}), U({0x01F1})},
        {U({0x0345}), U({0x0399})},
        {U({0x03C3}), U({0x03A3})},
        {U({0x03C2}), U({0x03A3})},
        {U({0x03F2}), U({0x03A3})},
        {U({0x03D1}), U({0x0398})},
        {U({0x1F80}), U({0x1F88})},
        {U({0x1FB3}), U({0x1FBC})},
        {U({0x1E9B}), U({0x1E60})},
        {U({0x2170}), U({0x2160})},
        {U({0x24D0}), U({0x24B6})},
        {U({0xFF41}), U({0xFF21})},
        {U({0x0149}), U({0x0149})},
        {U({0xFB00}), U({0xFB00})},
        {U({0x0180}), U({0x0180})},
        {U({0x03F5}), U({0x03F5})},
        {U({0x0501}), U({0x0501})},
        {U({0x2C61}), U({0x2C61})},
        {U({0xA641}), U({0xA641})},
        {U({0xAB70}), U({0xAB70})},
        {Octets("F0 90 90 A8"), Octets("F0 90 90 A8")},
        {"", ""},
    };
    for (const Mapping& m : cases) EXPECT_EQ(With(m.in).Utf8CharUCase(), m.out) << charset::Utf82Ucs(m.in).size();
}

// Case mapping only returns a result: lower of U+2126 is U+03C9, its upper is itself, and every
// view still shows U+2126 afterwards.
TEST(Utf8CharCase, MappingLeavesTheCharacterAsItWas) {
    Utf8CharClass c;
    c.SetUcsHex("2126");
    EXPECT_EQ(c.Utf8CharLCase(), U({0x03C9}));
    EXPECT_EQ(c.Utf8CharUCase(), U({0x2126}));
    EXPECT_EQ(c.Utf8Char(), U({0x2126}));
    EXPECT_EQ(c.Utf8CharOctets(""), 3);
    EXPECT_EQ(c.Utf8CharAsc(), 0xE284A6);
    EXPECT_EQ(c.UcsHex(), "2126");
    // A new object with no character maps to an empty string.
    EXPECT_EQ(Utf8CharClass().Utf8CharLCase(), "");
}

// An inclusive range of code points that all share one expected category code; an empty code is
// expected for code points not assigned in the table.
struct Category {
    char16_t first;
    char16_t last;
    const char* code;
};

// One object is reused across all code points, so every check also shows that the cached category
// follows each new character.
void ExpectCategories(std::span<const Category> cases) {
    Utf8CharClass c;
    for (const Category& k : cases) {
        // The loop stops on cp == last instead of testing cp <= last, so a range that ended at
        // 0xFFFF would still stop instead of wrapping char16_t to 0 forever.
        for (char16_t cp = k.first;; ++cp) {
            c.SetUtf8Char(charset::EncodeUtf8(cp));
            EXPECT_EQ(c.Utf8CharCategory(), k.code) << std::hex << unsigned(cp);
            if (cp == k.last) break;
        }
    }
}

// Besides standard codes, "ZZ" is expected for several ranges, for example U+00B2, U+01C4..U+01CC
// and U+2460..U+24EA.
TEST(Utf8CharCategory, CodePointsUpToU2EFF) {
    const Category cases[] = {
        {0x0000, 0x001F, "Cc"}, {0x007F, 0x007F, "Cc"}, {0x0020, 0x0020, "Zs"}, {'$', '$', "Sc"},
        {'-', '-', "Pd"},       {'_', '_', "Pc"},       {'^', '^', "Sk"},       {'`', '`', "Sk"},
        {'0', '0', "Nd"},       {'A', 'A', "Lu"},       {'a', 'a', "Ll"},       {0x0080, 0x009F, "Cc"},
        {0x00A0, 0x00A0, "ZZ"}, {0x00B2, 0x00B2, "ZZ"}, {0x00B9, 0x00B9, "ZZ"}, {0x00C0, 0x00C0, "Lu"},
        {0x00A7, 0x00A7, "So"}, {0x00B6, 0x00B6, "So"}, {0x00AD, 0x00AD, "Pd"}, {0x01C4, 0x01CC, "ZZ"},
        {0x01F1, 0x01F3, "ZZ"}, {0x01F6, 0x01F8, "Lu"}, {0x01F9, 0x01F9, "Ll"}, {0x0220, 0x0221, ""},
        {0x0234, 0x0234, "Ll"}, {0x024F, 0x024F, "Ll"}, {0x0294, 0x0294, "Ll"}, {0x02B9, 0x02BA, "Sk"},
        {0x0378, 0x0378, ""},   {0x03F4, 0x03F5, ""},   {0x038B, 0x038B, "Lu"}, {0x038D, 0x038D, "Lu"},
        {0x03A2, 0x03A2, "Lu"}, {0x05BE, 0x05BE, "Po"}, {0x06DD, 0x06DE, "Me"}, {0x07B1, 0x07B1, "Mn"},
        {0x0900, 0x0900, "Mn"}, {0x0903, 0x0903, "Mc"}, {0x0AD1, 0x0AD1, ""},   {0x0B4E, 0x0B4E, ""},
        {0x0B83, 0x0B83, "Mc"}, {0x0BE6, 0x0BE6, "Nd"}, {0x10D0, 0x10F6, "Lo"}, {0x1369, 0x1371, "Nd"},
        {0x16EE, 0x16F0, "No"}, {0x17D7, 0x17D7, "Po"}, {0x17DC, 0x17DC, "Po"}, {0x180B, 0x180D, "Cf"},
        {0x1E9A, 0x1E9A, "ZZ"}, {0x1E9B, 0x1E9B, "Ll"}, {0x1FBC, 0x1FBC, "Lt"}, {0x1FFF, 0x1FFF, ""},
        {0x2000, 0x2001, "Zs"}, {0x2002, 0x200A, "ZZ"}, {0x200B, 0x200B, "Zs"}, {0x200C, 0x200F, "Cf"},
        {0x2028, 0x2028, "Zl"}, {0x2029, 0x2029, "Zp"}, {0x2070, 0x2070, "ZZ"}, {0x2071, 0x2073, ""},
        {0x2074, 0x208E, "ZZ"}, {0x208F, 0x208F, ""},   {0x20AC, 0x20AC, "Sc"}, {0x2118, 0x2118, "So"},
        {0x2126, 0x2126, "Lu"}, {0x2132, 0x2132, "So"}, {0x2183, 0x2183, "Nl"}, {0x2308, 0x230B, "Sm"},
        {0x2460, 0x24EA, "ZZ"}, {0x2900, 0x2900, "So"}, {0x2EF3, 0x2EF3, "ZZ"}, {0x2EF4, 0x2EF4, ""},
    };
    ExpectCategories(cases);
}

TEST(Utf8CharCategory, CodePointsFromU2F00) {
    // Hangul syllables, CJK ideographs and private use are checked only at the ends of their
    // blocks (U+AC00 and U+D7A3, U+E000 and U+F8FF); U+D7A4 just past the syllables has no code.
    const Category cases[] = {
        {0x2F00, 0x2F00, "ZZ"},
        {0x2FD5, 0x2FD5, "ZZ"},
        {0x2FD6, 0x2FD6, ""},
        {0x2FF0, 0x2FFB, "So"},
        {0x2FFC, 0x2FFC, ""},
        {0x3000, 0x3000, "ZZ"},
        {0x3001, 0x3001, "Po"},
        {0x3005, 0x3005, "Lm"},
        {0x3007, 0x3007, "Nl"},
        {0x301C, 0x301C, "Pd"},
        {0x301F, 0x301F, "Pe"},
        {0x302E, 0x302F, "Mn"},
        {0x30FB, 0x30FB, "Pc"},
        {0xA015, 0xA015, "Lo"},
        {0xFD3E, 0xFD3E, "Ps"},
        {0xFD3F, 0xFD3F, "Pe"},
        {0x304C, 0x304C, "Lo"},
        {0x30AC, 0x30AC, "Lo"},
        {0x309B, 0x309C, "ZZ"},
        {0x3131, 0x3131, "ZZ"},
        {0xAC00, 0xAC00, "Lo"},
        {0xD7A3, 0xD7A3, "Lo"},
        {0xD7A4, 0xD7A4, ""},
        {0x3400, 0x3400, "Lo"},
        {0x4DB6, 0x4DB6, "Lo"},
        {0x9FFF, 0x9FFF, "Lo"},
        {0xA3B2, 0xA3B3, "Lo"},
        {0xA48C, 0xA48C, "Lo"},
        {0xA48D, 0xA48D, ""},
        {0xA490, 0xA490, "So"},
        {0xA4A2, 0xA4A2, "So"},
        {0xA4C7, 0xA4C7, ""},
        {0xE000, 0xE000, "Co"},
        {0xF8FF, 0xF8FF, "Co"},
        {0xF900, 0xF900, "Lo"},
        {0xFA6A, 0xFA6A, "Lo"},
        {0xFA2E, 0xFA2E, "Lo"},
        {0xFA6B, 0xFA6B, ""},
        {0xFB00, 0xFB00, "ZZ"},
        {0xFB1E, 0xFB1E, "Mn"},
        {0xFB37, 0xFB37, "Lo"},
        {0xFCFE, 0xFD00, "ZZ"},
        {0xFD40, 0xFD40, ""},
        {0xFE20, 0xFE23, "Mn"},
        {0xFE24, 0xFE24, ""},
        {0xFEFF, 0xFEFF, "Cf"},
        {0xFF00, 0xFF00, ""},
        {0xFF01, 0xFF01, "ZZ"},
        {0xFF65, 0xFF65, "ZZ"},
        {0xFF5F, 0xFF60, ""},
        {0xFFF9, 0xFFFB, "Cf"},
        {0xFFFC, 0xFFFD, ""},
        // First assigned in Unicode 3.2.
        {0x303B, 0x303D, ""},
        {0x3095, 0x3096, ""},
        {0x309F, 0x30A0, ""},
        {0x30FF, 0x30FF, ""},
        {0x31F0, 0x31FF, ""},
        {0x3251, 0x325F, ""},
        {0x32B1, 0x32BF, ""},
        {0xFDFC, 0xFDFC, ""},
        {0xFE00, 0xFE0F, ""},
        {0xFE45, 0xFE46, ""},
        {0xFE73, 0xFE73, ""},
    };
    ExpectCategories(cases);
}

// The category comes from the code point the octets add up to even when the form is malformed.
// Overlong E0 80 80 lands in a combining-mark range. Encoded surrogates give Cs. Every four-octet
// form here gives an empty code.
TEST(Utf8CharCategory, ValuesThatAreNoWellFormedCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"80", ""},          // lone continuation octet
        {"C3", ""},          // lead octet at the end of a text
        {"E0 80 80", "Mn"},  // overlong, between U+07B0 and U+0901
        {"E2 82", "Mn"},     // cut short, same place
        {"E2 80 C0", ""},    // between U+203F and U+2040
        {"ED A0 80", "Cs"},  {"ED BF BF", "Cs"},  {"E3 C0 80", "Lo"},  {"E3 82 C0", "Lo"},
        {"EF A8 C0", "Lo"},  {"E3 80 C0", ""},    {"F0 90 80 80", ""}, {"F0 9D 90 80", ""},
        {"F0 A0 80 80", ""}, {"F3 B0 80 80", ""}, {"F4 8F BF BD", ""},
    };
    for (const auto& [octets, code] : cases) EXPECT_EQ(With(Octets(octets)).Utf8CharCategory(), code) << octets;
}

// No character at all reports Cc, both on a new object and after an empty let.
TEST(Utf8CharCategory, EmptyCharacterIsAControlCharacter) {
    Utf8CharClass c;
    EXPECT_EQ(c.Utf8CharCategory(), "Cc");
    c.SetUtf8Char(U({0x00E9}));
    EXPECT_EQ(c.Utf8CharCategory(), "Ll");
    c.SetUtf8Char("");
    EXPECT_EQ(c.Utf8CharCategory(), "Cc");
}

// Each setter in turn must replace the cached category: letter, then code-point hex, then packed
// value, then UCS octets.
TEST(Utf8CharCategory, CacheFollowsTheCurrentCharacter) {
    Utf8CharClass c;
    c.SetUtf8Char("A");
    EXPECT_EQ(c.Utf8CharCategory(), "Lu");
    c.SetUcsHex("00E9");
    EXPECT_EQ(c.Utf8CharCategory(), "Ll");
    c.SetUtf8CharAsc(0x31);
    EXPECT_EQ(c.Utf8CharCategory(), "Nd");
    c.SetUcsChar(Octets("00 20"));
    EXPECT_EQ(c.Utf8CharCategory(), "Zs");
    // Normalization fills the cache that the category then answers from.
    c.SetUtf8Char(U({0x00B2}));
    // Normalizing U+00B2 leaves "ZZ" in the cache, and the next category query answers from there
    // instead of a fresh lookup.
    EXPECT_EQ(c.Utf8CharNorm("K"), "2");
    EXPECT_EQ(c.Utf8CharCategory(), "ZZ");
}

struct Norm {
    std::string in;
    std::string out;
};

TEST(Utf8CharNorm, CharactersByCategory) {
    const std::string unchanged = "\x01";  // marks: the character itself
    // Outputs are either a replacement (often one space or empty), the character itself via the
    // marker, or a digit or letter for compatibility forms, such as U+00B0 giving "0" and U+2113
    // giving "L".
    const Norm cases[] = {
        {" ", " "},
        {U({0x00A0}), ""},
        {U({0x200B}), " "},
        {U({0x00A8}), ""},
        {U({0x00AF}), ""},
        {"-", " "},
        {U({0x2010}), unchanged},
        {U({0x2013}), unchanged},
        {U({0x00AD}), unchanged},
        {"_", " "},
        {"(", " "},
        {")", " "},
        {"{", " "},
        {"}", " "},
        {"[", ""},
        {"]", ""},
        {U({0x3008}), " "},
        {U({0x3009}), " "},
        {U({0x300A}), unchanged},
        {U({0x300B}), unchanged},
        {"#", "#"},
        {"&", "&"},
        {"'", ""},
        {"!", " "},
        {"\"", " "},
        {"%", " "},
        {"*", " "},
        {",", " "},
        {".", " "},
        {"/", " "},
        {":", " "},
        {";", " "},
        {"?", " "},
        {"\\", " "},
        {U({0x00A1}), " "},
        {U({0x00BF}), " "},
        {U({0x00B7}), ""},
        {U({0x2022}), unchanged},
        {"$", " "},
        {U({0x00A3}), " "},
        {"+", "+"},
        {"=", " "},
        {"<", " "},
        {U({0x00D7}), " "},
        {U({0x00F7}), " "},
        {"|", ""},
        {U({0x2228}), ""},
        {U({0x266F}), unchanged},
        {U({0x00B0}), "0"},
        {U({0x00A9}), " "},
        {U({0x00AE}), " "},
        {U({0x2117}), " "},
        {U({0x00A7}), unchanged},
        {U({0x00AB}), unchanged},
        {U({0x00BB}), unchanged},
        {U({0x2018}), unchanged},
        {U({0x2019}), unchanged},
        {U({0x0301}), ""},
        {U({0x200E}), ""},
        {U({0xE000}), ""},
        {Octets("ED A0 80"), ""},
        {U({0x02BB}), ""},
        {U({0x02BC}), ""},
        {U({0x02B9}), ""},
        {U({0x02BA}), ""},
        {"^", " "},
        {"`", " "},
        {U({0x02C2}), unchanged},
        {"\t", ""},
        {"\r", ""},
        {U({0x0661}), unchanged},
        {U({0x05D0}), unchanged},
        {U({0x0627}), unchanged},
        {U({0x4E00}), unchanged},
        {U({0x2028}), unchanged},
        {U({0x2029}), unchanged},
        {U({0x1FBC}), unchanged},
        {U({0x0903}), unchanged},
        {U({0x20DD}), unchanged},
        {U({0x2160}), ""},
        {U({0x3007}), unchanged},
        {U({0x00BC}), ""},
        {U({0x0F2A}), unchanged},
        {U({0x0378}), ""},
        {Octets("F0 9F 98 80"), ""},
        {"", ""},
        // Compatibility characters.
        {U({0x00B9}), "1"},
        {U({0x00B2}), "2"},
        {U({0x00B3}), "3"},
        {U({0x2070}), "0"},
        {U({0x2074}), "4"},
        {U({0x2079}), "9"},
        {U({0x2080}), "0"},
        {U({0x2081}), "1"},
        {U({0x2089}), "9"},
        {U({0x207A}), " "},
        {U({0x207B}), " "},
        {U({0x207D}), " "},
        {U({0x207E}), " "},
        {U({0x208A}), " "},
        {U({0x208B}), " "},
        {U({0x208D}), " "},
        {U({0x208E}), " "},
        {U({0x207C}), ""},
        {U({0x208C}), ""},
        {U({0x2113}), "L"},
        {U({0x00BD}), ""},
        {U({0x2122}), ""},
        {U({0xFB01}), ""},
        {U({0xFF21}), ""},
        {U({0x01C5}), ""},
    };
    Utf8CharClass c;
    for (const Norm& n : cases) {
        c.SetUtf8Char(n.in);
        // The marker is swapped for the input before comparing; the message adds the UCS length
        // and hex of the current character.
        EXPECT_EQ(c.Utf8CharNorm("K"), n.out == unchanged ? n.in : n.out)
            << charset::Utf82Ucs(n.in).size() << " " << c.UcsHex();
    }
}

// "@" survives only when the argument is exactly "P", whatever scheme the object holds; "p", ""
// and " P" are not parsed the way SetNormalizationScheme parses them.
TEST(Utf8CharNorm, SchemesDecideTheAtSignAndTheSubfieldDelimiter) {
    Utf8CharClass c;
    c.SetUtf8Char("@");
    for (const std::string_view object : {"P", "K"}) {
        c.SetNormalizationScheme(object);
        EXPECT_EQ(c.Utf8CharNorm("P"), "@");
        for (const std::string_view other : {"K", "Q", "p", "", " P"}) EXPECT_EQ(c.Utf8CharNorm(other), " ") << other;
    }
    // The subfield delimiter 0x1F is kept when the object's scheme is P, whatever the argument,
    // and removed when the object's scheme is K and the argument is "P".
    c.SetUtf8Char("\x1F");
    c.SetNormalizationScheme("P");
    EXPECT_EQ(c.Utf8CharNorm("K"), "\x1F");
    EXPECT_EQ(c.Utf8CharNorm("P"), "\x1F");
    c.SetNormalizationScheme("K");
    EXPECT_EQ(c.Utf8CharNorm("P"), "");
    for (const std::string_view object : {"P", "K"}) {
        c.SetNormalizationScheme(object);
        // Tab, carriage return, 0x1E and no character normalize to empty under both schemes.
        for (const char* control : {"\t", "\r", "\x1E", ""}) {
            c.SetUtf8Char(control);
            EXPECT_EQ(c.Utf8CharNorm("P"), "");
        }
    }
}

TEST(Utf8CharNorm, Letters) {
    // Results are upper-case base letters, with ligatures and some letters spelled out (U+00DF
    // gives "SS", U+00FE "TH"). Some capitals with diacritics, such as U+00C9, give empty. Greek
    // and Cyrillic map within their own scripts.
    const Norm cases[] = {
        {"a", "A"},
        {"A", "A"},
        {U({0x00E9}), "E"},
        {U({0x00C9}), ""},
        {U({0x00FC}), "U"},
        {U({0x00FD}), "Y"},
        {U({0x00DC}), ""},
        {U({0x00DD}), ""},
        {U({0x00DF}), "SS"},
        {U({0x00E6}), "AE"},
        {U({0x00C6}), "AE"},
        {U({0x00F8}), "O"},
        {U({0x00D8}), "O"},
        {U({0x00FE}), "TH"},
        {U({0x00DE}), "TH"},
        {U({0x00F0}), "D"},
        {U({0x00D0}), ""},
        {U({0x0142}), "L"},
        {U({0x0141}), "L"},
        {U({0x0111}), "D"},
        {U({0x0110}), "D"},
        {U({0x0131}), "I"},
        {U({0x0130}), "I"},
        {U({0x0135}), "J"},
        {U({0x0134}), "J"},
        {U({0x014A}), "NG"},
        {U({0x014B}), ""},
        {U({0x017D}), "Z"},
        {U({0x017E}), ""},
        {U({0x01EC}), "O"},
        {U({0x01ED}), ""},
        {U({0x0219}), "S"},
        {U({0x0218}), "S"},
        {U({0x021B}), ""},
        {U({0x021A}), "T"},
        {U({0x01A3}), "OI"},
        {U({0x01A2}), "OI"},
        {U({0x0195}), "HV"},
        {U({0x01A6}), "YR"},
        {U({0x0153}), "OE"},
        {U({0x03B1}), U({0x0391})},
        {U({0x03AC}), U({0x0391})},
        {U({0x0390}), U({0x0399})},
        {U({0x03C2}), U({0x03A3})},
        {U({0x03DB}), U({0x03A3})},
        {U({0x03EF}), U({0x03EE})},
        {U({0x03D7}), U({0x03D7})},
        {U({0x03F3}), U({0x03F3})},
        {U({0x03CA}), U({0x0399})},
        {U({0x03AA}), U({0x03AA})},
        {U({0x03D3}), U({0x03A5})},
        {U({0x0439}), U({0x0418})},
        {U({0x0419}), U({0x0419})},
        {U({0x0453}), U({0x0413})},
        {U({0x0403}), U({0x0403})},
        {U({0x0451}), U({0x042E})},
        {U({0x0401}), U({0x042E})},
        {U({0x0461}), U({0x0460})},
        {U({0x048D}), U({0x048C})},
        {U({0x0493}), U({0x0492})},
        {U({0x04C8}), U({0x04C7})},
        {U({0x04C7}), U({0x04C7})},
        {U({0x047D}), U({0x047C})},
        {U({0x047C}), U({0x0460})},
        {U({0x04C2}), U({0x04C1})},
        {U({0x04C1}), U({0x0416})},
        {U({0x0561}), U({0x0531})},
        {U({0x0531}), U({0x0531})},
        {U({0x1E01}), ""},
        {U({0x1E00}), ""},
        {U({0x1F00}), ""},
        {U({0x1F08}), ""},
        {U({0x0250}), ""},
        {U({0x10A0}), ""},
        {U({0x2126}), ""},
        {U({0x03A9}), U({0x03A9})},
        {U({0x212A}), ""},
        {U({0x212B}), ""},
    };
    Utf8CharClass c;
    for (const Norm& n : cases) {
        c.SetUtf8Char(n.in);
        EXPECT_EQ(c.Utf8CharNorm("K"), n.out) << c.UcsHex();
    }
}

TEST(Utf8CharNorm, ReadingLeavesTheCharacterAsItWas) {
    Utf8CharClass c;
    // The input holds two characters, but only U+00DF is kept and normalized, and all views still
    // show just it.
    c.SetUtf8Char(U({0x00DF}) + "x");
    EXPECT_EQ(c.Utf8CharNorm("K"), "SS");
    EXPECT_EQ(c.Utf8Char(), U({0x00DF}));
    EXPECT_EQ(c.Utf8CharOctets(""), 2);
    EXPECT_EQ(c.UcsHex(), "00DF");
    // An empty object normalizes to empty under "P".
    EXPECT_EQ(Utf8CharClass().Utf8CharNorm("P"), "");
}

TEST(Utf8CharVal, DecimalDigitsOfEveryScript) {
    // Only decimal digits (Nd) have a value; letters, the superscript two, the Roman numeral six
    // and an empty argument all give 0.
    const std::pair<std::string, int> cases[] = {
        {"7", 7},         {U({0x0669}), 9}, {U({0x09E7}), 1}, {U({0x0C6F}), 9}, {U({0x0BE6}), 0},
        {U({0x0BE7}), 1}, {U({0x1369}), 1}, {U({0x1371}), 9}, {U({0x1819}), 9}, {U({0xFF15}), 0},
        {"A", 0},         {"", 0},          {U({0x00B2}), 0}, {U({0x2165}), 0},
    };
    for (const auto& [digit, value] : cases) {
        Utf8CharClass c;
        // Presetting "x" shows that the argument replaces the current character, even an empty
        // one, since Utf8Char() must equal the argument afterwards.
        c.SetUtf8Char("x");
        EXPECT_EQ(c.Utf8CharVal(digit), value) << c.UcsHex();
        EXPECT_EQ(c.Utf8Char(), digit);
    }
}

TEST(Utf8CharVal, KeepsOnlyTheFirstCharacterAsCurrent) {
    Utf8CharClass c;
    // The trailing "5" is dropped, so the value is 9 and the current character becomes the two
    // octets of U+0669 alone.
    EXPECT_EQ(c.Utf8CharVal(U({0x0669}) + "5"), 9);
    EXPECT_EQ(c.Utf8Char(), Octets("D9 A9"));
    EXPECT_EQ(c.Utf8CharVal(U({0x0669})), 9);
    EXPECT_EQ(Utf8CharClass().Utf8CharVal(""), 0);
}

}  // namespace
}  // namespace pellorin
