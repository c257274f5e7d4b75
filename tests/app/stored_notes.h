#pragma once
// Records of notes stored for whole runs on the stand-in, and what the
// tests read back of them: the 500 of a record written, in its canonical
// decomposition, and the counts a report gives.

#include <string>
#include <vector>

#include "charset/canonical_text.h"
#include "marc/iso2709_fixtures.h"

namespace pellorin::app::testing {

inline constexpr const char* kUtf8Leader = "00000nam a2200000 i 4500";
inline constexpr const char* kMarc8Leader = "00000nam  2200000 i 4500";

// A bibliographic record with a title and a 500 whose data after "$a" is
// the note given ('$' for the delimiter).
inline std::vector<pellorin::testing::FixtureField> NoteRecordFields(int id, const std::string& title,
                                                                     const std::string& note) {
    return {{"001", std::to_string(id)},
            {"005", "20240131140509.0"},
            {"008", "240131s2024    xxu           000 0 eng d"},
            {"245", "10$a" + title},
            {"500", "  $a" + note}};
}

// A field of a written record by tag, in its canonical decomposition.
inline std::string CanonicalField(const std::string& record, const std::string& tag) {
    for (const auto& [t, data] : pellorin::testing::IsoFields(record))
        if (t == tag) return pellorin::testing::Decomposed(data);
    return "(none)";
}

// The counts of a report of a run over records all examined.
inline std::string Counts(bool production, int records, int changed) {
    const std::string n = std::to_string(records);
    std::string counts = std::string(8 - n.size(), ' ') + n + " records read\r\n" + std::string(8 - n.size(), ' ') + n +
                         " records actually examined\r\n";
    if (changed > 0) {
        const std::string c = std::to_string(changed);
        counts += std::string(8 - c.size(), ' ') + c +
                  (production ? " records updated\r\n" : " records would have been updated\r\n");
    }
    return counts + "\r\n";
}

}  // namespace pellorin::app::testing
