#include "marc/text/text_positions.h"

#include <algorithm>

#include "charset/unicode_tables.h"
#include "charset/utf8_conversions.h"

namespace pellorin::marc::text {

namespace {

// The end of the position that begins at `at` in UTF-8 text: its character
// and the combining marks after it. An octet that begins no character is a
// position of its own, whatever follows it, so that a text cut between
// positions and padded with blanks keeps the positions before the cut.
std::size_t PositionEnd(std::string_view text, std::size_t at) {
    std::size_t end = at + charset::CharacterAt(text, at).length;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0xC0) {
        const charset::CharacterRead next = charset::CharacterAt(text, end);
        if (!next.ucs) break;
        const std::string_view category = charset::GeneralCategory(charset::Utf8Asc(text.substr(end, next.length)));
        if (category.empty() || category[0] != 'M') break;
        end += next.length;
    }
    return end;
}

}  // namespace

TextPositions::TextPositions(std::string_view text, TextMode mode, Utf8CharClass& chr)
    : text_(text), mode_(mode), chr_(chr), reading_(text) {
    if (ReadAsCharacters(mode)) {
        converted_ = Utf8Reading(text, mode.characterSet, chr);
        reading_ = converted_;
    }
    const bool characters = mode.utf8 || ReadAsCharacters(mode);
    eachOctet_ = !characters || std::all_of(reading_.begin(), reading_.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (eachOctet_) return;
    starts_.reserve(reading_.size());
    for (std::size_t at = 0; at < reading_.size(); at = PositionEnd(reading_, at)) starts_.push_back(at);
}

std::size_t TextPositions::Offset(std::size_t position) const {
    if (position >= Count()) return reading_.size();
    return eachOctet_ ? position : starts_[position];
}

std::size_t TextPositions::End(std::size_t position, std::size_t length) const {
    return position >= Count() || length >= Count() - position ? reading_.size() : Offset(position + length);
}

std::string TextPositions::Reading(std::string_view text) const {
    return ReadAsCharacters(mode_) ? Utf8Reading(text, mode_.characterSet, chr_) : std::string(text);
}

std::string TextPositions::Written(std::string_view reading) const {
    return ReadAsCharacters(mode_) ? WrittenInSet(reading, mode_.characterSet, chr_) : std::string(reading);
}

std::string TextPositions::Slice(std::size_t position, std::size_t length) const {
    const std::size_t from = Offset(position);
    if (from >= reading_.size()) return "";
    return Written(reading_.substr(from, End(position, length) - from));
}

std::string TextPositions::Replaced(std::size_t position, std::size_t length, std::string_view value) const {
    std::string reading(reading_);
    const std::size_t from = Offset(position);
    reading.replace(from, End(position, length) - from, Reading(value));
    return Written(reading);
}

std::string TextPositions::Fitted(std::size_t size) const {
    if (Count() == size) return std::string(text_);
    std::string reading(reading_.substr(0, Offset(size)));
    reading.append(size - std::min(size, Count()), ' ');
    return Written(reading);
}

}  // namespace pellorin::marc::text
