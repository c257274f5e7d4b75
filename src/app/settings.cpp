#include "app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "app/password.h"
#include "marc/record/ini.h"
#include "marc/record/record.h"
#include "platform/config_folder.h"
#include "platform/owner_only_file.h"
#include "platform/profile.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

using pellorin::Ini::IniRead;
using pellorin::Ini::IniReadOrEmpty;

// Writes one key; a failed write clears `ok`.
void Put(const std::string& file, const char* section, const char* key, const std::string& value, bool& ok) {
    std::ostringstream trace;
    pellorin::Ini::IniWrite(file, section, key, value, &trace);
    const std::string t = trace.str();
    if (t.size() < 3 || t.compare(t.size() - 3, 3, "1\r\n") != 0) ok = false;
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

bool SaveOptionsSettings(const std::string& file, const ApplicationSettings& s) {
    bool ok = true;
    platform::MakeOwnerOnly(file);
    Put(file, "Read", "UID", s.ReadUID, ok);
    Put(file, "Read", "PWD", Password::ScramblePassword(s.ReadPWD), ok);
    Put(file, "Connection", "DSN", s.DSN, ok);
    Put(file, "Connection", "TNP", s.TNP, ok);
    Put(file, "Connection", "QuorvanPath", s.QuorvanPath, ok);
    Put(file, "Folders", "FolderForReports", s.FolderForReports, ok);
    Put(file, "Folders", "ValidationPath", s.ValidationPath, ok);
    Put(file, "Miscellaneous", "OwningLibraryString", vb::Trim(s.OwningLibraryString), ok);
    Put(file, "Miscellaneous", "BooleansDefaultTrue", s.AllOwningLibraries ? "TTTTTTTTTT" : "FTTTTTTTTT", ok);
    Put(file, "Miscellaneous", "Happening", std::to_string(s.Happening), ok);
    Put(file, "Write", "UID", s.WriteUID, ok);
    Put(file, "Write", "PWD", Password::ScramblePassword(s.WritePWD), ok);
    return ok;
}

bool SaveDefinitionSettings(const std::string& file, const ApplicationSettings& s) {
    bool ok = true;
    platform::MakeOwnerOnly(file);
    Put(file, "InputFile", "FileName", s.InputFileName, ok);
    Put(file, "InputFile", "FileType", std::to_string(s.FileType), ok);
    Put(file, "InputFile", "NoCallNumber", TrueFalse(s.NoCallNumber, "TRUE", "FALSE"), ok);
    Put(file, "Definition", "TagToFind", s.TagToFind, ok);
    Put(file, "Definition", "IndicatorsToFind", s.IndicatorsToFind, ok);
    Put(file, "Definition", "SfcToFind", s.SfcToFind, ok);
    Put(file, "Definition", "TextToFind", s.TextToFind, ok);
    Put(file, "Definition", "ReplacementText", s.ReplacementText, ok);
    Put(file, "Definition", "AllOccurrences", TrueFalse(s.AllOccurrences, "T", "F"), ok);
    return ok;
}

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Why no file can be made in the folder (empty: one can).
std::string FolderRefusesFiles(const std::filesystem::path& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return "";
    return SystemReason(errno);
}

}  // namespace

SettingsFileCheck CheckSettingsFile(const std::string& settingsFile) {
    namespace fs = std::filesystem;
    using Kind = SettingsFileCheck::Kind;
    const std::string path = platform::ResolveInConfigFolder(settingsFile);
    const std::string named = "The settings file '" + path + "'";
    const auto refused = [&named](const std::string& why) {
        return SettingsFileCheck{Kind::Refused, named + " cannot be used: " + why + "."};
    };
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::none) return refused("it cannot be reached (" + ec.message() + ")");
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return refused("it is a folder");
        if (!fs::is_regular_file(status)) return refused("it is not a plain file");
        const platform::FileStart read = platform::ReadFileStart(path, kLongestSettingsFile);
        if (read.error != 0) return refused("it cannot be read (" + SystemReason(read.error) + ")");
        if (read.longer)
            return refused("it is too large to be a settings file (it holds more than " +
                           std::to_string(kLongestSettingsFile >> 20) + " MiB)");
        if (const std::string fault = platform::ProfileContentFault(read.octets); !fault.empty())
            return refused("it is not a settings file: " + fault);
        if (const std::string why = FolderRefusesFiles(folder); !why.empty())
            return refused("its folder '" + folder.string() + "' does not let the program save settings there (" + why +
                           ")");
        return {};
    }
    // A missing file's folder could be looked into: its status is known.
    const fs::file_status folderStatus = fs::status(folder, ec);
    const bool bareName = settingsFile.find('/') == std::string::npos;
    if (!fs::exists(folderStatus) && !bareName) return refused("its folder '" + folder.string() + "' does not exist");
    if (fs::exists(folderStatus)) {
        if (!fs::is_directory(folderStatus)) return refused("'" + folder.string() + "' is not a folder");
        if (const std::string why = FolderRefusesFiles(folder); !why.empty())
            return refused("it does not exist, and its folder '" + folder.string() +
                           "' does not let the program make it (" + why + ")");
    }
    return {Kind::New, named +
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
