// Display and RTF: the hex display, code-point display, hex strings and the
// Windows text rendering as record members, in the record's output mode.
#include "marc/hex_display.h"
#include "marc/record.h"
#include "marc/windows_rendering.h"

namespace pellorin {

std::string Utf8MarcRecordClass::Marc2HexDisplay(std::string_view sField) {
    return marc::Marc2HexDisplay(sField, Utf8Output());
}

std::string Utf8MarcRecordClass::HexDisplay2Marc(std::string_view sField) { return marc::HexDisplay2Marc(sField); }

std::string Utf8MarcRecordClass::Marc2Utf16Display(std::string_view sIncomingSfdText) {
    return marc::Marc2Utf16Display(sIncomingSfdText, Utf8Output());
}

std::string Utf8MarcRecordClass::Hex2CharString(std::string_view sIn) const { return marc::Hex2CharString(sIn); }

std::string Utf8MarcRecordClass::Marc2MsoftAscii(std::string_view sIn, long sFlavor) {
    return marc::Marc2MsoftAscii(sIn, sFlavor, Utf8Output());
}

}  // namespace pellorin
