// A record object that held other records answers for the record it holds
// now as a new object holding it does: every load and new record starts from
// the state of a new object, and only what the caller set (output set, order
// tables, options) carries over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_structure.h"

namespace pellorin {
namespace {

using testing::BuildRecord;

// A named way of putting a record into an object. The name labels failures, and into can be
// applied to a fresh and a reused object alike.
struct Load {
    const char* name;
    std::function<void(Utf8MarcRecordClass&)> into;
};

Load IsoLoad(const char* name, std::string record) {
    // The record is moved into the lambda, which then hands the same bytes to SetMarcRecordIn on
    // every call.
    return {name, [record = std::move(record)](Utf8MarcRecordClass& rec) { rec.SetMarcRecordIn(record); }};
}

Load XmlLoad(const char* name, std::string document) {
    return {name, [document = std::move(document)](Utf8MarcRecordClass& rec) { rec.SetXmlRecordIn(document); }};
}

// The MARCXML book below repeats this same 008 text inline.
const char* const kBook008 = "850101s1984    nyua   j      000 1 eng d";

// Records of every kind a catalog holds, in every way a record is started.
std::vector<Load> Loads() {
    // Order matters here: the holdings record must stay at index 2, since
    // TheOrderTheCallerSetStaysForEveryRecord picks it as loads[2]. The last entry checks that a
    // refused load also leaves nothing behind.
    return {
        IsoLoad("leader/06-07 blank", BuildRecord("00000n   a2200000 i 4500",
                                                  {{"001", "blank1"},
                                                   {"008", kBook008},
                                                   {"100", "1 $aSmith, John."},
                                                   {"245", "10$6880-01$aTitle"},
                                                   {"880", "10$6245-01/(N$a\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0"},
                                                   {"650", " 0$aDrama."},
                                                   {"500", "  $aNote."}})),
        IsoLoad("authority",
                BuildRecord("00000nz  a2200000n  4500", {{"001", "auth1"},
                                                         {"008", "850101n| azannaabn          |a aaa      "},
                                                         {"100", "1 $aSmith, John,$d1950-"},
                                                         {"400", "1 $wnnaa$aSmith, J."},
                                                         {"500", "1 $wr$aJones, Mary$5DLC"},
                                                         {"670", "  $aHis Works, 1990."},
                                                         {"880", "1 $6100-01/(N$a\xD0\xA1\xD0\xBC\xD0\xB8\xD1\x82"}})),
        IsoLoad("holdings", BuildRecord("00000nx  a2200000 i 4500", {{"001", "c300"},
                                                                     {"004", "b12"},
                                                                     {"008", "0101010u    8   1001uu   0901010"},
                                                                     {"852", "8 $hFic$iSmith"},
                                                                     {"880", "1 $1Works"},
                                                                     {"500", "  $aNote"}})),
        IsoLoad(
            "book with an 880 without linkage",
            BuildRecord(
                testing::kUtf8Leader,
                {{"001", "c300"}, {"008", kBook008}, {"245", "10$aTitle"}, {"880", "1 $1Works"}, {"500", "  $aNote"}})),
        IsoLoad("MARC-8 book with 880s",
                BuildRecord(testing::kMarc8Leader, {{"001", "m8"},
                                                    {"008", kBook008},
                                                    {"066", "  $c(N"},
                                                    {"100",
                                                     "1 $aCaf\xE2"
                                                     "e, Jos\xE2"
                                                     "e."},
                                                    {"245", "10$6880-01$aWar and peace"},
                                                    {"880", "10$6245-01/(N$a\x1B(NWojna\x1B(B"},
                                                    {"650", " 7$aRomans.$2rvm"}})),
        XmlLoad("MARCXML book",
                "<record xmlns=\"http://www.loc.gov/MARC21/slim\">"
                "<leader>00000cam a2200000 i 4500</leader>"
                "<controlfield tag=\"001\">x1</controlfield>"
                "<controlfield tag=\"005\">20200101000000.0</controlfield>"
                "<controlfield tag=\"008\">850101s1984    nyua   j      000 1 eng d</controlfield>"
                "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"6\">880-01</subfield>"
                "<subfield code=\"a\">Caf\xC3\xA9</subfield></datafield>"
                "<datafield tag=\"880\" ind1=\"1\" ind2=\"0\"><subfield code=\"6\">245-01</subfield>"
                "<subfield code=\"a\">\xD0\x9A</subfield></datafield>"
                "<datafield tag=\"650\" ind1=\" \" ind2=\"0\"><subfield code=\"a\">Cats.</subfield>"
                "</datafield></record>"),
        XmlLoad("MARCXML holdings without dates",
                "<record xmlns=\"http://www.loc.gov/MARC21/slim\">"
                "<leader>00000nx  a2200000 i 4500</leader>"
                "<controlfield tag=\"001\">h2</controlfield>"
                "<datafield tag=\"852\" ind1=\"0\" ind2=\" \">"
                "<subfield code=\"h\">QA76</subfield></datafield>"
                "<datafield tag=\"880\" ind1=\"1\" ind2=\" \">"
                "<subfield code=\"1\">Works</subfield></datafield></record>"),
        {"new book", [](Utf8MarcRecordClass& rec) { rec.NewRecord("a", "m"); }},
        {"new holdings", [](Utf8MarcRecordClass& rec) { rec.NewRecord("x", ""); }},
        IsoLoad("a text that is no record", "not a record at all"),
    };
}

// Everything the record object answers of the record it holds: its state,
// each field's texts and forms, the ISO 2709 and MARCXML it writes; the
// stamps of the time of loading (005, the 008's dates) blanked.
std::string Observed(Utf8MarcRecordClass& rec) {
    // Every answer goes into one string, one "name: value" line each, so two objects compare by a
    // single string equality and a mismatch shows every line.
    std::string out;
    const auto line = [&](const char* name, const std::string& value) {
        out += std::string(name) + ": " + value + "\n";
    };
    const auto flag = [](bool b) { return std::string(b ? "yes" : "no"); };
    line("leader", rec.Leader());
    line("raw", rec.MarcRecordIn());
    line("directory", rec.Directory());
    line("format", rec.MarcRecordFormat());
    line("sets", rec.CharacterSetIn() + rec.CharacterSetOut() + "[" + rec.CharacterEncodingScheme() + "]");
    line("authority", flag(rec.IsAuthority()));
    line("008 length", std::to_string(rec.Fld008Length()));
    line("refusal", rec.IsMarcErrorText());
    line("warnings", rec.RecordWarningText());
    // Eight yes/no flags joined in a fixed order, so a change in any one of them changes the line.
    line("marks", flag(rec.RecordReadExactly()) + flag(rec.MarcRecordModified()) + flag(rec.FldsOutOfOrder()) +
                      flag(rec.SubfieldsOutOfOrder()) + flag(rec.SfdOrderChanged()) + flag(rec.FldOrderChanged()) +
                      flag(rec.CharactersDecomposed()) + flag(rec.MarcRecordTranslated()));
    line("subfields out of order", rec.FldsWithSfdsOutOfOrder());
    // The cursors are read before the loops below, because FldMoveTop, FldMoveNext and
    // FldFindFirst move them.
    line("cursors", std::to_string(rec.FldPointer()) + " " + std::to_string(rec.SfdPointer()) + " of " +
                        std::to_string(rec.FldCount()));
    // Holdings records get their 008 positions 26 to 31 blanked too; MARC 21 holdings use those
    // for the date of report.
    const bool holdings = rec.MarcRecordFormat() == "H";
    // The loop runs only if FldMoveTop and the first FldMoveNext(true) both succeed. It stops when
    // FldMoveNext returns false.
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        std::string text = rec.FldText();
        const bool stamped = rec.FldTag() == "005" || rec.FldTag() == "008";
        if (rec.FldTag() == "005") text.clear();
        if (rec.FldTag() == "008") {
            // min keeps a short 008 from being read past its end; its first six characters hold
            // the date of loading.
            text.replace(0, std::min<std::size_t>(6, text.size()), "------");
            if (holdings && text.size() >= 32) text.replace(26, 6, "------");
        }
        // The stamped fields show no normalized forms, since those would carry the time of
        // loading.
        const std::string forms = stamped ? std::string() : rec.FldNorm() + "|" + rec.FldNormNaco();
        line(("field " + rec.FldTag()).c_str(),
             rec.FldInd() + "|" + text + "|" + forms + "|" + rec.FldDirectory() + "|" + flag(rec.FldChanged()));
    }
    for (auto& [tag, data] : testing::WithoutTimeOfLoading(testing::IsoFields(rec.MarcRecordOut()))) {
        // Spaces here and dashes above are both fine, as each object goes through the same
        // replacement.
        if (holdings && tag == "008" && data.size() >= 32) data.replace(26, 6, 6, ' ');
        line(("written " + tag).c_str(), data);
    }
    std::string xml = rec.XMLRecordOut(0);
    for (const char* tag : {"005", "008"}) {
        // A missing or empty field is skipped: an empty text would match at every position of the
        // XML.
        if (!rec.FldFindFirst(tag) || rec.FldText().empty()) continue;
        const std::string stamped = rec.FldText();
        // Every copy of the stamped text is replaced by the tag's name, so the dates drop out of
        // the MARCXML line.
        for (std::size_t at = xml.find(stamped); at != std::string::npos; at = xml.find(stamped, at))
            xml.replace(at, stamped.size(), tag);
    }
    line("MARCXML", xml);
    return out;
}

// Every record loaded after every other (itself included) into one object
// gives what a new object loading it gives, under output U and M alike.
TEST(RecordReuse, EveryLoadAfterAnyOtherAnswersAsInANewObject) {
    const std::vector<Load> loads = Loads();
    for (const char* set : {"U", "M"}) {
        for (const Load& second : loads) {
            Utf8MarcRecordClass fresh;
            // The output set is set before loading on both objects, as a caller setting that must
            // survive later loads.
            fresh.SetCharacterSetOut(set);
            second.into(fresh);
            const std::string expected = Observed(fresh);
            for (const Load& first : loads) {
                Utf8MarcRecordClass reused;
                reused.SetCharacterSetOut(set);
                // Observed is called on the first record as well, so the writing and cursor moves
                // it causes become part of what the second load must undo.
                first.into(reused);
                (void)Observed(reused);
                second.into(reused);
                // Each pair is checked under both output sets, including a load that follows
                // itself.
                EXPECT_EQ(Observed(reused), expected)
                    << "output " << set << ": " << second.name << " after " << first.name;
            }
        }
    }
}

// The order the caller sets stays: a reused object files its records by it
// as a new object does, and a record of another kind in between (which
// shares its paired options with holdings) changes nothing of it.
TEST(RecordReuse, TheOrderTheCallerSetStaysForEveryRecord) {
    // Holdings fields in the order entered, 880s among them.
    const auto configured = [](Utf8MarcRecordClass& rec) {
        // One range 000 to 999 under group 9 replaces whatever holdings order the object started
        // with. Per the expectation below, that keeps holdings fields in the order entered.
        rec.ClearFldOrder("H");
        rec.SetFldOrder("H", "000", "999", 9);
    };
    const std::vector<Load> loads = Loads();
    const Load& holdings = loads[2];
    Utf8MarcRecordClass fresh;
    configured(fresh);
    holdings.into(fresh);
    const std::string expected = Observed(fresh);
    std::string written;
    for (const auto& [tag, data] : testing::IsoFields(fresh.MarcRecordOut())) written += tag + " ";
    // 880 stays between 852 and 500 as entered, rather than being moved.
    EXPECT_EQ(written, "001 004 008 852 880 500 ");
    for (const Load& first : loads) {
        Utf8MarcRecordClass reused;
        configured(reused);
        first.into(reused);
        // Loading the holdings twice makes it follow both the other load and itself before the
        // check.
        holdings.into(reused);
        holdings.into(reused);
        EXPECT_EQ(Observed(reused), expected) << "after " << first.name;
    }
}

}  // namespace
}  // namespace pellorin
