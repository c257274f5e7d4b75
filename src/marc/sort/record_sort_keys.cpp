// Sorting keys of headings, dates and chronological subdivisions, Roman
// numerals, series numbering keys and patterns.

#include "marc/record/record.h"
#include "marc/sort/roman_numerals.h"
#include "marc/sort/series_key.h"
#include "marc/sort/series_number_key.h"
#include "marc/sort/series_number_sort_key.h"
#include "marc/sort/sort_forms.h"
#include "marc/text/search_normalize.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

constexpr std::string_view kPersonalNameSuffix = "00";

}  // namespace

template <class Compute>
auto Utf8MarcRecordClass::ComputeOnCharacters(std::initializer_list<std::string_view*> texts, Compute compute) {
    const marc::text::TextMode mode = OutputTextMode();
    if (!marc::text::ReadAsCharacters(mode)) return compute();
    std::vector<std::string> readings;
    readings.reserve(texts.size());
    for (std::string_view* text : texts)
        *text = readings.emplace_back(marc::text::Utf8Reading(*text, mode.characterSet, chr_));
    // The output set comes back however compute ends.
    struct OutputSetBack {
        Utf8MarcRecordClass& record;
        const std::string set;
        const bool utf8;
        ~OutputSetBack() {
            record.characterSetOut_ = set;
            record.utf8Output_ = utf8;
        }
    } const back{*this, characterSetOut_, utf8Output_};
    characterSetOut_ = "U";
    utf8Output_ = true;
    return marc::text::AnswerForSet(compute(), mode.characterSet, chr_);
}

std::string Utf8MarcRecordClass::TextOnCharacters(std::initializer_list<std::string_view*> texts,
                                                  const std::function<std::string()>& compute) {
    return ComputeOnCharacters(texts, compute);
}

// ---------------------------------------------------------------- heading sorting forms

std::string Utf8MarcRecordClass::SfdSortingForm(bool bSubfieldComesFromPersonalNameHeading) {
    if (fldPointer_ < 0 || sfdPointer_ < 0) return "";
    const std::string code = SfdCode();
    if (code == "a") {
        const std::string naco = SfdNormNaco();
        const auto comma = naco.find(", ");
        if (bSubfieldComesFromPersonalNameHeading && comma != std::string::npos) {
            return RemoveSpaces(std::string_view(naco).substr(0, comma)) + naco.substr(comma);
        }
        const marc::text::TextAround paren = marc::text::CutAtFirst(SfdText(), '(', OutputTextMode());
        if (paren.found) return NormString(paren.before, true, "K") + " (" + NormString(paren.after, true, "K");
        return naco;
    }
    if (code == "d") return SfdSortingFormD(SfdText());
    if (code == "y") return SfdSortingFormY(SfdText());
    return SfdNormNaco();
}

std::string Utf8MarcRecordClass::FldSortingForm(bool bIncludeRedundantSubfieldC) {
    const int noted = sfdPointer_;
    const std::string tag = FldTag();
    const std::string codes = ListSubfieldsForNormalization(MarcRecordFormat(), tag);
    const bool personal = tag.size() >= 2 && std::string_view(tag).substr(tag.size() - 2) == kPersonalNameSuffix;
    std::string key;
    std::string heldQ;
    std::string heldC;

    // Whether the field has a subfield d; the cursor goes back to this subfield.
    auto hasSubfieldD = [this]() {
        const int here = sfdPointer_;
        const bool found = SfdFindFirst("d", "");
        SetSfdPointer(here);
        return found;
    };

    for (bool more = SfdMoveFirst(true); more; more = SfdMoveNext(true)) {
        const std::string code = SfdCode();
        if (code.empty() || codes.find(code) == std::string::npos) continue;
        if (code == "a") {
            key += " $a" + SfdSortingForm(personal);
        } else if (code == "d") {
            key += " $d" + SfdSortingForm(personal);
            if (!heldQ.empty()) {
                key += " $q" + heldQ;
                heldQ.clear();
            }
            if (bIncludeRedundantSubfieldC && !heldC.empty()) {
                key += " $c" + heldC;
                heldC.clear();
            }
        } else if (code == "q") {
            if (!personal) {
                key += " $q" + SfdSortingForm(false);
            } else if (hasSubfieldD()) {
                heldQ = SfdSortingForm(true);
            } else {
                key += "  $q" + SfdSortingForm(true);
            }
        } else if (code == "k") {
            const bool afterTitleOrWide = key.find("$t") != std::string::npos || key.find("  ") != std::string::npos;
            key += (afterTitleOrWide ? " $k" : "  $k") + SfdSortingForm(personal);
        } else if (code == "c") {
            bool held = false;
            if (personal) {
                heldC = SfdNorm();
                held = hasSubfieldD();
            }
            if (!held) key += "  $c" + SfdSortingForm(personal);
        } else if (code == "t") {
            key += "  $t" + SfdSortingForm(personal);
        } else {
            key += " $" + code + SfdSortingForm(personal);
        }
    }

    SetSfdPointer(noted);
    return vb::Trim(key);
}

// ---------------------------------------------------------------- dates and chronological subdivisions

std::string Utf8MarcRecordClass::SfdSortingFormD(std::string_view sSfdText) {
    return ComputeOnCharacters({&sSfdText}, [&] {
        const marc::sort::SearchForm norm = [this](std::string_view text) { return NormString(text, true, "K"); };
        return marc::sort::SortingFormD(SafeUCase(sSfdText), norm);
    });
}

std::string Utf8MarcRecordClass::SfdSortingFormY(std::string_view sSfdText) {
    return ComputeOnCharacters({&sSfdText}, [&] {
        const marc::sort::SearchForm norm = [this](std::string_view text) { return NormString(text, true, "K"); };
        return marc::sort::SortingFormY(SafeUCase(sSfdText), norm);
    });
}

std::string Utf8MarcRecordClass::SfdSortingFormDExtension(std::string_view sMonthAndDay) {
    return ComputeOnCharacters({&sMonthAndDay}, [&] {
        const marc::sort::SearchForm norm = [this](std::string_view text) { return NormString(text, true, "K"); };
        return marc::sort::SortingFormDExtension(sMonthAndDay, norm);
    });
}

// ---------------------------------------------------------------- Roman numerals

std::int64_t Utf8MarcRecordClass::RomanNumberValue(std::string_view sNormalizedPutativeRomanNumeral) const {
    return marc::sort::RomanNumberValue(sNormalizedPutativeRomanNumeral);
}

bool Utf8MarcRecordClass::IsThisARomanNumeral(std::string_view sPotentialRomanNumeral) {
    return ComputeOnCharacters({&sPotentialRomanNumeral}, [&] {
        const std::int64_t value = marc::sort::RomanNumberValue(NormString(sPotentialRomanNumeral, true, "K"));
        return marc::sort::IsRomanNumeralWriting(sPotentialRomanNumeral, value);
    });
}

// ---------------------------------------------------------------- series numbering patterns

marc::sort::SeriesPatternTools Utf8MarcRecordClass::SeriesPatternToolsOfRecord() {
    marc::sort::SeriesPatternTools tools;
    tools.searchForm = [this](std::string_view text) { return NormString(text, true, "K"); };
    tools.upperCase = [this](std::string_view text) { return SafeUCase(text); };
    tools.isRomanNumeral = [this](std::string_view text) { return IsThisARomanNumeral(text); };
    tools.category = [this](std::string_view ch) { return CharCategory(ch); };
    tools.utf8 = Utf8Output();
    return tools;
}

std::string Utf8MarcRecordClass::ReduceSeriesNumberingToPattern1(std::string_view sSeriesNumbering) {
    return ComputeOnCharacters({&sSeriesNumbering}, [&] {
        if (!Utf8Output()) return marc::sort::SeriesNumberingPattern1(sSeriesNumbering, SeriesPatternToolsOfRecord());
        const std::string former = NormalizationScheme();
        SetNormalizationScheme("K");
        std::string pattern = marc::sort::SeriesNumberingPattern1(sSeriesNumbering, SeriesPatternToolsOfRecord());
        SetNormalizationScheme(former);
        return pattern;
    });
}

std::string Utf8MarcRecordClass::ReduceSeriesNumberingToPattern2(std::string_view sSeriesNumbering) {
    return ComputeOnCharacters({&sSeriesNumbering}, [&] {
        return marc::sort::SeriesNumberingPattern2(sSeriesNumbering, SeriesPatternToolsOfRecord());
    });
}

// ---------------------------------------------------------------- series number sort key

std::string Utf8MarcRecordClass::NormalizeSeriesNumberForSorting(int NormalizationMode,
                                                                 std::string_view sOriginalHeading,
                                                                 std::string_view sHeading,
                                                                 std::string_view sSeriesSubfieldV) {
    const auto key = [&]() -> std::string {
        // A caller's UTF-8 text is read in the decomposed form that a loaded record holds.
        std::string originalHeading, heading, numbering;
        if (utf8Output_) {
            bool changed = false;
            originalHeading = DecomposeUnicodeCharactersInString(std::string(sOriginalHeading), changed);
            heading = DecomposeUnicodeCharactersInString(std::string(sHeading), changed);
            numbering = DecomposeUnicodeCharactersInString(std::string(sSeriesSubfieldV), changed);
            sOriginalHeading = originalHeading;
            sHeading = heading;
            sSeriesSubfieldV = numbering;
        }
        const auto kForm = [this](std::string_view text) { return NormString(text, true, "K"); };
        switch (NormalizationMode) {
            case 1: return NormString(sSeriesSubfieldV, true, "K");
            case 2: return marc::sort::SeriesNumberNumericKey(sSeriesSubfieldV, kForm);
            case 3:
                if (seriesListsSet_ != characterSetOut_) InitializeSeriesNumberLists();
                return marc::sort::SeriesNumberFirstNumberKey(sSeriesSubfieldV, kForm);
            case 4:
                if (seriesListsSet_ != characterSetOut_) InitializeSeriesNumberLists();
                return marc::sort::BuildSeriesNumberSortKey(sOriginalHeading, sHeading, sSeriesSubfieldV,
                                                            SeriesKeyToolsOfRecord());
            default: return {};
        }
    };
    return ComputeOnCharacters({&sOriginalHeading, &sHeading, &sSeriesSubfieldV}, key);
}

void Utf8MarcRecordClass::InitializeSeriesNumberLists() {
    const std::string superscripts = MarcSuperscript0() + MarcSuperscript1() + MarcSuperscript2() + MarcSuperscript3() +
                                     MarcSuperscript4() + MarcSuperscript5() + MarcSuperscript6() + MarcSuperscript7() +
                                     MarcSuperscript8() + MarcSuperscript9();
    const std::string subscripts = MarcSubscript0() + MarcSubscript1() + MarcSubscript2() + MarcSubscript3() +
                                   MarcSubscript4() + MarcSubscript5() + MarcSubscript6() + MarcSubscript7() +
                                   MarcSubscript8() + MarcSubscript9();
    seriesNumberLists_ = marc::sort::BuildSeriesNumberLists(MarcDelimiter(), superscripts, subscripts);
    seriesListsSet_ = characterSetOut_;
}

marc::sort::SeriesKeyTools Utf8MarcRecordClass::SeriesKeyToolsOfRecord() {
    marc::sort::SeriesKeyTools tools;
    tools.lists = &seriesNumberLists_;
    tools.kNormalize = [this](std::string_view text) { return NormString(text, true, "K"); };
    tools.removeDelimiters = [this](std::string_view text) { return RemoveDelimiters(text, "", ""); };
    tools.delimiter = MarcDelimiter();
    tools.superscriptZero = MarcSuperscript0();
    tools.miagkiiZnak = MarcMiagkiiZnak();
    tools.angstrom = MarcAngstrom();
    tools.degree = MarcDegree();
    return tools;
}

}  // namespace pellorin
