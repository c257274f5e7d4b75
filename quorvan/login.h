// Stored logins of the stand-in database: a password is kept only as a
// salted PBKDF2-HMAC-SHA256 digest (hex salt, hex digest, iteration count),
// never in clear. The ODBC driver checks QUORVAN_LOGIN with it, and the
// cataloging client library checks OPERATOR_LOGIN the same way.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

// The tables of password digests: the database logins and the cataloging
// operators' sign-ons. No statement through the data source reaches them.
inline constexpr std::array<std::string_view, 2> kDigestTables = {"QUORVAN_LOGIN", "OPERATOR_LOGIN"};

// True when the table name (in any letter case) is one of kDigestTables.
bool IsDigestTable(std::string_view table);

struct PasswordDigest {
    std::string saltHex;
    std::string digestHex;
    int iterations = 0;
};

// Iterations for new digests; the count is stored with each digest, so it
// can be raised later without touching the stored ones.
inline constexpr int kDefaultPasswordIterations = 100000;

// A digest of the password under a fresh random salt. Throws
// std::runtime_error when the system has no random source.
PasswordDigest DigestPassword(std::string_view password, int iterations = kDefaultPasswordIterations);

// True when the password gives the stored digest (compared in constant time).
// A malformed stored digest or an iteration count below 1 answers false.
bool VerifyPassword(std::string_view password, const PasswordDigest& stored);

// Octets of a hex text (either case); false when it is not hex.
bool HexToOctets(std::string_view hex, std::vector<unsigned char>* out);

// A random password of the given length from letters and digits.
std::string RandomPassword(size_t length);

}  // namespace quorvan
