/*
 * Keeps one process-wide default printer behind a mutex. SetDefaultPrinter installs it, and
 * DefaultPrinter returns a shared pointer to it or throws an Error when none is installed.
 */
#include "platform/printer.h"

#include <mutex>

#include "platform/error.h"

namespace pellorin::platform {
namespace {

// Function-local statics are created on first use, so either function can be called during static
// initialisation.
std::mutex& PrinterMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const Printer>& InstalledPrinter() {
    static std::shared_ptr<const Printer> printer;
    return printer;
}

}  // namespace

void SetDefaultPrinter(std::shared_ptr<const Printer> printer) {
    const std::lock_guard lock(PrinterMutex());
    InstalledPrinter() = std::move(printer);
}

std::shared_ptr<const Printer> DefaultPrinter() {
    const std::lock_guard lock(PrinterMutex());
    // An empty pointer throws here, including one installed by SetDefaultPrinter(nullptr).
    if (!InstalledPrinter()) throw Error(kPrinterError, "Printer", "Printer error");
    return InstalledPrinter();
}

}  // namespace pellorin::platform
