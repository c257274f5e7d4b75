// The OCLC screen font of one field text, and Latin MARC-8 text to UTF-8.
#include "marc/record/record.h"
#include "marc/translate/marc8_translate.h"
#include "marc/translate/oclc_screen_font.h"
#include "platform/error.h"

namespace pellorin {

std::string Utf8MarcRecordClass::Marc2OclcScreenFont(const std::string& sField) {
    std::string text = sField;
    std::int32_t translation = 0;
    if (characterSetOut_ == "O") {
        translation = 3;
    } else if (characterSetOut_ == "M") {
        translation = 1;
    } else if (characterSetOut_ != "K") {
        return text;
    }
    if (translation != 0) {
        // A failed translation leaves the text as it is; the conversion goes on.
        try {
            SetUpTranslation(translation);
            bool changed = false;
            TranslateFieldTextByTable(text, changed);
        } catch (const Error&) {
        }
    }
    return marc::translate::KTextToOclcScreenFont(std::move(text));
}

std::string Utf8MarcRecordClass::OclcScreenFont2Marc(const std::string& sField) {
    std::string text = marc::translate::OclcScreenFontToKText(sField);
    std::int32_t translation = 0;
    if (characterSetOut_ == "O") translation = 5;
    if (characterSetOut_ == "M") translation = 4;
    if (translation != 0) {
        SetUpTranslation(translation);
        bool changed = false;
        TranslateFieldTextByTable(text, changed);
    }
    return text;
}

void Utf8MarcRecordClass::TranslateLatinMarc8ToUtf8(std::string& sText, bool& bChanged) {
    marc::translate::TranslateLatinMarc8ToUtf8(sText, bChanged, CharacterSetIn());
}

}  // namespace pellorin
