/*
 * Turns the program's argument list into one of three requests, and builds the usage text.
 * ReadCommandLine walks the arguments once and stops at the first help request or fault, so
 * arguments after that point are never looked at. Usage joins the fixed text with the default file
 * name and the folder it is given.
 */
#include "app/command_line.h"

#include "app/settings.h"

namespace pellorin::app {

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments) {
    using Kind = CommandLineRequest::Kind;
    std::string settingsFile = kDefaultSettingsFileName;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help wins only when it comes before any fault: {"-h", "-x"} gives Help, but {"-x", "-h"}
        // is refused.
        if (argument == "-h" || argument == "--help") return {Kind::Help, "", ""};
        if (argument == "-i") {
            // Only an empty or missing next argument is refused, so "-i -h" takes "-h" as the
            // settings file name.
            if (i + 1 == arguments.size() || arguments[i + 1].empty())
                return {Kind::Refused, "", "option -i needs a settings file name"};
            // The pre-increment consumes the name so the loop does not read it again as an
            // argument; a later -i replaces the earlier name.
            settingsFile = arguments[++i];
        } else if (argument.starts_with('-')) {
            return {Kind::Refused, "", "unknown option " + argument};
        } else {
            return {Kind::Refused, "", "unexpected argument '" + argument + "'"};
        }
    }
    // An empty argument list also lands here, giving Open with the default file.
    return {Kind::Open, settingsFile, ""};
}

// The folder is joined directly to the file name, so it must already end in a separator.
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
           "\nThe windows need a desktop session (a display named by DISPLAY or WAYLAND_DISPLAY).\n"
           "Exit status: 0 after a run that completed or was cancelled, or when the program ended without "
           "a run; 1 when the run stopped on an error or could not write its files, when the settings file "
           "cannot be used, when the windows cannot open, or when this usage cannot be written; 2 for "
           "wrong arguments.\n";
}

}  // namespace pellorin::app
