#pragma once
// The command line: what the program's arguments ask for, and the usage.

#include <string>
#include <vector>

namespace pellorin::app {

// What the arguments ask for: open the main window on a settings file, show
// the usage, or nothing, because an argument is wrong.
struct CommandLineRequest {
    enum class Kind { Open, Help, Refused };
    Kind kind = Kind::Open;
    std::string settingsFile;  // Open: the settings file to use
    std::string fault;         // Refused: what is wrong, for a line of its own
};

// Reads the arguments as the shell split them, without the program's name,
// from the first on: "-i" takes the next argument whole as the settings file
// (whatever it holds; a later -i counts), "-h" or "--help" asks for the
// usage; a -i without a name (or with an empty one), any other option and any
// other argument are refused. Without -i the file is "Pellorin.INI".
CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments);

// The usage: what the program does, its options, and the default settings
// file with the configuration folder (ending in "/") where it is looked for.
std::string Usage(const std::string& configFolder);

}  // namespace pellorin::app
