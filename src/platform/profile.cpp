// Settings files in the classic profile layout, read and written as octets.
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/config_folder.h"
#include "platform/file_links.h"
#include "platform/vbstring.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace pellorin::platform {
namespace {

namespace fs = std::filesystem;

// One line of a settings file as read: its text without the line end.
struct Line {
    std::string text;
};

// The section name of a header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view t = vb::TrimLineView(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    std::string_view name = t.substr(1);
    if (const auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
    return vb::TrimLineView(name);
}

// The key of a key line ("key=value"), or nothing for a comment, a header or
// a line without "=".
std::optional<std::string_view> KeyName(std::string_view line) {
    const std::string_view t = vb::TrimLineView(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return vb::TrimLineView(t.substr(0, eq));
}

std::string_view ValueOf(std::string_view line) {
    const std::string_view t = vb::TrimLineView(line);
    return vb::TrimLineView(t.substr(t.find('=') + 1));
}

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    FileStart read = ReadFileStart(path, std::numeric_limits<std::size_t>::max());
    if (read.error != 0) return std::nullopt;
    return std::move(read.octets);
}

// The lines of a file's content, a byte-order mark at its start left out.
std::vector<Line> SplitLines(std::string_view content) {
    if (content.starts_with(kUtf8ByteOrderMark)) content.remove_prefix(kUtf8ByteOrderMark.size());
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string text(content.substr(start, end - start));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines.push_back({std::move(text)});
        start = end + 1;
    }
    return lines;
}

// Index range [first, last) of the lines of the first section of that name
// (after its header), or nothing.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const std::vector<Line>& lines,
                                                               std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i].text);
        if (!name || !vb::SameIgnoringAsciiCase(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !SectionName(lines[end].text)) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, std::pair<std::size_t, std::size_t> range,
                                   std::string_view key) {
    for (std::size_t i = range.first; i < range.second; ++i) {
        const auto name = KeyName(lines[i].text);
        if (name && vb::SameIgnoringAsciiCase(*name, key)) return i;
    }
    return std::nullopt;
}

// Whether reading takes a pair of surrounding quotes off the value.
bool HasSurroundingQuotes(std::string_view value) {
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

std::string DropQuotes(std::string_view value) {
    if (HasSurroundingQuotes(value)) value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// A value as it goes into the file. One that reading would change (blanks or
// tabs at either end are trimmed, a pair of surrounding quotes is dropped) is
// wrapped in one more pair of quotes, which reading takes off again.
std::string StoredValue(std::string_view value) {
    if (HasSurroundingQuotes(value) || (!value.empty() && (IsBlankOrTab(value.front()) || IsBlankOrTab(value.back()))))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

std::string CutToBuffer(std::string value, std::int64_t bufferSize) {
    if (bufferSize < 2) return {};
    if (static_cast<std::uint64_t>(value.size()) > static_cast<std::uint64_t>(bufferSize - 1))
        value.resize(static_cast<std::size_t>(bufferSize - 1));
    return value;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string SystemWords(int error) { return std::strerror(error); }

// Why a write cannot go to the file at path, which leads to `file`, for what
// the file is, or an empty text when it can: see ProfileFileFault.
std::string FileFault(const std::string& path, const FollowedFile& file) {
    if (file.error != 0) return "it cannot be reached (" + SystemWords(file.error) + ")";
    if (!file.exists) return "";
    if (!S_ISREG(file.mode)) return "it is not a plain file";
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return "it could not be read (" + SystemWords(errno) + ")";
    // The permissions decide for every user, root included, whom the
    // system itself would let write the file.
    if ((file.mode & 0222) == 0) return "it is read-only";
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        return error == EACCES ? "it is read-only to this user" : "it cannot be written (" + SystemWords(error) + ")";
    }
    return "";
}

// Writes content to a new file in the folder of the file and puts it in the
// file's place, with the file's permissions when it exists: empty when done,
// else why not.
std::string ReplaceFile(const FollowedFile& file, const std::string& content) {
    std::string pattern = file.path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int error = errno;
        return "a new file could not be made in its folder '" +
               FolderOfFile(file.linked ? WholePath(file.path) : file.path) + "' (" + SystemWords(error) + ")";
    }
    const fs::path temp = pattern;
    int error = 0;
    std::size_t written = 0;
    while (error == 0 && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        else if (n == 0) error = EIO;
        else written += static_cast<std::size_t>(n);
    }
    const mode_t mode = file.exists ? (file.mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    std::string fault;
    if (error != 0) fault = "the new file could not be written (" + SystemWords(error) + ")";
    else if (::rename(temp.c_str(), file.path.c_str()) != 0)
        fault = "the new file could not take its place (" + SystemWords(errno) + ")";
    if (!fault.empty()) {
        std::error_code ec;
        fs::remove(temp, ec);
    }
    return fault;
}

}  // namespace

std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              std::int64_t bufferSize, std::string_view fileName) {
    return std::move(ReadProfileStrings(section, {{key, defaultValue}}, bufferSize, fileName).front());
}

std::vector<std::string> ReadProfileStrings(std::string_view section, const std::vector<ProfileKey>& keys,
                                            std::int64_t bufferSize, std::string_view fileName) {
    std::vector<std::string> values;
    values.reserve(keys.size());
    const auto content = fileName.empty() ? std::nullopt : ReadWholeFile(ResolveInConfigFolder(std::string(fileName)));
    const auto lines = content ? SplitLines(*content) : std::vector<Line>{};
    const auto range = content ? FindSection(lines, vb::TrimLineView(section)) : std::nullopt;
    for (const ProfileKey& k : keys) {
        const auto at = range ? FindKey(lines, *range, vb::TrimLineView(k.key)) : std::nullopt;
        values.push_back(
            CutToBuffer(at ? DropQuotes(ValueOf(lines[*at].text)) : vb::RTrim(k.defaultValue), bufferSize));
    }
    return values;
}

ProfileWrite WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                                std::string_view fileName) {
    const std::string_view sectionName = vb::TrimLineView(section);
    const std::string_view keyName = vb::TrimLineView(key);
    constexpr const char* kRefused = "its section, key or value would change the layout of a settings file";
    if (fileName.empty()) return {"it has no name"};
    if (sectionName.empty() || keyName.empty()) return {kRefused};
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return {kRefused};
    if (sectionName.find(']') != std::string_view::npos) return {kRefused};
    if (keyName.find('=') != std::string_view::npos || keyName.front() == '[' || keyName.front() == ';')
        return {kRefused};

    const std::string path = ResolveInConfigFolder(std::string(fileName));
    const FollowedFile file = FollowLinks(path);
    if (std::string fault = FileFault(path, file); !fault.empty()) return {std::move(fault)};
    std::string content;
    if (file.exists) {
        // Read through the name, as the system follows it.
        FileStart read = ReadFileStart(path, std::numeric_limits<std::size_t>::max());
        if (read.error != 0) return {"it could not be read (" + SystemWords(read.error) + ")"};
        content = std::move(read.octets);
    } else if (fileName.find('/') == std::string_view::npos) {
        std::error_code ec;
        if (!EnsureConfigFolder(ec)) {
            const std::string folder = ConfigFolder();
            return {"its folder '" + folder.substr(0, folder.size() - 1) + "' could not be made (" + ec.message() +
                    ")"};
        }
    }

    const bool unixEnds = !content.empty() && content.find("\r\n") == std::string::npos;
    const std::string eol = unixEnds ? "\n" : "\r\n";
    auto lines = SplitLines(content);
    const std::string stored = StoredValue(value);
    const std::string newLine = std::string(keyName) + "=" + stored;

    if (const auto range = FindSection(lines, sectionName)) {
        if (const auto at = FindKey(lines, *range, keyName)) {
            lines[*at].text = std::string(*KeyName(lines[*at].text)) + "=" + stored;
        } else {
            std::size_t insertAt = range->second;
            while (insertAt > range->first && vb::TrimLineView(lines[insertAt - 1].text).empty()) --insertAt;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{newLine});
        }
    } else {
        lines.push_back({"[" + std::string(sectionName) + "]"});
        lines.push_back({newLine});
    }

    std::string out(content.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark : std::string_view());
    for (const auto& line : lines) out += line.text + eol;
    return {ReplaceFile(file, out)};
}

ProfileWrite ProfileFileFault(std::string_view fileName) {
    if (fileName.empty()) return {"it has no name"};
    const std::string path = ResolveInConfigFolder(std::string(fileName));
    return {FileFault(path, FollowLinks(path))};
}

std::vector<std::string> ReadProfileSection(std::string_view section, std::string_view fileName) {
    std::vector<std::string> result;
    if (fileName.empty()) return result;
    const auto content = ReadWholeFile(ResolveInConfigFolder(std::string(fileName)));
    if (!content) return result;
    const auto lines = SplitLines(*content);
    const auto range = FindSection(lines, section);
    if (!range) return result;
    for (std::size_t i = range->first; i < range->second; ++i) {
        const std::string_view text = vb::TrimLineView(lines[i].text);
        if (text.empty()) continue;
        if (const auto key = KeyName(text)) result.push_back(std::string(*key) + "=" + std::string(ValueOf(text)));
        else result.emplace_back(text);
    }
    return result;
}

FileStart ReadFileStart(const std::string& path, std::size_t limit) {
    FileStart read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        read.error = errno;
        return read;
    }
    // One octet beyond the limit tells that the file goes on.
    const std::size_t wanted = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
    char buffer[65536];
    while (read.octets.size() < wanted) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, wanted - read.octets.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read.error = errno;
        if (n <= 0) break;
        read.octets.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (read.octets.size() > limit) {
        read.octets.resize(limit);
        read.longer = true;
    }
    return read;
}

std::string ProfileContentFault(std::string_view content) {
    if (content.find('\0') != std::string_view::npos)
        return "it holds NUL octets, as binary data or text in UTF-16 does";
    if (content.starts_with(kUtf8ByteOrderMark)) content.remove_prefix(kUtf8ByteOrderMark.size());
    bool blank = true;
    // The first line that is one of a settings file decides.
    while (!content.empty()) {
        const std::size_t end = std::min(content.find('\n'), content.size());
        const std::string_view text = vb::TrimLineView(content.substr(0, end));
        content.remove_prefix(std::min(end + 1, content.size()));
        if (text.empty()) continue;
        if (SectionName(text) || KeyName(text) || text.front() == ';' || text.front() == '#') return "";
        blank = false;
    }
    return blank ? "" : "no line of it is a section ([name]), a key (name=value) or a comment (; or #)";
}

std::string ReadUserPreference(std::string_view application, std::string_view section, std::string_view name) {
    if (application.empty() || name.empty()) return {};
    const fs::path path = ConfigFolder() + std::string(kUserPreferencesFile);
    const auto content = ReadWholeFile(path);
    if (!content) return {};
    const std::string sectionName = std::string(application) + "\\" + std::string(section);
    const auto lines = SplitLines(*content);
    const auto range = FindSection(lines, sectionName);
    if (!range) return {};
    const auto at = FindKey(lines, *range, name);
    if (!at) return {};
    return DropQuotes(ValueOf(lines[*at].text));
}

}  // namespace pellorin::platform
