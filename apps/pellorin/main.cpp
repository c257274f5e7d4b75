// The batch subfield-change program: the main window on the desktop.
//
//   pellorin [-i SETTINGS]
//   pellorin -h | --help    tells the usage
//
// Exits with 1 when its settings file cannot be used, its windows cannot
// open or its run stopped on an error, else 0. Wrong arguments give the
// usage on the standard error and 2, and no window opens. A usage that
// cannot be written (the standard output on a full disk, say) ends the
// program with a message on the standard error and 1.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/library_services.h"
#include "app/settings.h"
#include "app/skeleton.h"
#include "platform/config_folder.h"
#include "platform/wx/wx_toolkit.h"

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

// Says what the windows need and how to reach them from another machine.
int NoDisplay(const std::string& why) {
    std::cerr << "pellorin: " << why
              << "\nIts windows need a desktop session (a display named by DISPLAY or WAYLAND_DISPLAY)."
                 "\nFrom another machine, start it over a connection that forwards the display (ssh -X).\n";
    return 1;
}

// Writes the text to the standard output and puts it on its way: an empty
// text when all of it was written, else the system's reason why not.
std::string WriteOut(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return "";
    return std::strerror(errno);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pellorin;
    const app::CommandLineRequest request = app::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (request.kind == app::CommandLineRequest::Kind::Help) {
        const std::string failure = WriteOut(app::Usage(platform::ConfigFolder()));
        if (failure.empty()) return 0;
        std::cerr << "pellorin: the usage could not be written to the standard output: " << failure << "\n";
        return 1;
    }
    if (request.kind == app::CommandLineRequest::Kind::Refused) {
        std::cerr << "pellorin: " << request.fault << "\n" << app::Usage(platform::ConfigFolder());
        return 2;
    }
    if (Variable("DISPLAY") == nullptr && Variable("WAYLAND_DISPLAY") == nullptr) {
        // Without windows, a settings file that cannot be used is named here;
        // with them, the start-up names it in a message too.
        const app::SettingsFileCheck check = app::CheckSettingsFile(request.settingsFile);
        if (check.kind == app::SettingsFileCheck::Kind::Refused) {
            std::cerr << "pellorin: " << check.words << "\n";
            return 1;
        }
        return NoDisplay("there is no display to open its windows on: DISPLAY is not set.");
    }
    std::unique_ptr<app::Skeleton> program;
    int runStatus = 0;
    // The arguments are the program's own: the toolkit takes none of them
    // (its display options would otherwise apply to a settings file's name).
    const int code = platform::wx::RunApplication(
        1, argv,
        [&](platform::forms::Toolkit& kit) {
            program = std::make_unique<app::Skeleton>(kit, app::LibraryServices(), request.settingsFile);
            program->Start();
        },
        [&] {
            if (program) runStatus = program->ExitStatus();
            program.reset();
        });
    if (code != platform::wx::kToolkitDidNotStart) return code != 0 ? code : runStatus;
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = Variable(name)) named += std::string(named.empty() ? "" : ", ") + name + "=" + value;
    }
    return NoDisplay("the display it was given (" + named + ") could not be opened.");
}
