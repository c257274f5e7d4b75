// The lines of warnings a load gives, bounded by the kinds of fault rather
// than by the size of what was read: of each kind (a line's words but for
// the positions it names) the first few are written one by one, and of the
// rest one line says how many more there were and where the first of them
// stands. A line of a kind of its own costs little more than the line: the
// kinds are found by a hash of their words, kept beside the lines, and a
// kind has a record of its own only from its second line on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::marc::record {

class WarningLines {
public:
    // Lines of one kind written one by one.
    static constexpr std::size_t kShownOfAKind = 10;

    // A line, counted with those of its kind; `where` says where its fault
    // stands when the line itself does not, for the line of how many more.
    void Add(std::string line, std::string where = {});
    // A line written whatever else there is, counted with none.
    void AddApart(std::string line);
    // Another's lines and counts, each with `prefix` before it, as if they
    // had been added here one by one; from an rvalue the lines are moved
    // and it is left empty.
    void Append(const WarningLines& other, std::string_view prefix = {});
    void Append(WarningLines&& other, std::string_view prefix = {});
    // Another's lines as it writes them, each added apart; it is left empty.
    void AppendApart(WarningLines&& other);
    // Lines added from now on are counted apart from those added before.
    void NewStretch();
    // The lines in order, each kind's line of how many more right after its
    // last line written.
    std::vector<std::string> Lines() const;
    // The lines, CR LF between them.
    std::string Text() const;
    bool empty() const { return entries_.empty(); }
    void clear();
    // The work that finding the lines' kinds took since it was made or
    // emptied: the slots of the table of kinds looked at, in finding and in
    // growing it. A few a line, whatever the lines hold.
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
    void TakeStretch(WarningLines& other);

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

// Whether two warning lines are of one kind: their words are the same but
// for the numbers of every position they name ("Line 3, column 7", "line 3,
// column 7") and the count each begins with ("12 octet(s) ...").
bool SameWarningKind(std::string_view a, std::string_view b);

// The line that stands for `count` lines of a kind not written one by one,
// the first of them `first`: its words, how many, and where the first stands
// when it names that at its start or `where` says it.
std::string MoreLikeItLine(std::string_view first, std::size_t count, std::string_view where = {});

}  // namespace pellorin::marc::record
