#include "app/command_line.h"

#include <string_view>

#include "app/settings.h"
#include "platform/vbstring.h"

namespace pellorin::app {

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
    }
    return line;
}

std::string SettingsFileFromCommandLine(const std::string& commandLine, const std::string& defaultName) {
    const auto at = commandLine.find(" -i");
    if (commandLine.empty() || at == std::string::npos) return defaultName;
    std::string name = vb::Trim(commandLine.substr(at + 3));
    if (!name.empty() && name.front() == '"') {
        name.erase(0, 1);
        if (const auto quote = name.find('"'); quote != std::string::npos) name.resize(quote);
    }
    if (const auto option = name.find(" -"); option != std::string::npos) name = vb::Trim(name.substr(0, option));
    return name;
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") return true;
    }
    return false;
}

std::string Usage(const std::string& configFolder) {
    return std::string(
               "usage: pellorin [-i SETTINGS]\n"
               "Changes the text of one subfield in many MARC records of the Quorvan library system's "
               "database in one batch run, defined in its windows.\n"
               "  -i SETTINGS  the settings file; a bare file name is looked for in the configuration "
               "folder\n"
               "  -h, --help   show this and end\n"
               "Without -i the settings file is ") +
           kDefaultSettingsFileName +
           " in the configuration folder, $XDG_CONFIG_HOME/pellorin (~/.config/pellorin "
           "when XDG_CONFIG_HOME is not set): here " +
           configFolder + kDefaultSettingsFileName +
           "\nThe windows need a desktop session (a display named by DISPLAY or WAYLAND_DISPLAY).\n";
}

}  // namespace pellorin::app
