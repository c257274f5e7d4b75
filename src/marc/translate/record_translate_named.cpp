// The named special characters of cataloging in the record's output
// encoding: UTF-8 while the output set is "U", otherwise the MARC-8 form in
// the variant of the output set (set K and set O move a few of them).
#include "marc/record/record.h"

namespace pellorin {

using C = Utf8CharClass;

#define PELLORIN_NAMED_CHARACTER(Name, RecordName, ...)          \
    std::string Utf8MarcRecordClass::Marc##RecordName() const {  \
        return utf8Output_ ? C::Utf8##Name() : C::Marc8##Name(); \
    }
#define PELLORIN_NAMED_CHARACTER_K(Name, RecordName, ...)                        \
    std::string Utf8MarcRecordClass::Marc##RecordName() const {                  \
        return utf8Output_ ? C::Utf8##Name() : C::Marc8##Name(characterSetOut_); \
    }
#define PELLORIN_NAMED_CHARACTER_ESCAPED PELLORIN_NAMED_CHARACTER_K
#include "charset/named_character_list.h"
#undef PELLORIN_NAMED_CHARACTER
#undef PELLORIN_NAMED_CHARACTER_K
#undef PELLORIN_NAMED_CHARACTER_ESCAPED

std::string Utf8MarcRecordClass::MarcLeftToRightMarker() const {
    return utf8Output_ ? C::Utf8LeftToRightMarker() : std::string();
}
std::string Utf8MarcRecordClass::MarcRightToLeftMarker() const {
    return utf8Output_ ? C::Utf8RightToLeftMarker() : std::string();
}
std::string Utf8MarcRecordClass::MarcLeftToRightEmbedding() const {
    return utf8Output_ ? C::Utf8LeftToRightEmbedding() : std::string();
}
std::string Utf8MarcRecordClass::MarcRightToLeftEmbedding() const {
    return utf8Output_ ? C::Utf8RightToLeftEmbedding() : std::string();
}
std::string Utf8MarcRecordClass::MarcLeftToRightOverride() const {
    return utf8Output_ ? C::Utf8LeftToRightOverride() : std::string();
}
std::string Utf8MarcRecordClass::MarcRightToLeftOverride() const {
    return utf8Output_ ? C::Utf8RightToLeftOverride() : std::string();
}
std::string Utf8MarcRecordClass::MarcPopDirectionalFormatting() const {
    return utf8Output_ ? C::Utf8PopDirectionalFormatting() : std::string();
}

std::string Utf8MarcRecordClass::MarcDoubleWidthLigature() const {
    return utf8Output_ ? C::Utf8DoubleWidthLigature() : std::string();
}

std::string Utf8MarcRecordClass::MarcDoubleWidthTilde() const {
    return utf8Output_ ? C::Utf8DoubleWidthTilde() : std::string();
}

}  // namespace pellorin
