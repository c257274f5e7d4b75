#pragma once
// Settings (INI) files with the classic profile rules: section and key names
// are compared without regard to case, values are trimmed of blanks and tabs
// and lose one pair of surrounding quotes (single or double) when they are
// read, the first section and the first key of a name count. A UTF-8
// byte-order mark at the start of a file is passed over and kept. A bare file
// name (one without a folder separator) lives in the per-user configuration
// folder (platform/config_folder.h). Nothing here throws: a missing file,
// section or key reads as missing, a failed write answers false.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::platform {

// The value of key in section of the file, or defaultValue (less its trailing
// blanks) when the file, the section or the key is missing; either is cut to
// bufferSize - 1 octets (nothing when bufferSize is below 2).
std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              std::int64_t bufferSize, std::string_view fileName);

// A key of a section with the default it reads as when it is missing.
struct ProfileKey {
    std::string_view key;
    std::string_view defaultValue;
};

// ReadProfileString of each key in turn, with the file read once.
std::vector<std::string> ReadProfileStrings(std::string_view section, const std::vector<ProfileKey>& keys,
                                            std::int64_t bufferSize, std::string_view fileName);

// Why a write refused a file for whose it is or what its permissions allow,
// so that a caller can tell the user how to let the write go through.
enum class FileRefusal {
    None,
    ReadOnly,              // its owner may not write it, and it is this user's, or root writes it
    AnotherUsers,          // it belongs to another user, whose file the write cannot keep theirs
    AnotherUsersReadOnly,  // both: another user's file that its owner may not write either
};

// What a write of a key came to: true when the key was written; otherwise
// `fault` tells why not, in words that follow the file's name ("it could not
// be read (Permission denied)"), and `refusal` which kind of file refused it.
struct ProfileWrite {
    std::string fault;
    FileRefusal refusal = FileRefusal::None;
    explicit operator bool() const { return fault.empty(); }
};

// One key that a write puts into a file.
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};

// What a write leaves of the permissions of the file it replaces.
enum class FileAccess {
    AsItWas,    // the permissions it had; a new file gets 0666 less the umask
    OwnerOnly,  // its owner's alone, reading and writing (mode & 0700, with
                // the owner's read and write); a new file 0600
};

// Creates or replaces each key=value of the entries in its section, in turn,
// creating the file (and, for a bare name, the configuration folder) and the
// sections when they are missing. A value that reading would change (blanks
// or tabs at an end, or a pair of surrounding quotes) is written inside one
// more pair of double quotes, so that reading gives back every value as it
// was written.
// Whether the write can go through is decided before anything changes: it
// refuses an empty section or key, names holding "[", "]" or "=" where they
// would change the file's layout, and line breaks anywhere, in any entry; and
// a file that ProfileFileFault refuses. A refused write leaves the file as it
// was, octets, permissions and owner.
// The file is replaced as a whole, once, through a new file in its folder, so
// a write that fails leaves the old file intact. The new file keeps the
// owner and group of the file (root writing another user's file gives it to
// that user) and takes the permissions `access` says; when it cannot, the
// write fails and says so. A file that is a symbolic link is followed
// (platform/file_links.h): the file the link names is replaced and the link
// stays.
ProfileWrite WriteProfileStrings(std::string_view fileName, const std::vector<ProfileEntry>& entries,
                                 FileAccess access);

// WriteProfileStrings of one key, keeping the file's permissions.
ProfileWrite WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                                std::string_view fileName);

// Why a write to the file would be refused for what the file is, before any
// key is looked at: a file that cannot be reached, one that is not a plain
// file, one the user may not read; a read-only one, whose owner may not write
// it (mode 0444, 0400, 0466), which is read-only to every user, root
// included, as the profile functions of other systems refuse a file with the
// read-only attribute whoever calls them; another user's file, to a user
// other than root, who could not keep it that user's (a replaced file belongs
// to whoever makes it), even when its permissions let this user write it;
// and one the system does not let this user write. A read-only file of
// another user, to a user other than root, is said to be both. A missing
// file is no fault: the write makes it.
ProfileWrite ProfileFileFault(std::string_view fileName);

// The lines of one section, in file order, without blank lines: "key=value"
// with key and value trimmed (the value as it stands in the file, quotes
// kept), any other line trimmed. Empty when the file or the section is missing.
std::vector<std::string> ReadProfileSection(std::string_view section, std::string_view fileName);

// What a read of a file gave: its octets from the start, up to the limit the
// read was given.
struct FileStart {
    std::string octets;
    int error = 0;        // the system's error number when the file could not be read
    bool longer = false;  // the file holds more octets than the limit
};

// Reads the file from its start, at most `limit` octets of it and one more to
// tell whether it holds more; a file that ends before the limit is read whole.
FileStart ReadFileStart(const std::string& path, std::size_t limit);

// Why content is no settings file, or empty when it is one. A settings file
// is text: it holds no NUL octet (binary data, or text in UTF-16, holds
// them). Unless it holds nothing but blanks and line breaks, at least one of
// its lines is a section header ("[name]"), a key line ("key=value") or a
// comment (";" or "#" first); any other lines it may hold, as a file edited
// by hand may, are passed over as reading passes them over.
std::string ProfileContentFault(std::string_view content);

// The per-user preference `name` of an application's settings section, kept in
// the file "preferences.ini" of the configuration folder under the section
// "<application>\<section>". Empty text on any failure: no file, no section,
// no value, a file that cannot be read.
std::string ReadUserPreference(std::string_view application, std::string_view section, std::string_view name);

// The file name of the per-user preferences, inside the configuration folder.
inline constexpr std::string_view kUserPreferencesFile = "preferences.ini";

}  // namespace pellorin::platform
