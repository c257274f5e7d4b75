// Character positions of the fixed fields 006, 007 and 008 of the current
// field, counted from 0, the blank templates an empty one receives, and the
// positions of fixed-field text that the 008 members count too.
#include <algorithm>

#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/text/text_mode.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace pellorin {

namespace {

// Only these three tags take the fixed-field operations below. With any other current field,
// GetFixedField returns an empty string and ChangeFixedField does nothing.
bool IsFixedFieldTag(const std::string& tag) { return tag == "006" || tag == "007" || tag == "008"; }

// The blank 007 for a category of material (position 00).
std::string Empty007(const std::string& category, char fill) {
    // Each entry builds a category's blank 007 as Blanks spaces followed by Fills copies of the
    // fill character. Category 'm' gives 17 spaces and then 6 fills, 23 characters in all.
    const struct {
        char Category;
        int Blanks;
        int Fills;
    } templates[] = {{'a', 8, 0},  {'c', 14, 0}, {'d', 6, 0},  {'f', 10, 0}, {'g', 9, 0},
                     {'h', 13, 0}, {'k', 6, 0},  {'m', 17, 6}, {'o', 2, 0},  {'q', 2, 0},
                     {'r', 9, 2},  {'s', 14, 0}, {'t', 2, 0},  {'v', 9, 0},  {'z', 2, 0}};
    // A category that is empty, longer than one character or missing from the table falls through
    // to 14 spaces.
    if (category.size() == 1) {
        for (const auto& t : templates)
            if (t.Category == category[0])
                return std::string(static_cast<std::size_t>(t.Blanks), ' ') +
                       std::string(static_cast<std::size_t>(t.Fills), fill);
    }
    return std::string(14, ' ');
}

// Each part is zero-padded to two digits, and only the last two digits of the year are kept, so
// the result is always six characters.
std::string TodayYymmdd() {
    const platform::LocalTime now = platform::ToLocalTime(platform::Now());
    return marc::io::ZeroPadded(now.year % 100, 2) + marc::io::ZeroPadded(now.month, 2) +
           marc::io::ZeroPadded(now.day, 2);
}

}  // namespace

// ---------------------------------------------------------------- positions

marc::text::TextPositions Utf8MarcRecordClass::FixedFieldPositions(std::string_view text) {
    // Every position count in this file goes through this one constructor, with the output text
    // mode and the record's character object. That keeps slicing, fitting and replacing in
    // agreement on where a position falls.
    return {text, OutputTextMode(), chr_};
}

std::string Utf8MarcRecordClass::Fitted008(std::string_view text) {
    return FixedFieldPositions(text).Fitted(Fld008Size());
}

// The data is rewritten only for character sets M, O and K, and only when it holds some non-ASCII
// byte or escape. When rewritten, the returned view points into the caller's kept string, so kept
// must outlive it.
std::string_view Utf8MarcRecordClass::ControlFieldWithoutMarksOfNoLetter(const std::string& tag,
                                                                         std::string_view data, std::string& kept) {
    const char set = characterSetInFound_[0];
    if (set != 'M' && set != 'O' && set != 'K') return data;
    // A mark is no ASCII character, or one after an escape sequence.
    if (std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != 0x1B; }))
        return data;
    std::string marks;
    const marc::text::ReadingKeepingUnread reading = marc::text::ReadKeepingUnread(data, set, chr_, &marks);
    if (marks.empty()) return data;
    // Marks were found, so the text is rewritten from its UTF-8 reading plus the bytes that could
    // not be read. The record is then flagged as modified and a warning names the marks.
    kept = marc::text::WrittenKeepingUnread(reading.utf8, reading.unread, set, chr_);
    marcRecordModified_ = true;
    WarnOfMarksOfNoLetter(tag, marks, true);
    return kept;
}

// ---------------------------------------------------------------- 006, 007 and 008 of the current field

std::string Utf8MarcRecordClass::GetFixedField(int iMarcStartingPosition, int iLength) {
    RequireFieldArray();
    const FldEntry* fld = CurFld();
    if (!fld || !IsFixedFieldTag(fld->Tag)) return "";
    // Negative arguments raise error 5 only when the current field is a fixed field. Otherwise the
    // empty string comes back before this check is reached.
    if (iMarcStartingPosition < 0 || iLength < 0) throw Error(5, "MarcClass", "Invalid procedure call or argument");
    const std::string text = FldText();
    return FixedFieldPositions(text).Slice(static_cast<std::size_t>(iMarcStartingPosition),
                                           static_cast<std::size_t>(iLength));
}

void Utf8MarcRecordClass::ChangeFixedField(int iMarcStartingPosition, int iLength, const std::string& sNewValue) {
    RequireFieldArray();
    FldEntry* fld = CurFld();
    // Here, bad input is ignored without an error: a negative start, a length below 1, no current
    // field or a non-fixed tag all return at once.
    if (!fld || iMarcStartingPosition < 0 || iLength < 1 || !IsFixedFieldTag(fld->Tag)) return;
    if (fld->FirstSfd < 0 || fld->FirstSfd > fld->SfdHighest) throw Error(9, "MarcClass", "Subscript out of range");
    SfdEntry& sfd = fld->Sfds[static_cast<std::size_t>(fld->FirstSfd)];
    sfd.BuildForms();  // the stored forms stay those of the text as stored
    std::string& data = sfd.Text;
    if (data.empty()) {
        if (fld->Tag == "006") {
            data = std::string(18, ' ');
        } else if (fld->Tag == "007") {
            // For 007, the new value itself picks the template. Writing 'm' at position 00 of an
            // empty 007 starts from 17 spaces and 6 fills.
            data = Empty007(sNewValue, Utf8CharClass::MarcFill()[0]);
        } else {
            // An empty 008 starts with today's six-digit date followed by blanks. That is 6+34 =
            // 40 positions by default, 6+26 = 32 for format H, 6+9 = 15 for Q and 6+8 = 14 for W.
            std::size_t blanks = 34;
            if (marcRecordFormat_ == "H") blanks = 26;
            else if (marcRecordFormat_ == "Q") blanks = 9;
            else if (marcRecordFormat_ == "W") blanks = 8;
            data = TodayYymmdd() + std::string(blanks, ' ');
        }
    }
    const auto start = static_cast<std::size_t>(iMarcStartingPosition);
    const auto length = static_cast<std::size_t>(iLength);
    const marc::text::TextPositions positions = FixedFieldPositions(data);
    // A range reaching past the last position leaves the text unchanged. An empty field has
    // already received its template above, though. On an empty 006, start 17 with length 2 (19 >
    // 18) leaves just the 18 blanks.
    if (start + length <= positions.Count()) data = positions.Replaced(start, length, sNewValue);
}

}  // namespace pellorin
