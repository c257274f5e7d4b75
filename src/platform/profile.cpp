// Settings files in the classic profile layout, read and written as octets.
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/config_folder.h"
#include "platform/file_links.h"
#include "platform/vbstring.h"

#include <fcntl.h>
#include <pwd.h>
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

// A user as a message names one: the login name where one is known, else the
// user id ("uid 1234").
std::string UserWords(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        *found->pw_name != '\0')
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

// Why a write cannot go to the file at path, which leads to `file`, for what
// the file is, or nothing when it can: see ProfileFileFault.
ProfileWrite FileFault(const std::string& path, const FollowedFile& file) {
    if (file.error != 0) return {"it cannot be reached (" + SystemWords(file.error) + ")"};
    if (!file.exists) return {};
    if (!S_ISREG(file.mode)) return {"it is not a plain file"};
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return {"it could not be read (" + SystemWords(errno) + ")"};
    // A file is replaced by a new one, which belongs to whoever makes it:
    // only root can give it to the file's owner.
    const uid_t user = ::geteuid();
    const bool anotherUsers = file.owner != user && user != 0;
    // A file its owner may not write is read-only to every user: to root,
    // whom the system would let write it, and to those whom their own
    // permissions would let write it (0466). Another user's is named as
    // such, as making it writable would not let this user save it.
    if ((file.mode & S_IWUSR) == 0) {
        if (anotherUsers)
            return {"it is read-only and belongs to another user (" + UserWords(file.owner) + ")",
                    FileRefusal::AnotherUsersReadOnly};
        return {"it is read-only", FileRefusal::ReadOnly};
    }
    if (anotherUsers) return {"it belongs to another user (" + UserWords(file.owner) + ")", FileRefusal::AnotherUsers};
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        if (error == EACCES) return {"it is read-only to this user"};
        return {"it cannot be written (" + SystemWords(error) + ")"};
    }
    return {};
}

// The permissions a write gives the file that replaces `file`, or a new one.
mode_t ReplacementMode(const FollowedFile& file, FileAccess access) {
    if (access == FileAccess::OwnerOnly) return file.exists ? (file.mode & 0700) | S_IRUSR | S_IWUSR : 0600;
    if (file.exists) return file.mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes content to the open file fd: 0 when done, else the system's error.
int WriteAll(int fd, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the new file fd the owner and group of the file it replaces, when it
// has others: 0 when done, else the system's error. A group that the owner
// may not give it stays the owner's own, as the file is the owner's alone
// to read once it is written owner-only.
int KeepOwner(int fd, const FollowedFile& file) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    if (made.st_uid == file.owner && made.st_gid == file.group) return 0;
    if (::fchown(fd, file.owner, file.group) == 0) return 0;
    const int error = errno;
    return made.st_uid == file.owner ? 0 : error;
}

// Writes content to a new file in the folder of the file and puts it in the
// file's place, with the file's owner and group when it exists and the
// permissions `access` says: empty when done, else why not. Nothing is left
// of the new file when it does not take the file's place.
std::string ReplaceFile(const FollowedFile& file, const std::string& content, FileAccess access) {
    std::string pattern = file.path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int error = errno;
        return "a new file could not be made in its folder '" + FolderOfFile(WholePath(file.path)) + "' (" +
               SystemWords(error) + ")";
    }
    const fs::path temp = pattern;
    std::string fault;
    const auto failed = [&fault](const char* what, int error) {
        if (fault.empty() && error != 0) fault = what + (" (" + SystemWords(error) + ")");
    };
    failed("the new file could not be written", WriteAll(fd, content));
    // Giving a file away takes its set-user and set-group bits: the owner
    // goes first, the permissions after.
    if (file.exists && fault.empty())
        failed("the new file could not be given the owner and group of the file", KeepOwner(fd, file));
    if (fault.empty() && ::fchmod(fd, ReplacementMode(file, access)) != 0)
        failed(access == FileAccess::OwnerOnly ? "the new file could not be made readable by its owner only"
                                               : "the new file could not be given the file's permissions",
               errno);
    failed("the new file could not be written", ::close(fd) == 0 ? 0 : errno);
    if (fault.empty() && ::rename(temp.c_str(), file.path.c_str()) != 0)
        failed("the new file could not take its place", errno);
    if (!fault.empty()) {
        std::error_code ec;
        fs::remove(temp, ec);
    }
    return fault;
}

// Creates or replaces key=value in its section of the lines.
void PutKey(std::vector<Line>& lines, std::string_view section, std::string_view key, std::string_view value) {
    const std::string stored = StoredValue(value);
    if (const auto range = FindSection(lines, section)) {
        if (const auto at = FindKey(lines, *range, key)) {
            lines[*at].text = std::string(*KeyName(lines[*at].text)) + "=" + stored;
            return;
        }
        std::size_t insertAt = range->second;
        while (insertAt > range->first && vb::TrimLineView(lines[insertAt - 1].text).empty()) --insertAt;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{std::string(key) + "=" + stored});
        return;
    }
    lines.push_back({"[" + std::string(section) + "]"});
    lines.push_back({std::string(key) + "=" + stored});
}

// Whether the entry's section, key or value would change the layout of a
// settings file.
bool ChangesLayout(const ProfileEntry& entry) {
    const std::string_view section = vb::TrimLineView(entry.section);
    const std::string_view key = vb::TrimLineView(entry.key);
    return section.empty() || key.empty() || HasLineBreak(entry.section) || HasLineBreak(entry.key) ||
           HasLineBreak(entry.value) || section.find(']') != std::string_view::npos ||
           key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';';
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

ProfileWrite WriteProfileStrings(std::string_view fileName, const std::vector<ProfileEntry>& entries,
                                 FileAccess access) {
    if (fileName.empty()) return {"it has no name"};
    if (std::any_of(entries.begin(), entries.end(), ChangesLayout))
        return {"its section, key or value would change the layout of a settings file"};

    const std::string path = ResolveInConfigFolder(std::string(fileName));
    const FollowedFile file = FollowLinks(path);
    if (ProfileWrite fault = FileFault(path, file); !fault) return fault;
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
    for (const ProfileEntry& entry : entries)
        PutKey(lines, vb::TrimLineView(entry.section), vb::TrimLineView(entry.key), entry.value);

    std::string out(content.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark : std::string_view());
    for (const auto& line : lines) out += line.text + eol;
    return {ReplaceFile(file, out, access)};
}

ProfileWrite WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                                std::string_view fileName) {
    return WriteProfileStrings(fileName, {{std::string(section), std::string(key), std::string(value)}},
                               FileAccess::AsItWas);
}

ProfileWrite ProfileFileFault(std::string_view fileName) {
    if (fileName.empty()) return {"it has no name"};
    const std::string path = ResolveInConfigFolder(std::string(fileName));
    return FileFault(path, FollowLinks(path));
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
