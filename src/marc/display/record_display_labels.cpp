// Label notation as record members: the walks follow the record's output
// character set.
#include "marc/display/label_notation.h"
#include "marc/record/record.h"

namespace pellorin {

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels(std::string_view sText) {
    return marc::display::TranslateDiacriticsIntoLabels(sText, DisplayOutputSet());
}

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels_OneHebrewCharacter(
    const Utf8CharClass& LocalCharacterObject) const {
    return marc::display::HebrewCharacterLabel(LocalCharacterObject);
}

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels_OneArabicCharacter(
    const Utf8CharClass& LocalCharacterObject) const {
    return marc::display::ArabicCharacterLabel(LocalCharacterObject);
}

std::string Utf8MarcRecordClass::TranslateLabelsIntoDiacritics(std::string_view sText) const {
    return marc::display::TranslateLabelsIntoDiacritics(sText, DisplayOutputSet());
}

}  // namespace pellorin
