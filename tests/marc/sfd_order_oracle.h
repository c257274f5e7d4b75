#pragma once
// The subfield order as the record object once applied it, one step at a
// time: a subfield added next to another is moved one place, the order is
// asked again after every move, and a pattern that keeps sending it back and
// forth is stopped after a number of rounds. Kept as the oracle of the
// placing that finds the place at once, for the tests and the fuzz targets:
// the same order, and the same notes of moves and refusals.
#include <string>
#include <utility>
#include <vector>

#include "marc/record/record.h"
#include "platform/vbstring.h"

namespace pellorin::testing {

// A row of the subfield order as loading finishes it: its groups in pattern
// order (kind, codes), the catch-all group last, and the codes the pattern
// names in more than one group.
struct OracleOrderRow {
    std::vector<std::pair<int, std::string>> groups;
    std::string ambiguous;
};

inline constexpr const char* kOracleCatchAll = "abcdefghijklmnopqrstuvwxyz0123456789";

// The row of a pattern: "{" opens a group, a marker right after it ("#",
// "!", "^", "@") gives the next group made the kind 1 to 4; a code outside
// braces is a group of its own. Only codes within braces count for a code
// named again.
inline OracleOrderRow OracleRowOfPattern(const std::string& pattern) {
    OracleOrderRow row;
    std::string pending;
    int kind = 0;
    bool inGroup = false;
    std::string seen;
    auto add = [&] {
        row.groups.emplace_back(kind, pending);
        pending.clear();
        kind = 0;
    };
    const std::string markers = "#!^@";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{') {
            inGroup = true;
            if (!pending.empty()) add();
            if (i + 1 < pattern.size() && markers.find(pattern[i + 1]) != std::string::npos)
                kind = static_cast<int>(markers.find(pattern[++i])) + 1;
        } else if (c == '}') {
            if (!pending.empty()) add();
            inGroup = false;
        } else if (inGroup) {
            pending += c;
            if (seen.find(c) != std::string::npos) row.ambiguous += c;
            seen += c;
        } else {
            pending.assign(1, c);
            add();
        }
    }
    if (!pending.empty()) add();
    if (row.groups.empty() || row.groups.back().second != kOracleCatchAll) row.groups.emplace_back(1, kOracleCatchAll);
    return row;
}

class StepByStepOrder {
public:
    // moving: the order may move subfields (TestSubfieldOrder and not
    // MakeNoChange); ignore: IgnoreSfdOrder.
    StepByStepOrder(OracleOrderRow row, std::string tag, bool moving, bool ignore)
        : row_(std::move(row)), tag_(std::move(tag)), moving_(moving), ignore_(ignore) {}

    // As a load adds each subfield: the first is stored, every later one
    // inserted after the last and filed.
    void Append(const std::string& code, const std::string& text) {
        if (first_ < 0) {
            const int slot = NewSlot(code, text);
            first_ = last_ = slot;
            return;
        }
        InsertAfter(last_, code, text);
    }
    void InsertAfter(int anchor, const std::string& code, const std::string& text) { Insert(anchor, code, text, true); }
    void InsertBefore(int anchor, const std::string& code, const std::string& text) {
        Insert(anchor, code, text, false);
    }
    void Delete(int slot) {
        if (IsTitle(slot)) --titles_;
        sfds_[slot].deleted = true;
    }
    void SetMoving(bool moving) { moving_ = moving; }
    void ShiftLeft(int slot) {
        const bool inner = shiftInProgress_;
        shiftInProgress_ = false;
        if (sfds_[slot].prev < 0) return;
        MoveOneStep(slot, -1);
        if (inner) return;
        for (int round = 0; round <= Highest(); ++round) {
            const int direction = Direction(slot);
            if (direction == 0) return;
            shiftInProgress_ = true;
            if (direction > 0) {
                ShiftRight(slot);
                return;
            }
            ShiftLeft(slot);
        }
    }
    void ShiftRight(int slot) {
        const bool inner = shiftInProgress_;
        shiftInProgress_ = false;
        if (sfds_[slot].next < 0) return;
        MoveOneStep(slot, 1);
        if (inner) return;
        for (int round = 0; round <= Highest(); ++round) {
            const int direction = Direction(slot);
            if (direction == 0) return;
            shiftInProgress_ = true;
            if (direction < 0) {
                ShiftLeft(slot);
                return;
            }
            ShiftRight(slot);
        }
    }

    // The subfields in list order as "$code text" ("-" before a deleted one).
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (int s = first_; s >= 0; s = sfds_[s].next)
            out.push_back((sfds_[s].deleted ? "-$" : "$") + sfds_[s].code + sfds_[s].text);
        return out;
    }
    // The slots in list order.
    std::vector<int> Slots() const {
        std::vector<int> out;
        for (int s = first_; s >= 0; s = sfds_[s].next) out.push_back(s);
        return out;
    }

    bool orderChanged = false;
    bool outOfOrder = false;
    std::string fldsWithSfdsOutOfOrder;

private:
    struct Sfd {
        std::string code, text;
        bool deleted = false;
        int prev = -1, next = -1;
    };

    int NewSlot(const std::string& code, const std::string& text) {
        sfds_.push_back({code, text});
        const int slot = static_cast<int>(sfds_.size()) - 1;
        if (IsTitle(slot)) ++titles_;
        return slot;
    }
    int Highest() const { return static_cast<int>(sfds_.size()) - 1; }
    void Insert(int anchor, const std::string& code, const std::string& text, bool after) {
        const int slot = NewSlot(code, text);
        const int prev = after ? anchor : sfds_[anchor].prev;
        const int next = after ? sfds_[anchor].next : anchor;
        sfds_[slot].prev = prev;
        sfds_[slot].next = next;
        (prev >= 0 ? sfds_[prev].next : first_) = slot;
        (next >= 0 ? sfds_[next].prev : last_) = slot;
        File(slot, after);
    }
    bool IsTitle(int s) const { return !sfds_[s].deleted && sfds_[s].code == "t"; }

    int GroupNumber(const std::string& code, bool titlePreference) const {
        const int highest = static_cast<int>(row_.groups.size()) - 1;
        if (code.empty()) return highest;
        for (int g = 0; g < highest; ++g) {
            const std::string& codes = row_.groups[g].second;
            if (codes.find(code) == std::string::npos) continue;
            if (titlePreference && codes.find('t') == std::string::npos) continue;
            return g;
        }
        return highest;
    }

    int Direction(int slot) const {
        if (ignore_ || row_.groups.empty()) return 0;
        const Sfd& self = sfds_[slot];
        auto isRepeated = [this](const std::string& code) {
            return !code.empty() && row_.ambiguous.find(code) != std::string::npos;
        };
        bool title = false;
        if (titles_ > 0 && isRepeated(self.code)) {
            if (slot == last_) {
                title = titles_ > (IsTitle(slot) ? 1 : 0);
            } else {
                for (int s = first_; s >= 0 && s != slot && !title; s = sfds_[s].next) title = IsTitle(s);
            }
        }
        const int prev = self.prev;
        const int next = self.next;
        if (prev < 0 && next < 0) return 0;
        const int gs = GroupNumber(self.code, title);
        const auto& group = row_.groups[gs];
        auto place = [&group](const std::string& code) {
            const std::size_t p = code.empty() ? std::string::npos : group.second.find(code);
            return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
        };
        const std::string first = group.second.substr(0, 1);
        if (prev >= 0) {
            const std::string& pc = sfds_[prev].code;
            const int gp = GroupNumber(pc, isRepeated(pc) && title);
            if (gp > gs) return -1;
            if (gp == gs && gs != 0) {
                if (group.first == 0 && place(self.code) < place(pc)) return -1;
                if (group.first == 2 && self.code == first && pc != self.code) return -1;
            }
        }
        if (next >= 0) {
            const std::string& nc = sfds_[next].code;
            const int gn = GroupNumber(nc, isRepeated(nc) && title);
            if (gs > gn) return 1;
            if (gs == gn && gs != 0) {
                if (group.first == 0 && place(self.code) > place(nc)) return 1;
                if (group.first == 2 && nc == first && nc != self.code) return 1;
            }
        }
        return 0;
    }

    void MoveOneStep(int slot, int direction) {
        const int left = direction < 0 ? sfds_[slot].prev : slot;
        const int right = direction < 0 ? slot : sfds_[slot].next;
        if (left < 0 || right < 0) return;
        const int a = sfds_[left].prev;
        const int b = sfds_[right].next;
        if (a >= 0) sfds_[a].next = right;
        else first_ = right;
        if (b >= 0) sfds_[b].prev = left;
        else last_ = left;
        sfds_[right].prev = a;
        sfds_[right].next = left;
        sfds_[left].prev = right;
        sfds_[left].next = b;
    }

    void Note() {
        if (fldsWithSfdsOutOfOrder.find(tag_) == std::string::npos) fldsWithSfdsOutOfOrder += " " + tag_;
    }

    void File(int slot, bool trimAfterFrontward) {
        const bool reported = sfds_[slot].code != "w";
        for (int round = 0; round <= Highest() + 1; ++round) {
            const int direction = Direction(slot);
            const Sfd& sfd = sfds_[slot];
            if (direction == 0 || (direction < 0 && sfd.prev < 0) || (direction > 0 && sfd.next < 0)) return;
            if (moving_) {
                if (direction < 0) ShiftLeft(slot);
                else ShiftRight(slot);
            }
            if (reported) {
                if (moving_) orderChanged = true;
                else outOfOrder = true;
                Note();
                if (direction < 0 && trimAfterFrontward) fldsWithSfdsOutOfOrder = vb::LTrim(fldsWithSfdsOutOfOrder);
            }
            if (!moving_) return;
        }
    }

    OracleOrderRow row_;
    std::string tag_;
    bool moving_;
    bool ignore_;
    std::vector<Sfd> sfds_;
    int first_ = -1;
    int last_ = -1;
    int titles_ = 0;  // subfields t not deleted
    bool shiftInProgress_ = false;
};

// The subfields of the record's first field of the tag in list order, as
// the oracle lists them.
inline std::vector<std::string> ListedSubfields(Utf8MarcRecordClass& rec, const std::string& tag) {
    std::vector<std::string> out;
    if (!rec.FldFindFirst(tag)) return out;
    for (bool s = rec.SfdMoveFirst(false); s; s = rec.SfdMoveNext(false))
        out.push_back((rec.SfdDeleted() ? "-$" : "$") + rec.SfdCode() + rec.SfdText());
    return out;
}

// What the record and the oracle noted of moves and refusals.
struct OrderNotes {
    bool changed = false;
    bool outOfOrder = false;
    std::string tags;
    bool operator==(const OrderNotes&) const = default;
};

inline OrderNotes NotesOf(const Utf8MarcRecordClass& rec) {
    return {rec.SfdOrderChanged(), rec.SubfieldsOutOfOrder(), rec.FldsWithSfdsOutOfOrder()};
}
inline OrderNotes NotesOf(const StepByStepOrder& oracle) {
    return {oracle.orderChanged, oracle.outOfOrder, oracle.fldsWithSfdsOutOfOrder};
}

// An edit of the current subfield (in `slot`) made on the record and on the
// step-by-step order alike; false where it is not made.
struct SfdEdit {
    const char* name;
    bool (*apply)(Utf8MarcRecordClass& rec, StepByStepOrder& oracle, int slot, const std::string& code,
                  const std::string& text);
};
inline const SfdEdit kSfdEdits[] = {
    {"after",
     [](auto& rec, auto& oracle, int slot, const auto& code, const auto& text) {
         rec.SfdInsertAfter(code, text);
         oracle.InsertAfter(slot, code, text);
         return true;
     }},
    {"before",
     [](auto& rec, auto& oracle, int slot, const auto& code, const auto& text) {
         rec.SfdInsertBefore(code, text);
         oracle.InsertBefore(slot, code, text);
         return true;
     }},
    {"left",
     [](auto& rec, auto& oracle, int slot, const auto&, const auto&) {
         rec.SfdShiftLeft();
         oracle.ShiftLeft(slot);
         return true;
     }},
    {"right",
     [](auto& rec, auto& oracle, int slot, const auto&, const auto&) {
         rec.SfdShiftRight();
         oracle.ShiftRight(slot);
         return true;
     }},
    {"delete",
     [](auto& rec, auto& oracle, int slot, const auto&, const auto&) {
         rec.SfdDelete();
         oracle.Delete(slot);
         return true;
     }},
    // Added last: after the last subfield not deleted (a subfield 6 goes first).
    {"add",
     [](auto& rec, auto& oracle, int, const auto& code, const auto& text) {
         const std::vector<std::string> listed = oracle.Listed();
         const std::vector<int> slots = oracle.Slots();
         int last = -1;
         for (std::size_t i = 0; i < slots.size(); ++i)
             if (listed[i][0] == '$') last = slots[i];
         if (last < 0 || code == "6") return false;
         rec.SfdAdd(code, text);
         oracle.InsertAfter(last, code, text);
         return true;
     }},
};

}  // namespace pellorin::testing
