#pragma once
// yaz-marcdump of the YAZ toolkit as an independent reader of ISO 2709
// records: what it makes of records this system writes. Tests that use it
// skip where yaz is missing. IsoFields reads the records it writes back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "charset/utf8_conversions.h"
#include "marc/iso2709_fixtures.h"

namespace pellorin::testing {

inline bool YazPresent() { return std::system("command -v yaz-marcdump >/dev/null 2>&1") == 0; }

struct YazRun {
    std::string out;  // what it writes; its remarks on a record are XML comments in "-o marcxml"
    int status = -1;  // its exit status
};

// yaz-marcdump with the options given, run on one file of records.
inline YazRun YazMarcDump(const std::string& records, const std::string& options) {
    YazRun run;
    char path[] = "/tmp/pellorin-yaz-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return run;
    ::close(fd);
    std::ofstream(path, std::ios::binary) << records;
    const std::string command = "yaz-marcdump " + options + " " + path + " 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(path);
    return run;
}

// The records of a text of ISO 2709 records, each as long as its leader says.
inline std::vector<std::string> IsoRecords(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 24 <= text.size();) {
        const std::size_t length = std::stoul(text.substr(at, 5));
        if (length < 24) break;
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

// A text that yaz gives back for MARC-8 with the character references of
// the MARC 21 lossless form ("&#x", the hex digits of a code point, ";"),
// which yaz leaves as they stand, replaced by the characters they name.
inline std::string ReferencesReadAsCodePoints(std::string s) {
    for (std::size_t at = s.find("&#x"); at != std::string::npos; at = s.find("&#x", at + 1)) {
        const std::size_t semi = s.find(';', at);
        if (semi == std::string::npos) break;
        const std::string digits = s.substr(at + 3, semi - at - 3);
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            continue;
        const unsigned long ucs = std::stoul(digits, nullptr, 16);
        if (ucs <= 0x10FFFF) s.replace(at, semi + 1 - at, charset::EncodeCodePoint(static_cast<char32_t>(ucs)));
    }
    return s;
}

}  // namespace pellorin::testing
