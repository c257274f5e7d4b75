// The keyed hashes: SipHash-2-4 gives the reference's values (as OpenSSL's
// SIPHASH gives them) however the text is fed, and the text code differs
// for texts that differ in any one octet, in length or in key.
#include "marc/record/keyed_hash.h"

#include <gtest/gtest.h>
#include <link.h>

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
