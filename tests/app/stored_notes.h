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

// A record of a report's lists with its lines under it: its entry ("B 3")
// and the lines.
struct ListedRecord {
    std::string entry;
    std::vector<std::string> lines;
};

// A count line of a report.
inline std::string CountLine(std::size_t count, const std::string& label) {
    const std::string n = std::to_string(count);
    return std::string(8 - n.size(), ' ') + n + " " + label + "\r\n";
}

// A list of a report under its heading.
inline std::string ReportList(const std::string& heading, const std::vector<ListedRecord>& records) {
    std::string list = heading + "\r\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        list += (i > 0 ? "\r\n\t" : "\t") + records[i].entry;
        for (const std::string& line : records[i].lines) list += "\r\n\t\t" + line;
    }
    return list + "\r\n\r\n";
}

// The counts of a report of a run over records all examined, and its lists
// of the records changed beyond the change and of those in which a change
// was left undone.
inline std::string Counts(bool production, int records, int changed, const std::vector<ListedRecord>& beyond = {},
                          const std::vector<ListedRecord>& leftUndone = {}) {
    std::string counts = CountLine(records, "records read") + CountLine(records, "records actually examined");
    if (changed > 0) counts += CountLine(changed, production ? "records updated" : "records would have been updated");
    if (!beyond.empty())
        counts += CountLine(beyond.size(), production ? "of them changed beyond the change (listed below)"
                                                      : "of them would be changed beyond the change (listed below)");
    if (!leftUndone.empty())
        counts += CountLine(leftUndone.size(), "records in which a change was left undone (listed below)");
    counts += "\r\n";
    if (!beyond.empty())
        counts += ReportList(production ? "Writing these records changed them beyond the change"
                                        : "Writing these records would change them beyond the change",
                             beyond);
    if (!leftUndone.empty())
        counts += ReportList(
            "In these records a change was left undone, as the next run that reads the record would read other "
            "subfields than the change makes",
            leftUndone);
    return counts;
}

}  // namespace pellorin::app::testing
