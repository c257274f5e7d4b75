#include "marc/record/sfd_placing.h"

#include <algorithm>
#include <limits>

namespace pellorin::marc::record {

namespace {

// The room between two labels given anew.
constexpr std::uint64_t kLabelStep = std::uint64_t{1} << 32;

}  // namespace

void SfdPlacing::KeepRising(std::span<const Subfield> run, SfdRank Subfield::*rank, Stack& stack) {
    stack.clear();
    for (std::size_t i = run.size(); i-- > 0;) {
        const SfdRank each = run[i].*rank;
        if (stack.empty() || each < stack.back().rank) stack.push_back({run[i].slot, each, (i + 1) * kLabelStep});
    }
    std::reverse(stack.begin(), stack.end());
}

void SfdPlacing::Reset(std::span<const Subfield> list) {
    const auto title = std::find_if(list.begin(), list.end(), [](const Subfield& each) { return each.title; });
    const auto before = static_cast<std::size_t>(title - list.begin());
    KeepRising(list.first(before), &Subfield::plain, beforeTitle_);
    fromTitlePlain_.clear();
    fromTitleTitled_.clear();
    hasTitle_ = title != list.end();
    if (!hasTitle_) return;
    KeepRising(list.subspan(before), &Subfield::plain, fromTitlePlain_);
    KeepRising(list.subspan(before), &Subfield::titled, fromTitleTitled_);
}

const SfdPlacing::Kept* SfdPlacing::NearestUpTo(const Stack& stack, SfdRank rank) {
    const auto above = std::upper_bound(stack.begin(), stack.end(), rank,
                                        [](SfdRank value, const Kept& kept) { return value < kept.rank; });
    return above == stack.begin() ? nullptr : &*(above - 1);
}

SfdPlacing::Place SfdPlacing::After(const Kept* kept, bool frontward, bool fromTitle) const {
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
SfdPlacing::Place SfdPlacing::Find(const Subfield& added) const {
    const int last = HasTitle() ? fromTitlePlain_.back().slot : beforeTitle_.back().slot;
    if (HasTitle()) {
        const Kept* kept =
            added.ambiguous ? NearestUpTo(fromTitleTitled_, added.titled) : NearestUpTo(fromTitlePlain_, added.plain);
        if (kept) return After(kept, kept->slot != last, true);
    }
    const Kept* kept = NearestUpTo(beforeTitle_, added.plain);
    return After(kept, !kept || kept->slot != last, false);
}

SfdPlacing::Place SfdPlacing::AtEnd() const {
    if (HasTitle()) return After(&fromTitlePlain_.back(), false, true);
    return After(beforeTitle_.empty() ? nullptr : &beforeTitle_.back(), false, false);
}

// A subfield placed before those from `at` on is kept when its rank is below
// theirs, and then those before it of a rank not below its own are not.
void SfdPlacing::Insert(Stack& stack, std::size_t at, const Kept& added) {
    if (at < stack.size() && stack[at].rank <= added.rank) return;
    std::size_t from = at;
    while (from > 0 && stack[from - 1].rank >= added.rank) --from;
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.begin() + static_cast<std::ptrdiff_t>(at));
    stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(from), added);
}

void SfdPlacing::Enter(Place place, const Subfield& added) {
    if (!place.fromTitle) {
        Insert(beforeTitle_, place.beforeTitle, {added.slot, added.plain, 0});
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
    Insert(fromTitlePlain_, before(fromTitlePlain_), {added.slot, added.plain, label});
    Insert(fromTitleTitled_, before(fromTitleTitled_), {added.slot, added.titled, label});
}

std::uint64_t SfdPlacing::LabelAfter(int afterSlot, std::uint64_t after) {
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
void SfdPlacing::Relabel() {
    std::vector<std::uint64_t> labels;
    for (const Stack* stack : {&fromTitlePlain_, &fromTitleTitled_})
        for (const Kept& kept : *stack) labels.push_back(kept.label);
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
