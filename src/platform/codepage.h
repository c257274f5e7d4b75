#pragma once
// The Windows code page (Windows-1252), the "Windows text" of the program's
// windows and files, converted to and from UTF-8 at the boundary with the
// window toolkit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellorin::platform {

// Each octet of Windows-1252 text as UTF-8. The five octets that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same value, as Windows does.
std::string Windows1252ToUtf8(std::string_view text);

// UTF-8 text as Windows-1252. A character the code page lacks, and any octet
// that is not part of well-formed UTF-8, becomes `replacement`.
std::string Utf8ToWindows1252(std::string_view text, char replacement = '?');

// The code point of one Windows-1252 octet.
char32_t Windows1252CodePoint(unsigned char octet);

// The UTF-8 byte-order mark that some editors put at the start of a text
// file; it is no part of the file's first line.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The 0-based position of the first octet that is not part of well-formed
// UTF-8 (overlong forms, surrogates and code points above U+10FFFF included);
// npos when the whole text is well formed.
std::size_t FirstMalformedUtf8(std::string_view text);

}  // namespace pellorin::platform
