// The keyed hashes: SipHash-2-4 gives the reference's values (as OpenSSL's
// SIPHASH gives them) however the text is fed; the text code gives the
// values of its definition, and differs for texts that differ in any one
// octet, in length, in the order of their runs or in key.
#include "marc/record/keyed_hash.h"

#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace pellorin::marc::record {
namespace {

// The octets of words as SipHash writes them, in hex: each word's lowest octet first.
std::string Hex(std::initializer_list<std::uint64_t> words) {
    std::string out;
    for (const std::uint64_t word : words)
        for (int i = 0; i < 8; ++i) {
            char octet[3];
            std::snprintf(octet, sizeof octet, "%02X", static_cast<unsigned>(word >> (8 * i) & 0xFF));
            out += octet;
        }
    return out;
}

// The text 00 01 02 ... of `length` octets.
std::string Counting(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(i);
    return text;
}

// The reference key 00 01 ... 0F, and its values for the texts 00 01 ... of
// each length, 64-bit and 128-bit (openssl mac -macopt hexkey:0001...0f
// -macopt size:8 or size:16 SIPHASH).
TEST(SipHash, GivesTheReferenceValuesHoweverTheTextIsFed) {
    const SipKey key = {0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL};
    const struct {
        std::size_t length;
        const char* narrow;
        const char* wide;
    } cases[] = {
        {0, "310E0EDD47DB6F72", "A3817F04BA25A8E66DF67214C7550293"},
        {1, "FD67DC93C539F874", "DA87C1D86B99AF44347659119B22FC45"},
        {7, "37D1018BF50002AB", "A1F1EBBED8DBC153C0B84AA61FF08239"},
        {8, "6224939A79F5F593", "3B62A9BA6258F5610F83E264F31497B4"},
        {9, "B0E4A90BDF82009E", "264499060AD9BAABC47F8B02BB6D71ED"},
        {15, "E545BE4961CA29A1", "5493E99933B0A8117E08EC0F97CFC3D9"},
        {16, "DB9BC2577FCC2A3F", "6EE2A4CA67B054BBFD3315BF85230577"},
        {17, "9447BE2CF5E99A69", "473D06E8738DB89854C066C47AE47740"},
        {63, "724506EB4C328A95", "5150D1772F50834A503E069A973FBD7C"},
        {64, "D8CA02850BC4D2AC", "1EAF077DC0D4CD3F8CAD4D383658A74B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = Counting(c.length);
        // Whole, and cut in two at every place.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            SipHash narrow(key, false), wide(key, true);
            for (SipHash* hash : {&narrow, &wide}) {
                hash->Add(std::string_view(text).substr(0, cut));
                hash->Add(std::string_view(text).substr(cut));
            }
            EXPECT_EQ(Hex({narrow.Finish64()}), c.narrow) << cut;
            const std::array<std::uint64_t, 2> words = wide.Finish128();
            EXPECT_EQ(Hex({words[0], words[1]}), c.wide) << cut;
        }
    }
    // A word added is its eight octets, wherever it falls.
    SipHash byWords(key, false), byOctets(key, false);
    byWords.Add("abc");
    byWords.AddWord(0x0807060504030201ULL);
    byOctets.Add("abc\x01\x02\x03\x04\x05\x06\x07\x08");
    EXPECT_EQ(byWords.Finish64(), byOctets.Finish64());
}

TextMac::Key SomeKey(std::uint64_t seed) {
    TextMac::Key key;
    key.sip = {seed * 0x9E3779B97F4A7C15ULL, seed ^ 0xC2B2AE3D27D4EB4FULL};
    for (std::size_t i = 0; i < key.nh.size(); ++i) key.nh[i] = (seed + i) * 0xD6E8FEB86659FD93ULL;
    return key;
}

// A text of three blocks, the last ending inside a pair of words: every
// octet changed, an octet more or less, or another key gives another code;
// the same text and key give the same.
TEST(TextMac, DiffersForAnyOctetLengthOrKey) {
    const TextMac::Key key = SomeKey(1);
    const std::string text = Counting(2 * TextMac::kBlockOctets + 21);
    const std::array<std::uint64_t, 2> code = TextMac::Of(key, text);
    EXPECT_EQ(TextMac::Of(key, std::string(text)), code);
    EXPECT_NE(TextMac::Of(SomeKey(2), text), code);
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        ASSERT_NE(TextMac::Of(key, changed), code) << at;
    }
    // Octets the padding of the last pair would give, and one cut off.
    EXPECT_NE(TextMac::Of(key, text + std::string(1, '\0')), code);
    EXPECT_NE(TextMac::Of(key, std::string_view(text).substr(0, text.size() - 1)), code);
    const std::string whole = Counting(TextMac::kBlockOctets);
    EXPECT_NE(TextMac::Of(key, whole + std::string(16, '\0')), TextMac::Of(key, whole));
    EXPECT_NE(TextMac::Of(key, ""), TextMac::Of(key, std::string(1, '\0')));
}

// The code of the texts 00 01 02 ... of each length under a fixed key: the
// SipHash key 00 01 ... 0F, and NH key word i (from 0) (i + 1) times
// 0x9E3779B97F4A7C15, modulo 2^64. The lengths take every road through a
// block: no pair, a pair padded, whole pairs one by one, turns of four pairs
// and those after them, a block whole and blocks after it. The values were
// computed by a plain Python program written from the definition alone (its
// SipHash-2-4-128 checked against the reference vectors above first): the
// length as a word, then for each block of 4,096 octets, the last padded
// with zeros to whole pairs, the sum modulo 2^128 of (m[2i] + k[2i]) *
// (m[2i + 1] + k[2i + 1]) over its words (little-endian, sums modulo 2^64) as
// its low word and its high word, all sealed by SipHash-2-4-128.
TEST(TextMac, GivesTheValuesOfItsDefinition) {
    TextMac::Key key;
    key.sip = {0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL};
    for (std::size_t i = 0; i < key.nh.size(); ++i) key.nh[i] = (i + 1) * 0x9E3779B97F4A7C15ULL;
    const struct {
        std::size_t length;
        const char* code;
    } cases[] = {
        {0, "C293AB68EFE6F296BD92A49D6257801D"},     {1, "1D406ACD2228E53A819F688B21A04A24"},
        {15, "F2EF7D9FDB3C9A187F268D489D8D35A1"},    {16, "EE516BF921817B306FCEDB1FD8D2ECFF"},
        {17, "34D1F28D4CEF707536D146DC02EDEF00"},    {48, "1C8FBBCD3E26EA8C06577E3F612E27DB"},
        {63, "834575006BED69510521F5ABA3AD22DF"},    {64, "95A0E86636803A8A7AAD2A93548230B5"},
        {65, "8D6651CBF29B92A7602E26EA520B3920"},    {127, "A5032CFA7E8CB7362011A475445A6295"},
        {128, "860246EA7014FFED8C8B3228A6716B04"},   {200, "8B61685F0BC5DCF0FB1EA8A79B48E766"},
        {4095, "FBB0DE8335706AA952BC04F5F79CEFE8"},  {4096, "78AC77410CF249429F70D62239B33A9E"},
        {4097, "04B96F615CB03A144D88EE6175217FDF"},  {4213, "C8132D102CA477F8BA0E159ACFF93C5D"},
        {12388, "6D73405AC3EC5C807411628CDB85109F"},
    };
    for (const auto& c : cases) {
        const std::array<std::uint64_t, 2> code = TextMac::Of(key, Counting(c.length));
        EXPECT_EQ(Hex({code[0], code[1]}), c.code) << c.length;
    }
}

// Texts made of the same runs in another order, or of pairs of words that
// differ after a first word of zeros, get other codes: each pair of a block
// is hashed under key words of its own, a pair's first word with its key
// word as much as its second, whichever road through the block it takes.
TEST(TextMac, RunsOfABlockMovedOrPairsAfterAZeroWordChangedChangeTheCode) {
    // Two blocks, then one of a turn of four pairs, three pairs and 5 octets.
    const std::size_t last = 2 * TextMac::kBlockOctets;
    const std::string text = Counting(last + 64 + 48 + 5);
    const auto swapped = [&](std::size_t a, std::size_t b, std::size_t length) {
        std::string changed = text;
        std::swap_ranges(changed.begin() + a, changed.begin() + a + length, changed.begin() + b);
        return changed;
    };
    const auto zeroThen = [&](std::size_t at, char second) {
        std::string changed = text;
        std::fill_n(changed.begin() + at, 8, '\0');
        std::fill_n(changed.begin() + at + 8, 8, second);
        return changed;
    };
    const struct {
        const char* name;
        std::string one, other;
    } cases[] = {
        {"two turns of four pairs swapped", text, swapped(64, 640, 64)},
        {"the last turn of four and the first swapped", text, swapped(TextMac::kBlockOctets, last - 64, 64)},
        {"two pairs of a turn swapped", text, swapped(0, 32, 16)},
        {"two pairs after the turns swapped", text, swapped(last + 64, last + 80, 16)},
        {"the words of a pair swapped", text, swapped(last + 96, last + 104, 8)},
        {"a turn's pair after a zero word", zeroThen(48, 'x'), zeroThen(48, 'y')},
        {"a pair after the turns after a zero word", zeroThen(last + 80, 'x'), zeroThen(last + 80, 'y')},
    };
    for (const std::uint64_t seed : {1, 2, 3}) {
        const TextMac::Key key = SomeKey(seed);
        for (const auto& c : cases) {
            ASSERT_NE(c.one, c.other) << c.name;
            EXPECT_NE(TextMac::Of(key, c.one), TextMac::Of(key, c.other)) << c.name << ", key " << seed;
        }
    }
}

// A key drawn has both parts drawn: SipHash's and every word of NH's.
TEST(TextMac, AKeyDrawnIsDrawnWhole) {
    TextMac::Key first{}, second{};
    ASSERT_TRUE(TextMac::DrawKey(first));
    ASSERT_TRUE(TextMac::DrawKey(second));
    EXPECT_NE(first.sip, second.sip);
    for (std::size_t i = 0; i < first.nh.size(); ++i) ASSERT_NE(first.nh[i], second.nh[i]) << i;
}

// A program of the record library (this one) loads no cryptographic
// library, so that one that reads no MARCXML pays nothing at start for the
// seal.
TEST(TextMac, TheRecordLibraryLoadsNoCryptographicLibrary) {
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    ASSERT_GT(loaded.size(), 1u);
    for (const std::string& name : loaded) EXPECT_EQ(name.find("libcrypto"), std::string::npos) << name;
}

// Each draw is of its own.
TEST(DrawRandomKey, DrawsAnewEachTime) {
    std::array<std::uint64_t, 4> first{}, second{};
    ASSERT_TRUE(DrawRandomKey(first));
    ASSERT_TRUE(DrawRandomKey(second));
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace pellorin::marc::record
