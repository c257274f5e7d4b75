// One batch run of the program, headless, in a process of its own, so that
// the tests can kill a run in the middle or start several runs at once.
//
//   app_batch_child SETTINGS (test|production) [--hold-at-change N]
//
// The clock stands at 2026-12-12 09:05:07. Each message box the run shows
// goes to standard output as one "message: " line. With --hold-at-change the
// run prints "holding" and waits to be killed as soon as the progress window
// shows N changed records (the Nth not yet written). Exits as the program
// does after its run, or with 1 when the run did not start.

#include <unistd.h>

#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "app/library_services.h"
#include "app/skeleton.h"
#include "platform/clock.h"
#include "platform/forms.h"

int main(int argc, char** argv) {
    using namespace pellorin;
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: app_batch_child SETTINGS (test|production) [--hold-at-change N]\n";
        return 2;
    }
    const std::string settings = argv[1];
    const bool production = std::string(argv[2]) == "production";
    const std::string holdAt = argc == 5 ? "Changed: " + std::string(argv[4]) : std::string();
    platform::SetNowSource([] {
        std::tm tm{};
        tm.tm_year = 2026 - 1900, tm.tm_mon = 11, tm.tm_mday = 12, tm.tm_hour = 9, tm.tm_min = 5, tm.tm_sec = 7;
        tm.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&tm));
    });

    platform::forms::ScriptedToolkit kit;
    std::unique_ptr<app::Skeleton> program;
    if (!holdAt.empty()) {
        kit.onDoEvents = [&] {
            if (program && program->Splash() && program->Splash()->lblRecordsChanged->Caption() == holdAt) {
                std::cout << "holding" << std::endl;
                for (;;) ::pause();
            }
        };
    }
    program = std::make_unique<app::Skeleton>(kit, app::LibraryServices(), settings);
    program->Start();
    program->Main()->chkProductionRun->SetChecked(production);
    program->Main()->mnuPerform->Click();
    for (const auto& shown : kit.Messages()) std::cout << "message: " << shown.text << "\n";
    const int status = kit.QuitRequested() ? program->ExitStatus() : 1;
    program.reset();
    return status;
}
