#pragma once
// The application's settings in memory, one field per key of the settings
// file, and the connection values the option lists were last filled with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/profile.h"

namespace pellorin {
class Utf8MarcRecordClass;
}

namespace pellorin::app {

struct ApplicationSettings {
    std::string ReadUID;
    std::string ReadPWD;  // plain in memory, scrambled in the file
    std::string TagToFind;
    std::string IndicatorsToFind;
    std::string SfcToFind;
    std::string TextToFind;
    std::string ReplacementText;
    bool AllOccurrences = true;
    bool Debug = false;
    std::string DSN;
    std::string TNP;
    std::string QuorvanPath;
    std::string OwningLibraryString;  // ids wrapped in blanks
    std::int32_t Happening = 0;
    bool AllOwningLibraries = true;
    std::string FolderForReports;
    std::string ValidationPath;
    std::string WriteUID;
    std::string WritePWD;  // plain in memory, scrambled in the file
    std::string InputFileName;
    std::int16_t FileType = 0;
    bool NoCallNumber = false;
    // The operator, if any, whose runs skip the holdings permission and
    // location checks and whose lack of cataloging locations is accepted.
    // Nobody unless an administrator names one in the file; never written.
    std::string ExemptOperator;
};

// The connection values as loaded or as the options window's check last
// passed them: the option lists were filled with these, and an OK that finds
// any of them changed checks the connection again.
struct FilledValues {
    std::string FilledDSN;
    std::string FilledTNP;
    std::string FilledWriteUID;
    std::string FilledWritePWD;
    std::string FilledReadUID;
    std::string FilledReadPWD;
    std::string FilledQuorvanPath;
};

// The connection values of the settings, as reference copies.
FilledValues FilledFrom(const ApplicationSettings& settings);

// Puts the values that make the connection (data source, prefix and both
// logins) into the settings; the client folder is left as it is.
void TakeConnection(const FilledValues& from, ApplicationSettings& to);

// The settings file the program uses when the command line names none; a
// name without a folder lives in the per-user configuration folder.
inline constexpr const char* kDefaultSettingsFileName = "Pellorin.INI";

// What the program can make of the settings file it was started on.
struct SettingsFileCheck {
    enum class Kind {
        Usable,   // a settings file the program reads and saves
        New,      // none yet, in a folder where it can be made at the first save
        Refused,  // one the program can neither read nor save as a settings file
    };
    Kind kind = Kind::Usable;
    std::string words;  // New and Refused: what the user is told, naming the file
};

// The largest settings file the program takes, 1 MiB: many times what the
// program writes, with room for comments by hand. The start-up check reads
// no more of a file than this and one octet.
inline constexpr std::size_t kLongestSettingsFile = std::size_t{1} << 20;

// Looks at the settings file (a bare name in the configuration folder) as the
// program reads and saves it: a folder, a file that is not a plain file or
// cannot be reached or read, a file larger than kLongestSettingsFile, a file
// whose content is no settings file, a file in a folder that does not exist
// or where the program cannot make files (saving replaces the file through a
// new one beside it) is refused with the reason. A symbolic link is looked at
// as the file it names, which a save replaces in that file's folder; a link
// that cannot be followed is refused with the system's reason.
// A missing file where one can be made is new; so is a bare name whose
// configuration folder is not there yet, which the first save makes, unless
// that folder cannot be made, which is refused with the reason.
SettingsFileCheck CheckSettingsFile(const std::string& settingsFile);

// The settings file as the messages of a save name it: its whole path (a
// bare name in the configuration folder) in quotes, and, for a symbolic
// link, the file it names: "'/srv/conf/link.ini' (a link to
// '/srv/real/Pellorin.INI')".
std::string SettingsFileWords(const std::string& settingsFile);

// The reports folder the options window saves when the user leaves the box
// empty: the user's home folder, ending in "/".
std::string DefaultReportsFolder();

// A folder setting as the program keeps it, whether read from the file or
// typed into the options window: ending in "/", which is added when missing;
// an empty text stays empty.
std::string FolderSetting(const std::string& text);

// The reports folder of a setting or of the options window's box: as
// FolderSetting, and DefaultReportsFolder() when the text is empty.
std::string ReportsFolderSetting(const std::string& text);

// The longest text to find or replacement text that the settings file keeps
// whole; the definition check refuses a longer one.
inline constexpr std::size_t kLongestDefinitionText = 3999;

// Reads the sections Read, Definition, Connection, Miscellaneous, Folders and
// Write, and sets the reference copies. A missing file or key gives defaults.
// The folders (QuorvanPath, FolderForReports, ValidationPath) are read as
// FolderSetting and ReportsFolderSetting make them.
// Switches are read through the record object's truth test. Every value the
// program writes is read whole, whatever its length; so are the text to find
// and the replacement, so that the definition check sees a text too long to
// keep.
void LoadSettings(const std::string& settingsFile, ApplicationSettings& settings, FilledValues& filled,
                  Utf8MarcRecordClass& truthTest);

// Reads the section InputFile.
void LoadInputFileSettings(const std::string& settingsFile, ApplicationSettings& settings,
                           Utf8MarcRecordClass& truthTest);

// Writes what the options window saves (both passwords scrambled), all in
// one replacement of the file (platform::WriteProfileStrings): the file
// saved keeps its owner and group and is readable by its owner only. A file
// the save may not write (a read-only one, another user's, one that cannot
// be read: platform::ProfileFileFault) is refused and left as it was; so is
// every file when a value would change the file's layout. False, with the
// fault, when the save did not go through.
platform::ProfileWrite SaveOptionsSettings(const std::string& settingsFile, const ApplicationSettings& settings);

// Writes what the definition check saves: the InputFile section, then the
// definition of the change, as SaveOptionsSettings saves.
platform::ProfileWrite SaveDefinitionSettings(const std::string& settingsFile, const ApplicationSettings& settings);

// Whether the operator is the one the settings exempt (an empty setting
// exempts nobody).
bool IsExemptOperator(const ApplicationSettings& settings, const std::string& operatorId);

}  // namespace pellorin::app
