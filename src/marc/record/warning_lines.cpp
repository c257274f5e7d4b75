#include "marc/record/warning_lines.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "marc/record/keyed_hash.h"

namespace pellorin::marc::record {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a line's kind, each given to onPiece(piece, positionEnd)
// in turn while it answers true; positionEnd is where the position that
// ends the piece ends, 0 when no position does. The kind's words are the
// line without the count it begins with and without the numbers of the
// positions it names ("Line 3, column 7", "line 3, column 7"); they are cut
// wherever "ine " stands right before ", column ", which is left out. The
// words alone decide the pieces, so lines are of one kind when their pieces
// are the same; and each piece stands whole in the line, between the
// numbers of its positions. A position is found by its comma, which few
// other words hold.
template <typename OnPiece>
void EachKindPiece(std::string_view line, OnPiece onPiece) {
    constexpr std::string_view kLine = "ine ", kColumn = ", column ";
    const char* const text = line.data();
    const std::size_t size = line.size();
    std::size_t from = 0;
    while (from < size && IsDigit(text[from])) ++from;
    for (std::size_t search = from; search < size;) {
        const auto* comma = static_cast<const char*>(std::memchr(text + search, ',', size - search));
        if (!comma) break;
        const std::size_t at = comma - text;
        search = at + 1;
        if (size - at < kColumn.size() || std::memcmp(comma, kColumn.data(), kColumn.size()) != 0) continue;
        std::size_t number = at;
        while (number > from && IsDigit(text[number - 1])) --number;
        if (number < from + kLine.size() || std::memcmp(text + number - kLine.size(), kLine.data(), kLine.size()) != 0)
            continue;
        std::size_t next = at + kColumn.size(), positionEnd = 0;
        if (number != at) {
            // Not the words "ine , column " but a position: "L" or "l" before
            // them, a number after them.
            std::size_t end = next;
            while (end < size && IsDigit(text[end])) ++end;
            if (number == from + kLine.size() || end == next) continue;
            const char l = text[number - kLine.size() - 1];
            if (l != 'L' && l != 'l') continue;
            next = positionEnd = end;
        }
        if (!onPiece(line.substr(from, number - from), positionEnd)) return;
        from = search = next;
    }
    onPiece(line.substr(from), std::size_t{0});
}

// A hash of a kind's pieces, keyed by numbers drawn once a process, so that
// a document cannot aim its words at one hash: each sixteen octets, and
// each piece's last octets with its length, are multiplied into the hash of
// what came before them, all mixed with the keys.
class PiecesHash {
public:
    void Piece(std::string_view piece) {
        const char* at = piece.data();
        std::size_t n = piece.size();
        std::uint64_t hash = hash_;
        for (; n > 16; at += 16, n -= 16) hash = Mixed(Octets8(at) ^ keys_.first, Octets8(at + 8) ^ hash);
        // The last octets, read whole whatever their number (from 0 to 16).
        std::uint64_t a = 0, b = 0;
        if (n >= 8) {
            a = Octets8(at);
            b = Octets8(at + n - 8);
        } else if (n >= 4) {
            a = Octets4(at);
            b = Octets4(at + n - 4);
        } else if (n > 0) {
            a = std::uint64_t{Octet(at[0])} << 16 | std::uint64_t{Octet(at[n / 2])} << 8 | Octet(at[n - 1]);
        }
        hash_ = Mixed(a ^ keys_.first, b ^ hash ^ piece.size());
    }
    std::uint32_t Value() const {
        const std::uint64_t value = Mixed(hash_ ^ keys_.second, keys_.first);
        return static_cast<std::uint32_t>(value ^ value >> 32);
    }

private:
    static unsigned char Octet(char c) { return static_cast<unsigned char>(c); }
    static std::uint64_t Octets8(const char* at) {
        std::uint64_t octets = 0;
        std::memcpy(&octets, at, sizeof octets);
        return octets;
    }
    static std::uint64_t Octets4(const char* at) {
        std::uint32_t octets = 0;
        std::memcpy(&octets, at, sizeof octets);
        return octets;
    }
    // The product of two words, its halves folded together.
    static std::uint64_t Mixed(std::uint64_t a, std::uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    using Keys = std::pair<std::uint64_t, std::uint64_t>;
    // Drawn once a process, when the first kind is hashed; odd, so that no
    // key is 0.
    static Keys TheKeys() {
        static const Keys keys = [] {
            std::uint64_t drawn[2] = {};
            DrawRandomKey(drawn);
            return Keys{drawn[0] | 1, drawn[1] | 1};
        }();
        return keys;
    }

    const Keys keys_ = TheKeys();
    std::uint64_t hash_ = keys_.second;
};

std::uint32_t KindHashOf(std::string_view line) {
    PiecesHash hash;
    EachKindPiece(line, [&](std::string_view piece, std::size_t) {
        hash.Piece(piece);
        return true;
    });
    return hash.Value();
}

}  // namespace

void AddWarningLine(std::string& text, std::string_view line) {
    if (!text.empty()) text += "\r\n";
    text += line;
}

bool SameWarningKind(std::string_view a, std::string_view b) {
    // The pieces of a, few as a rule, against those of b.
    constexpr std::size_t kHeld = 8;
    std::string_view held[kHeld];
    std::vector<std::string_view> more;
    std::size_t count = 0;
    EachKindPiece(a, [&](std::string_view piece, std::size_t) {
        if (count < kHeld) held[count] = piece;
        else more.push_back(piece);
        ++count;
        return true;
    });
    std::size_t matched = 0;
    bool same = true;
    EachKindPiece(b, [&](std::string_view piece, std::size_t) {
        same = matched < count && piece == (matched < kHeld ? held[matched] : more[matched - kHeld]);
        ++matched;
        return same;
    });
    return same && matched == count;
}

std::string MoreLikeItLine(std::string_view first, std::size_t count, std::string_view where) {
    constexpr std::string_view kAfterPosition = ": ";
    // A position at its start ends its first piece, "Line " or "line ".
    std::size_t length = 0;
    EachKindPiece(first, [&](std::string_view piece, std::size_t positionEnd) {
        if (piece.data() == first.data() && piece.size() == 5) length = positionEnd;
        return false;
    });
    const bool placed = length != 0 && first.substr(length).starts_with(kAfterPosition);
    std::string line(placed ? first.substr(length + kAfterPosition.size()) : first);
    line += "; and " + std::to_string(count) + " more like it";
    if (placed) line += ", the first at l" + std::string(first.substr(1, length - 1));
    else if (!where.empty()) line += ", the first at " + std::string(where);
    return line;
}

// ---------------------------------------------------------------- the store

class WarningLines::Store {
public:
    void Add(std::string line, std::string where = {});
    void AddApart(std::string line);
    void Append(const Store& other, std::string_view prefix);
    void Append(Store&& other, std::string_view prefix);
    void AppendApart(Store&& other);
    void NewStretch();
    std::vector<std::string> Lines() const;
    std::string Text() const;
    bool empty() const { return entries_.empty(); }
    void clear();
    std::size_t SlotsLookedAt() const { return slotsLookedAt_; }

private:
    // What an entry is to the counting: a line counted with none; a line of
    // the stretch before counting starts; the only line of its kind so far;
    // or a line of a kind of several, by its index in kinds_. Two entries a
    // kind takes at least, so its index is never near these.
    static constexpr std::uint32_t kApart = UINT32_MAX;
    static constexpr std::uint32_t kNotCountedYet = UINT32_MAX - 1;
    static constexpr std::uint32_t kAlone = UINT32_MAX - 2;
    struct Entry {
        std::string line;
        std::uint32_t kind;
        std::uint32_t hash;  // of its kind's words, once it is counted
    };
    // A kind of several lines.
    struct Kind {
        std::size_t written = 0;      // lines written one by one
        std::size_t lastWritten = 0;  // the entry of the last
        std::size_t more = 0;         // lines not written one by one
        std::string firstMore;        // the first of them
        std::string firstMoreWhere;   // where it stands, when it does not say so itself
    };

    // The stretch's slot of the kind of a line whose words have this hash:
    // it holds the entry of the kind's first line, plus 1, or 0 when the
    // stretch has no line of the kind yet.
    std::uint32_t& KindSlot(std::string_view line, std::uint32_t hash);
    // The record of the kind whose first line is entry `first`, made when it has none.
    Kind& KindOfFirst(std::size_t first);
    // Entry `e`, just added, counted with the kind of `slot`.
    void Place(std::size_t e, std::uint32_t& slot);
    // Add, of a line whose kind's hash is known when `hash` is given.
    void AddHashed(std::string&& line, std::string&& where, const std::uint32_t* hash);
    // Lines of a kind not written one by one, the first of them `first`:
    // those that follow as many as a kind writes.
    void AddMore(std::string first, const std::string& where, std::size_t count);
    // Each entry, and right after a kind's last written entry its line of
    // how many more: one walk for every reader of the lines.
    template <typename Self, typename OnEntry, typename OnMore>
    static void Walk(Self& self, OnEntry onEntry, OnMore onMore);
    static std::string MoreLine(const Kind& kind);
    template <typename Other>
    void AppendFrom(Other& other, std::string_view prefix);
    // Append of the lines of another's one stretch into a stretch of this
    // that counts none yet: they are taken with their kinds.
    void TakeStretch(Store& other);

    // Counting starts once a stretch has as many lines as a kind may write:
    // before, no kind can have more, and most holders never get there.
    void StartCounting();
    void GrowTable();

    std::vector<Entry> entries_;
    std::vector<Kind> kinds_;
    // The stretch's kinds, open addressed by hash: the entry of each kind's
    // first line, plus 1; 0 is a free slot. Empty until counting starts. (An
    // entry's index fits 32 bits: 2^32 lines would take hundreds of
    // gigabytes.)
    std::vector<std::uint32_t> table_;
    std::size_t tableKinds_ = 0;
    std::size_t slotsLookedAt_ = 0;
    bool counting_ = false;
    std::size_t notCountedYet_ = 0;  // lines of the stretch, until counting starts
    std::size_t stretchBegin_ = 0;   // its first entry
};

// ---------------------------------------------------------------- kinds

std::uint32_t& WarningLines::Store::KindSlot(std::string_view line, std::uint32_t hash) {
    // A new kind keeps the table at most three quarters full.
    if ((tableKinds_ + 1) * 4 > table_.size() * 3) GrowTable();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        ++slotsLookedAt_;
        std::uint32_t& slot = table_[at];
        if (slot == 0) return slot;
        const Entry& first = entries_[slot - 1];
        if (first.hash == hash && SameWarningKind(first.line, line)) return slot;
    }
}

void WarningLines::Store::GrowTable() {
    std::vector<std::uint32_t> grown(std::max<std::size_t>(16, table_.size() * 2), 0);
    const std::size_t mask = grown.size() - 1;
    for (const std::uint32_t slot : table_) {
        if (slot == 0) continue;
        std::size_t at = entries_[slot - 1].hash & mask;
        for (++slotsLookedAt_; grown[at] != 0; ++slotsLookedAt_) at = (at + 1) & mask;
        grown[at] = slot;
    }
    table_ = std::move(grown);
}

WarningLines::Store::Kind& WarningLines::Store::KindOfFirst(std::size_t first) {
    Entry& entry = entries_[first];
    if (entry.kind == kAlone) {
        entry.kind = static_cast<std::uint32_t>(kinds_.size());
        kinds_.push_back({1, first, 0, {}, {}});
    }
    return kinds_[entry.kind];
}

void WarningLines::Store::Place(std::size_t e, std::uint32_t& slot) {
    if (slot == 0) {
        slot = static_cast<std::uint32_t>(e + 1);
        ++tableKinds_;
        entries_[e].kind = kAlone;
        return;
    }
    Kind& kind = KindOfFirst(slot - 1);
    ++kind.written;
    kind.lastWritten = e;
    entries_[e].kind = entries_[slot - 1].kind;
}

void WarningLines::Store::StartCounting() {
    counting_ = true;
    for (std::size_t e = stretchBegin_; e < entries_.size(); ++e) {
        Entry& entry = entries_[e];
        if (entry.kind != kNotCountedYet) continue;
        entry.hash = KindHashOf(entry.line);
        Place(e, KindSlot(entry.line, entry.hash));
    }
    notCountedYet_ = 0;
}

void WarningLines::Store::NewStretch() {
    if (counting_) {
        // The stretch's table goes with it; the next one's grows with that stretch.
        stretchBegin_ = entries_.size();
        table_ = {};
        tableKinds_ = 0;
        return;
    }
    // Too few for any kind to have more than it writes.
    for (std::size_t e = stretchBegin_; e < entries_.size(); ++e)
        if (entries_[e].kind == kNotCountedYet) entries_[e].kind = kApart;
    notCountedYet_ = 0;
    stretchBegin_ = entries_.size();
}

// ---------------------------------------------------------------- adding

void WarningLines::Store::AddHashed(std::string&& line, std::string&& where, const std::uint32_t* hash) {
    if (!counting_ && notCountedYet_ < kShownOfAKind) {
        ++notCountedYet_;
        entries_.push_back({std::move(line), kNotCountedYet, 0});
        return;
    }
    if (!counting_) StartCounting();
    const std::uint32_t lineHash = hash ? *hash : KindHashOf(line);
    std::uint32_t& slot = KindSlot(line, lineHash);
    if (slot != 0) {
        Kind& kind = KindOfFirst(slot - 1);
        if (kind.written == kShownOfAKind) {
            if (kind.more++ == 0) {
                kind.firstMore = std::move(line);
                kind.firstMoreWhere = std::move(where);
            }
            return;
        }
    }
    entries_.push_back({std::move(line), kNotCountedYet, lineHash});
    Place(entries_.size() - 1, slot);
}

void WarningLines::Store::Add(std::string line, std::string where) {
    AddHashed(std::move(line), std::move(where), nullptr);
}

void WarningLines::Store::AddApart(std::string line) { entries_.push_back({std::move(line), kApart, 0}); }

void WarningLines::Store::AddMore(std::string first, const std::string& where, std::size_t count) {
    Add(first, where);
    if (count == 1) return;
    if (!counting_) StartCounting();
    Kind& kind = KindOfFirst(KindSlot(first, KindHashOf(first)) - 1);
    if (kind.more == 0) {
        kind.firstMore = std::move(first);
        kind.firstMoreWhere = where;
    }
    kind.more += count - 1;
}

// ---------------------------------------------------------------- reading and passing on

template <typename Self, typename OnEntry, typename OnMore>
void WarningLines::Store::Walk(Self& self, OnEntry onEntry, OnMore onMore) {
    for (std::size_t e = 0; e < self.entries_.size(); ++e) {
        const std::uint32_t kind = self.entries_[e].kind;
        onEntry(self.entries_[e]);
        if (kind >= kAlone) continue;
        const Kind& counted = self.kinds_[kind];
        if (counted.lastWritten == e && counted.more > 0) onMore(counted);
    }
}

std::string WarningLines::Store::MoreLine(const Kind& kind) {
    return MoreLikeItLine(kind.firstMore, kind.more, kind.firstMoreWhere);
}

template <typename Other>
void WarningLines::Store::AppendFrom(Other& other, std::string_view prefix) {
    // A kind's lines not written one by one follow its last written, and
    // there are as many of those as lines of a kind are written here.
    Walk(
        other,
        [&](auto& entry) {
            std::string line;
            if constexpr (std::is_const_v<Other>) {
                line.reserve(prefix.size() + entry.line.size());
                line += prefix;
                line += entry.line;
            } else {
                line = std::move(entry.line);
                line.insert(0, prefix);
            }
            if (entry.kind == kApart) AddApart(std::move(line));
            // A line with nothing before it is of the kind it was counted with.
            else if (prefix.empty() && entry.kind != kNotCountedYet) AddHashed(std::move(line), {}, &entry.hash);
            else Add(std::move(line));
        },
        [&](const Kind& kind) { AddMore(std::string(prefix) + kind.firstMore, kind.firstMoreWhere, kind.more); });
}

void WarningLines::Store::Append(const Store& other, std::string_view prefix) { AppendFrom(other, prefix); }

void WarningLines::Store::Append(Store&& other, std::string_view prefix) {
    // Lines counted in one stretch, into a stretch that counts none yet,
    // keep their kinds as they were counted, but for a kind that another's
    // lines of how many more filled only in part.
    const auto filledInPart = [](const Kind& k) { return k.more > 0 && k.written < kShownOfAKind; };
    if (prefix.empty() && other.counting_ && other.stretchBegin_ == 0 && tableKinds_ == 0 && notCountedYet_ == 0 &&
        std::none_of(other.kinds_.begin(), other.kinds_.end(), filledInPart))
        TakeStretch(other);
    else AppendFrom(other, prefix);
    other.clear();
}

void WarningLines::Store::TakeStretch(Store& other) {
    const std::size_t offset = entries_.size();
    const auto kindOffset = static_cast<std::uint32_t>(kinds_.size());
    if (entries_.empty()) entries_.swap(other.entries_);
    else std::move(other.entries_.begin(), other.entries_.end(), std::back_inserter(entries_));
    for (std::size_t e = offset; e < entries_.size(); ++e)
        if (entries_[e].kind < kAlone) entries_[e].kind += kindOffset;
    for (Kind& kind : other.kinds_) {
        kind.lastWritten += offset;
        kinds_.push_back(std::move(kind));
    }
    table_.swap(other.table_);
    for (std::uint32_t& slot : table_)
        if (slot != 0) slot += static_cast<std::uint32_t>(offset);
    tableKinds_ = other.tableKinds_;
    counting_ = true;
}

void WarningLines::Store::AppendApart(Store&& other) {
    const bool more = std::any_of(other.kinds_.begin(), other.kinds_.end(), [](const Kind& k) { return k.more > 0; });
    if (entries_.empty() && !more) {
        // Taken whole: no kind has a line of how many more.
        entries_.swap(other.entries_);
        for (Entry& entry : entries_) entry.kind = kApart;
    } else {
        Walk(
            other, [&](Entry& entry) { AddApart(std::move(entry.line)); },
            [&](const Kind& kind) { AddApart(MoreLine(kind)); });
    }
    other.clear();
}

std::vector<std::string> WarningLines::Store::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    Walk(
        *this, [&](const Entry& entry) { lines.push_back(entry.line); },
        [&](const Kind& kind) { lines.push_back(MoreLine(kind)); });
    return lines;
}

std::string WarningLines::Store::Text() const {
    std::size_t size = 0;
    for (const Entry& entry : entries_) size += entry.line.size() + 2;
    std::string text;
    text.reserve(size);
    const auto write = [&](std::string_view line) {
        if (!text.empty()) text += "\r\n";
        text += line;
    };
    Walk(
        *this, [&](const Entry& entry) { write(entry.line); }, [&](const Kind& kind) { write(MoreLine(kind)); });
    return text;
}

void WarningLines::Store::clear() {
    entries_.clear();
    kinds_.clear();
    table_ = {};
    tableKinds_ = 0;
    slotsLookedAt_ = 0;
    counting_ = false;
    notCountedYet_ = 0;
    stretchBegin_ = 0;
}

// ---------------------------------------------------------------- the holder

WarningLines::WarningLines() = default;
WarningLines::WarningLines(const WarningLines& other)
    : store_(other.store_ ? std::make_unique<Store>(*other.store_) : nullptr) {}
WarningLines::WarningLines(WarningLines&& other) noexcept = default;
WarningLines& WarningLines::operator=(const WarningLines& other) {
    if (this != &other) store_ = other.store_ ? std::make_unique<Store>(*other.store_) : nullptr;
    return *this;
}
WarningLines& WarningLines::operator=(WarningLines&& other) noexcept = default;
WarningLines::~WarningLines() = default;

WarningLines::Store& WarningLines::Made() {
    if (!store_) store_ = std::make_unique<Store>();
    return *store_;
}

void WarningLines::Add(std::string line, std::string where) { Made().Add(std::move(line), std::move(where)); }

void WarningLines::AddApart(std::string line) { Made().AddApart(std::move(line)); }

void WarningLines::Append(const WarningLines& other, std::string_view prefix) {
    if (!other.empty()) Made().Append(*other.store_, prefix);
}

void WarningLines::Append(WarningLines&& other, std::string_view prefix) {
    if (!other.empty()) Made().Append(std::move(*other.store_), prefix);
}

void WarningLines::AppendApart(WarningLines&& other) {
    if (!other.empty()) Made().AppendApart(std::move(*other.store_));
}

void WarningLines::NewStretch() {
    if (store_) store_->NewStretch();
}

std::vector<std::string> WarningLines::Lines() const { return store_ ? store_->Lines() : std::vector<std::string>{}; }

std::string WarningLines::Text() const { return store_ ? store_->Text() : std::string(); }

bool WarningLines::empty() const { return !store_ || store_->empty(); }

void WarningLines::clear() {
    if (store_) store_->clear();
}

std::size_t WarningLines::SlotsLookedAt() const { return store_ ? store_->SlotsLookedAt() : 0; }

}  // namespace pellorin::marc::record
