#pragma once
// The command line: the settings file named after " -i", and the usage that
// -h or --help asks for.

#include <string>

namespace pellorin::app {

// The program's arguments as they follow the program's name on its command
// line: each one after a blank, so that "pellorin -i FILE" names FILE.
std::string JoinArguments(int argc, char** argv);

// The settings file name: defaultName unless the command line holds " -i";
// then the text after it, trimmed, without a leading double quote (ending at
// the next one), and cut before a further option (" -").
std::string SettingsFileFromCommandLine(const std::string& commandLine, const std::string& defaultName);

// Whether an argument is "-h" or "--help".
bool AsksForHelp(int argc, char** argv);

// The usage: what the program does, its options, and the default settings
// file with the configuration folder (ending in "/") where it is looked for.
std::string Usage(const std::string& configFolder);

}  // namespace pellorin::app
