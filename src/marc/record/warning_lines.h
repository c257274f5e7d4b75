// The lines of warnings a load gives, bounded by the kinds of fault rather
// than by the size of what was read: of each kind (a line's words but for
// the positions it names) the first few are written one by one, and of the
// rest one line says how many more there were and where the first of them
// stands.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pellorin::marc::record {

class WarningLines {
public:
    // Lines of one kind written one by one.
    static constexpr std::size_t kShownOfAKind = 10;

    WarningLines() = default;
    WarningLines(const WarningLines& other);
    WarningLines& operator=(const WarningLines& other);
    WarningLines(WarningLines&&) noexcept = default;
    WarningLines& operator=(WarningLines&&) noexcept = default;
    ~WarningLines() = default;

    // A line, counted with those of its kind; `where` says where its fault
    // stands when the line itself does not, for the line of how many more.
    void Add(std::string line, std::string where = {});
    // A line written whatever else there is, counted with none.
    void AddApart(std::string line);
    // Another's lines and counts, each with `prefix` before it, as if they
    // had been added here one by one.
    void Append(const WarningLines& other, std::string_view prefix = {});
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

private:
    // An entry's kind: an index, or one of these.
    static constexpr std::size_t kApart = static_cast<std::size_t>(-1);
    static constexpr std::size_t kNotCountedYet = static_cast<std::size_t>(-2);
    struct Entry {
        std::string line;
        std::size_t kind;
    };
    struct Kind {
        std::size_t written = 0;      // lines written one by one
        std::size_t lastWritten = 0;  // the entry of the last, whose words are the kind's
        std::size_t more = 0;         // lines not written one by one
        std::string firstMore;        // the first of them
        std::string firstMoreWhere;   // where it stands, when it does not say so itself
    };
    // The kind of a line, in the stretch; a new one, to be written first,
    // when it has none yet.
    Kind& KindOf(const std::string& line, std::size_t& index);
    // Each line as written, and after a kind's last written the line of how many more.
    template <typename Write>
    void EachLine(Write write) const;
    // Lines of a kind that are not written one by one, the first of them
    // `first`: those that follow as many as a kind writes.
    void AddMore(const std::string& first, const std::string& where, std::size_t count);

    // Counting starts once a stretch has as many lines as a kind may write:
    // before, no kind can have more, and most holders never get there.
    void StartCounting();
    struct Counting {
        std::vector<Kind> kinds;
        // The stretch's kinds by the hash of their words, which a line of
        // each holds: the words themselves are not kept twice.
        std::unordered_multimap<std::size_t, std::size_t> kindOf;
    };

    std::vector<Entry> entries_;
    std::unique_ptr<Counting> counting_;
    std::size_t notCountedYet_ = 0;  // lines of the stretch, until counting starts
    std::size_t stretchBegin_ = 0;   // its first entry, until counting starts
};

// The words of a warning line that make its kind: the line with the numbers
// of every position it names ("Line 3, column 7", "line 3, column 7") and the
// count it begins with ("12 octet(s) ...") left out.
std::string WarningKind(std::string_view line);

// The line that stands for `count` lines of a kind not written one by one,
// the first of them `first`: its words, how many, and where the first stands
// when it names that at its start or `where` says it.
std::string MoreLikeItLine(std::string_view first, std::size_t count, std::string_view where = {});

}  // namespace pellorin::marc::record
