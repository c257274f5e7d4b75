#include "app/command_line.h"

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

}  // namespace pellorin::app
