#pragma once
// The one exception type of the system: a number, the source that raised it
// and a description, as the class library reports its failures.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pellorin {

// Application-error base (0x80040000); numbered errors of the library classes
// are this base plus their own number. Held as the signed 32-bit value that
// the original error numbers had.
inline constexpr std::int32_t kAppErrorBase = static_cast<std::int32_t>(0x80040000u);

// Error raised for a property value that a class refuses.
inline constexpr std::int32_t kInvalidPropertyValue = 380;

class Error : public std::runtime_error {
public:
    Error(std::int32_t number, std::string source, std::string description);

    std::int32_t Number() const noexcept { return number_; }
    const std::string& Source() const noexcept { return source_; }
    const std::string& Description() const noexcept { return description_; }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
};

// Error 380 with the given source and message ("Invalid value for X property").
[[noreturn]] void RaiseInvalidProperty(const std::string& source, const std::string& description);

// An application error: kAppErrorBase + offset.
[[noreturn]] void RaiseAppError(std::int32_t offset, const std::string& source, const std::string& description);

}  // namespace pellorin
