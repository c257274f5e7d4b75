/*
 * Builds each exception's message from its parts; the two helpers only fix the number and throw.
 */
#include "platform/error.h"

namespace pellorin {

// what() reads "source: description (number)", e.g. "Settings: Bad value (380)".
Error::Error(std::int32_t number, std::string source, std::string description)
    : std::runtime_error(source + ": " + description + " (" + std::to_string(number) + ")"),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

void RaiseInvalidProperty(const std::string& source, const std::string& description) {
    throw Error(kInvalidPropertyValue, source, description);
}

void RaiseAppError(std::int32_t offset, const std::string& source, const std::string& description) {
    throw Error(kAppErrorBase + offset, source, description);
}

}  // namespace pellorin
