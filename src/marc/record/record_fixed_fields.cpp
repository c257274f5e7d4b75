// Character positions of the fixed fields 006, 007 and 008 of the current
// field, counted from 0, the blank templates an empty one receives, and the
// positions of fixed-field text that the 008 members count too.
#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_utils.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace pellorin {

namespace {

bool IsFixedFieldTag(const std::string& tag) { return tag == "006" || tag == "007" || tag == "008"; }

// The blank 007 for a category of material (position 00).
std::string Empty007(const std::string& category, char fill) {
    const struct {
        char Category;
        int Blanks;
        int Fills;
    } templates[] = {{'a', 8, 0},  {'c', 14, 0}, {'d', 6, 0},  {'f', 10, 0}, {'g', 9, 0},
                     {'h', 13, 0}, {'k', 6, 0},  {'m', 17, 6}, {'o', 2, 0},  {'q', 2, 0},
                     {'r', 9, 2},  {'s', 14, 0}, {'t', 2, 0},  {'v', 9, 0},  {'z', 2, 0}};
    if (category.size() == 1) {
        for (const auto& t : templates)
            if (t.Category == category[0])
                return std::string(static_cast<std::size_t>(t.Blanks), ' ') +
                       std::string(static_cast<std::size_t>(t.Fills), fill);
    }
    return std::string(14, ' ');
}

std::string TodayYymmdd() {
    const platform::LocalTime now = platform::ToLocalTime(platform::Now());
    return marc::io::ZeroPadded(now.year % 100, 2) + marc::io::ZeroPadded(now.month, 2) +
           marc::io::ZeroPadded(now.day, 2);
}

}  // namespace

// ---------------------------------------------------------------- positions

bool Utf8MarcRecordClass::PositionsAreCharacters() const {
    return utf8Output_ || marc::text::ReadAsCharacters(OutputTextMode());
}

std::string Utf8MarcRecordClass::FixedFieldReading(std::string_view text) {
    const marc::text::TextMode mode = OutputTextMode();
    return marc::text::ReadAsCharacters(mode) ? marc::text::Utf8Reading(text, mode.characterSet, chr_)
                                              : std::string(text);
}

std::string Utf8MarcRecordClass::FixedFieldWritten(std::string_view reading) {
    const marc::text::TextMode mode = OutputTextMode();
    return marc::text::ReadAsCharacters(mode) ? marc::text::WrittenInSet(reading, mode.characterSet, chr_)
                                              : std::string(reading);
}

std::size_t Utf8MarcRecordClass::FixedFieldLength(std::string_view text) {
    return marc::text::PositionCount(FixedFieldReading(text), PositionsAreCharacters());
}

std::string Utf8MarcRecordClass::FixedFieldSlice(std::string_view text, std::size_t position, std::size_t length) {
    const std::string reading = FixedFieldReading(text);
    const bool characters = PositionsAreCharacters();
    const std::size_t from = marc::text::PositionOffset(reading, position, characters);
    if (from >= reading.size()) return "";
    const std::string_view rest = std::string_view(reading).substr(from);
    return FixedFieldWritten(rest.substr(0, marc::text::PositionOffset(rest, length, characters)));
}

std::string Utf8MarcRecordClass::FixedFieldReplaced(std::string_view text, std::size_t position, std::size_t length,
                                                    std::string_view value) {
    std::string reading = FixedFieldReading(text);
    const bool characters = PositionsAreCharacters();
    const std::size_t from = marc::text::PositionOffset(reading, position, characters);
    const std::size_t to =
        from + marc::text::PositionOffset(std::string_view(reading).substr(from), length, characters);
    reading.replace(from, to - from, FixedFieldReading(value));
    return FixedFieldWritten(reading);
}

std::string Utf8MarcRecordClass::Fitted008(std::string_view text) {
    const std::size_t size = Fld008Size();
    std::string reading = FixedFieldReading(text);
    const bool characters = PositionsAreCharacters();
    const std::size_t length = marc::text::PositionCount(reading, characters);
    if (length == size) return std::string(text);
    if (length > size) reading.resize(marc::text::PositionOffset(reading, size, characters));
    else reading.append(size - length, ' ');
    return FixedFieldWritten(reading);
}

// ---------------------------------------------------------------- 006, 007 and 008 of the current field

std::string Utf8MarcRecordClass::GetFixedField(int iMarcStartingPosition, int iLength) {
    RequireFieldArray();
    const FldEntry* fld = CurFld();
    if (!fld || !IsFixedFieldTag(fld->Tag)) return "";
    if (iMarcStartingPosition < 0 || iLength < 0) throw Error(5, "MarcClass", "Invalid procedure call or argument");
    return FixedFieldSlice(FldText(), static_cast<std::size_t>(iMarcStartingPosition),
                           static_cast<std::size_t>(iLength));
}

void Utf8MarcRecordClass::ChangeFixedField(int iMarcStartingPosition, int iLength, const std::string& sNewValue) {
    RequireFieldArray();
    FldEntry* fld = CurFld();
    if (!fld || iMarcStartingPosition < 0 || iLength < 1 || !IsFixedFieldTag(fld->Tag)) return;
    if (fld->FirstSfd < 0 || fld->FirstSfd > fld->SfdHighest) throw Error(9, "MarcClass", "Subscript out of range");
    SfdEntry& sfd = fld->Sfds[static_cast<std::size_t>(fld->FirstSfd)];
    sfd.BuildForms();  // the stored forms stay those of the text as stored
    std::string& data = sfd.Text;
    if (data.empty()) {
        if (fld->Tag == "006") {
            data = std::string(18, ' ');
        } else if (fld->Tag == "007") {
            data = Empty007(sNewValue, Utf8CharClass::MarcFill()[0]);
        } else {
            std::size_t blanks = 34;
            if (marcRecordFormat_ == "H") blanks = 26;
            else if (marcRecordFormat_ == "Q") blanks = 9;
            else if (marcRecordFormat_ == "W") blanks = 8;
            data = TodayYymmdd() + std::string(blanks, ' ');
        }
    }
    const auto start = static_cast<std::size_t>(iMarcStartingPosition);
    const auto length = static_cast<std::size_t>(iLength);
    if (start + length <= FixedFieldLength(data)) data = FixedFieldReplaced(data, start, length, sNewValue);
}

}  // namespace pellorin
