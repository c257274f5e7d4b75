/*
 * Implements SipHash-2-4 over text fed in pieces, and a 128-bit MAC that runs NH over 4,096-octet
 * blocks. The MAC seals the text's length and each block's NH sum with a wide SipHash. A SipHash
 * object gathers octets into 64-bit words and compresses each word as it completes; Finish64 or
 * Finish128 pads and ends the hash. DrawRandomKey fills the keys that both hashes take.
 */
#include "marc/record/keyed_hash.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace pellorin::marc::record {

namespace {

// bits must lie between 1 and 63, since a shift by 64 is undefined. The callers here pass only 13,
// 16, 17, 21 and 32.
std::uint64_t Rotated(std::uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

std::uint64_t Word(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;  // the octets in little-endian order, as SipHash and NH read them
}

}  // namespace

bool DrawRandomKey(std::span<std::uint64_t> key) {
    auto* at = reinterpret_cast<unsigned char*>(key.data());
    std::size_t left = key.size_bytes();
    while (left > 0) {
        // getrandom may return fewer octets than asked, so the loop advances past what arrived. An
        // interrupted call is retried; any other failure answers false, with the key only partly
        // filled.
        const ssize_t got = ::getrandom(at, left, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += got;
        left -= static_cast<std::size_t>(got);
    }
    return true;
}

// ---------------------------------------------------------------- SipHash-2-4

SipHash::SipHash(const SipKey& key, bool wide)
    : v0_(key[0] ^ 0x736f6d6570736575ULL),
      v1_(key[1] ^ 0x646f72616e646f6dULL ^ (wide ? 0xee : 0)),
      v2_(key[0] ^ 0x6c7967656e657261ULL),
      v3_(key[1] ^ 0x7465646279746573ULL) {}

void SipHash::Rounds(int count) {
    for (int i = 0; i < count; ++i) {
        v0_ += v1_;
        v1_ = Rotated(v1_, 13) ^ v0_;
        v0_ = Rotated(v0_, 32);
        v2_ += v3_;
        v3_ = Rotated(v3_, 16) ^ v2_;
        v0_ += v3_;
        v3_ = Rotated(v3_, 21) ^ v0_;
        v2_ += v1_;
        v1_ = Rotated(v1_, 17) ^ v2_;
        v2_ = Rotated(v2_, 32);
    }
}

void SipHash::Compress(std::uint64_t word) {
    v3_ ^= word;
    Rounds(2);
    v0_ ^= word;
}

void SipHash::Add(std::string_view text) {
    const char* at = text.data();
    std::size_t n = text.size();
    // Octets that complete a word begun before.
    for (; n > 0 && length_ % 8 != 0; ++at, --n, ++length_) {
        pending_ |= std::uint64_t{static_cast<unsigned char>(*at)} << (8 * (length_ % 8));
        if (length_ % 8 == 7) {
            Compress(pending_);
            pending_ = 0;
        }
    }
    for (; n >= 8; at += 8, n -= 8, length_ += 8) Compress(Word(at));
    for (; n > 0; ++at, --n, ++length_)
        pending_ |= std::uint64_t{static_cast<unsigned char>(*at)} << (8 * (length_ % 8));
}

void SipHash::AddWord(std::uint64_t word) {
    // A word added in the middle of a word cannot be compressed whole, so its octets go through
    // Add to keep the stream's octet order.
    if (length_ % 8 != 0) {
        char octets[8];
        std::memcpy(octets, &word, sizeof octets);
        Add(std::string_view(octets, sizeof octets));
        return;
    }
    Compress(word);
    length_ += 8;
}

std::uint64_t SipHash::Finish64() {
    // The last word carries the pending octets, with the length modulo 256 in its top octet.
    Compress(pending_ | std::uint64_t{length_ & 0xFF} << 56);
    v2_ ^= 0xff;
    Rounds(4);
    return v0_ ^ v1_ ^ v2_ ^ v3_;
}

std::array<std::uint64_t, 2> SipHash::Finish128() {
    Compress(pending_ | std::uint64_t{length_ & 0xFF} << 56);
    v2_ ^= 0xee;
    Rounds(4);
    const std::uint64_t first = v0_ ^ v1_ ^ v2_ ^ v3_;
    v1_ ^= 0xdd;
    Rounds(4);
    return {first, v0_ ^ v1_ ^ v2_ ^ v3_};
}

// ---------------------------------------------------------------- the text MAC

bool TextMac::DrawKey(Key& key) { return DrawRandomKey(key.sip) && DrawRandomKey(key.nh); }

std::array<std::uint64_t, 2> TextMac::Of(const Key& key, std::string_view text) {
    SipHash sealed(key.sip, true);
    sealed.AddWord(text.size());
    const char* at = text.data();
    // An empty text skips this loop, so its code seals only the length 0.
    for (std::size_t left = text.size(); left > 0;) {
        const std::size_t block = left < kBlockOctets ? left : kBlockOctets;
        // NH: the sum, in 128 bits, of the products of the pairs of words,
        // each added to its word of the key. The last pair of a block is
        // padded with zeros; the length sealed tells the padding apart.
        unsigned __int128 sum = 0;
        // Each block starts again at the key's first NH word. A full block has 256 pairs and uses
        // all 512 words.
        const std::uint64_t* k = key.nh.data();
        const auto pair = [](const char* words, const std::uint64_t* keys) {
            return static_cast<unsigned __int128>(Word(words) + keys[0]) * (Word(words + 8) + keys[1]);
        };
        // Four pairs a turn while there are, then one.
        for (const char* const fours = at + block / 64 * 64; at != fours; at += 64, k += 8)
            sum += pair(at, k) + pair(at + 16, k + 2) + pair(at + 32, k + 4) + pair(at + 48, k + 6);
        // For a block of 100 octets, the four-pair loop takes 64, this loop takes 2 pairs (32
        // octets), and the last 4 octets are zero-padded into one pair.
        for (const char* const whole = at + block % 64 / 16 * 16; at != whole; at += 16, k += 2) sum += pair(at, k);
        if (const std::size_t rest = block % 16; rest != 0) {
            char last[16] = {};
            std::memcpy(last, at, rest);
            at += rest;
            sum += pair(last, k);
        }
        // The sum wraps modulo 2^128 and enters SipHash as its low word, then its high word.
        sealed.AddWord(static_cast<std::uint64_t>(sum));
        sealed.AddWord(static_cast<std::uint64_t>(sum >> 64));
        left -= block;
    }
    return sealed.Finish128();
}

}  // namespace pellorin::marc::record
