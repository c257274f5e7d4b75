#pragma once
// The settings file named on the command line after " -i".

#include <string>

namespace pellorin::app {

// The program's arguments as they follow the program's name on its command
// line: each one after a blank, so that "pellorin -i FILE" names FILE.
std::string JoinArguments(int argc, char** argv);

// The settings file name: defaultName unless the command line holds " -i";
// then the text after it, trimmed, without a leading double quote (ending at
// the next one), and cut before a further option (" -").
std::string SettingsFileFromCommandLine(const std::string& commandLine, const std::string& defaultName);

}  // namespace pellorin::app
