#pragma once
// Where the subfield order files a subfield added last to a field, found
// without a walk over the subfields held.
//
// The order compares a subfield with its neighbours by rank: its group of
// the pattern, then its place in the group. A subfield whose code the
// pattern names in several groups is ranked after a subfield t (not
// deleted) before it by the first group that also names "t", never an
// earlier one, and so ranks its neighbours; any other subfield ranks every
// neighbour as if no t stood before it. A subfield added last moves towards
// the front while it ranks below the subfield before it: it passes every
// subfield up to the nearest one it does not rank below. Past the first t
// it ranks by its plain rank, among the subfields before the t by theirs.
//
// The nearest subfield of a rank not above a given one is the nearest among
// those of a rank below every one after them: at most one a rank, so a
// few. They are kept for the subfields before the first t by their plain
// ranks, and for those from it on by their plain and by their title ranks.
// The subfields kept from the t on carry labels that rise along the list,
// so that a place found among one kind of rank is known among the other.

#include <cstdint>
#include <span>
#include <vector>

namespace pellorin::marc::record {

// A subfield's rank in the order of its field: lower ranks go first.
using SfdRank = std::int64_t;

class SfdPlacing {
public:
    struct Subfield {
        int slot = -1;
        SfdRank plain = 0;       // its rank with no subfield t before it
        SfdRank titled = 0;      // its rank after a subfield t (as plain, but for a code named in several groups)
        bool title = false;      // a subfield t not deleted
        bool ambiguous = false;  // its code is named in several groups
    };
    // A place in the list: after the subfield in slot `after` (-1: first of
    // all), and whether the order moves the subfield added last from the end.
    struct Place {
        int after = -1;
        bool frontward = false;

    private:
        friend class SfdPlacing;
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
    // The subfield added at a place found since the last change, neither the
    // first subfield t nor one before it: it is held from now on.
    void Enter(Place place, const Subfield& added);

private:
    struct Kept {
        int slot;
        SfdRank rank;
        std::uint64_t label;
    };
    // Of a run of the list, the subfields of a rank below every one after
    // them, in list order (their ranks rise).
    using Stack = std::vector<Kept>;
    static void KeepRising(std::span<const Subfield> run, SfdRank Subfield::*rank, Stack& stack);
    // The nearest kept subfield of a rank not above the rank, or null.
    static const Kept* NearestUpTo(const Stack& stack, SfdRank rank);
    // Keeps a subfield placed before those of `stack` from `at` on.
    static void Insert(Stack& stack, std::size_t at, const Kept& added);
    Place After(const Kept* kept, bool frontward, bool fromTitle) const;
    // A label for a subfield placed after the kept one in slot `afterSlot`,
    // labelled `after`: below the next label; every label given anew when
    // they leave no room.
    std::uint64_t LabelAfter(int afterSlot, std::uint64_t after);
    void Relabel();

    Stack beforeTitle_;      // the subfields before the first t, by plain rank
    Stack fromTitlePlain_;   // the first t and those after it, by plain rank
    Stack fromTitleTitled_;  // and by title rank
    bool hasTitle_ = false;  // the list holds a subfield t
};

}  // namespace pellorin::marc::record
