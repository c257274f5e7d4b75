#include "marc/xml/marc_file_origin.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <new>

namespace pellorin::marc::xml {

namespace {

// The instruction: its target and the seal first, then the origin's values.
//
//   <?marc-file-origin seal="…32 hex digits…" line="3" column="5" resume="12" inserted="47"?>
//
// The seal is SipHash-2-4 with a 128-bit key and a 128-bit result over all
// that follows the seal's closing quote: the values, the instruction's end
// and the record's document. SipHash is a keyed hash made for short texts,
// so that sealing a record costs little beside reading it.
constexpr std::string_view kOpening = "<?marc-file-origin seal=\"";
constexpr std::size_t kKeyOctets = 16;
constexpr std::size_t kSealOctets = 16;
constexpr std::size_t kSealedFrom = kOpening.size() + 2 * kSealOctets + 1;
constexpr std::string_view kEntitiesOutside = " entities=\"outside\"";
constexpr std::string_view kDamaged = " damaged=\"yes\"";
constexpr std::string_view kClosing = "?>";
constexpr char kHexDigits[] = "0123456789abcdef";

using Seal = std::array<unsigned char, kSealOctets>;

// The keyed hash and the key of this process: drawn once, on first need, and
// never changed after, so that every thread reads them as they are. The hash
// works in a library context of its own with the default provider, so that
// the system's OpenSSL configuration cannot take it away.
class OriginSealer {
public:
    OriginSealer() {
        library_ = OSSL_LIB_CTX_new();
        provider_ = library_ ? OSSL_PROVIDER_load(library_, "default") : nullptr;
        mac_ = provider_ ? EVP_MAC_fetch(library_, "SIPHASH", nullptr) : nullptr;
        ready_ = mac_ && RAND_priv_bytes_ex(library_, key_.data(), key_.size(), 0) == 1;
    }
    ~OriginSealer() {
        OPENSSL_cleanse(key_.data(), key_.size());
        EVP_MAC_free(mac_);
        if (provider_) OSSL_PROVIDER_unload(provider_);
        OSSL_LIB_CTX_free(library_);
    }
    OriginSealer(const OriginSealer&) = delete;
    OriginSealer& operator=(const OriginSealer&) = delete;

    bool Ready() const { return ready_; }

    // The seal of a text; false where the process has no key. With a key, the
    // hash fails only where memory runs out.
    bool SealOf(std::string_view text, Seal& seal) const {
        if (!ready_) return false;
        EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac_);
        std::size_t size = kSealOctets;
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
                                     OSSL_PARAM_construct_end()};
        std::size_t written = 0;
        const bool made =
            context && EVP_MAC_init(context, key_.data(), key_.size(), params) == 1 &&
            EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1 &&
            EVP_MAC_final(context, seal.data(), &written, seal.size()) == 1 && written == seal.size();
        EVP_MAC_CTX_free(context);
        if (!made) throw std::bad_alloc();
        return true;
    }

private:
    OSSL_LIB_CTX* library_ = nullptr;
    OSSL_PROVIDER* provider_ = nullptr;
    EVP_MAC* mac_ = nullptr;
    std::array<unsigned char, kKeyOctets> key_{};
    bool ready_ = false;
};

const OriginSealer& Sealer() {
    static const OriginSealer sealer;
    return sealer;
}

void AppendValue(std::string& out, std::string_view name, std::size_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

// A value as AppendValue writes it, at the start of `text`, which it leaves after it.
bool TakeValue(std::string_view& text, std::string_view name, std::size_t& value) {
    if (text.size() < name.size() + 3 || text[0] != ' ' || text.substr(1, name.size()) != name ||
        text.substr(1 + name.size(), 2) != "=\"")
        return false;
    text.remove_prefix(name.size() + 3);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != '"') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

bool TakeFlag(std::string_view& text, std::string_view written) {
    if (!text.starts_with(written)) return false;
    text.remove_prefix(written.size());
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool CanSealOrigins() { return Sealer().Ready(); }

void BeginSealedDocument(const MarcFileOrigin& origin, std::string& document) {
    document += kOpening;
    document.append(2 * kSealOctets, '0');
    document += '"';
    AppendValue(document, "line", origin.line);
    AppendValue(document, "column", origin.column);
    AppendValue(document, "resume", origin.resume);
    AppendValue(document, "inserted", origin.inserted);
    if (origin.entitiesOutside) document += kEntitiesOutside;
    if (origin.damaged) document += kDamaged;
    document += kClosing;
}

void SealOrigin(std::string& document) {
    Seal seal;
    if (document.size() < kSealedFrom || !Sealer().SealOf(std::string_view(document).substr(kSealedFrom), seal)) return;
    for (std::size_t i = 0; i < seal.size(); ++i) {
        document[kOpening.size() + 2 * i] = kHexDigits[seal[i] >> 4];
        document[kOpening.size() + 2 * i + 1] = kHexDigits[seal[i] & 0x0F];
    }
}

std::optional<SealedDocument> OpenSealedDocument(std::string_view document) {
    if (!document.starts_with(kOpening) || document.size() < kSealedFrom || document[kSealedFrom - 1] != '"')
        return std::nullopt;
    Seal given;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const int high = HexValue(document[kOpening.size() + 2 * i]);
        const int low = HexValue(document[kOpening.size() + 2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        given[i] = static_cast<unsigned char>(high << 4 | low);
    }
    std::string_view sealed = document.substr(kSealedFrom);
    Seal made;
    if (!Sealer().SealOf(sealed, made) || CRYPTO_memcmp(made.data(), given.data(), made.size()) != 0)
        return std::nullopt;
    // Written by this process's reader: read as it writes it.
    SealedDocument out;
    MarcFileOrigin& origin = out.origin;
    if (!TakeValue(sealed, "line", origin.line) || !TakeValue(sealed, "column", origin.column) ||
        !TakeValue(sealed, "resume", origin.resume) || !TakeValue(sealed, "inserted", origin.inserted))
        return std::nullopt;
    origin.entitiesOutside = TakeFlag(sealed, kEntitiesOutside);
    origin.damaged = TakeFlag(sealed, kDamaged);
    if (!TakeFlag(sealed, kClosing)) return std::nullopt;
    out.record = sealed;
    return out;
}

}  // namespace pellorin::marc::xml
