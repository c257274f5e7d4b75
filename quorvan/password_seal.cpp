/*
 * Encrypts passwords with AES-256-GCM under a random key drawn once per process, and decrypts them
 * again within that process. SealPassword lays out a fresh 12-octet nonce, the cipher text (as
 * long as the password) and the 16-octet tag, then hex-encodes the whole. OpenSealedPassword
 * splits the same layout and gives nothing when hex decoding, the length or the tag check fails.
 */
#include "password_seal.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "charset/utli_misc.h"
#include "login.h"

namespace quorvan {
namespace {

constexpr int kKeyOctets = 32;
constexpr int kNonceOctets = 12;
constexpr int kTagOctets = 16;

// The key is made on first use under the language's guarded static initialization; if RAND_bytes
// fails, the exception escapes and the next call tries again.
const std::array<unsigned char, kKeyOctets>& ProcessKey() {
    static const std::array<unsigned char, kKeyOctets> key = [] {
        std::array<unsigned char, kKeyOctets> k{};
        if (RAND_bytes(k.data(), kKeyOctets) != 1) throw std::runtime_error("no random source for the session key");
        return k;
    }();
    return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::string SealPassword(std::string_view password) {
    // Keeps the length within int, which the EVP calls take.
    if (password.size() > 0x7fffff00) throw std::runtime_error("password too long");
    std::vector<unsigned char> out(kNonceOctets + password.size() + kTagOctets);
    if (RAND_bytes(out.data(), kNonceOctets) != 1) throw std::runtime_error("no random source for the nonce");
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, ProcessKey().data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceOctets, &n,
                          reinterpret_cast<const unsigned char*>(password.data()),
                          static_cast<int>(password.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceOctets + n, &n) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagOctets, out.data() + kNonceOctets + password.size()) !=
            1)
        throw std::runtime_error("password sealing failed");
    return pellorin::TextToHex(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

std::optional<std::string> OpenSealedPassword(std::string_view sealed) {
    std::vector<unsigned char> in;
    // The shortest valid input is nonce plus tag, 28 octets or 56 hex digits, and it opens to an
    // empty password.
    if (!HexToOctets(sealed, &in) || in.size() < kNonceOctets + kTagOctets) return std::nullopt;
    const size_t length = in.size() - kNonceOctets - kTagOctets;
    std::string out(length, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0;
    // The expected tag is set before DecryptFinal, which then fails on any change to nonce, cipher
    // text or tag, and the partly decrypted output is dropped.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, ProcessKey().data(), in.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, in.data() + kNonceOctets,
                          static_cast<int>(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagOctets, in.data() + kNonceOctets + length) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &n) != 1)
        return std::nullopt;
    return out;
}

}  // namespace quorvan
