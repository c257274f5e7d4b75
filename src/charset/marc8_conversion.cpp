// The character object's MARC-8 conversions, decomposition and entity
// references. The table work lives in marc8_tables, eacc_table,
// decomposition and entity_references; the members forward to it.
#include <cstdint>
#include <optional>

#include "charset/decomposition.h"
#include "charset/entity_references.h"
#include "charset/marc8_tables.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "charset/utli_misc.h"

namespace pellorin {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A digit string read as a number, or nullopt once it passes limit.
std::optional<std::uint64_t> NumberOf(std::string_view digits, unsigned base, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        const unsigned d = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'A' + 10);
        value = value * base + d;
        if (value > limit) return std::nullopt;
    }
    return value;
}

bool IsSurrogatePair(std::string_view hex8) {
    const auto high = charset::CodePointOfUcsHex(hex8.substr(0, 4));
    const auto low = charset::CodePointOfUcsHex(hex8.substr(4, 4));
    return high && low && *high >= 0xD800 && *high <= 0xDBFF && *low >= 0xDC00 && *low <= 0xDFFF;
}

}  // namespace

void Utf8CharClass::TranslateMarc2Utf8OneCharacter(std::string_view sCharacterSetIn, std::string_view sTableDesignation,
                                                   std::string_view sMarc8Character, std::string& sUtf8Character,
                                                   bool& bChanged, bool& bCharacterError) {
    charset::Marc8ToUtf8Result r =
        charset::TranslateMarc8Character(sCharacterSetIn, sTableDesignation, sMarc8Character);
    sUtf8Character = std::move(r.utf8);
    bChanged = r.changed;
    bCharacterError = r.error;
}

std::string Utf8CharClass::Marc82Utf8(std::string_view sIn, std::string_view sInputCharacterSet) {
    return charset::Marc8LatinTextToUtf8(sIn, sInputCharacterSet);
}

void Utf8CharClass::TranslateUtf82MarcOneCharacter(std::string_view sCharacterSetOut, std::string& sTableName,
                                                   std::string_view sUtf8Character, std::string& sMarc8Character,
                                                   bool& bChanged, bool& bCharacterError) {
    charset::TranslateUtf8Character(sCharacterSetOut, sTableName, sUtf8Character, sMarc8Character, bChanged,
                                    bCharacterError);
}

void Utf8CharClass::SetMarc8Char(std::string_view value) {
    // One octet is a Latin character of the library system's set; otherwise
    // flavour, set designation and octet, one element each.
    std::string_view flavour = "K", designation = "1", octet = value;
    if (value.size() != 1) {
        const auto element = [&](std::size_t i) { return i < value.size() ? value.substr(i, 1) : std::string_view(); };
        flavour = element(0);
        designation = element(1);
        octet = element(2);
    }
    const charset::Marc8ToUtf8Result r = charset::TranslateMarc8Character(flavour, designation, octet);
    if (!r.error) SetUtf8Char(r.utf8);
}

std::string Utf8CharClass::Utf8CharCategoryMarc8() const {
    if (Utf8CharAsc() < 128) return "1";
    return charset::Marc8SetOfUcsHex(UcsHex());
}

bool Utf8CharClass::SubstituteUtf8Char(std::string_view sInputChar, std::string& sReturnChar) {
    sReturnChar = std::string(sInputChar);
    if (sInputChar.size() < 2) return false;
    SetUtf8Char(sInputChar);
    if (const auto ucs = charset::CodePointOfUcsHex(UcsHex())) {
        if (auto replacement = charset::ReplacementOf(*ucs)) sReturnChar = std::move(*replacement);
    }
    if (sReturnChar != sInputChar) return true;
    if (sInputChar.size() == 3) {
        // A private-use character gets its standard substitute, unreported.
        if (const auto ucs = charset::DecodeBmpUtf8(octets_); ucs && octets_.size() == 3) {
            if (auto substitute = charset::PrivateUseSubstituteOf(*ucs)) sReturnChar = std::move(*substitute);
        }
    }
    return false;
}

bool Utf8CharClass::TranslateEntityReference(std::string_view sCandidate, std::string& sReplacement) {
    sReplacement.clear();
    if (sCandidate.size() < 2 || sCandidate.front() != '&' || sCandidate.back() != ';') return false;
    const std::string_view inner = sCandidate.substr(1, sCandidate.size() - 2);
    const char lead = sCandidate[1];
    std::string_view hexDigits;
    if (lead == '#') {
        if (inner.size() >= 2 && (inner[1] == 'x' || inner[1] == 'X')) {
            hexDigits = inner.substr(2);
        } else {
            const std::string_view digits = inner.substr(1);
            if (digits.empty()) return false;
            for (const char c : digits)
                if (c < '0' || c > '9') return false;
            // Beyond the last code point there is no character to give.
            const auto value = NumberOf(digits, 10, 0x10FFFF);
            if (!value) return false;
            if (*value <= 0xFFFF) sReplacement = UcsNumericToUtf8(static_cast<std::int64_t>(*value));
            else sReplacement = UcsHex2Utf8(*charset::UcsHexOfCodePoint(*value));
            return true;
        }
    } else if (lead == 'x' || lead == 'X') {
        if (inner == "Xi") {
            sReplacement = charset::EncodeUtf8(0x039E);
            return true;
        }
        if (inner == "xi") {
            sReplacement = charset::EncodeUtf8(0x03BE);
            return true;
        }
        hexDigits = inner.substr(1);
    } else if ((lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z')) {
        const auto text = charset::EntityText(inner);
        if (!text) return false;
        sReplacement = std::string(*text);
        return true;
    } else {
        return false;
    }

    std::string digits;
    for (const char c : hexDigits) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (!IsHexDigit(upper)) return false;
        digits.push_back(upper);
    }
    if (digits.size() <= 4 || (digits.size() == 8 && IsSurrogatePair(digits))) {
        // Up to four digits name a character of the Basic Multilingual
        // Plane; eight may be a surrogate pair.
        SetUcsHex(digits);
    } else {
        // Any other length is read as the number it writes, so that a
        // character beyond U+FFFF (or one written with leading zeros) is the
        // character meant and not the one of its first four digits.
        const auto value = NumberOf(digits, 16, 0x10FFFF);
        if (!value) return false;
        SetUcsHex(*charset::UcsHexOfCodePoint(*value));
    }
    sReplacement = Utf8Char();
    return true;
}

}  // namespace pellorin
