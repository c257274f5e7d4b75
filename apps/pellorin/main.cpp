// The batch subfield-change program: the main window on the desktop.
//
//   pellorin [-i SETTINGS]

#include <memory>

#include "app/command_line.h"
#include "app/library_services.h"
#include "app/skeleton.h"
#include "platform/wx/wx_toolkit.h"

int main(int argc, char** argv) {
    using namespace pellorin;
    std::unique_ptr<app::Skeleton> program;
    const std::string commandLine = app::JoinArguments(argc, argv);
    return platform::wx::RunApplication(
        argc, argv,
        [&](platform::forms::Toolkit& kit) {
            program = std::make_unique<app::Skeleton>(kit, app::LibraryServices(), commandLine);
            program->Start();
        },
        [&] { program.reset(); });
}
