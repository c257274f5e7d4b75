// Keyed hashes under keys a process draws at random: SipHash-2-4, a keyed
// hash made for short texts, and a message authentication code for texts of
// any length that reads a text in less than one instruction an octet.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace pellorin::marc::record {

// Fills `key` from the system's random source; false where it gives nothing.
bool DrawRandomKey(std::span<std::uint64_t> key);

using SipKey = std::array<std::uint64_t, 2>;

// SipHash-2-4 of a text fed in pieces, as the one text they make; a 64-bit
// or a 128-bit result (the two are different functions of the text).
class SipHash {
public:
    SipHash(const SipKey& key, bool wide);
    void Add(std::string_view text);
    void AddWord(std::uint64_t word);
    std::uint64_t Finish64();
    std::array<std::uint64_t, 2> Finish128();

private:
    void Compress(std::uint64_t word);
    void Rounds(int count);
    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t pending_ = 0;  // the octets of a word not yet whole
    std::size_t length_ = 0;     // octets added
};

// A message authentication code of 128 bits for texts of any length: each
// block of 4,096 octets is hashed by NH, a universal hash that takes one
// multiplication for every 16 octets, and SipHash-2-4 seals the text's
// length and the hashes of its blocks. Two texts of which one octet differs
// get the same code with a chance of about 2^-64 under a key not known.
class TextMac {
public:
    static constexpr std::size_t kBlockOctets = 4096;
    // The key: SipHash's and NH's, one word for each 8 octets of a block.
    struct Key {
        SipKey sip;
        std::array<std::uint64_t, kBlockOctets / 8> nh;
    };
    // Fills both parts of `key` from the system's random source; false where it gives nothing.
    static bool DrawKey(Key& key);
    static std::array<std::uint64_t, 2> Of(const Key& key, std::string_view text);
};

}  // namespace pellorin::marc::record
