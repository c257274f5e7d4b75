// The whole program headless against a copy of the sample database, on
// stored records whose directory was damaged by one entry: the run leaves
// each as it is stored and lists it with the field and what disagrees, in
// test and production runs alike, while the sound record beside them
// changes as before, every other field of it written back as it was read.

#include "end_to_end_fixture.h"
#include "marc/damaged_marc_fixtures.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::EntryDamage;
using pellorin::testing::IsoFields;

namespace {

class EndToEndDamaged : public EndToEnd {
protected:
    // Stores every damage of one entry of a record under numbers from
    // `firstId` on, and answers the report's list of them: each line begins
    // with the record, the field and its entry as damaged.
    std::vector<std::string> StoreDamagedCopies(const std::string& kind, char letter, int from, int firstId,
                                                const std::vector<EntryDamage>& damages) {
        std::vector<std::string> listed;
        int id = firstId;
        for (const EntryDamage& damage : damages) {
            StoreCopy(kind, from, id, damage.record);
            listed.push_back(std::string("\t") + letter + " " + std::to_string(id) +
                             ".  Reason: its directory and data disagree: Field " + damage.entry.substr(0, 3) +
                             ": its directory entry " + damage.entry + " ");
            ++id;
        }
        return listed;
    }
    // The report of a run that changed the one sound record and listed the
    // damaged ones, each line of the list beginning as given.
    void ExpectReport(bool production, const std::vector<std::string>& listed) {
        const std::string report = Report();
        const auto count = [](std::size_t n, const char* label) {
            const std::string number = std::to_string(n);
            return std::string(8 - number.size(), ' ') + number + " " + label + "\r\n";
        };
        const std::string head = ReportHead(production) + count(listed.size() + 1, "records read") +
                                 count(1, "records actually examined") +
                                 count(1, production ? "records updated" : "records would have been updated") +
                                 count(listed.size(), "records that could not be loaded or changed (listed below)") +
                                 "\r\n" + "These records couldn't be loaded or changed because of an error\r\n";
        ASSERT_EQ(report.substr(0, head.size()), head);
        std::size_t at = head.size();
        for (const std::string& line : listed) {
            EXPECT_EQ(report.compare(at, line.size(), line), 0) << report.substr(at, report.find("\r\n", at) - at);
            at = report.find("\r\n", at) + 2;
        }
        EXPECT_EQ(report.substr(at), "\r\n");
    }
};

// The stored fields of a record with the subfield text `find` of the field
// `tag` made `replace`, and every other field as it was.
std::vector<std::pair<std::string, std::string>> Changed(const std::string& stored, const std::string& tag,
                                                         const std::string& code, const std::string& find,
                                                         const std::string& replace) {
    auto fields = IsoFields(stored);
    const std::string subfield = "\x1F" + code + find;
    for (auto& [fieldTag, octets] : fields) {
        const std::size_t at = octets.find(subfield);
        if (fieldTag == tag && at != std::string::npos &&
            (at + subfield.size() == octets.size() || octets[at + subfield.size()] == '\x1F'))
            octets.replace(at + 2, find.size(), replace);
    }
    return fields;
}

// Every damage of one entry of a real record of each kind: each record is
// listed with its reason, is not examined and is stored after the run as it
// was before; the sound record is changed and keeps every other field octet
// for octet.
TEST_F(EndToEndDamaged, ARecordNotReadExactlyIsLeftAsStoredAndListed) {
    const struct {
        const char* kind;  // of the stored tables
        char letter;
        int fileType;
        int sound;
        int firstCopy;
        const char *tag, *code, *find, *replace;
    } kinds[] = {
        {"BIB", 'B', 0, 1, 7001, "650", "a", "Computer programming.", "Computer programming -- Handbooks."},
        {"MFHD", 'H', 2, 101, 17001, "852", "i", "S77 2013", "S77 2013 c.1"},
        {"AUTH", 'A', 1, 503, 27001, "150", "a", "Computer programming", "Computer programming (Computing)"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::string sound = RecordFromSegments(db_, k.kind, k.sound);
        const std::vector<EntryDamage> damages = pellorin::testing::SingleEntryDamages(sound);
        ASSERT_GE(damages.size(), 20u);
        const std::vector<std::string> listed = StoreDamagedCopies(k.kind, k.letter, k.sound, k.firstCopy, damages);
        std::string input = std::to_string(k.sound) + "\n";
        for (std::size_t i = 0; i < damages.size(); ++i)
            input += std::to_string(k.firstCopy + static_cast<int>(i)) + "\n";
        const std::size_t history = History(k.kind, k.firstCopy);
        Define(k.tag, k.code, k.find, k.replace, k.fileType);

        ClearReports();
        Run(input, false);
        ExpectReport(false, listed);
        EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsNotModified.txt"));
        EXPECT_TRUE(kit_.Messages().empty());
        app_.reset();

        ClearReports();
        Run(input, true);
        ExpectReport(true, listed);
        for (std::size_t i = 0; i < damages.size(); ++i)
            EXPECT_EQ(RecordFromSegments(db_, k.kind, k.firstCopy + static_cast<int>(i)), damages[i].record)
                << damages[i].what;
        EXPECT_EQ(History(k.kind, k.firstCopy), history);
        const std::string written = RecordFromSegments(db_, k.kind, k.sound);
        EXPECT_EQ(IsoFields(written), Changed(sound, k.tag, k.code, k.find, k.replace));
        EXPECT_EQ(written.substr(5, 7) + written.substr(17, 5), sound.substr(5, 7) + sound.substr(17, 5));
        app_.reset();
    }
}

// The records of a call-number search are read as those of an input file.
TEST_F(EndToEndDamaged, ACallNumberSearchLeavesARecordNotReadExactlyAsStored) {
    const std::string sound = RecordFromSegments(db_, "MFHD", 101);
    std::vector<EntryDamage> damages = pellorin::testing::SingleEntryDamages(sound);
    damages.resize(4);
    const std::vector<std::string> listed = StoreDamagedCopies("MFHD", 'H', 101, 17001, damages);
    Define("852", "h", "QA76.73*", "QA76.76", 0);
    settings_.IndicatorsToFind = "0X";
    settings_.InputFileName.clear();
    Run("", true);
    const std::string report = Report();
    EXPECT_NE(report.find("       6 records read\r\n       2 records actually examined\r\n       2 records updated\r\n"
                          "       4 records that could not be loaded or changed (listed below)\r\n"),
              std::string::npos)
        << report;
    for (const std::string& line : listed) EXPECT_NE(report.find(line), std::string::npos) << line;
    for (std::size_t i = 0; i < damages.size(); ++i)
        EXPECT_EQ(RecordFromSegments(db_, "MFHD", 17001 + static_cast<int>(i)), damages[i].record) << damages[i].what;
    for (int id : {101, 102})
        EXPECT_NE(RecordFromSegments(db_, "MFHD", id).find("\x1FhQA76.76.C153\x1F"), std::string::npos) << id;
}

}  // namespace
