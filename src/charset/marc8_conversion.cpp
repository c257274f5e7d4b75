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

// Unpacks the one-character table lookup into the three out-parameters; on error the UTF-8 string
// is whatever the lookup left in its result.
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
        // Elements past the end of a short value are empty views, so a two-octet value reaches the
        // lookup with an empty octet.
        const auto element = [&](std::size_t i) { return i < value.size() ? value.substr(i, 1) : std::string_view(); };
        flavour = element(0);
        designation = element(1);
        octet = element(2);
    }
    const charset::Marc8ToUtf8Result r = charset::TranslateMarc8Character(flavour, designation, octet);
    // When the lookup reports an error, the object keeps the character it held before.
    if (!r.error) SetUtf8Char(r.utf8);
}

// Any code below 128 counts as Latin set "1"; other characters are found through their hex form in
// the range table, which answers "?" for a character outside every range.
std::string Utf8CharClass::Utf8CharCategoryMarc8() const {
    if (Utf8CharAsc() < 128) return "1";
    return charset::Marc8SetOfUcsHex(UcsHex());
}

// Sets the object's character as a side effect. Input of fewer than two octets (ASCII or empty)
// comes back unchanged and reports false.
bool Utf8CharClass::SubstituteUtf8Char(std::string_view sInputChar, std::string& sReturnChar) {
    sReturnChar = std::string(sInputChar);
    if (sInputChar.size() < 2) return false;
    SetUtf8Char(sInputChar);
    if (const auto ucs = charset::CodePointOfUcsHex(UcsHex())) {
        if (auto replacement = charset::ReplacementOf(*ucs)) sReturnChar = std::move(*replacement);
    }
    // True only when the replacement table changed the text; the private-use substitute below also
    // changes the text but still reports false.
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
    // Only text of the form "&...;" is a reference; "&;" passes here but fails below, because its
    // lead is ';'.
    if (sCandidate.size() < 2 || sCandidate.front() != '&' || sCandidate.back() != ';') return false;
    const std::string_view inner = sCandidate.substr(1, sCandidate.size() - 2);
    // The character after '&', that is the first of inner, or ';' when inner is empty.
    const char lead = sCandidate[1];
    std::string_view hexDigits;
    if (lead == '#') {
        if (inner.size() >= 2 && (inner[1] == 'x' || inner[1] == 'X')) {
            hexDigits = inner.substr(2);
        } else {
            // Decimal form: "&#233;" gives inner "#233", digits "233", base 10.
            const auto ucs = charset::ReferenceCodePoint(inner.substr(1), 10);
            auto character = ucs ? charset::ReferencedCharacter(*ucs) : std::nullopt;
            if (!character) return false;
            sReplacement = std::move(*character);
            return true;
        }
    } else if (lead == 'x' || lead == 'X') {
        // The named references Xi and xi begin with x, so they are matched before the bare
        // hexadecimal form takes over.
        if (inner == "Xi") {
            sReplacement = charset::EncodeUtf8(0x039E);
            return true;
        }
        if (inner == "xi") {
            sReplacement = charset::EncodeUtf8(0x03BE);
            return true;
        }
        // Hexadecimal without '#': "&x41;" gives digits "41".
        hexDigits = inner.substr(1);
    } else if ((lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z')) {
        // Any other name starting with a letter is looked up in the entity list; an unknown name
        // yields false.
        const auto text = charset::EntityText(inner);
        if (!text) return false;
        sReplacement = std::string(*text);
        return true;
    } else {
        return false;
    }

    if (hexDigits.empty()) {
        // No digits name no character: the reference is removed.
        SetUcsHex(hexDigits);
    } else {
        // "&#x41;" reaches here with digits "41", which read in base 16 give 0x41. A code point
        // that names no character is rejected without changing the object.
        const auto ucs = charset::ReferenceCodePoint(hexDigits, 16);
        if (!ucs || !charset::ReferencedCharacter(*ucs)) return false;
        SetUcsHex(*charset::UcsHexOfCodePoint(*ucs));
    }
    // The replacement is read back from the object, which the hex form just set.
    sReplacement = Utf8Char();
    return true;
}

}  // namespace pellorin
