#pragma once
// The application's settings in memory, one field per key of the settings
// file, and the connection values the option lists were last filled with.

#include <cstdint>
#include <string>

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
};

}  // namespace pellorin::app
