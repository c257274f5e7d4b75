// Arbitrary settings-file contents, section, key and value: reading never
// fails, a read up to a limit gives the file's start and tells whether it
// goes on, a key that was written reads back exactly as written, and a file
// the write made is one the program takes as a settings file at its next
// start (unless the value written holds a NUL octet, which no window gives);
// several keys written at once leave the file its owner's alone.
#include "fuzz_check.h"
#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

namespace {

// Splits the input at its first three 0x00 octets: file contents, section, key, value.
std::string_view Next(std::string_view& rest) {
    const auto at = rest.find('\0');
    const std::string_view piece = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin::platform;
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("pellorin-profile-fuzz-" + std::to_string(::getpid()) + ".ini"))
            .string();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view contents = Next(rest);
    const std::string section(Next(rest));
    const std::string key(Next(rest));
    const std::string value(rest);

    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    const FileStart start = ReadFileStart(file, 64);
    Check(start.error == 0 && start.octets == contents.substr(0, 64) && start.longer == (contents.size() > 64));
    ReadProfileString(section, key, "default", 64, file);
    ReadProfileSection(section, file);

    ProfileContentFault(contents);

    if (WriteProfileString(section, key, value, file)) {
        Check(ReadProfileString(section, key, "", 1 << 20, file) == value);
        if (value.find('\0') == std::string::npos) {
            std::ifstream in(file, std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Check(ProfileContentFault(written).empty());
        }
    }

    // Several keys in one replacement, the last write of a key counting,
    // leave the file readable by its owner only.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    if (WriteProfileStrings(file, {{section, key, "first"}, {section, key, value}}, FileAccess::OwnerOnly)) {
        Check(ReadProfileString(section, key, "", 1 << 20, file) == value);
        struct stat st {};
        Check(::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) == 0);
    }
    return 0;
}
