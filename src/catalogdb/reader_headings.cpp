/*
 * Builds and runs two kinds of index search, by standard number and by bibliographic heading,
 * against the authority or bibliographic index tables. Each public search first stores any
 * non-empty arguments through validating setters. It then turns the stored tag, subfield code or
 * heading category into an index-code selection, picks the result set, checks the connection and
 * hands a SELECT to RunSearch. Stored values persist between calls, so an empty argument reuses
 * the value from an earlier search. The anonymous helpers cut a UTF-8 heading to a character count
 * and turn a selection into an INDEX_CODE condition.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "marc/record/format.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

using namespace reader;

namespace {

// The first count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    // Counts characters by their lead bytes and skips UTF-8 continuation bytes (10xxxxxx), so a
    // multi-byte character is never split. For "héllo" and count 2, the cut comes at the lead byte
    // of the third character, byte 3, giving "hé".
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    // A text of count characters or fewer comes back whole.
    return text;
}

// A selection of index codes: a single code as a quoted literal, a list as it stands.
std::string IndexCodeCondition(const std::string& selection) {
    // Only the ready lists hold the separator "', '", so "('010A', '010Z')" goes after IN as it
    // stands, while "019A" or a four-character tag becomes an equality test.
    if (selection.find("', '") != std::string::npos) return " AND INDEX_CODE IN " + selection;
    return " AND INDEX_CODE = " + SqlLiteral(selection);
}

}  // namespace

// --- Standard numbers

void QorvReaderClass7::SetStandardNumberTag(const std::string& vNewValue) {
    // Accepts three digits, or three digits plus any fourth character: "020" and "020A" pass,
    // while "02A" and "02" fail, the last because a text shorter than three characters never
    // counts as digits.
    const bool digits =
        vNewValue.size() >= 3 && vNewValue.substr(0, 3).find_first_not_of("0123456789") == std::string::npos;
    if ((vNewValue.size() != 3 && vNewValue.size() != 4) || !digits)
        RaiseInvalidProperty(kSource, "Invalid value for StandardNumberTag property");
    standardNumberTag_ = vNewValue;
}

void QorvReaderClass7::SetStandardNumberSubfieldCode(const std::string& vNewValue) {
    // The code is stored lower-case and upper-cased only when index codes are built; "*" selects
    // the tag's list of codes in StandardNumberIndexCodes.
    const std::string code = vb::LCase(vNewValue);
    if (code.size() != 1 ||
        std::string_view("abcdefghijklmnopqrstuvwxyz0123456789*").find(code[0]) == std::string_view::npos)
        RaiseInvalidProperty(kSource, "Invalid value for StandardNumberSubfieldCode property");
    standardNumberSubfieldCode_ = code;
}

std::string QorvReaderClass7::StandardNumberIndexCodes(char kind, const std::string& tag,
                                                       const std::string& code) const {
    // A four-character tag is taken as a finished index code, and the subfield code is not looked
    // at.
    if (tag.size() == 4) return tag;
    // When both are wrong, the subfield error is raised before the tag error.
    if (code.size() != 1) RaiseAppError(kInvalidSubfieldCode, kSource, "Invalid value for subfield code");
    if (tag.size() != 3) RaiseAppError(kInvalidTag, kSource, "Invalid value for tag");
    if (kind == 'B') {
        // Any single code is accepted for a bibliographic tag: "020" with "a" gives "020A",
        // whether or not the tag appears in the list below.
        if (code != "*") return tag + vb::UCase(code);
        // With "*", only these seven tags have a selection; several codes are written as a
        // parenthesised IN list, a single code bare.
        static const std::pair<const char*, const char*> kLists[] = {
            {"010", "('010A', '010Z')"},        {"019", "019A"},
            {"020", "('020A', '020Z')"},        {"022", "('022A', '022Y', '022Z')"},
            {"024", "('024A', '024Z')"},        {"028", "028A"},
            {"035", "('035A', '035Z', '0359')"}};
        for (const auto& [t, list] : kLists)
            if (tag == t) return list;
        // Reached by "*" on any other bibliographic tag, such as "245".
        RaiseAppError(kInvalidTagAndSubfieldCode, kSource,
                      "Invalid combination of StandardNumberSubfieldCode and StandardNumberTag properties");
    }
    // Authority codes replace the tag's first digit with "A"; with "*", only 010 and 035 have a
    // selection.
    if (code == "*") {
        if (tag == "010") return "('A10A', 'A10Z')";
        if (tag == "035") return "A35A";
    } else {
        // For "010" and "z" this is "A" + "10" + "Z" = "A10Z"; only the three codes tested next
        // are accepted.
        const std::string index = "A" + tag.substr(1, 2) + vb::UCase(code);
        if (index == "A10A" || index == "A10Z" || index == "A35A") return index;
    }
    // Reached by any other authority combination, such as "035" with "z".
    RaiseAppError(kInvalidTagAndSubfieldCode, kSource, "Invalid combination of tag and subfield code");
}

void QorvReaderClass7::SearchStandardNumber(const std::string& sRecordType, const std::string& sStandardNumberTag,
                                            const std::string& sStandardNumberSubfieldCode,
                                            const std::string& sStandardNumberText, int& iResultSet,
                                            bool bStandardNumberIsTruncated, bool bDoNotNormalizeStandardNumber) {
    SetIsRetrieval(false);
    // The type is trimmed and upper-cased, so " a" selects an authority search; any other type
    // must have format kind "B" by its first character.
    const std::string type = vb::UCase(vb::Trim(sRecordType));
    char kind = 0;
    if (!type.empty() && type[0] == 'A') kind = 'A';
    else if (!type.empty() && marc::record::FormatKind(type.substr(0, 1)) == 'B') kind = 'B';
    else RaiseAppError(kUnrecognizedRecordType, kSource, "Unrecognized RecordType code (must be A or B)");
    // Each non-empty argument goes through its validating setter, so a bad tag or code is refused
    // before any connection work; empty arguments keep what an earlier call stored.
    if (!sStandardNumberTag.empty()) SetStandardNumberTag(sStandardNumberTag);
    if (!sStandardNumberSubfieldCode.empty()) SetStandardNumberSubfieldCode(sStandardNumberSubfieldCode);
    if (!sStandardNumberText.empty()) SetStandardNumber(sStandardNumberText);
    // The two flags change only when at least one of the three values is supplied, so a call with
    // all three empty repeats the previous search with its previous flags.
    if (!sStandardNumberTag.empty() || !sStandardNumberSubfieldCode.empty() || !sStandardNumberText.empty()) {
        standardNumberIsTruncated_ = bStandardNumberIsTruncated;
        doNotNormalizeStandardNumber_ = bDoNotNormalizeStandardNumber;
    }
    // The selection is rebuilt from the stored tag and code on every call, after the setters above
    // have updated them.
    standardNumberSelection_ = StandardNumberIndexCodes(kind, standardNumberTag_, standardNumberSubfieldCode_);
    const bool newSet = SelectSearchSet(iResultSet);
    if (standardNumber_.empty()) RaiseAppError(kNoStandardNumber, kSource, "No StandardNumber supplied");
    TestConnectionData();
    CheckConnection();
    // The table name decides between AUTH_ID and BIB_ID inside RunStandardNumberSearch.
    RunStandardNumberSearch(standardNumber_, standardNumberSelection_, Table(kind == 'A' ? "AUTH_INDEX" : "BIB_INDEX"));
    // RunStandardNumberSearch works on its own handle, so the number of a newly chosen set is read
    // back from the layer for the caller.
    if (newSet) iResultSet = Layer().ResultSet();
}

void QorvReaderClass7::SearchBibStandardNumber(const std::string& sStandardNumberTag,
                                               const std::string& sStandardNumberSubfieldCode,
                                               const std::string& sStandardNumber, int& iResultSet,
                                               bool bStandardNumberIsTruncated, bool bDoNotNormalizeStandardNumber) {
    // Fixes the record type to "B", which selects BIB_INDEX.
    SearchStandardNumber("B", sStandardNumberTag, sStandardNumberSubfieldCode, sStandardNumber, iResultSet,
                         bStandardNumberIsTruncated, bDoNotNormalizeStandardNumber);
}

void QorvReaderClass7::SearchAuthStandardNumber(const std::string& sStandardNumberTag,
                                                const std::string& sStandardNumberSubfieldCode,
                                                const std::string& sStandardNumber, int& iResultSet,
                                                bool bStandardNumberIsTruncated, bool bDoNotNormalizeStandardNumber) {
    // Fixes the record type to "A", which selects AUTH_INDEX.
    SearchStandardNumber("A", sStandardNumberTag, sStandardNumberSubfieldCode, sStandardNumber, iResultSet,
                         bStandardNumberIsTruncated, bDoNotNormalizeStandardNumber);
}

void QorvReaderClass7::RunStandardNumberSearch(const std::string& number, const std::string& selection,
                                               const std::string& table) {
    SetIsRetrieval(false);
    // Unless normalization is turned off, the record object normalizes the number using the stored
    // tag, not a tag argument.
    standardNumberNormalized_ =
        doNotNormalizeStandardNumber_ ? number : ownRecord_->NormalizeStandardNumber(standardNumberTag_, number);
    // A number that normalizes to nothing is treated like a missing one.
    if (standardNumberNormalized_.empty()) RaiseAppError(kNoStandardNumber, kSource, "No StandardNumber supplied");
    MyCheckQuorvanConnection();
    ProbeOnce();
    // The table name is matched by its last ten characters, so a prefixed table name still counts
    // as the authority index.
    const bool authority = table.size() >= 10 && table.compare(table.size() - 10, 10, "AUTH_INDEX") == 0;
    // The number is a literal; a ready index code too.
    const std::string sql =
        std::string(authority ? "SELECT AUTH_ID" : "SELECT BIB_ID") +
        ", INDEX_CODE, RAWTOHEX(DISPLAY_HEADING), NORMAL_HEADING FROM " + table + " WHERE NORMAL_HEADING" +
        SqlComparison(standardNumberNormalized_, standardNumberIsTruncated_) + IndexCodeCondition(selection);
    // keep starts at -1 and is not read afterwards; SearchStandardNumber fetches the new set from
    // the layer instead.
    int keep = -1;
    RunSearch(sql, 2, keep, false);
}

// --- Bibliographic headings

void QorvReaderClass7::SetBibHeading(const std::string& vNewValue) {
    // An empty heading is refused; SearchBibHeading calls this only for a non-empty argument and
    // otherwise keeps the stored heading.
    if (vNewValue.empty()) RaiseInvalidProperty(kSource, "Invalid value for BibHeading property");
    bibHeading_ = vNewValue;
}

void QorvReaderClass7::HeadingTypeIndexCodes(const std::string& word) {
    static const char* kPersonal = "('100H', '400H', '600H', '700H', '800H')";
    static const char* kCorporate =
        "('110H', '111H', '410H', '411H', '610H', '611H', '651H', '710H', '711H', '810H', '811H')";
    static const char* kTitles =
        "('2100', '2110', '2120', '2140', '2220', '2400', '2450', '2460', '2470', '7400', "
        "'7600', '7620', '7670', '7720', '7730', '7800', '7850')";
    static const char* kSeries =
        "('1300', '2400', '400H', '410H', '411H', '4400', '630H', '7300', '800H', '810H', "
        "'811H', '8300')";
    static const char* kSubjects =
        "('600H', '610H', '611H', '630H', '6500', '6501', '6502', '6503', '6504', '6505', "
        "'6506', '6507', '651H', '654H', '655H')";
    // Only the first letter of the trimmed, upper-cased word counts, plus the second letter for S
    // and 6: "SE..." selects series, "SU..." subjects.
    const std::string w = vb::UCase(vb::Trim(word));
    // An empty word falls back to titles, as does any letter not listed, such as the "T" of "ti".
    const char first = w.empty() ? 'T' : w[0];
    switch (first) {
        case 'C': bibHeadingSelection_ = kCorporate; break;
        case 'P': bibHeadingSelection_ = kPersonal; break;
        // "U", passed for uniform titles, shares the series list with "4" and "8".
        case 'U':
        case '4':
        case '8': bibHeadingSelection_ = kSeries; break;
        case 'S':
        case '6': bibHeadingSelection_ = w.size() > 1 && w[1] == 'E' ? kSeries : kSubjects; break;
        default: bibHeadingSelection_ = kTitles; break;
    }
}

void QorvReaderClass7::SearchBibHeading(const std::string& sBibliographicTagOrCategory,
                                        const std::string& sBibliographicIndicators,
                                        const std::string& sBibliographicHeading, int& iResultSet,
                                        bool bBibHeadingIsTruncated) {
    SetIsRetrieval(false);
    const std::string& t = sBibliographicTagOrCategory;
    if (t.empty()) RaiseAppError(kNoBibliographicTag, kSource, "No BibliographicTag supplied");
    const std::string upper = vb::UCase(t);
    const std::string last2 = t.size() >= 2 ? t.substr(t.size() - 2) : t;
    const char* word = nullptr;
    // A single character is read as a category number: "1" personal, "2" corporate, "3" uniform;
    // any other single character picks no word.
    if (t.size() == 1) {
        word = t == "1" ? "personal" : t == "2" ? "c" : t == "3" ? "u" : nullptr;
    } else if (t[0] == '2' || t[0] == 't') {
        word = "ti";
    } else if (t[0] == '4' || t[0] == '8') {
        word = "series";
    } else if (t[0] == '6') {
        word = "subject";
    } else if (upper == "SERIES") {
        word = "series";
    } else if (upper == "SUBJECT") {
        word = "subject";
    } else if (upper == "PERSONAL") {
        word = "personal";
    } else if (upper == "CORPORATE" || upper == "CONFERENCE") {
        word = "c";
    } else if (upper == "UNIFORM" || upper == "UNIFORM TITLE") {
        word = "u";
    } else if (last2 == "00") {
        word = "personal";
    } else if (last2 == "10" || last2 == "11" || last2 == "51") {
        word = "c";
    } else if (last2 == "30") {
        word = "u";
    } else if (last2 == "40" || last2 == "45") {
        word = "ti";
    }
    // With no word, bibHeadingSelection_ keeps the selection from an earlier call, as happens for
    // "TITLE" or "5".
    if (word) HeadingTypeIndexCodes(word);
    // The indicators are required because the normalization below takes them together with the
    // tag.
    if (sBibliographicIndicators.empty())
        RaiseAppError(kNoBibliographicIndicators, kSource, "No BibliographicIndicators supplied");
    if (!sBibliographicHeading.empty()) SetBibHeading(sBibliographicHeading);
    // Unlike the standard-number search, this flag is overwritten on every call.
    bibHeadingIsTruncated_ = bBibHeadingIsTruncated;
    const bool newSet = SelectSearchSet(iResultSet);
    if (bibHeading_.empty()) RaiseAppError(kNoHeading, kSource, "No BibliographicHeading supplied");
    TestConnectionData();
    ProbeOnce();
    std::string unused;
    std::string normalized =
        ownRecord_->NormalizeWholeField("K", "B", t, sBibliographicIndicators, bibHeading_, unused);
    if (normalized.empty()) RaiseAppError(kNoHeading, kSource, "No BibliographicHeading supplied");
    // The normalized heading is limited to 150 UTF-8 characters, not bytes, and only a heading
    // that was cut gets trimmed: a 160-character heading keeps its first 150 characters, less any
    // trailing spaces.
    const std::string cut = FirstCharacters(normalized, 150);
    if (cut.size() < normalized.size()) normalized = vb::Trim(cut);
    bibHeadingNormalized_ = normalized;
    CheckConnection();
    MyCheckQuorvanConnection();
    // The IN list comes from the fixed strings in HeadingTypeIndexCodes, and rows enter the
    // caller's set ordered by normalized heading.
    RunSearch("SELECT BIB_ID, INDEX_CODE, NORMAL_HEADING, RAWTOHEX(DISPLAY_HEADING) FROM " + Table("BIB_INDEX") +
                  " WHERE NORMAL_HEADING" + SqlComparison(bibHeadingNormalized_, bibHeadingIsTruncated_) +
                  " AND INDEX_CODE IN " + bibHeadingSelection_ + " ORDER BY NORMAL_HEADING",
              1, iResultSet, newSet);
}

}  // namespace pellorin
