// The lines of warnings a load gives, bounded by the kinds of fault rather
// than by the size of what was read: of each kind (a line's words but for
// the positions it names) the first few are written one by one, and of the
// rest one line says how many more there were and where the first of them
// stands. A line of a kind of its own costs little more than the line: the
// kinds are found by a hash of their words, kept beside the lines, and a
// kind has a record of its own only from its second line on. A holder
// without lines is one pointer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::marc::record {

class WarningLines {
public:
    // Lines of one kind written one by one.
    static constexpr std::size_t kShownOfAKind = 10;

    WarningLines();
    WarningLines(const WarningLines& other);
    WarningLines(WarningLines&& other) noexcept;
    WarningLines& operator=(const WarningLines& other);
    WarningLines& operator=(WarningLines&& other) noexcept;
    ~WarningLines();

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
    bool empty() const;
    void clear();
    // The work that finding the lines' kinds took since it was made or
    // emptied: the slots of the table of kinds looked at, in finding and in
    // growing it. A few a line, whatever the lines hold.
    std::size_t SlotsLookedAt() const;

private:
    // The lines and what counting them keeps (warning_lines.cpp), made with
    // the first line: a holder that never gets one takes no more memory than
    // a pointer.
    class Store;
    Store& Made();

    std::unique_ptr<Store> store_;
};

// Adds a line to warnings written as one text, CR LF between the lines.
void AddWarningLine(std::string& text, std::string_view line);

// Whether two warning lines are of one kind: their words are the same but
// for the numbers of every position they name ("Line 3, column 7", "line 3,
// column 7") and the count each begins with ("12 octet(s) ...").
bool SameWarningKind(std::string_view a, std::string_view b);

// The line that stands for `count` lines of a kind not written one by one,
// the first of them `first`: its words, how many, and where the first stands
// when it names that at its start or `where` says it.
std::string MoreLikeItLine(std::string_view first, std::size_t count, std::string_view where = {});

}  // namespace pellorin::marc::record
