#include "login.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "charset/utli_misc.h"
#include "platform/vbstring.h"

namespace quorvan {
namespace {

constexpr size_t kSaltOctets = 16;
constexpr size_t kDigestOctets = 32;

}  // namespace

bool IsDigestTable(std::string_view table) {
    return std::any_of(kDigestTables.begin(), kDigestTables.end(), [&](std::string_view name) {
        return std::equal(table.begin(), table.end(), name.begin(), name.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        });
    });
}

bool HexToOctets(std::string_view hex, std::vector<unsigned char>* out) {
    if (hex.size() % 2) return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = pellorin::vb::DigitValue(hex[i], 16), lo = pellorin::vb::DigitValue(hex[i + 1], 16);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

namespace {

bool Derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations, unsigned char* digest) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), kDigestOctets, digest) == 1;
}

std::string Hex(const unsigned char* p, size_t n) {
    return pellorin::TextToHex(std::string_view(reinterpret_cast<const char*>(p), n));
}

}  // namespace

PasswordDigest DigestPassword(std::string_view password, int iterations) {
    std::vector<unsigned char> salt(kSaltOctets);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random source for the password salt");
    unsigned char digest[kDigestOctets];
    if (iterations < 1 || password.size() > 0x7fffffff || !Derive(password, salt, iterations, digest))
        throw std::runtime_error("password digest failed");
    return {Hex(salt.data(), salt.size()), Hex(digest, sizeof digest), iterations};
}

bool VerifyPassword(std::string_view password, const PasswordDigest& stored) {
    std::vector<unsigned char> salt, expected;
    if (stored.iterations < 1 || password.size() > 0x7fffffff || !HexToOctets(stored.saltHex, &salt) ||
        !HexToOctets(stored.digestHex, &expected) || expected.size() != kDigestOctets)
        return false;
    unsigned char digest[kDigestOctets];
    if (!Derive(password, salt, stored.iterations, digest)) return false;
    return CRYPTO_memcmp(digest, expected.data(), kDigestOctets) == 0;
}

std::string RandomPassword(size_t length) {
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    constexpr size_t kCount = sizeof kAlphabet - 1;
    std::string out;
    while (out.size() < length) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("no random source for the password");
        if (b < 256 - 256 % kCount) out.push_back(kAlphabet[b % kCount]);  // no modulo bias
    }
    return out;
}

}  // namespace quorvan
