#pragma once
// Where the subfield order files a subfield put into a field: one placer for
// every insertion and shift, which keeps what it learns of a field split
// from its text and counts the steps it takes.
//
// The order compares a subfield with its neighbours by rank: its group of
// the pattern, then its place in the group. A subfield whose code the
// pattern names in several groups is ranked after a subfield t (not
// deleted) before it by the first group that also names "t", never an
// earlier one, and so ranks its neighbours; any other subfield ranks every
// neighbour as if no t stood before it. A subfield belongs before a
// neighbour of a higher rank.
//
// A subfield inserted next to another, or shifted, is carried by a walk
// from where it stands. A subfield added last to a field split from its
// text is compared with the last subfield alone, and most stay where they
// arrive. One that ranks below the last moves towards the front: it passes
// every subfield up to the nearest one it does not rank below (past the
// first t it ranks by its plain rank, among the subfields before the t by
// theirs), which an index of the field's subfields finds without a walk.
// The index is made when a subfield of the field first has to move, and
// kept from then on.
//
// The nearest subfield of a rank not above a given one is the nearest among
// those of a rank below every one after them: at most one a rank, so a
// few. The index keeps them for the subfields before the first t by their
// plain ranks, and for those from it on by their plain and by their title
// ranks. The subfields kept from the t on carry labels that rise along the
// list, so that a place found among one kind of rank is known among the
// other.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pellorin {
struct FldEntry;
}  // namespace pellorin

namespace pellorin::marc::record {

// A subfield's rank in the order of its field: lower ranks go first.
using SfdRank = std::int64_t;

// How the order of a field's tag ranks a subfield code.
struct SfdCodeRanks {
    SfdRank plain = 0;       // with no subfield t before it
    SfdRank titled = 0;      // after a subfield t: the plain rank, but for a code named in several groups
    bool ambiguous = false;  // the code is named in several groups
};

// The order of the field's tag as the placer asks it: a code of one ASCII
// character from a table, any other from OfOther. An order that is ignored
// ranks every code alike.
class SfdOrderRanks {
public:
    // The ranks of each code of one ASCII character, by its octet
    using AsciiRanks = std::array<SfdCodeRanks, 128>;

    SfdCodeRanks Of(std::string_view code) const {
        if (code.size() == 1 && static_cast<unsigned char>(code[0]) < ascii_.size())
            return ascii_[static_cast<unsigned char>(code[0])];
        return OfOther(code);
    }

protected:
    explicit SfdOrderRanks(const AsciiRanks& ascii) : ascii_(ascii) {}
    ~SfdOrderRanks() = default;
    virtual SfdCodeRanks OfOther(std::string_view code) const = 0;

private:
    const AsciiRanks& ascii_;
};

class SfdPlacer {
public:
    // The one change the placer is told of: field `field` (a slot of the
    // record's field array) is split from its text anew, its subfields
    // added last one after another until the next call (-1: no field is).
    void Splitting(int field) {
        splitField_ = field;
        Forget();
    }

    // Files the subfield in `slot` of field `field`, just linked next to
    // another: moves it where the order asks, when moving, and answers that
    // way: -1 to the front, 1 to the end, 0 none.
    int File(FldEntry& fld, int field, int slot, bool moving, const SfdOrderRanks& order);
    // Moves the subfield one place that way (a neighbour stands there),
    // then on while the order asks that way, and one place back where it
    // then asks the other way.
    void Shift(FldEntry& fld, int slot, int direction, const SfdOrderRanks& order);
    // Whether a subfield t, not deleted, stands before the anchor of an
    // insertion, the anchor counted where included; any in the field
    // where the anchor is deleted.
    bool TitleBefore(const FldEntry& fld, int anchor, bool includeAnchor);

    // The steps taken since the placer was made: subfields passed by walks
    // or listed into the index, and entries of the index passed, dropped
    // or moved. A field of n subfields split from its text takes a number
    // of steps linear in n, whatever its codes.
    std::uint64_t Steps() const { return steps_ + index_.steps; }

private:
    // A subfield as the placer ranks it.
    struct Subfield {
        int slot = -1;
        SfdCodeRanks ranks;
        bool title = false;  // a subfield t not deleted
    };
    static Subfield Described(const FldEntry& fld, int slot, const SfdOrderRanks& order);

    int FileAddedLast(FldEntry& fld, int slot, bool moving, const SfdOrderRanks& order);
    void PlaceByIndex(FldEntry& fld, const Subfield& added, bool moved, const SfdOrderRanks& order);
    int FileByWalk(FldEntry& fld, int slot, bool moving, const SfdOrderRanks& order);
    // The subfields t not deleted before the subfield, counted only for a
    // code the order ranks by them (else 0)
    int TitlesBefore(const FldEntry& fld, int slot, const SfdOrderRanks& order);
    // Where the subfield belongs against its neighbours: -1 further to the
    // front, 1 further to the end, 0 where it stands.
    static int Direction(const FldEntry& fld, int slot, int titlesBefore, const SfdOrderRanks& order);
    void Carry(FldEntry& fld, int slot, int direction, int titlesBefore, const SfdOrderRanks& order);
    // Drops what the placer knew of the field split (its list changed otherwise).
    void Forget() {
        known_ = -1;
        indexed_ = false;
    }
    // The index made from the field's list, the subfield in slot `skip` left out
    void MakeIndex(const FldEntry& fld, int skip, const SfdOrderRanks& order);

    // Of a field's list, where the order files a subfield added after it.
    class Index {
    public:
        // A place in the list: after the subfield in slot `after` (-1: first
        // of all), and whether the order moves the subfield added last from
        // the end.
        struct Place {
            int after = -1;
            bool frontward = false;

        private:
            friend class Index;
            bool fromTitle = false;       // among the subfields from the first t on
            std::size_t beforeTitle = 0;  // else: how many kept before the first t come before it
            std::uint64_t label = 0;      // from the first t on: the label of `after`
        };

        // The subfields of a field, in list order.
        void Reset(std::span<const Subfield> list);
        bool HasTitle() const { return hasTitle_; }
        // Where the order files a subfield added after those held (at least one).
        Place Find(const Subfield& added) const;
        // The place after the last subfield held.
        Place AtEnd() const;
        // The subfield added at a place found since the last change, neither
        // the first subfield t nor one before it: it is held from now on.
        void Enter(Place place, const Subfield& added);

        std::uint64_t steps = 0;  // subfields listed; entries kept, passed, dropped or moved

    private:
        struct Kept {
            int slot;
            SfdRank rank;
            std::uint64_t label;
        };
        // Of a run of the list, the subfields of a rank below every one after
        // them, in list order (their ranks rise).
        using Stack = std::vector<Kept>;
        void KeepRising(std::span<const Subfield> run, SfdRank SfdCodeRanks::*rank, Stack& stack);
        // The nearest kept subfield of a rank not above the rank, or null.
        static const Kept* NearestUpTo(const Stack& stack, SfdRank rank);
        // Keeps a subfield placed before those of `stack` from `at` on.
        void Insert(Stack& stack, std::size_t at, const Kept& added);
        Place After(const Kept* kept, bool frontward, bool fromTitle) const;
        // A label for a subfield placed after the kept one in slot
        // `afterSlot`, labelled `after`: below the next label; every label
        // given anew when they leave no room.
        std::uint64_t LabelAfter(int afterSlot, std::uint64_t after);
        void Relabel();

        Stack beforeTitle_;      // the subfields before the first t, by plain rank
        Stack fromTitlePlain_;   // the first t and those after it, by plain rank
        Stack fromTitleTitled_;  // and by title rank
        bool hasTitle_ = false;  // the list holds a subfield t
    };

    // While a field is split, what the placer knows of it: its subfields in
    // the slots below `known_` (-1: none), all of its list, filed here; the
    // ranks of the last of them in the list; and whether the index holds
    // them.
    int splitField_ = -1;
    int known_ = -1;
    SfdCodeRanks lastRanks_;
    bool indexed_ = false;
    Index index_;
    std::vector<Subfield> list_;  // storage for making the index
    std::uint64_t steps_ = 0;     // subfields passed by walks
};

}  // namespace pellorin::marc::record
