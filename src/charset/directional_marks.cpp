// Bidirectional controls, the zero-width joiners under their second names,
// and the marks that decomposition and the double-width diacritic handling
// write into text.
#include "charset/utf8_char.h"

#include "charset/utf8_conversions.h"

namespace pellorin {

std::string Utf8CharClass::Utf8RightToLeftMarker() { return charset::EncodeUtf8(0x200F); }
std::string Utf8CharClass::Utf8LeftToRightMarker() { return charset::EncodeUtf8(0x200E); }
std::string Utf8CharClass::Utf8LeftToRightEmbedding() { return charset::EncodeUtf8(0x202A); }
std::string Utf8CharClass::Utf8PopDirectionalFormatting() { return charset::EncodeUtf8(0x202C); }
std::string Utf8CharClass::Utf8ZeroWidthJoiner() { return Utf8JoinerZeroWidth(); }
std::string Utf8CharClass::Utf8ZeroWidthNonJoiner() { return Utf8NonJoinerZeroWidth(); }
std::string Utf8CharClass::Utf8RightToLeftEmbedding() { return charset::EncodeUtf8(0x202B); }
std::string Utf8CharClass::Utf8LeftToRightOverride() { return charset::EncodeUtf8(0x202D); }
std::string Utf8CharClass::Utf8RightToLeftOverride() { return charset::EncodeUtf8(0x202E); }
std::string Utf8CharClass::Utf8CircumflexBelow() { return charset::EncodeUtf8(0x032D); }
std::string Utf8CharClass::Utf8TildeBelow() { return charset::EncodeUtf8(0x0330); }
std::string Utf8CharClass::Utf8SLong() { return charset::EncodeUtf8(0x017F); }
std::string Utf8CharClass::Utf8DoubleWidthLigature() { return charset::EncodeUtf8(0x0361); }
std::string Utf8CharClass::Utf8DoubleWidthTilde() { return charset::EncodeUtf8(0x0360); }

}  // namespace pellorin
