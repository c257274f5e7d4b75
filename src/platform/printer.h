#pragma once
// The user's default printer as the text-layout code sees it: the printable
// width of a page and the printed width of a text, in the same units. The
// application installs the printer it prints through; without one, asking for
// the default printer fails with the printer error.

#include <cstdint>
#include <memory>
#include <string_view>

namespace pellorin::platform {

class Printer {
public:
    virtual ~Printer() = default;
    // Printable width of the page.
    virtual double ScaleWidth() const = 0;
    // Printed width of a text (octets in the printer's text encoding).
    virtual double TextWidth(std::string_view text) const = 0;
};

// Run-time number of the printer error.
inline constexpr std::int32_t kPrinterError = 482;

// Installs (or, with nullptr, removes) the default printer.
void SetDefaultPrinter(std::shared_ptr<const Printer> printer);

// The default printer; throws pellorin::Error 482 ("Printer error") when none is installed.
std::shared_ptr<const Printer> DefaultPrinter();

}  // namespace pellorin::platform
