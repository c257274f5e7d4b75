// Passwords on their way from the cataloging client to its server: sealed
// with AES-256-GCM under a key that lives only in this process, so a sealed
// text that leaks (into a trace, say) is worthless elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

// Hex text of nonce, cipher text and tag. Throws std::runtime_error when the
// system has no random source.
std::string SealPassword(std::string_view password);

// The password, or nothing when the text was not sealed by this process or
// was changed.
std::optional<std::string> OpenSealedPassword(std::string_view sealed);

}  // namespace quorvan
