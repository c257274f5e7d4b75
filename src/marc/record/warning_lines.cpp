#include "marc/record/warning_lines.h"

#include <utility>

namespace pellorin::marc::record {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a position written at the start of `text` ("Line 3, column
// 7" or "line 3, column 7"), or 0; `numbers` takes where each number begins
// and ends.
std::size_t PositionLength(std::string_view text, std::size_t numbers[4]) {
    constexpr std::string_view kLine = "ine ", kColumn = ", column ";
    if (text.empty() || (text[0] != 'L' && text[0] != 'l') || !text.substr(1).starts_with(kLine)) return 0;
    std::size_t at = 1 + kLine.size();
    const auto number = [&](std::size_t* bounds) {
        bounds[0] = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        bounds[1] = at;
        return at > bounds[0];
    };
    if (!number(numbers)) return 0;
    if (!text.substr(at).starts_with(kColumn)) return 0;
    at += kColumn.size();
    return number(numbers + 2) ? at : 0;
}

}  // namespace

std::string WarningKind(std::string_view line) {
    std::string kind;
    kind.reserve(line.size());
    std::size_t at = 0;
    while (at < line.size() && IsDigit(line[at])) ++at;
    while (at < line.size()) {
        std::size_t numbers[4];
        const std::size_t length = PositionLength(line.substr(at), numbers);
        if (length == 0) {
            kind += line[at++];
            continue;
        }
        kind += line.substr(at, numbers[0]);
        kind += line.substr(at + numbers[1], numbers[2] - numbers[1]);
        at += length;
    }
    return kind;
}

std::string MoreLikeItLine(std::string_view first, std::size_t count, std::string_view where) {
    constexpr std::string_view kAfterPosition = ": ";
    std::size_t numbers[4];
    const std::size_t length = PositionLength(first, numbers);
    const bool placed = length != 0 && first.substr(length).starts_with(kAfterPosition);
    std::string line(placed ? first.substr(length + kAfterPosition.size()) : first);
    line += "; and " + std::to_string(count) + " more like it";
    if (placed) line += ", the first at l" + std::string(first.substr(1, length - 1));
    else if (!where.empty()) line += ", the first at " + std::string(where);
    return line;
}

WarningLines::WarningLines(const WarningLines& other)
    : entries_(other.entries_),
      counting_(other.counting_ ? std::make_unique<Counting>(*other.counting_) : nullptr),
      notCountedYet_(other.notCountedYet_),
      stretchBegin_(other.stretchBegin_) {}

WarningLines& WarningLines::operator=(const WarningLines& other) {
    if (this != &other) *this = WarningLines(other);
    return *this;
}

WarningLines::Kind& WarningLines::KindOf(const std::string& line, std::size_t& index) {
    std::vector<Kind>& kinds = counting_->kinds;
    const std::string words = WarningKind(line);
    const std::size_t hash = std::hash<std::string>{}(words);
    for (auto [at, end] = counting_->kindOf.equal_range(hash); at != end; ++at) {
        if (WarningKind(entries_[kinds[at->second].lastWritten].line) != words) continue;
        index = at->second;
        return kinds[index];
    }
    index = kinds.size();
    counting_->kindOf.emplace(hash, index);
    return kinds.emplace_back();
}

void WarningLines::NewStretch() {
    if (counting_) {
        counting_->kindOf.clear();
        return;
    }
    // Too few for any kind to have more than it writes.
    for (std::size_t e = stretchBegin_; e < entries_.size(); ++e)
        if (entries_[e].kind == kNotCountedYet) entries_[e].kind = kApart;
    notCountedYet_ = 0;
    stretchBegin_ = entries_.size();
}

void WarningLines::StartCounting() {
    counting_ = std::make_unique<Counting>();
    for (std::size_t e = stretchBegin_; e < entries_.size(); ++e) {
        if (entries_[e].kind != kNotCountedYet) continue;
        Kind& kind = KindOf(entries_[e].line, entries_[e].kind);
        ++kind.written;
        kind.lastWritten = e;
    }
    notCountedYet_ = 0;
}

void WarningLines::Add(std::string line, std::string where) {
    if (!counting_ && notCountedYet_ < kShownOfAKind) {
        ++notCountedYet_;
        entries_.push_back({std::move(line), kNotCountedYet});
        return;
    }
    if (!counting_) StartCounting();
    std::size_t index = 0;
    Kind& kind = KindOf(line, index);
    if (kind.written == kShownOfAKind) {
        if (kind.more++ == 0) {
            kind.firstMore = std::move(line);
            kind.firstMoreWhere = std::move(where);
        }
        return;
    }
    ++kind.written;
    kind.lastWritten = entries_.size();
    entries_.push_back({std::move(line), index});
}

void WarningLines::AddApart(std::string line) { entries_.push_back({std::move(line), kApart}); }

void WarningLines::AddMore(const std::string& first, const std::string& where, std::size_t count) {
    Add(first, where);
    if (count == 1) return;
    if (!counting_) StartCounting();
    std::size_t index = 0;
    Kind& kind = KindOf(first, index);
    if (kind.more == 0) {
        kind.firstMore = first;
        kind.firstMoreWhere = where;
    }
    kind.more += count - 1;
}

void WarningLines::Append(const WarningLines& other, std::string_view prefix) {
    // A kind's lines not written one by one follow its last written, and
    // there are as many of those as lines of a kind are written here.
    for (std::size_t e = 0; e < other.entries_.size(); ++e) {
        const Entry& entry = other.entries_[e];
        std::string line = std::string(prefix) + entry.line;
        if (entry.kind == kApart) {
            AddApart(std::move(line));
            continue;
        }
        Add(std::move(line));
        if (entry.kind == kNotCountedYet) continue;
        const Kind& kind = other.counting_->kinds[entry.kind];
        if (kind.lastWritten == e && kind.more > 0)
            AddMore(std::string(prefix) + kind.firstMore, kind.firstMoreWhere, kind.more);
    }
}

template <typename Write>
void WarningLines::EachLine(Write write) const {
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const Entry& entry = entries_[e];
        write(entry.line);
        if (entry.kind == kApart || entry.kind == kNotCountedYet) continue;
        const Kind& kind = counting_->kinds[entry.kind];
        if (kind.lastWritten == e && kind.more > 0)
            write(MoreLikeItLine(kind.firstMore, kind.more, kind.firstMoreWhere));
    }
}

std::vector<std::string> WarningLines::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    EachLine([&](const std::string& line) { lines.push_back(line); });
    return lines;
}

std::string WarningLines::Text() const {
    std::string text;
    EachLine([&](const std::string& line) {
        if (!text.empty()) text += "\r\n";
        text += line;
    });
    return text;
}

void WarningLines::AppendApart(WarningLines&& other) {
    for (std::size_t e = 0; e < other.entries_.size(); ++e) {
        Entry& entry = other.entries_[e];
        const std::size_t kind = entry.kind;
        AddApart(std::move(entry.line));
        if (kind == kApart || kind == kNotCountedYet) continue;
        const Kind& counted = other.counting_->kinds[kind];
        if (counted.lastWritten == e && counted.more > 0)
            AddApart(MoreLikeItLine(counted.firstMore, counted.more, counted.firstMoreWhere));
    }
    other.clear();
}

void WarningLines::clear() {
    entries_.clear();
    counting_.reset();
    notCountedYet_ = 0;
    stretchBegin_ = 0;
}

}  // namespace pellorin::marc::record
