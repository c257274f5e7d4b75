// Label notation as record members: the walks follow the record's output
// character set.
#include "marc/display/label_notation.h"
#include "marc/record/record.h"

namespace pellorin {

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels(std::string_view sText) {
    return marc::TranslateDiacriticsIntoLabels(sText, DisplayOutputSet());
}

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels_OneHebrewCharacter(
    const Utf8CharClass& LocalCharacterObject) const {
    return marc::HebrewCharacterLabel(LocalCharacterObject);
}

std::string Utf8MarcRecordClass::TranslateDiacriticsIntoLabels_OneArabicCharacter(
    const Utf8CharClass& LocalCharacterObject) const {
    return marc::ArabicCharacterLabel(LocalCharacterObject);
}

std::string Utf8MarcRecordClass::TranslateLabelsIntoDiacritics(std::string_view sText) const {
    return marc::TranslateLabelsIntoDiacritics(sText, DisplayOutputSet());
}

}  // namespace pellorin
