// Character positions of the fixed fields 006, 007 and 008 of the current
// field, counted from 0, the blank templates an empty one receives, and the
// positions of fixed-field text that the 008 members count too.
#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_utils.h"
#include "marc/translate/marc8_translate.h"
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

marc::text::ReadingKeepingUnread Utf8MarcRecordClass::FixedFieldReading(std::string_view text) {
    const marc::text::TextMode mode = OutputTextMode();
    if (marc::text::ReadAsCharacters(mode)) return marc::text::ReadKeepingUnread(text, mode.characterSet, chr_);
    return {std::string(text), {}};
}

std::string Utf8MarcRecordClass::FixedFieldWritten(std::string_view reading, std::span<const std::string> unread) {
    const marc::text::TextMode mode = OutputTextMode();
    return marc::text::ReadAsCharacters(mode)
               ? marc::text::WrittenKeepingUnread(reading, unread, mode.characterSet, chr_)
               : std::string(reading);
}

namespace {

// How many of a reading's unread characters stand in its octets from `from`
// to `to`. Only a reading with unread characters has their marks: any other
// text (UTF-8 of a record, Windows text) may hold the mark's character as
// itself.
std::size_t UnreadIn(const marc::text::ReadingKeepingUnread& reading, std::size_t from, std::size_t to) {
    if (reading.unread.empty()) return 0;
    const std::string_view stretch = std::string_view(reading.utf8).substr(from, to - from);
    std::size_t count = 0;
    for (std::size_t at = stretch.find(marc::translate::kUnreadMark); at != std::string_view::npos;
         at = stretch.find(marc::translate::kUnreadMark, at + 1))
        ++count;
    return count;
}

}  // namespace

std::size_t Utf8MarcRecordClass::FixedFieldLength(std::string_view text) {
    return marc::text::PositionCount(FixedFieldReading(text).utf8, PositionsAreCharacters());
}

std::string Utf8MarcRecordClass::FixedFieldSlice(std::string_view text, std::size_t position, std::size_t length) {
    const marc::text::ReadingKeepingUnread reading = FixedFieldReading(text);
    const bool characters = PositionsAreCharacters();
    const std::string_view all = reading.utf8;
    const std::size_t from = marc::text::PositionOffset(all, position, characters);
    if (from >= all.size()) return "";
    const std::string_view rest = all.substr(from);
    return FixedFieldWritten(rest.substr(0, marc::text::PositionOffset(rest, length, characters)),
                             std::span(reading.unread).subspan(UnreadIn(reading, 0, from)));
}

std::string Utf8MarcRecordClass::FixedFieldReplaced(std::string_view text, std::size_t position, std::size_t length,
                                                    std::string_view value) {
    marc::text::ReadingKeepingUnread reading = FixedFieldReading(text);
    const bool characters = PositionsAreCharacters();
    const std::size_t from = marc::text::PositionOffset(reading.utf8, position, characters);
    const std::size_t to =
        from + marc::text::PositionOffset(std::string_view(reading.utf8).substr(from), length, characters);
    // The unread characters before the value, the value's, those after it.
    const std::size_t before = UnreadIn(reading, 0, from);
    const std::size_t replaced = UnreadIn(reading, from, to);
    marc::text::ReadingKeepingUnread read = FixedFieldReading(value);
    reading.utf8.replace(from, to - from, read.utf8);
    const auto at = reading.unread.begin() + static_cast<std::ptrdiff_t>(before);
    reading.unread.insert(reading.unread.erase(at, at + static_cast<std::ptrdiff_t>(replaced)),
                          std::make_move_iterator(read.unread.begin()), std::make_move_iterator(read.unread.end()));
    return FixedFieldWritten(reading.utf8, reading.unread);
}

std::string Utf8MarcRecordClass::Fitted008(std::string_view text) {
    const std::size_t size = Fld008Size();
    marc::text::ReadingKeepingUnread reading = FixedFieldReading(text);
    const bool characters = PositionsAreCharacters();
    const std::size_t length = marc::text::PositionCount(reading.utf8, characters);
    if (length == size) return std::string(text);
    if (length > size) reading.utf8.resize(marc::text::PositionOffset(reading.utf8, size, characters));
    else reading.utf8.append(size - length, ' ');
    return FixedFieldWritten(reading.utf8, reading.unread);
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
