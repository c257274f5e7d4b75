#include "marc/text/text_positions.h"

#include <algorithm>

#include "charset/letters.h"
#include "marc/translate/marc8_translate.h"

namespace pellorin::marc::text {

TextPositions::TextPositions(std::string_view text, TextMode mode, Utf8CharClass& chr)
    : text_(text), mode_(mode), chr_(chr), reading_(text) {
    if (ReadAsCharacters(mode)) {
        // A combining mark that no letter follows takes no position: no
        // write of the set could keep it on none before what comes after it.
        std::string marksOfNoLetter;
        ReadingKeepingUnread read = ReadKeepingUnread(text, mode.characterSet, chr, &marksOfNoLetter);
        converted_ = std::move(read.utf8);
        unread_ = std::move(read.unread);
        reading_ = converted_;
    }
    const bool characters = mode.utf8 || ReadAsCharacters(mode);
    eachOctet_ = !characters || std::all_of(reading_.begin(), reading_.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (eachOctet_) return;
    starts_.reserve(reading_.size());
    for (std::size_t at = 0; at < reading_.size(); at = charset::LetterEnd(reading_, at)) starts_.push_back(at);
}

std::size_t TextPositions::Offset(std::size_t position) const {
    if (position >= Count()) return reading_.size();
    return eachOctet_ ? position : starts_[position];
}

std::size_t TextPositions::End(std::size_t position, std::size_t length) const {
    return position >= Count() || length >= Count() - position ? reading_.size() : Offset(position + length);
}

// Only a reading with unread characters holds their marks: any other text
// may hold the mark's character as itself.
std::size_t TextPositions::UnreadBefore(std::size_t offset) const {
    if (unread_.empty()) return 0;
    const std::string_view stretch = reading_.substr(0, offset);
    std::size_t count = 0;
    for (std::size_t at = stretch.find(translate::kUnreadMark); at != std::string_view::npos;
         at = stretch.find(translate::kUnreadMark, at + 1))
        ++count;
    return count;
}

std::string TextPositions::Written(std::string_view reading, std::span<const std::string> unread) const {
    return ReadAsCharacters(mode_) ? WrittenKeepingUnread(reading, unread, mode_.characterSet, chr_)
                                   : std::string(reading);
}

std::string TextPositions::Slice(std::size_t position, std::size_t length) const {
    const std::size_t from = Offset(position);
    if (from >= reading_.size()) return "";
    return Written(reading_.substr(from, End(position, length) - from), std::span(unread_).subspan(UnreadBefore(from)));
}

std::string TextPositions::Replaced(std::size_t position, std::size_t length, std::string_view value) const {
    const std::size_t from = Offset(position);
    const std::size_t to = End(position, length);
    if (!ReadAsCharacters(mode_))
        return std::string(reading_.substr(0, from)) + std::string(value) + std::string(reading_.substr(to));
    // The unread characters before the value, the value's own, those after it.
    const ReadingKeepingUnread read = ReadKeepingUnread(value, mode_.characterSet, chr_);
    const std::size_t before = UnreadBefore(from);
    const std::size_t after = UnreadBefore(to);
    std::vector<std::string> unread(unread_.begin(), unread_.begin() + static_cast<std::ptrdiff_t>(before));
    unread.insert(unread.end(), read.unread.begin(), read.unread.end());
    unread.insert(unread.end(), unread_.begin() + static_cast<std::ptrdiff_t>(after), unread_.end());
    std::string reading(reading_.substr(0, from));
    reading += read.utf8;
    reading += reading_.substr(to);
    return Written(reading, unread);
}

std::string TextPositions::Fitted(std::size_t size) const {
    if (Count() == size) return std::string(text_);
    std::string reading(reading_.substr(0, Offset(size)));
    reading.append(size - std::min(size, Count()), ' ');
    return Written(reading, unread_);
}

}  // namespace pellorin::marc::text
