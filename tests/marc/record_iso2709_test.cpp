// Loading, checking and writing ISO 2709 records; the leader and the 008.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "marc/damaged_marc_fixtures.h"
#include "marc/io/iso2709.h"
#include "marc/io/marc_file_reader.h"
#include "marc/iso2709_fixtures.h"
#include "marc/leader_set_records.h"
#include "marc/record/record.h"
#include "marc/record_structure.h"
#include "marc/script_samples.h"
#include "marc/yaz_oracle.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::BookRecord;
using testing::BuildRecord;
using testing::Sfd;

// The tags of the record's fields in field order, deleted ones left out.
std::vector<std::string> Tags(Utf8MarcRecordClass& rec) {
    std::vector<std::string> tags;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) tags.push_back(rec.FldTag());
    return tags;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kUtf8 = "00000nam a2200000 i 4500";
const char* const kMarc8 = "00000nam  2200000 i 4500";

TEST(IsoRecordCheck, ReasonsInOrder) {
    std::string error;
    const std::string good = BookRecord();
    EXPECT_TRUE(marc::io::CheckIsoRecord(good, error));
    EXPECT_EQ(error, "");

    struct Case {
        std::string text;
        const char* reason;
    };
    std::string letter = good;
    letter[2] = 'x';
    std::string shortened = good.substr(0, good.size() - 1);  // length says one more
    std::string baseZero = good;
    baseZero.replace(12, 5, "00000");
    std::string baseBig = good;
    baseBig.replace(12, 5, "99999");
    std::string noDirEnd = good;
    noDirEnd[marc::io::LeadingNumber(good.substr(12, 5)) - 1] = 'x';
    std::string noRecEnd = good;
    noRecEnd.back() = 'x';
    std::string noFldEnd = good;
    noFldEnd[noFldEnd.size() - 2] = 'x';
    const Case cases[] = {
        {std::string(49, '0'), "Too short to be a MARC record"},
        {letter, "First 5 characters not all numeric"},
        {shortened, "Record length in leader does not match actual record length"},
        {baseBig, "Base address of data longer than record length"},
        {baseZero, "Base address of data unacceptable"},
        {noDirEnd, "Directory does not end with end-of-field character"},
        {noRecEnd, "Record does not end with end-of-record character"},
        {noFldEnd, "Last field does not end with end-of-field character"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(marc::io::CheckIsoRecord(c.text, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
    // A text longer than its record length passes.
    std::string shorterLength = good;
    shorterLength.replace(0, 5, marc::io::ZeroPadded(static_cast<long long>(good.size()) - 1, 5));
    EXPECT_TRUE(marc::io::CheckIsoRecord(shorterLength, error));
}

TEST(IsoRecordCheck, LeadingNumberReadsAsFarAsDigitsGo) {
    EXPECT_EQ(marc::io::LeadingNumber("00123"), 123);
    EXPECT_EQ(marc::io::LeadingNumber(" 1 2a9"), 12);
    EXPECT_EQ(marc::io::LeadingNumber("ab"), 0);
    EXPECT_EQ(marc::io::LeadingNumber("-01/(N"), -1);
    EXPECT_EQ(marc::io::LeadingNumber(""), 0);
}

TEST(IsoRecordCheck, ZeroPaddedKeepsTheLastDigitsOfTheMagnitude) {
    struct Case {
        long long value;
        int width;
        const char* padded;
    };
    for (const Case& c : {Case{0, 5, "00000"}, Case{123, 5, "00123"}, Case{123456, 5, "23456"}, Case{-42, 4, "0042"},
                          Case{7, 0, ""}, Case{99999, 5, "99999"}, Case{LLONG_MIN, 20, "09223372036854775808"},
                          Case{5, 22, "0000000000000000000005"}}) {
        EXPECT_EQ(marc::io::ZeroPadded(c.value, c.width), c.padded) << c.value << " in " << c.width;
        std::string out = "tag";
        marc::io::AppendZeroPadded(out, c.value, c.width);
        EXPECT_EQ(out, std::string("tag") + c.padded);
    }
}

TEST(IsoRecordCheck, LeaderRepairMovesOnlyASafe45) {
    std::string text =
        "00066nam a22000490"
        "4500rest";  // "45" at 19
    ASSERT_TRUE(marc::io::RepairLeader45(text));
    EXPECT_EQ(text, "00066nam a22000490  4500rest");
    std::string inPlace = "00066nam a2200049   4500rest";
    EXPECT_FALSE(marc::io::RepairLeader45(inPlace));
    // A "45" inside the base address is not moved: the digits would shift.
    std::string inBase = "00066nam a2200450        rest";
    EXPECT_FALSE(marc::io::RepairLeader45(inBase));
    EXPECT_EQ(inBase, "00066nam a2200450        rest");
}

// Every character the subfields give keeps its position, or is lost and said so.
TEST(IsoRecordCheck, SubfieldCoded007BecomesPositional) {
    const struct {
        const char *given, *positional, *lost;
    } cases[] = {
        {"v$bf$dc", "vf|c|||||", ""},
        {"z$bx$cy", "z|bx|cy", ""},
        {"q$bxyz", "qxyz", ""},  // a value past the end lengthens it
        // The text before the first delimiter is positional: the category, then position 1 on.
        {"cr", "cr||||||||||||", ""},
        {"cr$dm", "cr|m||||||||||", ""},
        {"c$br", "cr||||||||||||", ""},
        {"cr$br", "cr||||||||||||", ""},
        {"crzz$dm", "crzm||||||||||", "z"},        // position 3 taken by $d
        {"cr$bx", "cx||||||||||||", "r"},          // position 1 taken by $b
        {"c$zab$dm$ac", "c||m||||||||||", "abc"},  // codes that fill no position in category c
        {"c$", "c|||||||||||||", ""},
        {"c$b", "c|||||||||||||", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string lost = "left from before";
        EXPECT_EQ(marc::io::Positional007(Sfd(c.given), lost), c.positional);
        EXPECT_EQ(lost, c.lost);
    }
}

TEST(IsoRecordCheck, Default008Templates) {
    EXPECT_EQ(marc::io::Default008Tail("A").size(), 34u);
    const std::string a = "000000" + marc::io::Default008Tail("A");
    EXPECT_EQ(a[7], '|');
    EXPECT_EQ(a[28], '|');
    for (const char* code : {"B", "D", "F", "M", "P", "S"})
        EXPECT_EQ(marc::io::Default008Tail(code).size(), 34u) << code;
    EXPECT_EQ(marc::io::Default008Tail("H").size(), 26u);
    EXPECT_EQ(marc::io::Default008Tail("U").size(), 26u);
    EXPECT_EQ(marc::io::Default008Tail("Q").size(), 9u);
    EXPECT_EQ(marc::io::Default008Tail("W").size(), 8u);
    EXPECT_EQ(marc::io::Default008Tail("?"), "");
}

TEST(IsoInput, LoadsFieldsAndRoundTripsByteForByte) {
    Utf8MarcRecordClass rec;
    const std::string text = BookRecord();
    rec.SetMarcRecordIn(text);
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    EXPECT_EQ(rec.MarcRecordIn(), text);
    EXPECT_EQ(rec.FldCount(), 9);
    // Clearing the changed flags walks off the end: no field is current.
    EXPECT_EQ(rec.FldPointer(), -1);
    ASSERT_TRUE(rec.FldMoveFirst(true));
    EXPECT_EQ(rec.FldPointer(), 0);
    EXPECT_EQ(rec.FldTag(), "001");
    EXPECT_EQ(rec.FldText(), "ocm12345678");
    EXPECT_EQ(rec.FldDirectory(), "001001200000");
    EXPECT_FALSE(rec.FldChanged());
    EXPECT_FALSE(rec.MarcRecordModified());
    EXPECT_EQ(rec.Directory().size(), 9u * 12);
    EXPECT_EQ(rec.Get008Value(35, 3), "eng");
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldInd(), "10");
    EXPECT_EQ(rec.FldText(), Sfd("$aHamlet$h[videorecording] :$ba tragedy /$cby X."));
    EXPECT_EQ(rec.MarcRecordOut(), text);
    EXPECT_EQ(rec.FldTag(), "245");  // the caller's field is current again
}

// A record object keeps the storage of one record's fields for the next:
// whatever came before, a loaded record reads as it does in a new object.
TEST(IsoInput, ReusedObjectReadsEachRecordAsANewOneDoes) {
    const std::string longText(60, 'x');
    const std::string wide =
        BuildRecord(testing::kBookLeader, {{"001", "1"},
                                           {"100", "1 $aSmith, " + longText + "$d1950-$tWorks"},
                                           {"245", "10$aA title " + longText + " :$bsub$cby me$h[map]$nPart$pName"},
                                           {"650", " 0$xHistory$aMusic " + longText + "$vFiction$2lcsh"},
                                           {"700", "1 $tTitle first$aName"}});
    const std::string narrow = BuildRecord(testing::kBookLeader, {{"001", "2"}, {"245", "00$aShort"}});
    auto reading = [](Utf8MarcRecordClass& rec, const std::string& record) {
        rec.SetMarcRecordIn(record);
        std::string seen = rec.MarcRecordOut() + "|" + rec.FldsWithSfdsOutOfOrder();
        for (bool f = rec.FldMoveFirst(false); f; f = rec.FldMoveNext(false)) {
            seen += rec.FldBoolean1() ? "|set" : "|clear";
            rec.SetFldBoolean1(true);
            for (bool s = rec.SfdMoveFirst(false); s; s = rec.SfdMoveNext(false)) {
                seen += "|" + rec.SfdCode() + rec.SfdText() + "|" + rec.SfdNorm() + "|" + rec.SfdNormNaco();
                seen += rec.SfdBoolean1() ? "|set" : "|clear";
                rec.SetSfdBoolean1(true);  // a flag of a caller's, which the next record must not see
            }
        }
        return seen;
    };
    Utf8MarcRecordClass reused;
    for (const std::string* record : {&wide, &narrow, &wide, &narrow, &narrow, &wide}) {
        Utf8MarcRecordClass fresh;
        EXPECT_EQ(reading(reused, *record), reading(fresh, *record));
    }
}

// The answer of a member, or the number of the error it raises.
template <typename Member>
std::string AnswerOf(Member&& member) {
    try {
        return member();
    } catch (const Error& e) {
        return "error " + std::to_string(e.Number());
    }
}

// What a record object answers, member by member, in the order asked.
using Answers = std::vector<std::pair<std::string, std::string>>;

// Empty when both objects answered alike; else the first answer that differs.
std::string FirstDifference(const Answers& reused, const Answers& fresh) {
    for (std::size_t i = 0; i < std::max(reused.size(), fresh.size()); ++i) {
        const auto& [name, answer] = i < reused.size() ? reused[i] : fresh[i];
        const std::string expected = i < fresh.size() ? fresh[i].second : "(nothing)";
        if (i >= reused.size() || answer != expected)
            return name + ": \"" + (i < reused.size() ? answer : "(nothing)") + "\" where a new object answers \"" +
                   expected + "\"";
    }
    return "";
}

// Where the cursors stand and where the next moves, finds and byte-table
// translation go on from: what a load leaves standing besides the record.
// Each probe moves the cursors as a caller's would.
void AddCursorAnswers(Utf8MarcRecordClass& rec, Answers& answers) {
    const auto at = [&rec](bool moved) {
        return std::string(moved ? "+" : "-") + std::to_string(rec.FldPointer()) + "," +
               std::to_string(rec.SfdPointer()) + (rec.FldWasFound() ? "F" : "f") + (rec.SfdWasFound() ? "S" : "s");
    };
    answers.emplace_back("cursors", at(true));
    answers.emplace_back("current field", AnswerOf([&rec] {
                             return rec.FldTag() + rec.FldInd() + rec.FldText() + "|" + rec.FldNextTag() + "|" +
                                    rec.SfdCode() + rec.SfdText() + (rec.FldBoolean1() ? "|B" : "|b");
                         }));
    const std::pair<const char*, std::function<bool()>> moves[] = {
        {"SfdMovePrev", [&rec] { return rec.SfdMovePrev(true); }},
        {"SfdMoveNext", [&rec] { return rec.SfdMoveNext(true); }},
        {"FldMovePrev", [&rec] { return rec.FldMovePrev(true); }},
        {"FldMoveNext", [&rec] { return rec.FldMoveNext(true); }},
        {"FldFindNext of the last find", [&rec] { return rec.FldFindNext(""); }},
        {"SfdFindNext of the last find", [&rec] { return rec.SfdFindNext(""); }},
        {"FldFindFirst of the last tags", [&rec] { return rec.FldFindFirst(""); }},
        {"SfdFindFirst of the last codes", [&rec] { return rec.SfdFindFirst(""); }},
    };
    for (const auto& move : moves) answers.emplace_back(move.first, AnswerOf([&] { return at(move.second()); }));
    std::string piece =
        "\xC3\x93\xE2"
        "e";
    bool changed = false;
    rec.Translate880FieldTranslateThePiece(piece, changed);
    answers.emplace_back("Translate880FieldTranslateThePiece", piece);
}

// Everything a caller can read of a held record: the refusal reason, the
// cursors as the load left them, the leader, the flags and sets of the load,
// every field with its subfields and their stored forms, the written record
// (or the error that writing it raises) and its MARCXML.
Answers Observed(Utf8MarcRecordClass& rec) {
    Answers answers = {{"IsMarcErrorText", rec.IsMarcErrorText()},
                       {"FldCount", std::to_string(rec.FldCount())},
                       {"Directory", rec.Directory()}};
    AddCursorAnswers(rec, answers);
    std::string flags;
    for (const bool flag : {rec.IsAuthority(), rec.MarcRecordTranslated(), rec.CharactersDecomposed(),
                            rec.MarcRecordModified(), rec.FldsOutOfOrder(), rec.SubfieldsOutOfOrder(),
                            rec.SfdOrderChanged(), rec.FldOrderChanged(), rec.RecordReadExactly()})
        flags += flag ? "1" : "0";
    answers.insert(answers.end(),
                   {{"Leader", rec.Leader()},
                    {"MarcRecordIn", rec.MarcRecordIn()},
                    {"MarcRecordFormat", rec.MarcRecordFormat()},
                    {"character sets in, out, leader/09",
                     rec.CharacterSetIn() + "," + rec.CharacterSetOut() + "," + rec.CharacterEncodingScheme()},
                    {"Fld008Length", std::to_string(rec.Fld008Length())},
                    {"Get008Value", rec.Get008Value(0, 40)},
                    {"FldsWithSfdsOutOfOrder", rec.FldsWithSfdsOutOfOrder()},
                    {"RecordWarningText", rec.RecordWarningText()},
                    {"flags", flags}});
    for (bool f = rec.FldMoveFirst(false); f; f = rec.FldMoveNext(false)) {
        std::string field = rec.FldTag() + rec.FldInd() + "|" + rec.FldDirectory() + (rec.FldDeleted() ? "|d" : "|") +
                            (rec.FldChanged() ? "c" : "") + (rec.FldBoolean1() ? "b" : "");
        for (bool s = rec.SfdMoveFirst(false); s; s = rec.SfdMoveNext(false))
            field += "|" + rec.SfdCode() + rec.SfdText() + "|" + rec.SfdNorm() + "|" + rec.SfdNormNaco() +
                     (rec.SfdBoolean1() ? "|b" : "");
        answers.emplace_back("field " + std::to_string(rec.FldPointer()), field);
    }
    answers.emplace_back("MarcRecordOut", AnswerOf([&rec] { return rec.MarcRecordOut(); }));
    answers.emplace_back("XMLRecordOut", AnswerOf([&rec] { return rec.XMLRecordOut(0); }));
    return answers;
}

// A setting of an object, a load, or what a caller does with a record: a
// name and what it does to an object.
struct Step {
    std::string name;
    std::function<void(Utf8MarcRecordClass&)> run;
};

Step IsoLoad(const std::string& name, const std::string& text) {
    return {name, [text](Utf8MarcRecordClass& rec) { rec.SetMarcRecordIn(text); }};
}

Step XmlLoad(const std::string& name, const std::string& text) {
    return {name, [text](Utf8MarcRecordClass& rec) { rec.SetXmlRecordIn(text); }};
}

// Each load, made in an object of each setting after each step before it,
// answers as it does in a new object of the setting.
void ExpectLoadsAnswerAsInANewObject(const std::vector<Step>& settings, const std::vector<Step>& before,
                                     const std::vector<Step>& loads) {
    for (const Step& setting : settings) {
        for (const Step& load : loads) {
            Utf8MarcRecordClass fresh;
            setting.run(fresh);
            load.run(fresh);
            const Answers expected = Observed(fresh);
            for (const Step& earlier : before) {
                Utf8MarcRecordClass reused;
                setting.run(reused);
                earlier.run(reused);
                load.run(reused);
                EXPECT_EQ(FirstDifference(Observed(reused), expected), "")
                    << setting.name << ": " << load.name << " after " << earlier.name;
            }
        }
    }
}

// The batch run orders and reads a record the same whether it is the run's
// first or its thousandth: each record of the table, loaded into a new
// object and into one that held another record of the table first (and
// whose last output failed), shows the same. So under the settings of a run.
TEST(IsoInput, EveryRecordReadsAsInANewObjectWhateverCameBefore) {
    const std::string marc8Leader = "00000nam  2200000 a 4500";
    const std::string tooLongInUtf8 =
        BuildRecord(marc8Leader, {{"001", "4"}, {"505", "0 $a" + testing::Marc8TextTooLongInUtf8()}});
    std::vector<Step> records = {
        IsoLoad("book", BookRecord()),
        IsoLoad("subfields of a tag with no order of its own",
                BuildRecord(testing::kBookLeader, {{"001", "2"}, {"955", "  $ax$cy$az"}})),
        IsoLoad("scripts", testing::ScriptSampleRecord()),
        IsoLoad("MARC-8", BuildRecord(marc8Leader, {{"001", "3"},
                                                    {"008", "850311s1985"},
                                                    {"100", "1 $aDvo\xE9rak, Anton\xE2in"},
                                                    {"245", "10$a\xE8 is /$cend\xE8 "},
                                                    {"880", "1 $6245-01$a\x1B(Nabc\x1B(B"}})),
        IsoLoad("MARC-8 too long in UTF-8", tooLongInUtf8),
        IsoLoad("authority", BuildRecord("00000nz  a2200000n  4500", {{"001", "n1"},
                                                                      {"008", "790212n| acannaabn          |a aaa"},
                                                                      {"100", "1 $dd$aTwain, Mark"},
                                                                      {"400", "1 $aClemens$wnna"}})),
        IsoLoad("holdings", BuildRecord("00000nx  a2200000un 4500", {{"001", "h1"}, {"852", "01$hPS$aXYZ$bMain"}})),
        IsoLoad("community information",
                BuildRecord("00000nq  a2200000 a 4500", {{"001", "q1"}, {"245", "10$bx$aName"}})),
        IsoLoad("serial", BuildRecord("00000nas a2200000 a 4500", {{"001", "s1"}, {"245", "04$nPart$aThe Review"}})),
        IsoLoad("wide spanning marks",
                BuildRecord(testing::kBookLeader,
                            {{"001", "5"}, {"245", "10$a\xD1\x82\xCD\xA1\xD1\x81\xD1\x8F (o\xCD\xA1)."}})),
    };
    for (const testing::NamedRecord& damaged : testing::DamagedRecords())
        records.push_back(IsoLoad(damaged.name, damaged.record));
    {
        Utf8MarcRecordClass writer;
        writer.SetMarcRecordIn(BookRecord());
        records.push_back(XmlLoad("MARCXML", writer.XMLRecordOut(0)));
    }
    std::vector<Step> before;
    for (const Step& earlier : records) {
        before.push_back({earlier.name, [&tooLongInUtf8, &earlier](Utf8MarcRecordClass& rec) {
                              rec.SetMarcRecordIn(tooLongInUtf8);
                              (void)AnswerOf([&rec] { return rec.MarcRecordOut(); });  // fails in UTF-8
                              earlier.run(rec);
                          }});
    }
    const std::vector<Step> settings = {
        {"as made", [](Utf8MarcRecordClass&) {}},
        {"MARC-8 output", [](Utf8MarcRecordClass& rec) { rec.SetCharacterSetOut("M"); }},
        {"field order by the built-in rules",
         [](Utf8MarcRecordClass& rec) {
             rec.SetDefaultFldOrderBib();
             rec.SetDefaultFldOrderAuth();
         }},
        {"double-width marks", [](Utf8MarcRecordClass& rec) { rec.SetUseDoubleWidthDiacritics(true); }},
    };
    ExpectLoadsAnswerAsInANewObject(settings, before, records);
}

// The octets a file of segments delivers for a record cut into three segments.
std::string RecordReadFromSegments(const std::string& record) {
    const auto segment = [](char code, const std::string& data) {
        return code + marc::io::ZeroPadded(static_cast<long long>(data.size()) + 5, 4) + data;
    };
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "record_iso2709_test_segments.dat";
    std::ofstream(path, std::ios::binary)
        << segment('1', record.substr(0, 30)) + segment('2', record.substr(30, 40)) + segment('3', record.substr(70));
    Utf8MarcFileClass reader;
    reader.OpenFile(path.string(), false);
    std::string text;
    EXPECT_TRUE(reader.FileIsSegmented() && reader.ReadNextRecord(text, false));
    reader.CloseFile();
    std::filesystem::remove(path);
    return text;
}

// Every way of loading a record (ISO 2709, segments, MARCXML, a new record,
// the empty text), refused or not, leaves the object answering as a new
// object doing the same: whatever record it held, whatever the caller did
// with it, and however the load before failed.
TEST(IsoInput, EveryLoadAfterADamagedRecordAnswersAsInANewObject) {
    platform::SetNowSource([] { return std::chrono::system_clock::from_time_t(1700000000); });
    std::string marcXml;
    {
        Utf8MarcRecordClass writer;
        writer.SetMarcRecordIn(testing::ScriptSampleRecord());
        marcXml = writer.XMLRecordOut(0);
    }
    const std::vector<Step> goods = {
        IsoLoad("ISO 2709", BookRecord()),
        IsoLoad("ISO 2709 in MARC-8",
                BuildRecord(
                    testing::kMarc8Leader,
                    {{"001", "m8"}, {"245", "10$aDvo\xE2rak"}, {"880", "1 $6245-01$a\x1B(2`a\x1B(B$b\x1B(2b\x1B(B"}})),
        IsoLoad("segmented", RecordReadFromSegments(BookRecord())),
        XmlLoad("MARCXML", marcXml),
        {"MARCXML with repaired diacritics",
         [&marcXml](Utf8MarcRecordClass& rec) { rec.XmlRecordInWithScrewyDiacritics(marcXml, 1); }},
        {"new record", [](Utf8MarcRecordClass& rec) { rec.NewRecord("a", "m"); }},
        {"new holdings record", [](Utf8MarcRecordClass& rec) { rec.NewRecord("x", ""); }},
        IsoLoad("empty text", ""),
    };
    std::vector<Step> damaged = {
        XmlLoad("MARCXML without a leader", "<record><controlfield tag=\"001\">x</controlfield></record>"),
        XmlLoad("MARCXML cut short", marcXml.substr(0, marcXml.size() / 2)),
    };
    for (const auto& records :
         {testing::RefusedRecords(), testing::BrokenDirectoryRecords(), testing::DamagedRecords()})
        for (const testing::NamedRecord& record : records) damaged.push_back(IsoLoad(record.name, record.record));
    // Records of other kinds and sets, and what a caller does with them: cursors
    // moved, finds remembered, flags set, fields added and output written.
    const std::vector<Step> earlier = {
        {"8-bit holdings of the library system's set, walked and edited",
         [](Utf8MarcRecordClass& rec) {
             rec.SetMarcRecordIn(BuildRecord("00000nx   2200000un 4500", {{"001", "h1"},
                                                                          {"008", "short"},
                                                                          {"852",
                                                                           "01$hPS$bMa\xCA\xBE"
                                                                           "arif"}}));
             rec.FldFindFirst("852");
             rec.SfdFindFirst("b");
             rec.SetFldBoolean1(true);
             rec.FldAdd("590", "  ", Sfd("$zb$aa"));
             rec.SfdMoveBottom();
             rec.FldMoveBottom();
             (void)rec.XMLRecordOut(0);
         }},
        {"authority with precomposed letters and a local tag, found and edited",
         [](Utf8MarcRecordClass& rec) {
             rec.SetMarcRecordIn(BuildRecord("00000nz  a2200000n  4500", {{"001", "n1"},
                                                                          {"100", "1 $aD\xC3\xA9j\xC3\xA0, Vu$d1950-"},
                                                                          {"LOC", "  $alocal"},
                                                                          {"400", "1 $aDeja$wnna"}}));
             rec.FldFindFirst("400");
             rec.SfdFindFirst("w");
             rec.SetSfdBoolean1(true);
             rec.FldMoveTop();
             rec.SfdMoveTop();
         }},
        {"a new record begun and edited",
         [](Utf8MarcRecordClass& rec) {
             rec.NewRecord("a", "m");
             rec.FldAdd("245", "10", Sfd("$ca$aTitle"));
             rec.SfdFindFirst("a");
         }},
    };
    std::vector<Step> damagedAfterEarlier;
    for (const Step& first : earlier)
        for (const Step& then : damaged)
            damagedAfterEarlier.push_back(
                {then.name + " after " + first.name, [&first, &then](Utf8MarcRecordClass& rec) {
                     first.run(rec);
                     then.run(rec);
                 }});
    const std::vector<Step> settings = {
        {"as made", [](Utf8MarcRecordClass&) {}},
        {"MARC-8 output", [](Utf8MarcRecordClass& rec) { rec.SetCharacterSetOut("M"); }},
        {"UTF-8 output with the LC pattern", [](Utf8MarcRecordClass& rec) { rec.SetCharacterSetOut("ULC"); }},
    };
    ExpectLoadsAnswerAsInANewObject(settings, earlier, damaged);
    ExpectLoadsAnswerAsInANewObject(settings, damagedAfterEarlier, goods);
    platform::SetNowSource({});
}

// A refused text loads nothing and raises nothing: its reason, no record
// text and no field tell the caller so.
TEST(IsoInput, RefusedTextEmptiesTheRecord) {
    const char* reasons[] = {
        "Too short to be a MARC record",
        "First 5 characters not all numeric",
        "Record length in leader does not match actual record length",
        "Base address of data longer than record length",
        "Base address of data unacceptable",
        "Directory does not end with end-of-field character",
        "Record does not end with end-of-record character",
        "Last field does not end with end-of-field character",
        "First 5 characters not all numeric",
        "First 5 characters not all numeric",
    };
    const std::vector<testing::NamedRecord> refused = testing::RefusedRecords();
    ASSERT_EQ(refused.size(), std::size(reasons));
    Utf8MarcRecordClass rec;
    for (std::size_t i = 0; i < refused.size(); ++i) {
        rec.SetMarcRecordIn(BookRecord());
        rec.SetMarcRecordIn(refused[i].record);
        EXPECT_EQ(rec.IsMarcErrorText(), reasons[i]) << refused[i].name;
        EXPECT_EQ(rec.FldCount(), 0);
        EXPECT_EQ(rec.MarcRecordIn(), "");
        EXPECT_EQ(rec.Leader(), refused[i].record.substr(0, 24));
        EXPECT_EQ(rec.MarcRecordOut(), "");
        EXPECT_FALSE(rec.FldMoveFirst(true));
    }
    // An empty text empties the object, the reason of the text before included.
    rec.SetMarcRecordIn("");
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    EXPECT_EQ(rec.Leader(), "");
    EXPECT_EQ(rec.FldCount(), 0);
}

TEST(IsoInput, BrokenDirectoryGivesShortFieldsNotACrash) {
    // The 245 entry points past the data area and the 650 entry has letters.
    std::string text = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"245", "10$aT"}, {"650", " 0$aX"}});
    const std::size_t dir = 24;
    text.replace(dir + 12 + 7, 5, "00900");
    text.replace(dir + 24 + 3, 4, "00x1");
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(text);
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(), "");
    EXPECT_FALSE(rec.FldFindFirst("650"));  // length reads as 0: skipped
    const std::string out = rec.MarcRecordOut();
    EXPECT_EQ(out.substr(24, 12), "001000200000");

    // A damaged directory passes the checks: the record loads what its
    // entries give, nothing at all when no entry gives a field.
    for (const testing::NamedRecord& broken : testing::BrokenDirectoryRecords()) {
        rec.SetMarcRecordIn(broken.record);
        EXPECT_EQ(rec.IsMarcErrorText(), "") << broken.name;
        EXPECT_EQ(rec.MarcRecordIn(), broken.record);
    }
    EXPECT_EQ(rec.FldCount(), 0);
    EXPECT_EQ(rec.MarcRecordOut(), "");
}

// What disagrees between a record's leader, directory and data is named
// among the load's warnings, one line each, leading them, and the record is
// not called read exactly; the fields are still read as the entries give
// them. Fields may stand in the data in any order.
TEST(IsoInput, DirectoryThatDisagreesWithTheDataIsNamed) {
    const std::string good = BookRecord();
    const std::size_t base = std::stoul(good.substr(12, 5));
    const std::string held = " (the data holds " + std::to_string(good.size() - base - 1) + " octets)";
    // The directory entries, 12 octets each: 001 005 008 020 100 245 650 650 700.
    const auto entryAt = [](int number) { return 24 + 12 * static_cast<std::size_t>(number); };
    ASSERT_EQ(good.substr(entryAt(3), 12), "020001500070");
    const auto changed = [&good](std::size_t at, const std::string& octets) {
        std::string text = good;
        text.replace(at, octets.size(), octets);
        return text;
    };
    const auto entry = [&](int number, std::size_t at, const std::string& octets) {
        return changed(entryAt(number) + at, octets);
    };
    // The directory with octets put in at `at`, the leader's numbers following.
    const auto inserted = [&good](std::size_t at, std::size_t drop, const std::string& octets) {
        std::string text = good;
        text.replace(at, drop, octets);
        text.replace(12, 5,
                     marc::io::ZeroPadded(std::stoll(good.substr(12, 5)) + static_cast<long long>(octets.size()) -
                                              static_cast<long long>(drop),
                                          5));
        text.replace(0, 5, marc::io::ZeroPadded(static_cast<long long>(text.size()), 5));
        return text;
    };
    std::string baseInLeader = changed(12, "00020");
    baseInLeader[19] = '\x1E';
    const std::string field020 = "Field 020: its directory entry ";
    const std::string longer700 = marc::io::ZeroPadded(std::stoll(good.substr(entryAt(8) + 3, 4)) + 1, 4);
    const struct {
        const char* what;
        std::string text;
        std::string warnings;
    } cases[] = {
        {"length one more", entry(3, 3, "0016"),
         field020 + "020001600070 gives 16 octets; a field terminator ends the field after 15"},
        {"length one less", entry(3, 3, "0014"),
         field020 + "020001400070 gives 14 octets; the field terminator ends the field after 15"},
        {"start one more", entry(3, 7, "00071"),
         field020 + "020001500071 gives 15 octets; a field terminator ends the field after 14\r\n" +
             "Field 020: the second indicator <1F> is read as a blank\r\n"
             "Field 020: text without a subfield code is read as subfield a"},
        {"start one less", entry(3, 7, "00069"),
         field020 + "020001500069 gives 15 octets; a field terminator ends the field after 1\r\n" +
             "Field 020: the first indicator <1E> is read as a blank\r\n"
             "Field 020: text without a subfield code is read as subfield a"},
        {"start past the end", entry(3, 7, "99999"),
         field020 + "020001599999 starts the field past the record's end" + held},
        {"length 9999", entry(3, 3, "9999"), field020 + "020999900070 runs the field past the record's end" + held},
        {"length zero", entry(3, 3, "0000"),
         field020 + "020000000070 gives the length 0, which leaves no room for the field terminator"},
        {"letters in the length", entry(3, 3, "00x5"),
         field020 + "02000x500070 gives the length 0, which leaves no room for the field terminator"},
        {"last field one longer", entry(8, 3, longer700),
         "Field 700: its directory entry 700" + longer700 + good.substr(entryAt(8) + 7, 5) +
             " runs the field past the record's end" + held},
        {"two entries giving one field", entry(8, 3, good.substr(entryAt(6) + 3, 9)),
         "Field 700: its directory entry 700" + good.substr(entryAt(6) + 3, 9) +
             " gives octets that the entry of field 650 gives too"},
        {"an entry missing", inserted(entryAt(3), 12, ""),
         "Directory: 15 octets of the data belong to no field of the directory"},
        {"record length one short", changed(0, marc::io::ZeroPadded(static_cast<long long>(good.size()) - 1, 5)),
         "Leader: the record length is " + std::to_string(good.size() - 1) + "; the record holds " +
             std::to_string(good.size()) + " octets"},
        {"half an entry more", inserted(base - 1, 0, "999999"),
         "Directory: its 114 octets are no whole number of 12-octet entries\r\n"
         "Field 999: its directory entry 999999 runs the field past the record's end" +
             held +
             "\r\nField 999: the first indicator o is read as a blank\r\n"
             "Field 999: the second indicator c is read as a blank\r\n"
             "Field 999: text without a subfield code is read as subfield a"},
        {"a field terminator in the directory", entry(4, 1, "\x1E"),
         "Directory: a field terminator at octet 73 of the record ends it before the base address " +
             std::to_string(base) + " does\r\nField 1<1E>0: the tag is not three digits"},
        {"base address inside the leader", baseInLeader, "Leader: the base address 20 lies inside the leader"},
    };
    Utf8MarcRecordClass rec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rec.SetMarcRecordIn(c.text);
        EXPECT_EQ(rec.IsMarcErrorText(), "");
        EXPECT_EQ(rec.MarcRecordIn(), c.text);
        EXPECT_FALSE(rec.RecordReadExactly());
        EXPECT_EQ(rec.RecordWarningText(), c.warnings);
    }

    // Each damage of one entry names that entry first.
    for (const testing::EntryDamage& damage : testing::SingleEntryDamages(good)) {
        SCOPED_TRACE(damage.what);
        rec.SetMarcRecordIn(damage.record);
        EXPECT_FALSE(rec.RecordReadExactly());
        EXPECT_TRUE(rec.RecordWarningText().starts_with("Field " + damage.entry.substr(0, 3) +
                                                        ": its directory entry " + damage.entry + " "))
            << rec.RecordWarningText();
    }

    // Entries in another order than their fields' in the data disagree with nothing.
    std::string swapped = good;
    swapped.replace(entryAt(3), 12, good.substr(entryAt(5), 12));
    swapped.replace(entryAt(5), 12, good.substr(entryAt(3), 12));
    for (const std::string& text : {swapped, good}) {
        rec.SetMarcRecordIn(text);
        EXPECT_TRUE(rec.RecordReadExactly());
        EXPECT_EQ(rec.RecordWarningText(), "");
    }
    // A field that holds a terminator of its own disagrees as well.
    rec.SetMarcRecordIn(testing::ControlCharactersRecord());
    EXPECT_FALSE(rec.RecordReadExactly());
    EXPECT_TRUE(rec.RecordWarningText().starts_with("Field 520: its directory entry ")) << rec.RecordWarningText();
    // Nothing read from MARCXML, begun anew or refused disagrees.
    rec.SetXmlRecordIn(rec.XMLRecordOut(0));
    EXPECT_TRUE(rec.RecordReadExactly());
    for (const std::string& text : {testing::RefusedRecords()[0].record, std::string()}) {
        rec.SetMarcRecordIn(cases[0].text);
        rec.SetMarcRecordIn(text);
        EXPECT_TRUE(rec.RecordReadExactly());
    }
    rec.SetMarcRecordIn(cases[0].text);
    rec.NewRecord("a", "m");
    EXPECT_TRUE(rec.RecordReadExactly());
}

// A record read exactly is written back with every field it was read with,
// octet for octet, in directory order: byte for byte when its fields stand in
// the data in that order and its leader as every record is written ("22" and
// "45" for the entry map, "00" at leader/22-23), and its text holds nothing
// the load and write rules change for every record (field and subfield order,
// decomposed characters, indicators and codes outside MARC 21, 007, 008, 035
// and 502 fields, empty fields).
TEST(IsoOutput, RecordReadExactlyIsWrittenBackAsRead) {
    const struct {
        const char* what;
        std::string text;
        const char* set;  // the set the record is read and written in
    } records[] = {
        {"book", BookRecord(), "U"},
        {"control field after the data fields", testing::LateControlFieldRecord(), "U"},
        {"MARC-8",
         BuildRecord("00000cam  2200000 a 4500", {{"001", "m1"},
                                                  {"100", "1 $aDvo\xE9rak, Anton\xE2in."},
                                                  {"245",
                                                   "10$aSymfonie \xE2"
                                                   "c. 9 /$cDvo\xE9rak."},
                                                  {"880", "1 $6245-01/(N$a\x1B(NSimfoni\x1B(B."}}),
         "M"},
        {"holdings",
         BuildRecord(
             "00000cx  a22000001n 4500",
             {{"001", "h1"}, {"004", "1"}, {"852", "01$bmain$hQA76.73.C153$iS77 2013"}, {"866", "30$81$av.1-12"}}),
         "U"},
        {"authority",
         BuildRecord("00000cz  a2200000n  4500", {{"001", "n1"},
                                                  {"100", "1 $aStroustrup, Bjarne"},
                                                  {"400", "1 $aStrostrup, B."},
                                                  {"670", "  $aHis The C++ language, 1986."}}),
         "U"},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.what);
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetIn(r.set);
        rec.SetCharacterSetOut(r.set);
        rec.SetMarcRecordIn(r.text);
        ASSERT_TRUE(rec.RecordReadExactly()) << rec.RecordWarningText();
        EXPECT_EQ(rec.MarcRecordOut(), r.text);
    }

    // Fields that stand in the data in another order are written in
    // directory order, each as it was read.
    const std::string book = BookRecord();
    const std::size_t base = std::stoul(book.substr(12, 5));
    std::string reordered = book.substr(0, base);
    std::string data;
    const auto fields = testing::IsoFields(book);
    for (std::size_t i = fields.size(); i-- > 0;) {
        reordered.replace(24 + 12 * i + 7, 5, marc::io::ZeroPadded(static_cast<long long>(data.size()), 5));
        data += fields[i].second + "\x1E";
    }
    reordered += data + "\x1D";
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(reordered);
    ASSERT_TRUE(rec.RecordReadExactly()) << rec.RecordWarningText();
    const std::string out = rec.MarcRecordOut();
    EXPECT_EQ(testing::IsoFields(out), fields);
    EXPECT_EQ(out, book);
}

TEST(IsoInput, LeaderRepairLoadsShiftedRecord) {
    std::string good = BookRecord();
    // Remove the two blanks before "4500" and add them at the end of the leader area shift.
    std::string shifted = good.substr(0, 18) + good.substr(20, 4) + good.substr(24);
    shifted.replace(0, 5, marc::io::ZeroPadded(static_cast<long long>(shifted.size()), 5));
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(shifted);
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    EXPECT_EQ(rec.GetLeaderValue(20, 4), "4500");

    // A sound record whose leader has a "45" left of leader/20 is not shifted.
    const std::string odd = BuildRecord("00000nai a2200000 045045", {{"001", "0123456789abcdefghij"}});
    rec.SetMarcRecordIn(odd);
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    EXPECT_EQ(rec.GetLeaderValue(18, 6), "045045");
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(rec.MarcRecordOut());
    EXPECT_EQ(back.IsMarcErrorText(), "");
    EXPECT_EQ(back.GetLeaderValue(18, 6), "044500");  // the entry map is written as every field is
}

TEST(IsoInput, Duplicate035And007AndRightHalfRing) {
    const std::string text = BuildRecord("00000nam a2200000 a 4500", {{"001", "123"},
                                                                      {"007", "$av$bf$dc"},
                                                                      {"035", "  $a123"},
                                                                      {"035", "  $a(OCoLC)99"},
                                                                      {"245",
                                                                       "10$aMa\xCA\xBE"
                                                                       "arif"}});
    Utf8MarcRecordClass rec;
    rec.SetRemoveDuplicative035Fields(false);
    rec.SetMarcRecordIn(text);
    ASSERT_TRUE(rec.FldFindFirst("035"));
    EXPECT_EQ(rec.FldText(), Sfd("$a123"));
    rec.SetRemoveDuplicative035Fields(true);
    rec.SetMarcRecordIn(text);
    ASSERT_TRUE(rec.FldFindFirst("007"));
    EXPECT_EQ(rec.FldText(), "vf|c|||||");
    ASSERT_TRUE(rec.FldFindFirst("035"));
    EXPECT_EQ(rec.FldText(), Sfd("$a(OCoLC)99"));
    EXPECT_FALSE(rec.FldFindNext(""));
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(), Sfd("$aMa\xCA\xBC"
                                 "arif"));
}

// A delimiter that ends a field with no code after it gives no subfield: a
// field of nothing else is a field without data, which no record writes; a
// blank code is a code, read as 9.
TEST(IsoInput, ADelimiterWithoutACodeGivesNoSubfield) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(
        BuildRecord(testing::kBookLeader, {{"001", "1"}, {"500", "  $"}, {"504", "  $aX$"}, {"505", "  $ "}}));
    ASSERT_TRUE(rec.FldFindFirst("504"));
    EXPECT_EQ(rec.FldText(), Sfd("$aX"));
    ASSERT_TRUE(rec.FldFindFirst("505"));
    EXPECT_EQ(rec.FldText(), Sfd("$9"));
    const auto written = testing::IsoFields(rec.MarcRecordOut());
    EXPECT_TRUE(std::none_of(written.begin(), written.end(), [](const auto& f) { return f.first == "500"; }));
}

TEST(IsoInput, EightBitRecordIsTranslatedToTheRequestedSet) {
    // No "a" in leader/09: the octets tell the set (0xBE and 0xCA only occur
    // in the library system's set), and the fields are held in UTF-8 as asked.
    const std::string text = BuildRecord("00000nam  2200000 a 4500", {{"001", "0123456789"},
                                                                      {"245",
                                                                       "10$aMa\xBE\xCA"
                                                                       "arif"}});
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(text);
    EXPECT_EQ(rec.CharacterSetIn(), "K");
    EXPECT_TRUE(rec.Utf8Output());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(), Sfd("$aMa\xCE\xB2\xE2\x81\xBA"
                                 "arif"));
    EXPECT_EQ(rec.GetLeaderValue(9, 1), "a");

    // Asked for in its own set, the record keeps its octets.
    Utf8MarcRecordClass same;
    same.SetCharacterSetIn("K");
    same.SetCharacterSetOut("K");
    same.SetMarcRecordIn(text);
    EXPECT_FALSE(same.Utf8Output());
    EXPECT_EQ(same.MarcRecordOut(), text.substr(0, 22) + "00" + text.substr(24));
}

// A record asked for in UTF-8 whose text is UTF-8 is held, whatever its
// leader/09, as the record with leader/09 "a" is: read as UTF-8, the right
// half ring held as the modifier apostrophe, its letters decomposed, an
// octet that its field's entry parts from its character read as U+FFFD,
// and written with leader/09 "a"; only the load names its leader. Asked for
// in another set, the record is read in that set, and text of MARC-8 or K
// keeps its reading.
TEST(IsoInput, TextInUtf8IsReadAsUtf8WhateverTheLeaderSays) {
    const std::string f008 = "130415s2013    nju      b    001 1 eng d";
    const std::string utf8 = BuildRecord(kUtf8, {{"001", "1"},
                                                 {"008", f008},
                                                 {"100", "1 $aH\xC3\xA9rault, Jos\xC3\xA9"},
                                                 {"245", "10$aCaf\xC3\xA9 cr\xC3\xA8me \xC3\xA0 Z\xC3\xBCrich"},
                                                 {"500",
                                                  "  $aMa\xCA\xBE"
                                                  "arif"},
                                                 {"880", "1 $6100-01$a\xD5\x95\xD5\xA9\xD5\xA9\xD5\xB8"},
                                                 {"650", "1\xC3\xA9$aX"}});
    const auto drop = [](Answers answers, std::initializer_list<const char*> names) {
        std::erase_if(answers,
                      [&](const auto& a) { return std::find(names.begin(), names.end(), a.first) != names.end(); });
        return answers;
    };
    for (const char at09 : {' ', 'z', '#'}) {
        SCOPED_TRACE(std::string("leader/09 ") + at09);
        const testing::LeaderSetRecord stored = testing::WithUtf8Undeclared(utf8, at09);
        ASSERT_TRUE(stored.readAsUtf8);
        Utf8MarcRecordClass rec, declared;
        rec.SetMarcRecordIn(stored.record);
        declared.SetMarcRecordIn(utf8);
        EXPECT_EQ(rec.CharacterSetIn(), "U");
        EXPECT_EQ(rec.CharacterEncodingScheme(), std::string(1, at09));
        EXPECT_EQ(rec.CharacterizeCharacterSet(), "U");
        ASSERT_FALSE(rec.LoadFindings().empty());
        EXPECT_EQ(rec.LoadFindings()[0].kind, marc::record::LoadFindingKind::Utf8Undeclared);
        EXPECT_EQ(rec.LoadFindings()[0].tag, "000");
        EXPECT_EQ(rec.LoadFindings()[0].shown, std::string(1, at09));
        EXPECT_EQ(rec.LoadFindings().size(), declared.LoadFindings().size() + 1);
        const std::string leaderLine = std::string("Leader: position 09 is ") +
                                       (at09 == ' ' ? "a blank" : std::string(1, at09)) +
                                       ", but the text is UTF-8: it is read as UTF-8";
        EXPECT_EQ(rec.RecordWarningText(), leaderLine + "\r\n" + declared.RecordWarningText());
        // The display shows what the record written holds.
        for (const int output : {1, 3})
            EXPECT_EQ(rec.TextFormatted(output, 2, "", false, 10, 0),
                      declared.TextFormatted(output, 2, "", false, 10, 0));
        EXPECT_EQ(drop(Observed(rec), {"MarcRecordIn", "character sets in, out, leader/09", "RecordWarningText"}),
                  drop(Observed(declared), {"MarcRecordIn", "character sets in, out, leader/09", "RecordWarningText"}));
        ASSERT_TRUE(rec.FldFindFirst("500"));
        EXPECT_EQ(rec.FldText(), Sfd("$aMa\xCA\xBC"
                                     "arif"));
        const auto& found = rec.LoadFindings();
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const marc::record::LoadFinding& f) {
            return f.kind == marc::record::LoadFindingKind::OctetsNotUtf8 && f.tag == "650";
        }));
        EXPECT_EQ(rec.MarcRecordOut()[9], 'a');
    }

    // Asked for in another set, the record is read in it and named nowhere.
    for (const char* set : {"M", "K"}) {
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetIn(set);
        rec.SetCharacterSetOut(set);
        rec.SetMarcRecordIn(testing::WithUtf8Undeclared(utf8).record);
        EXPECT_EQ(rec.CharacterSetIn(), set);
        EXPECT_EQ(rec.GetLeaderValue(9, 1), " ");
        for (const auto& f : rec.LoadFindings()) EXPECT_NE(f.kind, marc::record::LoadFindingKind::Utf8Undeclared);
    }

    // MARC-8 with a mark, K with its degree sign, and UTF-8 with an escape
    // keep the reading of their octets.
    const struct {
        std::string data, set;
    } eightBit[] = {
        {"10$aCaf\xE2"
         "e cr\xE1"
         "eme",
         "M"},
        {"10$a20\x90"
         "C",
         "K"},
        {"10$aCaf\xC3\xA9\x1B(B", "O"},
    };
    for (const auto& c : eightBit) {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(kMarc8, {{"001", "1"}, {"245", c.data}}));
        EXPECT_EQ(rec.CharacterSetIn(), c.set) << c.data;
        EXPECT_TRUE(rec.LoadFindings().empty()) << c.data;
    }
}

// A damaged directory that names one long field again and again gives a
// record too long to write: it still loads into the set asked for, writing
// it raises, and the next record loads as in a new object.
TEST(IsoInput, RecordTooLongToWriteLoadsInTheSetAskedFor) {
    const std::string field =
        "  \x1F"
        "a" +
        std::string(9000, 'x') +
        "\xE2"
        "e\x1E";
    std::string directory;
    for (int i = 0; i < 12; ++i)
        directory += "500" + marc::io::ZeroPadded(static_cast<long long>(field.size()), 4) + "00000";
    std::string text = std::string("00000nam  2200000 a 4500") + directory + "\x1E" + field + "\x1D";
    text.replace(12, 5, marc::io::ZeroPadded(static_cast<long long>(text.size() - field.size() - 1), 5));
    text.replace(0, 5, marc::io::ZeroPadded(static_cast<long long>(text.size()), 5));
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(text);
    EXPECT_EQ(rec.CharacterSetIn(), "M");
    EXPECT_EQ(rec.CharacterSetOut(), "U");
    EXPECT_EQ(rec.FldCount(), 12);
    ASSERT_TRUE(rec.FldFindFirst("500"));
    EXPECT_TRUE(rec.FldText().ends_with("xe\xCC\x81"));
    EXPECT_THROW(rec.MarcRecordOut(), Error);
    EXPECT_EQ(rec.CharacterSetOut(), "U");
    rec.SetMarcRecordIn(BookRecord());
    EXPECT_EQ(rec.MarcRecordOut(), BookRecord().substr(0, 22) + "00" + BookRecord().substr(24));
}

TEST(IsoOutput, DirectoryNumbersAndLeader) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord("00000nam a2200000 a 4512", {{"001", "12345"}, {"245", "10$aTitle"}}));
    const std::string out = rec.MarcRecordOut();
    EXPECT_EQ(out.substr(24, 24), "001000600000245001000006");
    EXPECT_EQ(out.substr(12, 5), "00049");
    EXPECT_EQ(out.substr(0, 5), "00066");
    EXPECT_EQ(out.size(), 66u);
    EXPECT_EQ(out.substr(22, 2), "00");
    EXPECT_EQ(rec.Leader().substr(22, 2), "00");
    EXPECT_EQ(rec.MarcRecordOut(), out);
}

TEST(IsoOutput, DeletedAndEmptyFieldsAreLeftOut) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("020"));
    rec.FldDelete();
    ASSERT_TRUE(rec.FldFindFirst("700"));
    rec.SetFldText("");
    EXPECT_EQ(rec.FldText(), "");
    const std::string out = rec.MarcRecordOut();
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(out);
    EXPECT_EQ(back.FldCount(), 7);
    EXPECT_FALSE(back.FldFindFirst("020 700"));
}

// A record is written without an empty subfield that a load of it would
// leave out: one after the first (the subfield order has put the first
// elsewhere), but for an 853's $a before a subfield that is not empty; so
// the load of what is written holds what was written.
TEST(IsoOutput, AnEmptySubfieldALoadWouldLeaveOutIsNotWritten) {
    const struct {
        const char* tag;
        const char* stored;
        const char* written;
    } cases[] = {
        {"500", "  $c$aq", "  $aq"},
        {"500", "  $a$bq", "  $a$bq"},
        {"500", "  $a", "  $a"},
        {"853", "  $8$a$bq$a", "  $8$a$bq"},
        {"853", "  $8x$a$a$bq", "  $8x$a$a$bq"},
        {"500", "  $c$aq$bz", "  $aq$bz"},
        {"853", "  $8x$c$a$bq", "  $8x$a$bq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.stored);
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(kUtf8, {{"001", "1"}, {"245", "10$aT"}, {c.tag, c.stored}}));
        const std::string written = rec.MarcRecordOut();
        std::string data;
        for (const auto& [tag, field] : testing::IsoFields(written))
            if (tag == c.tag) data = field;
        EXPECT_EQ(data, Sfd(c.written));
        Utf8MarcRecordClass next;
        next.SetMarcRecordIn(written);
        EXPECT_EQ(next.MarcRecordOut(), written);
    }
    // An 853's $a emptied at the field's end has no subfield with text after it.
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(kUtf8, {{"001", "1"}, {"245", "10$aT"}, {"853", "  $8x$ay"}}));
    ASSERT_TRUE(rec.FldFindFirst("853"));
    rec.SetSfdPointer(1);
    rec.SetSfdText("");
    const std::string written = rec.MarcRecordOut();
    std::string data;
    for (const auto& [tag, field] : testing::IsoFields(written))
        if (tag == "853") data = field;
    EXPECT_EQ(data, Sfd("  $8x"));
    Utf8MarcRecordClass next;
    next.SetMarcRecordIn(written);
    EXPECT_EQ(next.MarcRecordOut(), written);
}

TEST(IsoOutput, AllFieldsDeletedGivesBareRecord) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "0123456789abcdefghij"}}));
    ASSERT_EQ(rec.FldCount(), 1);
    ASSERT_TRUE(rec.FldMoveFirst(true));
    rec.FldDelete();
    const std::string out = rec.MarcRecordOut();
    EXPECT_EQ(out.size(), 26u);
    EXPECT_EQ(out.substr(12, 5), "00025");
}

TEST(IsoOutput, OverlongFieldIsRefusedNotCorrupted) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SetFldText(Sfd("$a" + std::string(10000, 'x')));
    try {
        rec.MarcRecordOut();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Source(), "MarcClass");
        EXPECT_NE(e.Description().find("245"), std::string::npos);
    }
    rec.SetFldText(Sfd("$a" + std::string(9000, 'x')));
    const std::string out = rec.MarcRecordOut();
    EXPECT_EQ(out.substr(0, 5), marc::io::ZeroPadded(static_cast<long long>(out.size()), 5));
    for (int i = 0; i < 11; ++i) rec.FldAdd("500", "  ", Sfd("$a" + std::string(9000, 'y')));
    EXPECT_THROW(rec.MarcRecordOut(), Error);
}

TEST(Leader, GetAndChangeValues) {
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.GetLeaderValue(6, 1), "");
    rec.SetMarcRecordIn(BookRecord());
    EXPECT_EQ(rec.GetLeaderValue(6, 1), "a");
    EXPECT_EQ(rec.GetLeaderValue(23, 2), "");
    EXPECT_EQ(rec.GetLeaderValue(24, 1), "");
    rec.ChangeLeaderValue(6, "m");
    EXPECT_EQ(rec.GetLeaderValue(6, 1), "m");
    rec.ChangeLeaderValue(6, "u");
    EXPECT_EQ(rec.GetLeaderValue(6, 1), "m");
    rec.ChangeLeaderValue(20, "56");
    EXPECT_EQ(rec.GetLeaderValue(20, 2), "56");
    rec.ChangeLeaderValue(23, "99");
    EXPECT_EQ(rec.GetLeaderValue(23, 1), "0");
    rec.ChangeLeaderValue(9, "b");
    EXPECT_EQ(rec.GetLeaderValue(9, 1), " ");
    rec.ChangeLeaderValue(-1, "x");
    EXPECT_EQ(rec.Leader().size(), 24u);
}

TEST(Leader, RecordTypeFamilies) {
    struct Case {
        char from;
        const char* to;
        char expect;
    };
    const Case cases[] = {{'a', "m", 'm'}, {'a', "u", 'a'}, {'z', "a", 'z'}, {'x', "y", 'y'}, {' ', "q", 'q'}};
    for (const Case& c : cases) {
        Utf8MarcRecordClass rec;
        rec.NewRecord("a", "m");
        std::string leader = rec.Leader();
        leader[6] = c.from;
        rec.SetMarcRecordIn(BuildRecord(leader, {{"001", "1"}}));
        rec.ChangeLeaderValue(6, c.to);
        EXPECT_EQ(rec.GetLeaderValue(6, 1)[0], c.expect) << c.from << "->" << c.to;
    }
}

TEST(Fixed008, GetAndChange) {
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.Get008Value(0, 6), "");
    rec.SetMarcRecordIn(BookRecord());
    EXPECT_EQ(rec.Get008Value(38, 3), "");
    rec.Change008Value(7, "1999");
    EXPECT_EQ(rec.Get008Value(7, 4), "1999");
    rec.Change008Value(39, "xx");
    EXPECT_EQ(rec.Get008Value(39, 1), "d");
    ASSERT_TRUE(rec.FldFindFirst("008"));
    EXPECT_TRUE(rec.FldChanged());
    // A second 008 only changes the first.
    rec.FldAdd("008", "", "900101");
    EXPECT_EQ(rec.FldCount(), 9);
    EXPECT_EQ(rec.Get008Value(0, 6), "900101");
}

TEST(NewRecordTest, BooksAuthorityHoldings) {
    platform::SetNowSource([] {
        std::tm t{};
        t.tm_year = 124;
        t.tm_mon = 2;
        t.tm_mday = 5;
        t.tm_hour = 14;
        t.tm_min = 7;
        t.tm_sec = 9;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    });
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    EXPECT_EQ(rec.Leader(), "00000nam a2200000n  4500");
    ASSERT_TRUE(rec.FldFindFirst("005"));
    EXPECT_EQ(rec.FldText(), "20240305140709.0");
    ASSERT_TRUE(rec.FldFindFirst("008"));
    EXPECT_EQ(rec.FldText(), "240305n                      000 0     d");
    EXPECT_EQ(rec.MarcRecordIn(), "");

    rec.NewRecord("z", "m");
    EXPECT_EQ(rec.GetLeaderValue(6, 2), "z ");
    EXPECT_EQ(rec.Get008Value(0, 8), "240305n|");

    rec.NewRecord("x", "");
    ASSERT_TRUE(rec.FldFindFirst("008"));
    EXPECT_EQ(rec.FldText().size(), 32u);
    EXPECT_EQ(rec.FldText().substr(26, 6), "240305");
    platform::SetNowSource({});
}

TEST(NewRecordTest, EightBitOutputGivesBlankEncoding) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    rec.ChangeLeaderValue(9, " ");
    EXPECT_FALSE(rec.Utf8Output());  // a blank leader/09 switches to the default 8-bit set
    EXPECT_EQ(rec.CharacterSetOut(), "K");
    Utf8MarcRecordClass eightBit;
    eightBit.SetCharacterSetOut("M");
    eightBit.NewRecord("a", "m");
    EXPECT_EQ(eightBit.GetLeaderValue(9, 1), " ");
}

TEST(NewRecordTest, LeaderLetAndNuc) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    rec.SetLeader("01234cas a2200000 a 4500");
    EXPECT_EQ(rec.Leader(), "01234cas a2200000 a 4500");
    rec.SetLeader("short");
    EXPECT_EQ(rec.Leader(), "01234cas a2200000 a 4500");
    rec.SetLeader("01234cas a2200000 a 4500EXTRA");
    EXPECT_EQ(rec.Leader().size(), 29u);
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(rec.MarcRecordOut());
    EXPECT_EQ(back.IsMarcErrorText(), "");
    EXPECT_EQ(back.GetLeaderValue(5, 7) + back.GetLeaderValue(17, 7), "cas a22 a 4500");
    Utf8MarcRecordClass bare;
    bare.FldAdd("245", "10", "A title that makes the record long enough");
    back.SetMarcRecordIn(bare.MarcRecordOut());
    EXPECT_EQ(back.IsMarcErrorText(), "");
    rec.SetNuc("  ABC  DEF ");
    EXPECT_EQ(rec.Nuc(), "ABC DEF");
}

// ---------------------------------------------------------------- damaged and foreign records

TEST(IsoInput, LocalAndDamagedTagsAreKeptAndNamed) {
    const std::string in = testing::LocalTagsRecord();
    Utf8MarcRecordClass rec;
    // Left in the order they come, the fields are written back exactly as read.
    rec.SetTestFieldOrder(false);
    rec.SetMarcRecordIn(in);
    ASSERT_EQ(rec.IsMarcErrorText(), "");
    const std::vector<std::string> tags{"001",
                                        "00A",
                                        "000",
                                        "245",
                                        "CAT",
                                        "LKR",
                                        "J01",
                                        "cat",
                                        "Ab1",
                                        "24 ",
                                        "2\x1F"
                                        "5",
                                        "\xC3\xA9"
                                        "1"};
    EXPECT_EQ(Tags(rec), tags);
    ASSERT_TRUE(rec.FldFindFirst("00A"));
    EXPECT_TRUE(rec.FldIsControl());
    EXPECT_EQ(rec.FldText(), "local control");
    ASSERT_TRUE(rec.FldFindFirst("CAT"));
    EXPECT_FALSE(rec.FldIsControl());
    EXPECT_EQ(rec.FldText(), Sfd("$aCATALOGER$b20200101"));
    EXPECT_EQ(rec.MarcRecordOut(), in);
    // Placed by the order rules, the same fields are written.
    Utf8MarcRecordClass ordered;
    ordered.SetMarcRecordIn(in);
    std::vector<std::string> orderedTags = Tags(ordered);
    std::sort(orderedTags.begin(), orderedTags.end());
    std::vector<std::string> sortedTags = tags;
    std::sort(sortedTags.begin(), sortedTags.end());
    EXPECT_EQ(orderedTags, sortedTags);
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(ordered.MarcRecordOut());
    EXPECT_EQ(back.MarcRecordOut(), ordered.MarcRecordOut());
    EXPECT_EQ(Tags(back), Tags(ordered));
    const std::string warnings = rec.RecordWarningText();
    for (const char* named : {"Field 00A: the tag is not three digits",
                              "Field CAT:", "Field 24<20>:", "Field 2<1F>5:", "Field <C3><A9>1:", "Field Ab1:"})
        EXPECT_TRUE(Holds(warnings, named)) << named << "\n" << warnings;
    EXPECT_FALSE(Holds(warnings, "Field 245"));
    EXPECT_FALSE(Holds(warnings, "Field 001"));
    // The next load starts with no warnings.
    rec.SetMarcRecordIn(testing::BookRecord());
    EXPECT_EQ(rec.RecordWarningText(), "");
}

TEST(IsoInput, EditsKeepALoadedTagButGiveNoFieldABadOne) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::LocalTagsRecord());
    ASSERT_TRUE(rec.FldFindFirst("CAT"));
    ASSERT_TRUE(rec.SfdMoveFirst(true));
    rec.SfdChange("a", "EDITOR");
    rec.SetFldInd("1 ");
    rec.SetFldTag("CAX");  // an edit may not bring in a malformed tag
    ASSERT_TRUE(rec.FldFindFirst("CAT"));
    EXPECT_EQ(rec.FldInd(), "1 ");
    EXPECT_EQ(rec.FldText(), Sfd("$aEDITOR$b20200101"));
    rec.FldAdd("CAX", "  ", Sfd("$anew"));
    rec.FldInsertAfter("CAY", "  ", Sfd("$anew"));
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SetFldTag("24A");
    EXPECT_EQ(rec.FldTag(), "245");
    EXPECT_EQ(Tags(rec).size(), 12u);

    // A local field is translated with the others and keeps its tag.
    rec.SetMarcRecordIn(BuildRecord(testing::kUtf8Leader, {{"001", "1"}, {"CAT", "  $aCaf\xC3\xA9"}}));
    rec.SetCharacterSetOut("M");
    ASSERT_TRUE(rec.FldFindFirst("CAT"));
    EXPECT_EQ(rec.FldText(), Sfd("$aCaf\xE2"
                                 "e"));
    rec.SetCharacterSetOut("U");
    ASSERT_TRUE(rec.FldFindFirst("CAT"));
    EXPECT_EQ(rec.FldText(), Sfd("$aCafe\xCC\x81"));
    EXPECT_EQ(Tags(rec), (std::vector<std::string>{"001", "CAT"}));
}

TEST(IsoInput, OctetsThatAreNotUtf8AreReadAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::NotUtf8Record());
    ASSERT_EQ(rec.IsMarcErrorText(), "");
    EXPECT_TRUE(rec.MarcRecordModified());
    struct Expected {
        const char* tag;
        std::string text;
    };
    const Expected fields[] = {
        {"005", "20240101" + fffd},
        {"245", Sfd("$aLevyll" + fffd + "a")},
        {"500", Sfd("$aCut short " + fffd)},
        {"520", Sfd("$aOverlong " + fffd + fffd + ", surrogate " + fffd + fffd + fffd + ".")},
    };
    for (const auto& f : fields) {
        ASSERT_TRUE(rec.FldFindFirst(f.tag)) << f.tag;
        EXPECT_EQ(rec.FldText(), f.text) << f.tag;
    }
    const std::string warnings = rec.RecordWarningText();
    EXPECT_TRUE(Holds(warnings, "Field 245: 1 sequence(s) of octets that are not UTF-8 read as U+FFFD")) << warnings;
    EXPECT_TRUE(Holds(warnings, "Field 520: 5 sequence(s)")) << warnings;
    EXPECT_FALSE(Holds(warnings, "Field 001")) << warnings;
    // The loaded text itself is kept as it came.
    EXPECT_EQ(rec.MarcRecordIn(), testing::NotUtf8Record());

    // A record that does not say UTF-8 is told by its octets instead.
    std::string marc8 = testing::NotUtf8Record();
    marc8[9] = ' ';
    rec.SetMarcRecordIn(marc8);
    EXPECT_FALSE(Holds(rec.RecordWarningText(), "not UTF-8"));
}

// A subfield code is one ASCII character. One that is not (a character of
// several UTF-8 octets, a MARC-8 mark with its letter, a character of the
// 8-bit half, an escape) is read, whole, as the code "9" and named among the
// load's warnings: no code splits a character, every text stays well formed,
// and the record written in either output set reads back as loaded, as yaz
// reads it.
TEST(IsoInput, SubfieldCodesThatAreNoAsciiCharacterAreReadAsNine) {
    struct Case {
        const char* name;
        const char* leader;
        std::string data;  // '$' the delimiter
        std::string text;  // the field's text in UTF-8 after the load
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"UTF-8 two octets", kUtf8, "10$\xC3\xA5Title$bmore", Sfd("10$bmore$9Title"), {"<C3><A5>"}},
        {"UTF-8 three octets", kUtf8, "10$a\xE4\xB8\xAD$\xE4\xB8\xADx", Sfd("10$a\xE4\xB8\xAD$9x"), {"<E4><B8><AD>"}},
        {"UTF-8 four octets", kUtf8, "10$aA$\xF0\x9F\x98\x80x", Sfd("10$aA$9x"), {"<F0><9F><98><80>"}},
        {"UTF-8 not well formed", kUtf8, "10$aA$\xC3x", Sfd("10$aA$9x"), {"<EF><BF><BD>"}},
        {"MARC-8 mark and letter",
         kMarc8,
         "10$aA$\xE2"
         "aB",
         Sfd("10$aA$9B"),
         {"<E2>a"}},
        {"MARC-8 two marks, letter",
         kMarc8,
         "10$\xE2\xE3"
         "eB$aA",
         Sfd("10$aA$9B"),
         {"<E2><E3>e"}},
        {"MARC-8 upper half", kMarc8, "10$\xA5more$aA", Sfd("10$aA$9more"), {"<A5>"}},
        {"MARC-8 escape",
         kMarc8,
         "10$aA$\x1B(NRODINA\x1B(B",
         Sfd("10$aA$9\xD1\x80\xD0\xBE\xD0\xB4\xD0\xB8\xD0\xBD\xD0\xB0"),
         {"<1B>"}},
        {"ASCII codes stay", kUtf8, "10$aA$1B$zC", Sfd("10$aA$1B$zC"), {}},
        // In MARC-8 an "&" that begins a reference to a character would be
        // read as that character; one that begins no such reference stays
        // (one that names no character is told as kept as written, below).
        {"MARC-8 & of a reference", kMarc8, "10$aA$&#x41;x", Sfd("10$aA$9#x41;x"), {"&"}},
        {"MARC-8 & of a decimal reference", kMarc8, "10$aA$&#233;x", Sfd("10$aA$9#233;x"), {"&"}},
        {"MARC-8 & of no whole reference", kMarc8, "10$aA$&#x41x$&b", Sfd("10$aA$&#x41x$&b"), {}},
        // An escape: in UTF-8 a control like any other, taken with the code;
        // in MARC-8 the start of the subfield's text, unless the subfield
        // holds no character, when the code takes its escape sequences.
        {"UTF-8 escape", kUtf8, "10$aA$\x1B(Bx", Sfd("10$aA$9(Bx"), {"<1B>"}},
        {"UTF-8 escape alone", kUtf8, "10$aA$\x1B$bx", Sfd("10$aA$bx"), {"<1B>"}},
        {"MARC-8 escape cut short", kMarc8, "10$aA$\x1B($bx", Sfd("10$aA$bx"), {"<1B>("}},
        {"MARC-8 escape sequences alone", kMarc8, "10$aA$\x1B(N\x1Bs$bx", Sfd("10$aA$bx"), {"<1B>(N<1B>s"}},
        // An escape sequence cut short in a text never takes the delimiter after it.
        {"MARC-8 escape cut short in a text", kMarc8, "10$aA\x1B($bx\x1B$cy", Sfd("10$aA$bx$cy"), {}},
        // Nor does one that ends a text: the next subfield starts in the default sets.
        {"MARC-8 escape sequence ending a text",
         kMarc8,
         "10$aH\x1B"
         "b$bO\x1B(S$cdef",
         Sfd("10$aH$bO$cdef"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = BuildRecord(c.leader, {{"001", "x1"}, {"245", c.data}});
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(record);
        ASSERT_EQ(rec.IsMarcErrorText(), "");
        ASSERT_TRUE(rec.FldFindFirst("245"));
        EXPECT_EQ(rec.FldInd() + rec.FldText(), c.text);
        EXPECT_EQ(testing::StructureFaults(rec, true), "");
        for (const std::string& shown : c.shown)
            EXPECT_TRUE(Holds(rec.RecordWarningText(), "Field 245: subfield code " + shown + " is read as 9"))
                << rec.RecordWarningText();
        if (c.shown.empty()) {
            EXPECT_EQ(rec.RecordWarningText(), "");
        }

        // Loaded in the record's own set and read as UTF-8, the same field.
        Utf8MarcRecordClass own;
        own.SetCharacterSetOut(std::string(c.leader) == kUtf8 ? "U" : "M");
        own.SetMarcRecordIn(record);
        own.SetCharacterSetOut("U");
        ASSERT_TRUE(own.FldFindFirst("245"));
        EXPECT_EQ(own.FldInd() + own.FldText(), c.text);

        for (const char* set : {"U", "M"}) {
            SCOPED_TRACE(set);
            rec.SetCharacterSetOut(set);
            const std::string out = rec.MarcRecordOut();
            Utf8MarcRecordClass back;
            back.SetMarcRecordIn(out);
            ASSERT_TRUE(back.FldFindFirst("245"));
            EXPECT_EQ(back.FldInd() + back.FldText(), c.text);
            EXPECT_EQ(back.RecordWarningText(), "");
            if (!testing::YazPresent()) continue;
            const testing::YazRun yaz = testing::YazMarcDump(
                out, std::string(set) == "U" ? "-f UTF-8 -t UTF-8 -o marc" : "-f MARC-8 -t UTF-8 -o marc");
            EXPECT_EQ(yaz.status, 0);
            const auto fields = testing::IsoFields(yaz.out);
            ASSERT_EQ(fields.size(), 2u) << yaz.out;
            EXPECT_EQ(fields[1].second, c.text);
        }
    }
}

// A reference in 8-bit text names the character MARC-8 lacks; one that
// names no character a text may hold (a control but TAB, LF and CR, a
// surrogate, a non-character) stays as it is written, in the UTF-8 record
// as in the 8-bit one, and a load into UTF-8 names it. MARCXML writes such a
// reference as text, whichever set the record is held in, and reads it back
// so.
TEST(IsoInput, ReferencesInEightBitTextToNoCharacterStayAsWritten) {
    const struct {
        std::string written, read;
    } references[] = {
        {"&#x01;", "&#x01;"},     {"&#1;", "&#1;"},         {"&#x1B;", "&#x1B;"},     {"&#27;", "&#27;"},
        {"&#x1E;", "&#x1E;"},     {"&#0;", "&#0;"},         {"&#xFFFE;", "&#xFFFE;"}, {"&#xFFFF;", "&#xFFFF;"},
        {"&#xFDD0;", "&#xFDD0;"}, {"&#xD800;", "&#xD800;"}, {"&#x41;", "A"},          {"&#65;", "A"},
        {"&#x09;", "\t"},         {"&#xE9;", "\xC3\xA9"},
    };
    for (const auto& [written, read] : references) {
        SCOPED_TRACE(written);
        const std::string record = BuildRecord(kMarc8, {{"001", "x1"}, {"245", "10$aa" + written + "b"}});
        const bool kept = written == read;
        Utf8MarcRecordClass utf8;
        utf8.SetMarcRecordIn(record);
        ASSERT_TRUE(utf8.FldFindFirst("245"));
        EXPECT_EQ(utf8.FldText(), Sfd("$aa" + read + "b"));
        EXPECT_EQ(utf8.RecordWarningText(),
                  kept ? "Field 245: 1 character reference(s) that name no character kept as written" : "");

        Utf8MarcRecordClass marc8;
        marc8.SetCharacterSetOut("M");
        marc8.SetMarcRecordIn(record);
        EXPECT_EQ(marc8.RecordWarningText(), "");
        if (!kept) continue;
        for (Utf8MarcRecordClass* rec : {&utf8, &marc8}) {
            const std::string xml = rec->XMLRecordOut(0);
            EXPECT_TRUE(Holds(xml, ">a&amp;" + written.substr(1) + "b<")) << xml;
            EXPECT_FALSE(Holds(xml, "\xEF\xBF\xBD")) << xml;
            Utf8MarcRecordClass back;
            back.SetXmlRecordIn(xml);
            ASSERT_TRUE(back.FldFindFirst("245"));
            EXPECT_EQ(back.FldText(), Sfd("$aa" + written + "b"));
        }
    }
    // The marks before a reference belong to what it stands for: its
    // character, or its text kept whole.
    Utf8MarcRecordClass marked;
    marked.SetMarcRecordIn(BuildRecord(kMarc8, {{"001", "x1"},
                                                {"245",
                                                 "10$a\xE2&#x01;b\xE2&#x41;"
                                                 "c"}}));
    ASSERT_TRUE(marked.FldFindFirst("245"));
    EXPECT_EQ(marked.FldText(), Sfd("$a&#x01;\xCC\x81"
                                    "bA\xCC\x81"
                                    "c"));
}

// What a load holds otherwise than the record stores it is named among its
// warnings and found, one by one, with the field, how many and what was
// stored; what every load does to every record (decomposition, the
// substitutions, blanks) is neither.
TEST(IsoInput, WhatTheLoadHoldsOtherwiseThanStoredIsFoundFieldByField) {
    using Kind = marc::record::LoadFindingKind;
    const std::string E = "\x1B";
    const std::string f008 = "130415s2013    nju      b    001 1 eng d";
    const std::string head = f008.substr(0, 34);
    const std::string h008 = "0101010u    8   1001uu   0901010";
    struct Expected {
        Kind kind;
        const char* tag;
        std::size_t count;
        std::string shown;
    };
    const struct {
        const char* name;
        const char* leader;
        std::vector<testing::FixtureField> fields;  // after the 001
        std::string warnings;
        std::vector<Expected> found;
        std::string held008{};  // empty: the 008 as given
    } cases[] = {
        {"an 008 of 41 characters",
         kUtf8,
         {{"008", f008 + "X"}, {"245", "10$aT"}},
         "Field 008: 1 character(s) beyond its length are not kept",
         {{Kind::Fixed008Cut, "008", 1, "X"}},
         f008},
        {"an 008 of 42 characters, the last a letter with a mark",
         kUtf8,
         {{"008", f008 + "Xe\xCC\x81"}, {"245", "10$aT"}},
         "Field 008: 2 character(s) beyond its length are not kept",
         {{Kind::Fixed008Cut, "008", 2, "Xe\xCC\x81"}},
         f008},
        {"a second 008",
         kUtf8,
         {{"008", f008}, {"008", "990101s1999    xxu           000 0 fre d"}, {"245", "10$aT"}},
         "Field 008: a further 008 replaces the one before",
         {{Kind::Further008Kept, "008", 40, ""}},
         "990101s1999    xxu           000 0 fre d"},
        {"a second 008 of 11 characters",
         kUtf8,
         {{"008", f008}, {"008", "990101s1999"}, {"245", "10$aT"}},
         "Field 008: a further 008 replaces the one before in its first 11 positions",
         {{Kind::Further008Kept, "008", 11, ""}},
         "990101s1999" + f008.substr(11)},
        {"a second holdings 008 of 35 characters",
         "00000nx  a2200000 i 4500",
         {{"008", h008}, {"008", h008 + "abc"}, {"852", "0 $bMAIN"}},
         "Field 008: a further 008 replaces the one before\r\n"
         "Field 008: 3 character(s) beyond its length are not kept",
         {{Kind::Further008Kept, "008", 32, ""}, {Kind::Fixed008Cut, "008", 3, "abc"}},
         h008 + "abc"},
        {"a second 008 of 42 characters",
         kUtf8,
         {{"008", f008}, {"008", f008 + "XY"}, {"245", "10$aT"}},
         "Field 008: a further 008 of 42 characters is not kept",
         {{Kind::Further008NotKept, "008", 42, ""}},
         f008},
        {"octets that are not UTF-8",
         kUtf8,
         {{"008", f008}, {"245", "10$aT\xE9t\xFF"}},
         "Field 245: 2 sequence(s) of octets that are not UTF-8 read as U+FFFD",
         {{Kind::OctetsNotUtf8, "245", 2, ""}}},
        {"a subfield code that is no ASCII character",
         kUtf8,
         {{"008", f008}, {"500", "  $\xC3\xA9x$ay"}},
         "Field 500: subfield code <C3><A9> is read as 9",
         {{Kind::SubfieldCodeAsNine, "500", 1, "\xC3\xA9"}}},
        {"a blank subfield code",
         kUtf8,
         {{"008", f008}, {"500", "  $ x$ay"}},
         "Field 500: subfield code <20> is read as 9",
         {{Kind::SubfieldCodeAsNine, "500", 1, " "}}},
        {"MARC-8: subfield codes its reading would not keep, a control and the & of a reference",
         kMarc8,
         {{"008", f008}, {"500", "  $\x1Cx$&#x41;y$&z"}},
         "Field 500: subfield code <1C> is read as 9\r\nField 500: subfield code & is read as 9",
         {{Kind::SubfieldCodeAsNine, "500", 1, "\x1C"}, {Kind::SubfieldCodeAsNine, "500", 1, "&"}}},
        {"MARC-8: subfield codes & that begin references to no character, kept as written",
         kMarc8,
         {{"008", f008}, {"500", "  $&#xD800;x"}, {"510", "  $&#x01;y"}, {"520", "  $&#xFFFE;z"}},
         "Field 500: 1 character reference(s) that name no character kept as written\r\n"
         "Field 510: 1 character reference(s) that name no character kept as written\r\n"
         "Field 520: 1 character reference(s) that name no character kept as written",
         {{Kind::ReferencesKept, "500", 1, ""},
          {Kind::ReferencesKept, "510", 1, ""},
          {Kind::ReferencesKept, "520", 1, ""}}},
        {"MARC-8: a subfield code that is a letter with a mark, shown in UTF-8",
         kMarc8,
         {{"008", f008},
          {"500",
           "  $\xE2"
           "ex$ay"}},
         "Field 500: subfield code <E2>e is read as 9",
         {{Kind::SubfieldCodeAsNine, "500", 1, "e\xCC\x81"}}},
        {"delimiters that no subfield code follows, before another and at the end",
         kUtf8,
         {{"008", f008}, {"500", "  $aX$$bz$"}},
         "Field 500: 2 delimiter(s) without a subfield code left out",
         {{Kind::DelimiterWithoutCode, "500", 2, ""}}},
        {"MARC-8: a delimiter that no subfield code follows",
         kMarc8,
         {{"008", f008}, {"500", "  $aX$$bz"}},
         "Field 500: 1 delimiter(s) without a subfield code left out",
         {{Kind::DelimiterWithoutCode, "500", 1, ""}}},
        {"text without a subfield code",
         kUtf8,
         {{"008", f008}, {"500", "  A note$bx"}},
         "Field 500: text without a subfield code is read as subfield a",
         {{Kind::TextAsSubfieldA, "500", 0, "A note"}}},
        {"a 007 in subfield form whose subfields give characters it has no position for",
         kUtf8,
         {{"007", "$acr$bx$zq"}, {"008", f008}},
         "Field 007: 2 character(s) of its subfields that keep no position are not kept",
         {{Kind::Fixed007Lost, "007", 2, "rq"}}},
        {"a 007 in subfield form that keeps every position", kUtf8, {{"007", "$acr$dm"}, {"008", f008}}, "", {}},
        {"MARC-8: combining marks that no letter follows",
         kMarc8,
         {{"008", f008}, {"245", "10$aAbc\xE2$bD"}, {"650", " 0$aXy\xE8\xE2"}},
         "Field 245: 1 combining mark(s) with no letter after them held after a word joiner (U+2060), on no "
         "letter\r\nField 650: 2 combining mark(s) with no letter after them held after a word joiner (U+2060), on "
         "no letter",
         {{Kind::MarksOfNoLetter, "245", 1, "\xCC\x81"}, {Kind::MarksOfNoLetter, "650", 2, "\xCC\x81\xCC\x88"}}},
        {"MARC-8: halves of a ligature and of a double tilde, three octets each in UTF-8, that no letter follows",
         kMarc8,
         {{"008", f008}, {"245", "10$aAbc\xEB\xEC$bD"}, {"650", " 0$aXy\xFA\xE8\xFB"}},
         "Field 245: 2 combining mark(s) with no letter after them held after a word joiner (U+2060), on no "
         "letter\r\nField 650: 3 combining mark(s) with no letter after them held after a word joiner (U+2060), on "
         "no letter",
         {{Kind::MarksOfNoLetter, "245", 2, "\xEF\xB8\xA1\xEF\xB8\xA0"},
          {Kind::MarksOfNoLetter, "650", 3, "\xEF\xB8\xA2\xEF\xB8\xA3\xCC\x88"}}},
        {"MARC-8: an 008 of 42 characters, the last a letter with a mark, shown in UTF-8",
         kMarc8,
         {{"008", f008 + "\xE2"
                         "eY"},
          {"245", "10$aT"}},
         "Field 008: 2 character(s) beyond its length are not kept",
         {{Kind::Fixed008Cut, "008", 2, "e\xCC\x81Y"}},
         f008},
        {"indicators that are neither digits nor blanks",
         kUtf8,
         {{"008", f008}, {"500", "x#$ay"}, {"650", "-0$az"}},
         "Field 500: the first indicator x is read as a blank\r\n"
         "Field 500: the second indicator # is read as a blank\r\n"
         "Field 650: the first indicator - is read as a blank",
         {{Kind::IndicatorAsBlank, "500", 1, "x"},
          {Kind::IndicatorAsBlank, "500", 2, "#"},
          {Kind::IndicatorAsBlank, "650", 1, "-"}}},
        {"a tag that is not three digits",
         kUtf8,
         {{"008", f008}, {"A50", "  $ax"}},
         "Field A50: the tag is not three digits",
         {{Kind::TagNotDigits, "A50", 0, ""}}},
        {"MARC-8: a character of no letter of its set in the 008",
         kMarc8,
         {{"008", head + E + "(SC" + E + "(Beng d"}, {"245", "10$aT"}},
         "Field 008: 1 character(s) that their MARC-8 set does not read held as U+FFFD",
         {{Kind::UnreadAsReplacement, "008", 1, ""}},
         head + "\xEF\xBF\xBD" + "eng d"},
        {"MARC-8: an escape sequence into a set MARC-8 does not have in the 008",
         kMarc8,
         {{"008", head + E + "(p" + E + "(Beng d"}, {"245", "10$aT"}},
         "Field 008: 1 character(s) that their MARC-8 set does not read held as U+FFFD",
         {{Kind::UnreadAsReplacement, "008", 1, ""}},
         head + "\xEF\xBF\xBD" + "eng d"},
        {"MARC-8: characters their sets do not read in data fields",
         kMarc8,
         {{"008", f008}, {"245", "10$aThe " + E + "(SC" + E + "(B title"}, {"500", "  $a" + E + "(pab" + E + "(B"}},
         "Field 245: 1 character(s) that their MARC-8 set does not read held as [MARC+ and their octets in hex]\r\n"
         "Field 500: 2 character(s) that their MARC-8 set does not read held as [MARC+ and their octets in hex]",
         {{Kind::UnreadAsMarker, "245", 1, ""}, {Kind::UnreadAsMarker, "500", 2, ""}}},
        {"MARC-8: a reference to no character",
         kMarc8,
         {{"008", f008}, {"245", "10$aa&#xD800;b"}},
         "Field 245: 1 character reference(s) that name no character kept as written",
         {{Kind::ReferencesKept, "245", 1, ""}}},
        {"MARC-8: text that reads as the marker of an unread character",
         kMarc8,
         {{"008", f008}, {"245", "10$aThe [MARC+43] title"}},
         "",
         {}},
        {"text in UTF-8 under a leader/09 that does not say so",
         kMarc8,
         {{"008", f008}, {"245", "10$aCaf\xC3\xA9"}, {"500", "x $ay"}},
         "Leader: position 09 is a blank, but the text is UTF-8: it is read as UTF-8\r\n"
         "Field 500: the first indicator x is read as a blank",
         {{Kind::Utf8Undeclared, "000", 0, " "}, {Kind::IndicatorAsBlank, "500", 1, "x"}}},
        {"what every load does: decomposition, substitutions, blanks",
         kUtf8,
         {{"008", f008},
          {"245",
           "10$aCaf\xC3\xA9  Stra\xC3\x9F"
           "e \xE2\x80\x94 \xC2\xBD"}},
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testing::FixtureField> fields = {{"001", "1"}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(c.leader, fields));
        EXPECT_TRUE(rec.RecordReadExactly());
        EXPECT_EQ(rec.RecordWarningText(), c.warnings);
        const auto& found = rec.LoadFindings();
        ASSERT_EQ(found.size(), c.found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].kind, c.found[i].kind) << i;
            EXPECT_EQ(found[i].tag, c.found[i].tag) << i;
            EXPECT_EQ(found[i].count, c.found[i].count) << i;
            EXPECT_EQ(found[i].shown, c.found[i].shown) << i;
        }
        ASSERT_TRUE(rec.FldFindFirst("008"));
        EXPECT_EQ(rec.FldText(), c.held008.empty() ? f008 : c.held008);
        // A new load finds what its own record holds, and only that.
        rec.SetMarcRecordIn(BookRecord());
        EXPECT_TRUE(rec.LoadFindings().empty());
    }
}

TEST(IsoOutput, LeaderCountsAreWrittenAsEveryFieldIs) {
    for (const char* leader : {"00000nam a0000000 a 0000", "00000nam a  00000 a     ", "00000nam a3300000 a 5600"}) {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(leader, {{"001", "x1"}, {"245", "10$aA title long enough"}}));
        ASSERT_EQ(rec.IsMarcErrorText(), "") << leader;
        const std::string out = rec.MarcRecordOut();
        EXPECT_EQ(out.substr(5, 5) + out.substr(17, 7), std::string(leader).substr(5, 5) + " a 4500") << leader;
        EXPECT_EQ(out.substr(10, 2), "22") << leader;
        Utf8MarcRecordClass back;
        back.SetMarcRecordIn(out);
        EXPECT_EQ(back.IsMarcErrorText(), "") << leader;
    }
}

}  // namespace
}  // namespace pellorin
