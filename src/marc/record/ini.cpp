/*
 * Reads and writes keys of settings files through the platform profile calls. IniRead funnels into
 * IniReadKeys with a single key. IniReadOrEmpty builds on IniRead by passing a marker default that
 * it can recognise afterwards. IniWrite adds optional tracing to the platform write, and
 * IsIniKeyLine inspects one line of text without touching a file.
 */
#include "marc/record/ini.h"

#include "platform/profile.h"
#include "platform/yield.h"

namespace pellorin::Ini {

std::string IniRead(std::string_view fileName, std::string_view section, std::string_view key,
                    std::string_view defaultValue, std::int64_t bufferSize) {
    return std::move(IniReadKeys(fileName, section, {{key, defaultValue}}, bufferSize).front());
}

std::vector<std::string> IniReadKeys(std::string_view fileName, std::string_view section,
                                     const std::vector<platform::ProfileKey>& keys, std::int64_t bufferSize) {
    platform::Yield();
    std::vector<std::string> values = platform::ReadProfileStrings(section, keys, bufferSize, fileName);
    for (std::string& value : values) {
        // Each returned value is cut at its first NUL, so a buffer padded with NULs yields only
        // the text before them.
        if (const auto nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
    }
    platform::Yield();
    return values;
}

std::string IniReadOrEmpty(std::string_view fileName, std::string_view section, std::string_view key,
                           std::int64_t bufferSize) {
    // The buffer must hold the whole marker. At most bufferSize - 1 octets come back, and a cut
    // marker would not compare equal, so its prefix would be returned as if it were a value.
    const std::int64_t minimum = static_cast<std::int64_t>(kNotFoundMarker.size()) + 3;
    if (bufferSize < minimum) bufferSize = minimum;
    std::string value = IniRead(fileName, section, key, kNotFoundMarker, bufferSize);
    if (value == kNotFoundMarker) return {};
    return value;
}

platform::ProfileWrite IniWrite(std::string_view fileName, std::string_view section, std::string_view key,
                                std::string_view value, std::ostream* trace) {
    platform::ProfileWrite written = platform::WriteProfileString(section, key, value, fileName);
    if (trace == nullptr) return written;
    const int result = written ? 1 : 0;
    *trace << "File: " << fileName << "\r\n";
    *trace << "   [" << section << "]\r\n";
    *trace << "   " << key << "=" << value << "\r\n";
    *trace << "   Returns: " << (result >= 0 ? " " : "") << result << "\r\n";
    return written;
}

bool IsIniKeyLine(std::string_view line, std::int64_t& equalsPosition) {
    if (line.empty()) return false;
    char first = line.front();
    // Only ASCII lower-case letters are folded. The initials hold upper-case letters, digits, "_"
    // and "|", so the test ignores case for letters alone.
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    if (kKeyLineInitials.find(first) == std::string_view::npos) return false;
    const auto eq = line.find('=');
    equalsPosition = (eq == std::string_view::npos) ? 0 : static_cast<std::int64_t>(eq) + 1;
    return equalsPosition > 0;
}

}  // namespace pellorin::Ini
