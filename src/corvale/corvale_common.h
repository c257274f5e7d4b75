#pragma once
// Small helpers shared by the component's operations.

#include <cstdint>
#include <optional>
#include <string>

namespace pellorin::corvale {

inline constexpr const char* kSource = "Corvale";

// Numbers of the errors the component itself raises (the platform's own).
inline constexpr std::int32_t kErrInvalidArgument = 5;
inline constexpr std::int32_t kErrOverflow = 6;
inline constexpr std::int32_t kErrTypeMismatch = 13;
inline constexpr std::int32_t kErrCannotCreateObject = 429;

std::string UpperCase(const std::string& text);

// The number at the start of a text, the lenient way: leading blanks, a sign
// and digits; 0 when there are none. Never overflows (saturates).
std::int64_t LenientNumber(const std::string& text);

// The whole text as a number (blanks around allowed); nothing otherwise.
std::optional<std::int64_t> WholeNumber(const std::string& text);

// At most `limit` octets of the text, never cutting a UTF-8 sequence in two.
std::string CutText(const std::string& text, std::size_t limit);

}  // namespace pellorin::corvale
