#pragma once
// The one access of the system to its settings files: read a key with a
// default, read a key that may be missing, write a key with an optional trace,
// and tell the key lines of a section read whole. Keeps no state; raises
// nothing.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace pellorin::Ini {

// The default that IniReadOrEmpty passes so that a missing key can be told
// from a present one.
inline constexpr std::string_view kNotFoundMarker = "NO9!9!9!9NE";

// The characters with which a key line may begin (compared upper-cased).
inline constexpr std::string_view kKeyLineInitials = "_|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The value of the key, or the default when the file, the section or the key
// is missing; at most bufferSize - 1 octets of it, cut before any NUL. Lets
// pending window events run before and after the file access.
std::string IniRead(std::string_view fileName, std::string_view section, std::string_view key,
                    std::string_view defaultValue, std::int64_t bufferSize);

// IniRead of each key in turn, with the file read once.
std::vector<std::string> IniReadKeys(std::string_view fileName, std::string_view section,
                                     const std::vector<platform::ProfileKey>& keys, std::int64_t bufferSize);

// As IniRead, with a buffer of at least 14; a missing key (or one whose value
// is the not-found marker) answers the empty text.
std::string IniReadOrEmpty(std::string_view fileName, std::string_view section, std::string_view key,
                           std::int64_t bufferSize);

// Creates or replaces the key. With a trace stream, writes four lines to it:
// the file, the section, the key line and the write's result (1 or 0).
// Answers what the write came to, which callers that only write may pass
// over; the caller that tells the user names the fault.
platform::ProfileWrite IniWrite(std::string_view fileName, std::string_view section, std::string_view key,
                                std::string_view value, std::ostream* trace = nullptr);

// True when the line begins with a key-line initial and holds "="; then
// equalsPosition becomes the 1-based position of the first "=". A line that
// begins with a key-line initial but has no "=" sets it to 0; any other line
// leaves it alone.
bool IsIniKeyLine(std::string_view line, std::int64_t& equalsPosition);

}  // namespace pellorin::Ini
