#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "app/password.h"
#include "marc/record/ini.h"
#include "marc/record/record.h"
#include "platform/config_folder.h"
#include "platform/file_links.h"
#include "platform/profile.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

using pellorin::Ini::IniRead;
using pellorin::Ini::IniReadOrEmpty;

// Saves the entries to the settings file in one replacement, keeping it
// readable by its owner only, as the passwords it holds ask.
platform::ProfileWrite Save(const std::string& file, const std::vector<platform::ProfileEntry>& entries) {
    return platform::WriteProfileStrings(file, entries, platform::FileAccess::OwnerOnly);
}

// The numeric value of a text's leading number, rounded half to even and held
// within the range of the integer type.
template <class Int>
Int RoundedValue(const std::string& text) {
    const double value = std::nearbyint(vb::Val(text));
    if (!(value >= static_cast<double>(std::numeric_limits<Int>::min()))) return std::numeric_limits<Int>::min();
    if (value > static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

std::string TrueFalse(bool b, const char* yes, const char* no) { return b ? yes : no; }

// A buffer that cuts nothing: every text the program writes comes back whole
// (a scrambled password is about four times as long as the password), and a
// definition text longer than the definition check accepts is seen as such.
constexpr std::int64_t kWhole = std::numeric_limits<std::int64_t>::max();

}  // namespace

void LoadSettings(const std::string& file, ApplicationSettings& s, FilledValues& filled,
                  Utf8MarcRecordClass& truthTest) {
    auto isTrue = [&truthTest](const std::string& text) { return truthTest.IsTrue(text); };
    s.ReadUID = IniReadOrEmpty(file, "Read", "UID", kWhole);
    s.ReadPWD = Password::UnscramblePassword(IniReadOrEmpty(file, "Read", "PWD", kWhole));

    s.TagToFind = IniReadOrEmpty(file, "Definition", "TagToFind", 10);
    s.IndicatorsToFind = IniReadOrEmpty(file, "Definition", "IndicatorsToFind", 10);
    s.SfcToFind = IniReadOrEmpty(file, "Definition", "SfcToFind", 10);
    s.TextToFind = IniReadOrEmpty(file, "Definition", "TextToFind", kWhole);
    s.ReplacementText = IniReadOrEmpty(file, "Definition", "ReplacementText", kWhole);
    s.AllOccurrences = isTrue(IniRead(file, "Definition", "AllOccurrences", "T", 10));
    s.Debug = isTrue(IniRead(file, "Definition", "Debug", "F", 10));

    s.DSN = IniReadOrEmpty(file, "Connection", "DSN", kWhole);
    s.TNP = IniReadOrEmpty(file, "Connection", "TNP", kWhole);
    s.QuorvanPath = FolderSetting(IniReadOrEmpty(file, "Connection", "QuorvanPath", kWhole));

    s.OwningLibraryString = " " + IniReadOrEmpty(file, "Miscellaneous", "OwningLibraryString", kWhole) + " ";
    s.Happening = RoundedValue<std::int32_t>(IniReadOrEmpty(file, "Miscellaneous", "Happening", 30));
    s.AllOwningLibraries = isTrue(vb::Left(IniRead(file, "Miscellaneous", "BooleansDefaultTrue", "TTTTTTTTTT", 20), 1));
    s.ExemptOperator = IniReadOrEmpty(file, "Miscellaneous", "ExemptOperator", kWhole);

    s.FolderForReports = ReportsFolderSetting(IniReadOrEmpty(file, "Folders", "FolderForReports", kWhole));
    s.ValidationPath = FolderSetting(IniReadOrEmpty(file, "Folders", "ValidationPath", kWhole));

    s.WriteUID = IniReadOrEmpty(file, "Write", "UID", kWhole);
    s.WritePWD = Password::UnscramblePassword(IniReadOrEmpty(file, "Write", "PWD", kWhole));

    filled = FilledFrom(s);
}

FilledValues FilledFrom(const ApplicationSettings& s) {
    return {s.DSN, s.TNP, s.WriteUID, s.WritePWD, s.ReadUID, s.ReadPWD, s.QuorvanPath};
}

void TakeConnection(const FilledValues& from, ApplicationSettings& to) {
    to.DSN = from.FilledDSN;
    to.TNP = from.FilledTNP;
    to.ReadUID = from.FilledReadUID;
    to.ReadPWD = from.FilledReadPWD;
    to.WriteUID = from.FilledWriteUID;
    to.WritePWD = from.FilledWritePWD;
}

void LoadInputFileSettings(const std::string& file, ApplicationSettings& s, Utf8MarcRecordClass& truthTest) {
    s.InputFileName = IniReadOrEmpty(file, "InputFile", "FileName", kWhole);
    s.FileType = RoundedValue<std::int16_t>(IniRead(file, "InputFile", "FileType", "0", 15));
    s.NoCallNumber = truthTest.IsTrue(IniRead(file, "InputFile", "NoCallNumber", "N", 10));
}

platform::ProfileWrite SaveOptionsSettings(const std::string& settingsFile, const ApplicationSettings& s) {
    return Save(settingsFile,
                {
                    {"Read", "UID", s.ReadUID},
                    {"Read", "PWD", Password::ScramblePassword(s.ReadPWD)},
                    {"Connection", "DSN", s.DSN},
                    {"Connection", "TNP", s.TNP},
                    {"Connection", "QuorvanPath", s.QuorvanPath},
                    {"Folders", "FolderForReports", s.FolderForReports},
                    {"Folders", "ValidationPath", s.ValidationPath},
                    {"Miscellaneous", "OwningLibraryString", vb::Trim(s.OwningLibraryString)},
                    {"Miscellaneous", "BooleansDefaultTrue", s.AllOwningLibraries ? "TTTTTTTTTT" : "FTTTTTTTTT"},
                    {"Miscellaneous", "Happening", std::to_string(s.Happening)},
                    {"Write", "UID", s.WriteUID},
                    {"Write", "PWD", Password::ScramblePassword(s.WritePWD)},
                });
}

platform::ProfileWrite SaveDefinitionSettings(const std::string& settingsFile, const ApplicationSettings& s) {
    return Save(settingsFile, {
                                  {"InputFile", "FileName", s.InputFileName},
                                  {"InputFile", "FileType", std::to_string(s.FileType)},
                                  {"InputFile", "NoCallNumber", TrueFalse(s.NoCallNumber, "TRUE", "FALSE")},
                                  {"Definition", "TagToFind", s.TagToFind},
                                  {"Definition", "IndicatorsToFind", s.IndicatorsToFind},
                                  {"Definition", "SfcToFind", s.SfcToFind},
                                  {"Definition", "TextToFind", s.TextToFind},
                                  {"Definition", "ReplacementText", s.ReplacementText},
                                  {"Definition", "AllOccurrences", TrueFalse(s.AllOccurrences, "T", "F")},
                              });
}

namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error) { return std::strerror(error); }

// Why no file can be made in the folder (empty: one can).
std::string FolderRefusesFiles(const char* folder) {
    if (::faccessat(AT_FDCWD, folder, W_OK | X_OK, AT_EACCESS) == 0) return "";
    return SystemReason(errno);
}

// Why a folder that does not exist cannot be made with the folders above it
// (empty: it can be): the nearest one above that is there is no folder, or
// does not let the program make one in it.
std::string FolderCannotBeMade(const std::string& folder) {
    std::string above = folder;
    struct stat st {};
    // A missing folder, or a file where one should be, is looked above.
    int error = ENOENT;
    while (error == ENOENT || error == ENOTDIR) {
        const std::size_t slash = above.find_last_of('/', above.size() - 1);
        above = slash == 0 ? "/" : slash == std::string::npos ? "." : above.substr(0, slash);
        error = ::stat(above.c_str(), &st) == 0 ? 0 : errno;
        if (above == "/" || above == ".") break;
    }
    const std::string where = "'" + above + "'";
    if (error != 0) return where + " cannot be reached (" + SystemReason(error) + ")";
    if (!S_ISDIR(st.st_mode)) return where + " is not a folder";
    if (const std::string why = FolderRefusesFiles(above.c_str()); !why.empty())
        return where + " does not let the program make it (" + why + ")";
    return "";
}

// The settings file at path, which leads to `file`, as messages name it.
std::string NamedFile(const std::string& path, const platform::FollowedFile& file) {
    std::string named = "'" + path + "'";
    if (file.linked && file.error == 0) named += " (a link to '" + platform::WholePath(file.path) + "')";
    return named;
}

}  // namespace

std::string SettingsFileWords(const std::string& settingsFile) {
    const std::string path = platform::ResolveInConfigFolder(settingsFile);
    return NamedFile(platform::WholePath(path), platform::FollowLinks(path));
}

SettingsFileCheck CheckSettingsFile(const std::string& settingsFile) {
    using Kind = SettingsFileCheck::Kind;
    const std::string path = platform::ResolveInConfigFolder(settingsFile);
    // A link is looked at as the file it leads to, which a save replaces in
    // that file's folder.
    const platform::FollowedFile file = platform::FollowLinks(path);
    const std::string folder = platform::FolderOfFile(file.path);
    // The words of a message, made when one is given: the file, and its
    // folder in full where the file is a link's.
    const auto named = [&] { return "The settings file " + NamedFile(path, file); };
    const auto shownFolder = [&] {
        return file.linked ? platform::FolderOfFile(platform::WholePath(file.path)) : folder;
    };
    const auto refused = [&named](const std::string& why) {
        return SettingsFileCheck{Kind::Refused, named() + " cannot be used: " + why + "."};
    };
    if (file.error != 0) return refused("it cannot be reached (" + SystemReason(file.error) + ")");
    if (file.exists) {
        if (S_ISDIR(file.mode)) return refused("it is a folder");
        if (!S_ISREG(file.mode)) return refused("it is not a plain file");
        const platform::FileStart read = platform::ReadFileStart(path, kLongestSettingsFile);
        if (read.error != 0) return refused("it cannot be read (" + SystemReason(read.error) + ")");
        if (read.longer)
            return refused("it is too large to be a settings file (it holds more than " +
                           std::to_string(kLongestSettingsFile >> 20) + " MiB)");
        if (const std::string fault = platform::ProfileContentFault(read.octets); !fault.empty())
            return refused("it is not a settings file: " + fault);
        if (const std::string why = FolderRefusesFiles(folder.c_str()); !why.empty())
            return refused("its folder '" + shownFolder() + "' does not let the program save settings there (" + why +
                           ")");
        return {};
    }
    // A missing file's folder could be looked into: its status is known. The
    // configuration folder of a bare name is made by the first save.
    struct stat st {};
    const bool folderThere = ::stat(folder.c_str(), &st) == 0;
    const bool madeBySave = settingsFile.find('/') == std::string::npos && !file.linked;
    if (!folderThere) {
        if (!madeBySave) return refused("its folder '" + shownFolder() + "' does not exist");
        if (const std::string why = FolderCannotBeMade(folder); !why.empty())
            return refused("its folder '" + folder + "' does not exist, and " + why);
    } else {
        if (!S_ISDIR(st.st_mode)) return refused("'" + shownFolder() + "' is not a folder");
        if (const std::string why = FolderRefusesFiles(folder.c_str()); !why.empty())
            return refused("it does not exist, and its folder '" + shownFolder() +
                           "' does not let the program make it (" + why + ")");
    }
    return {Kind::New, named() +
                           " does not exist yet: it is a new settings file, made when the settings are "
                           "first saved (OK in Options, or Perform)."};
}

std::string DefaultReportsFolder() {
    const char* home = std::getenv("HOME");
    return FolderSetting((home != nullptr && *home != '\0') ? home : "/");
}

std::string FolderSetting(const std::string& text) { return (text.empty() || text.back() == '/') ? text : text + '/'; }

std::string ReportsFolderSetting(const std::string& text) {
    return text.empty() ? DefaultReportsFolder() : FolderSetting(text);
}

bool IsExemptOperator(const ApplicationSettings& s, const std::string& operatorId) {
    return !s.ExemptOperator.empty() && operatorId == s.ExemptOperator;
}

}  // namespace pellorin::app
