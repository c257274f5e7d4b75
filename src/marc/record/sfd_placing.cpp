#include "marc/record/sfd_placing.h"

#include <algorithm>
#include <limits>

#include "marc/record/field_slots.h"

namespace pellorin::marc::record {

namespace {

// The room between two labels given anew.
constexpr std::uint64_t kLabelStep = std::uint64_t{1} << 32;

// Whether a subfield of the ranks goes before one of the other ranks, both
// ranked after a subfield t (title) or not.
bool RanksBelow(const SfdCodeRanks& ranks, const SfdCodeRanks& other, bool title) {
    return title ? ranks.titled < other.titled : ranks.plain < other.plain;
}

}  // namespace

// ---------------------------------------------------------------- the placer

SfdPlacer::Subfield SfdPlacer::Described(const FldEntry& fld, int slot, const SfdOrderRanks& order) {
    const SfdEntry& sfd = fld.SfdAt(slot);
    return {slot, order.Of(sfd.Code), sfd.IsTitle()};
}

int SfdPlacer::File(FldEntry& fld, int field, int slot, bool moving, const SfdOrderRanks& order) {
    if (field == splitField_ && fld.SfdAt(slot).NextSfd < 0) return FileAddedLast(fld, slot, moving, order);
    return FileByWalk(fld, slot, moving, order);
}

void SfdPlacer::Shift(FldEntry& fld, int slot, int direction, const SfdOrderRanks& order) {
    Forget();
    Carry(fld, slot, direction, TitlesBefore(fld, slot, order), order);
}

// Every subfield before the last stands before it, so the subfields t
// before it are all those of the field but itself. It stays where it
// arrives unless it ranks below the last subfield before it.
int SfdPlacer::FileAddedLast(FldEntry& fld, int slot, bool moving, const SfdOrderRanks& order) {
    if (slot != known_) Forget();
    const SfdEntry& sfd = fld.SfdAt(slot);
    const Subfield added{slot, order.Of(sfd.Code), sfd.IsTitle()};
    if (known_ < 0) lastRanks_ = order.Of(fld.SfdAt(sfd.PrevSfd).Code);
    const bool title = added.ranks.ambiguous && fld.TitleSfds > (added.title ? 1 : 0);
    const bool inPlace = !RanksBelow(added.ranks, lastRanks_, title);
    const bool moved = !inPlace && moving;
    if (moved || indexed_) PlaceByIndex(fld, added, moved, order);
    known_ = slot + 1;
    if (!moved) lastRanks_ = added.ranks;
    return inPlace ? 0 : -1;
}

// A subfield that moves goes where the index finds, made from the field's
// list where the placer does not hold it; once made, the index holds every
// subfield added, until the field's first t, which changes how the
// subfields after it rank: it is made anew when next needed.
void SfdPlacer::PlaceByIndex(FldEntry& fld, const Subfield& added, bool moved, const SfdOrderRanks& order) {
    Index::Place place;
    if (moved) {
        if (!indexed_) MakeIndex(fld, added.slot, order);
        place = index_.Find(added);
        fld.MoveSfdAfter(added.slot, place.after);
    } else {
        place = index_.AtEnd();
    }
    if (added.title && !index_.HasTitle()) indexed_ = false;
    else index_.Enter(place, added);
}

void SfdPlacer::MakeIndex(const FldEntry& fld, int skip, const SfdOrderRanks& order) {
    list_.clear();
    int listed = 0;
    for (int s = fld.FirstSfd; s >= 0 && listed++ <= fld.SfdHighest; s = fld.SfdAt(s).NextSfd)
        if (s != skip) list_.push_back(Described(fld, s, order));
    index_.Reset(list_);
    indexed_ = true;
}

// Where the order asks a subfield to move it never asks it back: passing a
// subfield t changes only how a subfield ranks whose code is named in several
// groups, and a t before it never ranks it lower. So one carry takes it to
// its place.
int SfdPlacer::FileByWalk(FldEntry& fld, int slot, bool moving, const SfdOrderRanks& order) {
    Forget();
    const int titles = TitlesBefore(fld, slot, order);
    const int direction = Direction(fld, slot, titles, order);
    if (direction != 0 && moving) Carry(fld, slot, direction, titles, order);
    return direction;
}

int SfdPlacer::TitlesBefore(const FldEntry& fld, int slot, const SfdOrderRanks& order) {
    const SfdEntry& self = fld.SfdAt(slot);
    if (fld.TitleSfds == 0 || !order.Of(self.Code).ambiguous) return 0;
    if (slot == fld.LastSfd) return fld.TitleSfds - (self.IsTitle() ? 1 : 0);
    int titles = 0;
    int listed = 0;
    for (int s = fld.FirstSfd; s >= 0 && s != slot && listed++ <= fld.SfdHighest; s = fld.SfdAt(s).NextSfd) {
        ++steps_;
        if (fld.SfdAt(s).IsTitle()) ++titles;
    }
    return titles;
}

// The field's count of subfields t answers without a walk where there is
// none, and for the last subfield, before which every other one stands.
bool SfdPlacer::TitleBefore(const FldEntry& fld, int anchor, bool includeAnchor) {
    if (fld.TitleSfds == 0) return false;
    if (anchor >= 0 && fld.SfdAt(anchor).Deleted) return true;
    if (anchor >= 0 && anchor == fld.LastSfd)
        return includeAnchor || fld.TitleSfds > (fld.SfdAt(anchor).HasCode('t') ? 1 : 0);
    int listed = 0;
    for (int s = fld.FirstSfd; s >= 0 && listed++ <= fld.SfdHighest; s = fld.SfdAt(s).NextSfd) {
        ++steps_;
        if (s == anchor && !includeAnchor) return false;
        if (fld.SfdAt(s).IsTitle()) return true;
        if (s == anchor) return false;
    }
    return false;
}

int SfdPlacer::Direction(const FldEntry& fld, int slot, int titlesBefore, const SfdOrderRanks& order) {
    const SfdEntry& self = fld.SfdAt(slot);
    if (self.PrevSfd < 0 && self.NextSfd < 0) return 0;
    const SfdCodeRanks own = order.Of(self.Code);
    const bool title = titlesBefore > 0 && own.ambiguous;
    if (self.PrevSfd >= 0 && RanksBelow(own, order.Of(fld.SfdAt(self.PrevSfd).Code), title)) return -1;
    if (self.NextSfd >= 0 && RanksBelow(order.Of(fld.SfdAt(self.NextSfd).Code), own, title)) return 1;
    return 0;
}

void SfdPlacer::Carry(FldEntry& fld, int slot, int direction, int titlesBefore, const SfdOrderRanks& order) {
    const auto step = [&](int way) {
        const SfdEntry& self = fld.SfdAt(slot);
        const int passed = way < 0 ? self.PrevSfd : self.NextSfd;
        if (fld.SfdAt(passed).IsTitle()) titlesBefore += way;
        fld.MoveSfdAfter(slot, way < 0 ? fld.SfdAt(passed).PrevSfd : passed);
        ++steps_;
    };
    step(direction);
    // Every step but a last one back passes another subfield that way: the
    // carry ends within one pass over the field.
    for (int steps = 0; steps < fld.SfdHighest; ++steps) {
        const int now = Direction(fld, slot, titlesBefore, order);
        if (now == 0) return;
        step(now);
        if (now != direction) return;
    }
}

// ---------------------------------------------------------------- the index

void SfdPlacer::Index::KeepRising(std::span<const Subfield> run, SfdRank SfdCodeRanks::*rank, Stack& stack) {
    stack.clear();
    steps += run.size();
    for (std::size_t i = run.size(); i-- > 0;) {
        const SfdRank each = run[i].ranks.*rank;
        if (stack.empty() || each < stack.back().rank) stack.push_back({run[i].slot, each, (i + 1) * kLabelStep});
    }
    std::reverse(stack.begin(), stack.end());
}

void SfdPlacer::Index::Reset(std::span<const Subfield> list) {
    const auto title = std::find_if(list.begin(), list.end(), [](const Subfield& each) { return each.title; });
    const auto before = static_cast<std::size_t>(title - list.begin());
    KeepRising(list.first(before), &SfdCodeRanks::plain, beforeTitle_);
    fromTitlePlain_.clear();
    fromTitleTitled_.clear();
    hasTitle_ = title != list.end();
    if (!hasTitle_) return;
    KeepRising(list.subspan(before), &SfdCodeRanks::plain, fromTitlePlain_);
    KeepRising(list.subspan(before), &SfdCodeRanks::titled, fromTitleTitled_);
}

const SfdPlacer::Index::Kept* SfdPlacer::Index::NearestUpTo(const Stack& stack, SfdRank rank) {
    const auto above = std::upper_bound(stack.begin(), stack.end(), rank,
                                        [](SfdRank value, const Kept& kept) { return value < kept.rank; });
    return above == stack.begin() ? nullptr : &*(above - 1);
}

SfdPlacer::Index::Place SfdPlacer::Index::After(const Kept* kept, bool frontward, bool fromTitle) const {
    Place place;
    place.after = kept ? kept->slot : -1;
    place.frontward = frontward;
    place.fromTitle = fromTitle;
    if (fromTitle) place.label = kept->label;
    else place.beforeTitle = kept ? static_cast<std::size_t>(kept - beforeTitle_.data()) + 1 : 0;
    return place;
}

// From the first t on, a subfield of a code named in several groups ranks
// itself and the others by title ranks. Past the t it ranks by its plain
// rank, which is not above its title rank: it moves on among the subfields
// before the t, never back.
SfdPlacer::Index::Place SfdPlacer::Index::Find(const Subfield& added) const {
    const int last = HasTitle() ? fromTitlePlain_.back().slot : beforeTitle_.back().slot;
    if (HasTitle()) {
        const Kept* kept = added.ranks.ambiguous ? NearestUpTo(fromTitleTitled_, added.ranks.titled)
                                                 : NearestUpTo(fromTitlePlain_, added.ranks.plain);
        if (kept) return After(kept, kept->slot != last, true);
    }
    const Kept* kept = NearestUpTo(beforeTitle_, added.ranks.plain);
    return After(kept, !kept || kept->slot != last, false);
}

SfdPlacer::Index::Place SfdPlacer::Index::AtEnd() const {
    if (HasTitle()) return After(&fromTitlePlain_.back(), false, true);
    return After(beforeTitle_.empty() ? nullptr : &beforeTitle_.back(), false, false);
}

// A subfield placed before those from `at` on is kept when its rank is below
// theirs, and then those before it of a rank not below its own are not.
// Those dropped and those after them are the steps it takes.
void SfdPlacer::Index::Insert(Stack& stack, std::size_t at, const Kept& added) {
    ++steps;
    if (at < stack.size() && stack[at].rank <= added.rank) return;
    std::size_t from = at;
    while (from > 0 && stack[from - 1].rank >= added.rank) --from;
    steps += stack.size() - from;
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.begin() + static_cast<std::ptrdiff_t>(at));
    stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(from), added);
}

void SfdPlacer::Index::Enter(Place place, const Subfield& added) {
    if (!place.fromTitle) {
        Insert(beforeTitle_, place.beforeTitle, {added.slot, added.ranks.plain, 0});
        return;
    }
    const std::uint64_t label = LabelAfter(place.after, place.label);
    // The subfields kept before it: those of a lower label.
    const auto before = [label](const Stack& stack) {
        return static_cast<std::size_t>(
            std::lower_bound(stack.begin(), stack.end(), label,
                             [](const Kept& kept, std::uint64_t value) { return kept.label < value; }) -
            stack.begin());
    };
    Insert(fromTitlePlain_, before(fromTitlePlain_), {added.slot, added.ranks.plain, label});
    Insert(fromTitleTitled_, before(fromTitleTitled_), {added.slot, added.ranks.titled, label});
}

std::uint64_t SfdPlacer::Index::LabelAfter(int afterSlot, std::uint64_t after) {
    const auto next = [this](std::uint64_t label) {
        std::uint64_t lowest = std::numeric_limits<std::uint64_t>::max();
        for (const Stack* stack : {&fromTitlePlain_, &fromTitleTitled_}) {
            const auto above =
                std::upper_bound(stack->begin(), stack->end(), label,
                                 [](std::uint64_t value, const Kept& kept) { return value < kept.label; });
            if (above != stack->end()) lowest = std::min(lowest, above->label);
        }
        // After the last one, a step on.
        if (lowest == std::numeric_limits<std::uint64_t>::max() && label <= lowest - 2 * kLabelStep)
            lowest = label + 2 * kLabelStep;
        return lowest;
    };
    std::uint64_t before = next(after);
    if (before - after < 2) {
        Relabel();
        for (const Stack* stack : {&fromTitlePlain_, &fromTitleTitled_})
            for (const Kept& kept : *stack)
                if (kept.slot == afterSlot) after = kept.label;
        before = next(after);
    }
    return after + (before - after) / 2;
}

// Labels given in list order, a step apart.
void SfdPlacer::Index::Relabel() {
    std::vector<std::uint64_t> labels;
    for (const Stack* stack : {&fromTitlePlain_, &fromTitleTitled_})
        for (const Kept& kept : *stack) labels.push_back(kept.label);
    steps += labels.size();
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    for (Stack* stack : {&fromTitlePlain_, &fromTitleTitled_}) {
        for (Kept& kept : *stack) {
            const auto rank = std::lower_bound(labels.begin(), labels.end(), kept.label) - labels.begin();
            kept.label = (static_cast<std::uint64_t>(rank) + 1) * kLabelStep;
        }
    }
}

}  // namespace pellorin::marc::record
