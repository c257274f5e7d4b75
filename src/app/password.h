#pragma once
// Scrambling of the passwords kept in the settings file: a line of decimal
// numbers, short passwords padded with filler so that two scramblings of the
// same password differ. This hides a password from a casual look at the file;
// it is no protection, which is why the file is kept readable by its owner only.

#include <string>

namespace pellorin::app::Password {

// The scrambled form of a password (trimmed first); empty for an empty password.
std::string ScramblePassword(const std::string& password);

// The password of a scrambled line; a text without the scrambled form comes
// back unchanged.
std::string UnscramblePassword(const std::string& text);

}  // namespace pellorin::app::Password
