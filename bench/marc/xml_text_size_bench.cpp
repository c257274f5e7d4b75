// MARCXML texts that grow along one dimension, 10,000 to 160,000 units each
// doubling: one subfield of accented letters, of character references, of
// ampersands that end no reference, of marks on one letter, one field of
// many subfields (of one code, of two codes in turn that the subfield order
// puts the other way round, also after a title, of three and of seven codes
// in turn each ranked below the one before, of 36 codes in turn), a record
// of many fields (in order, out of order, under links, after one left out
// of order, of 035 fields whose OCLC numbers come in pairs, with duplicates
// removed) and one long control field, loaded through SetXmlRecordIn under
// output U; and the decoder and the decomposer alone.
// The time a unit takes ("per_unit") stays the same however many units
// there are.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/record/record.h"
#include "marc/xml/xml_text.h"

namespace {

// The units of each text.
std::string Repeated(std::string_view unit, std::int64_t count) {
    std::string out;
    out.reserve(unit.size() * static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) out += unit;
    return out;
}

const std::string kAccented = "\xC3\xA9\xC3\xBC\xC3\xA5 ";  // "éüå "
const std::string kReferences = "&#233;&amp;&eacute;";
const std::string kBareAmpersands = "&a";
// A letter with many marks: a cedilla and an acute, each one after the other.
const std::string kMarks = "\xCC\xA7\xCC\x81";
// Double-width tildes (U+0360), which span the letters around them.
const std::string kDoubleWidthTilde = "\xCD\xA0";

std::string Document(const std::string& fields) {
    return "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000nam a2200000 a 4500</leader>" + fields +
           "</record>";
}

std::string SubfieldDocument(const std::string& text) {
    return Document("<datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">" + text +
                    "</subfield></datafield>");
}

// Added entries of one heading under links, the occurrences rising.
std::string LinkedAddedEntries(std::int64_t units) {
    std::string fields;
    for (std::int64_t i = 0; i < units; ++i)
        fields += "<datafield tag=\"700\" ind1=\"1\" ind2=\" \"><subfield code=\"6\">880-" +
                  std::to_string(i % 999 + 1) + "</subfield><subfield code=\"a\">Name</subfield></datafield>";
    return fields;
}

// An 880 with no occurrence and no partner stays after the title, out of order.
const std::string kOneFieldOutOfOrder =
    "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title</subfield></datafield>"
    "<datafield tag=\"880\" ind1=\"1\" ind2=\" \"><subfield code=\"6\">100</subfield>"
    "<subfield code=\"a\">Name</subfield></datafield>";

enum Shape : int {
    Accented,
    References,
    BareAmpersands,
    Marks,
    DoubleWidthMarks,
    Subfields,
    AlternatingNoteSubfields,
    AlternatingTitleSubfields,
    AlternatingSubjectSubfields,
    AlternatingAfterTitleSubfields,
    ThreeCodesInTurn,
    DescendingCodesInTurn,
    RotatingSubfields,
    TitleOrderedSubfields,
    Fields,
    FieldsOutOfOrder,
    LinkedFields,
    FieldsAfterOneOutOfOrder,
    LinkedFieldsAfterOneOutOfOrder,
    VernacularAfterHigherKeys,
    ControlField,
    LongTagAndCode,
    OclcNumberPairs
};

// A field of the tag whose subfields take the codes in turn, after a
// subfield of each code first given.
std::string FieldOfCodesInTurn(const std::string& tag, std::string_view first, std::string_view codes,
                               std::int64_t units) {
    std::string field = "<datafield tag=\"" + tag + "\" ind1=\" \" ind2=\"0\">";
    for (const char code : first) field += std::string("<subfield code=\"") + code + "\">Text</subfield>";
    for (std::int64_t i = 0; i < units; ++i)
        field +=
            std::string("<subfield code=\"") + codes[static_cast<std::size_t>(i) % codes.size()] + "\">Text</subfield>";
    return Document(field + "</datafield>");
}

std::string DocumentOf(Shape shape, std::int64_t units) {
    switch (shape) {
        case Accented: return SubfieldDocument(Repeated(kAccented, units));
        case References: return SubfieldDocument(Repeated(kReferences, units));
        case BareAmpersands: return SubfieldDocument(Repeated(kBareAmpersands, units));
        case Marks: return SubfieldDocument("a" + Repeated(kMarks, units));
        case DoubleWidthMarks: return SubfieldDocument("a" + Repeated(kDoubleWidthTilde, units) + "b");
        case Subfields:
            return Document("<datafield tag=\"500\" ind1=\" \" ind2=\" \">" +
                            Repeated("<subfield code=\"a\">Note</subfield>", units) + "</datafield>");
        // Each code that the order puts first comes after all of the other code held.
        case AlternatingNoteSubfields: return FieldOfCodesInTurn("500", "", "ab", units);
        case AlternatingTitleSubfields: return FieldOfCodesInTurn("245", "", "ba", units);
        case AlternatingSubjectSubfields: return FieldOfCodesInTurn("650", "", "xa", units);
        // After a title, a k of a name entry goes to the title part, before every 5.
        case AlternatingAfterTitleSubfields: return FieldOfCodesInTurn("700", "at", "5k", units);
        // Codes the order ranks each apart, each below the one before it: c b a, and g to a.
        case ThreeCodesInTurn: return FieldOfCodesInTurn("255", "", "cba", units);
        case DescendingCodesInTurn: return FieldOfCodesInTurn("255", "", "gfedcba", units);
        case RotatingSubfields: return FieldOfCodesInTurn("500", "", "abcdefghijklmnopqrstuvwxyz0123456789", units);
        case TitleOrderedSubfields:
            // The place of a subfield k of a name entry depends on a title before it: here there is none.
            return Document("<datafield tag=\"700\" ind1=\"1\" ind2=\" \"><subfield code=\"a\">Name</subfield>" +
                            Repeated("<subfield code=\"k\">Part</subfield>", units) + "</datafield>");
        case Fields:
            return Document(Repeated(
                "<datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield code=\"a\">Note</subfield></datafield>",
                units));
        case FieldsOutOfOrder: {
            // Each field's tag below the one before, 900 tags over and over.
            std::string fields;
            for (std::int64_t i = 0; i < units; ++i)
                fields += "<datafield tag=\"" + std::to_string(999 - i % 900) +
                          "\" ind1=\" \" ind2=\" \"><subfield code=\"a\">Note</subfield></datafield>";
            return Document(fields);
        }
        case LinkedFields: return Document(LinkedAddedEntries(units));
        case FieldsAfterOneOutOfOrder:
            return Document(kOneFieldOutOfOrder + Repeated("<datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield "
                                                           "code=\"a\">Note</subfield></datafield>",
                                                           units));
        case LinkedFieldsAfterOneOutOfOrder: return Document(kOneFieldOutOfOrder + LinkedAddedEntries(units));
        case VernacularAfterHigherKeys:
            // Subjects, then as many 880s with no occurrence and no partner, each filed after the first.
            return Document(Repeated("<datafield tag=\"650\" ind1=\" \" ind2=\"0\"><subfield "
                                     "code=\"a\">Topic</subfield></datafield>",
                                     units) +
                            Repeated("<datafield tag=\"880\" ind1=\"1\" ind2=\" \"><subfield code=\"6\">100</subfield>"
                                     "<subfield code=\"a\">Name</subfield></datafield>",
                                     units));
        case ControlField: return Document("<controlfield tag=\"009\">" + Repeated("x ", units) + "</controlfield>");
        case LongTagAndCode:
            return Document("<datafield tag=\"" + Repeated("5", units) + "\" ind1=\"" + Repeated("1", units) +
                            "\" ind2=\" \"><subfield code=\"" + Repeated("&#97;", units) +
                            "\">Note</subfield></datafield>");
        case OclcNumberPairs: {
            std::string fields;
            for (std::int64_t i = 0; i < units; ++i)
                fields += "<datafield tag=\"035\" ind1=\" \" ind2=\" \"><subfield code=\"a\">(OCoLC)" +
                          std::to_string(i / 2 + 1) + "</subfield></datafield>";
            return Document(fields);
        }
    }
    return {};
}

void PerUnit(benchmark::State& state) {
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <Shape shape, bool builtInOrder = false>
void BM_XmlRecordIn(benchmark::State& state) {
    const std::string document = DocumentOf(shape, state.range(0));
    pellorin::Utf8MarcRecordClass rec;
    if (builtInOrder) rec.SetDefaultFldOrderBib();
    if (shape == OclcNumberPairs) rec.SetRemoveDuplicateOclcNumbers(true);
    for (auto _ : state) {
        rec.SetXmlRecordIn(document);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    PerUnit(state);
}

void BM_DecodeReferences(benchmark::State& state) {
    const std::string text = Repeated(state.range(1) == 0 ? kReferences : kBareAmpersands, state.range(0));
    pellorin::Utf8CharClass chr;
    for (auto _ : state) {
        std::size_t unnamed = 0;
        benchmark::DoNotOptimize(
            pellorin::marc::xml::DecodeReferences(text, true, pellorin::marc::xml::ReferenceTable::Xml, chr, unnamed));
    }
    PerUnit(state);
}

// Texts for the decomposer alone: accented letters, marks on one letter, double-width marks on one letter.
std::string DecomposerText(std::int64_t shape, std::int64_t units) {
    if (shape == 0) return Repeated(kAccented, units);
    return "a" + Repeated(shape == 1 ? kMarks : kDoubleWidthTilde, units) + "b";
}

void BM_Decompose(benchmark::State& state) {
    const std::string text = DecomposerText(state.range(1), state.range(0));
    pellorin::Utf8MarcRecordClass rec;
    for (auto _ : state) {
        bool changed = false;
        benchmark::DoNotOptimize(rec.DecomposeUnicodeCharactersInString(text, changed));
    }
    PerUnit(state);
}

// Loads under output M, which translates each text into MARC-8.
template <Shape shape>
void BM_XmlRecordInMarc8(benchmark::State& state) {
    const std::string document = DocumentOf(shape, state.range(0));
    pellorin::Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    for (auto _ : state) {
        rec.SetXmlRecordIn(document);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    PerUnit(state);
}

const std::vector<std::int64_t> kUnits = {10000, 20000, 40000, 80000, 160000};

void Sizes(benchmark::internal::Benchmark* b) { b->ArgsProduct({kUnits})->Unit(benchmark::kMillisecond); }

}  // namespace

BENCHMARK(BM_XmlRecordIn<Accented>)->Name("XmlRecordIn/accented")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<References>)->Name("XmlRecordIn/references")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<BareAmpersands>)->Name("XmlRecordIn/bare_ampersands")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<Marks>)->Name("XmlRecordIn/marks")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<DoubleWidthMarks>)->Name("XmlRecordIn/double_width_marks")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<Subfields>)->Name("XmlRecordIn/subfields")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<AlternatingNoteSubfields>)->Name("XmlRecordIn/alternating_500_ab")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<AlternatingTitleSubfields>)->Name("XmlRecordIn/alternating_245_ba")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<AlternatingSubjectSubfields>)->Name("XmlRecordIn/alternating_650_xa")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<AlternatingAfterTitleSubfields>)
    ->Name("XmlRecordIn/alternating_700_after_title_5k")
    ->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<ThreeCodesInTurn>)->Name("XmlRecordIn/in_turn_255_cba")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<DescendingCodesInTurn>)->Name("XmlRecordIn/in_turn_255_gfedcba")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<RotatingSubfields>)->Name("XmlRecordIn/rotating_36_codes")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<TitleOrderedSubfields>)->Name("XmlRecordIn/title_ordered_subfields")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<Fields>)->Name("XmlRecordIn/fields")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<FieldsOutOfOrder>)->Name("XmlRecordIn/fields_out_of_order")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<FieldsOutOfOrder, true>)->Name("XmlRecordIn/fields_out_of_order_builtin")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<LinkedFields, true>)->Name("XmlRecordIn/linked_fields_builtin")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<FieldsAfterOneOutOfOrder, true>)
    ->Name("XmlRecordIn/fields_after_one_out_of_order_builtin")
    ->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<LinkedFieldsAfterOneOutOfOrder, true>)
    ->Name("XmlRecordIn/linked_fields_after_one_out_of_order_builtin")
    ->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<VernacularAfterHigherKeys, true>)
    ->Name("XmlRecordIn/vernacular_after_higher_keys_builtin")
    ->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<ControlField>)->Name("XmlRecordIn/control_field")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<LongTagAndCode>)->Name("XmlRecordIn/long_tag_and_code")->Apply(Sizes);
BENCHMARK(BM_XmlRecordIn<OclcNumberPairs>)->Name("XmlRecordIn/oclc_number_pairs")->Apply(Sizes);
BENCHMARK(BM_DecodeReferences)
    ->ArgNames({"units", "bare"})
    ->ArgsProduct({kUnits, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRecordInMarc8<Accented>)->Name("XmlRecordInMarc8/accented")->Apply(Sizes);
BENCHMARK(BM_XmlRecordInMarc8<Marks>)->Name("XmlRecordInMarc8/marks")->Apply(Sizes);
BENCHMARK(BM_XmlRecordInMarc8<DoubleWidthMarks>)->Name("XmlRecordInMarc8/double_width_marks")->Apply(Sizes);
BENCHMARK(BM_Decompose)->ArgNames({"units", "shape"})->ArgsProduct({kUnits, {0, 1, 2}})->Unit(benchmark::kMillisecond);
