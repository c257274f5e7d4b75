/*
 * Builds and runs searches of the heading, subdivision and link indexes. Text searches normalize
 * the input with the reader's record under scheme K. They compare the normalized column for
 * equality, or as a beginning when truncated, and add optional code-list filters. ID searches
 * require an all-digit ID, then select the authority, bibliographic or heading rows linked to it.
 * Every search ends in RunIndexSearch, which selects the result set, makes sure of the connection
 * and runs the statement with a numeric search type.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "platform/error.h"

namespace pellorin {

using namespace reader;

namespace {

constexpr const char* kHeadingColumns =
    "SELECT HEADING_ID, INDEX_TYPE, HEADING_TYPE, RAWTOHEX(NORMAL_HEADING), OPACBIBS, STAFFBIBS, STAFFREFS FROM ";

// An empty code list or "*" means no restriction.
bool IsRestricted(const std::string& codes) { return !codes.empty() && codes != "*"; }

// The comparison of a search form: equal, or beginning with it (with a blank
// before the wildcard when the text itself ended in one, so that whole words match).
std::string HeadingComparison(const std::string& normalized, const std::string& text, bool truncated) {
    // For example, text "Smith " truncated with normalized form "SMITH" is compared as beginning
    // with "SMITH ", so "SMITHSON" does not match.
    return SqlComparison(truncated && !text.empty() && text.back() == ' ' ? normalized + " " : normalized, truncated);
}

void CheckId(const std::string& id, const char* what) {
    // An empty ID raises. So does any character other than a digit, and the checked ID then goes
    // into the statement without quotes.
    if (id.empty()) RaiseAppError(kNoHeadingId, kSource, std::string("No ") + what + " ID supplied");
    if (id.find_first_not_of("0123456789") != std::string::npos)
        RaiseAppError(kHeadingIdNotNumeric, kSource, std::string(what) + " ID is not numeric");
}

}  // namespace

std::string QorvReaderClass7::NormalizedSearchText(const std::string& text) {
    // The record is made on first use with scheme K, so text searches can normalize before any
    // probe has set up the record.
    if (!ownRecord_) {
        ownRecord_ = std::make_unique<Utf8MarcRecordClass>();
        ownRecord_->SetNormalizationScheme("K");
    }
    std::string unused;
    // The second output of the normalization is not used.
    return ownRecord_->NormalizeWholeField("K", "A", "100", "10", text, unused);
}

void QorvReaderClass7::RunIndexSearch(const std::string& sql, int searchType, int& iResultSet) {
    // The set is chosen before connecting, and whether it is new is passed on to RunSearch.
    const bool newSet = SelectSearchSet(iResultSet);
    CheckConnection();
    MyCheckQuorvanConnection();
    RunSearch(sql, searchType, iResultSet, newSet);
}

void QorvReaderClass7::SearchHeading(const std::string& sHeading, int& iResultSet, bool bHeadingIsTruncated,
                                     bool bIncludeBibsToo, const std::string& sIndexTypeCodes,
                                     const std::string& sHeadingTypeCodes) {
    // A text that no heading has stands in for a missing one.
    static const std::string kNoMatch = "3 4 X X X 1 7 9 x x x";
    std::string heading = sHeading;
    std::string normalized = heading.empty() ? std::string() : NormalizedSearchText(heading);
    // An empty text, or one that normalizes to nothing, is replaced by kNoMatch in both forms, so
    // the statement keeps its shape.
    if (heading.empty() || normalized.empty()) heading = normalized = kNoMatch;
    std::string condition;
    if (ownRecord_->VernacularDataPresent(normalized)) {
        // Text in other scripts goes in octet by octet; a pattern's "%", "_"
        // and "\" stand for themselves.
        std::string octets;
        for (unsigned char c : normalized) {
            if (!octets.empty()) octets += " || ";
            if (bHeadingIsTruncated && (c == '%' || c == '_' || c == '\\')) octets += "CHR(92) || ";
            octets += "CHR(" + std::to_string(c) + ")";
        }
        if (!bHeadingIsTruncated) condition = " NORMAL_HEADING = " + octets;
        else
            condition = " NORMAL_HEADING LIKE " + octets + (heading.back() == ' ' ? " || CHR(32)" : "") +
                        " || CHR(37) ESCAPE '\\'";
    } else {
        condition = " NORMAL_HEADING" + HeadingComparison(normalized, heading, bHeadingIsTruncated);
    }
    std::string sql = kHeadingColumns + Table("HEADING") + " WHERE " + condition;
    if (IsRestricted(sIndexTypeCodes)) sql += " AND INDEX_TYPE" + CodeListCondition(sIndexTypeCodes);
    if (IsRestricted(sHeadingTypeCodes)) sql += " AND HEADING_TYPE" + CodeListCondition(sHeadingTypeCodes);
    // Without bibs, only headings with a non-null STAFFREFS stay, since 'X' concatenated with null
    // gives 'X'.
    if (!bIncludeBibsToo) sql += " AND 'X' || STAFFREFS != 'X'";
    sql += " ORDER BY NORMAL_HEADING";
    RunIndexSearch(sql, 3, iResultSet);
}

void QorvReaderClass7::SearchHeadingBlock(const std::string& sHeading, int& iResultSet, bool bHeadingIsTruncated,
                                          bool bIncludeBibsToo, const std::string& sIndexTypeCodes,
                                          const std::string& sHeadingTypeCodes, int /*iRowsPerBlock*/) {
    // Unlike SearchHeading, an empty or normalized-away heading raises here, no order is given,
    // and the rows-per-block count is not used.
    if (sHeading.empty()) RaiseAppError(kNoHeading, kSource, "No Heading supplied");
    const std::string normalized = NormalizedSearchText(sHeading);
    if (normalized.empty()) RaiseAppError(kNoHeading, kSource, "No Heading supplied");
    std::string sql = kHeadingColumns + Table("HEADING") + " WHERE  NORMAL_HEADING" +
                      HeadingComparison(normalized, sHeading, bHeadingIsTruncated);
    if (IsRestricted(sIndexTypeCodes)) sql += " AND INDEX_TYPE" + CodeListCondition(sIndexTypeCodes);
    if (IsRestricted(sHeadingTypeCodes)) sql += " AND HEADING_TYPE" + CodeListCondition(sHeadingTypeCodes);
    if (!bIncludeBibsToo) sql += " AND 'X' || STAFFREFS != 'X'";
    RunIndexSearch(sql, 3, iResultSet);
}

void QorvReaderClass7::SearchHeadingIDAuth(const std::string& sHeadingID, int& iResultSet) {
    CheckId(sHeadingID, "Heading");
    RunIndexSearch(
        "SELECT AUTH_ID, RAWTOHEX(DISPLAY_HEADING), REFERENCE_TYPE, SCOPE_NOTE_PRESENT, "
        "HEADING_ID_POINTEE FROM " +
            Table("AUTH_HEADING") + " WHERE HEADING_ID_POINTER = " + sHeadingID + " ORDER BY AUTH_ID",
        4, iResultSet);
}

void QorvReaderClass7::SearchHeadingIDBib(const std::string& sHeadingID, int& iResultSet) {
    CheckId(sHeadingID, "Heading");
    RunIndexSearch("SELECT BIB_ID, RAWTOHEX(DISPLAY_HEADING) FROM " + Table("BIB_HEADING") +
                       " WHERE HEADING_ID = " + sHeadingID + " ORDER BY BIB_ID",
                   4, iResultSet);
}

void QorvReaderClass7::SearchSubdiv(const std::string& sSubjectSystemCode, const std::string& sSubdivision,
                                    int& iResultSet, bool bHeadingIsTruncated, bool bIncludeBibsToo,
                                    const std::string& sSubdivisionTypeCodes) {
    if (sSubjectSystemCode.empty()) RaiseAppError(kNoHeading, kSource, "No subject system code supplied");
    // The subject system code must be exactly one character; it is then compared as a quoted
    // literal.
    if (sSubjectSystemCode.size() != 1)
        RaiseInvalidProperty(kSource, "Invalid value for subject system code parameter");
    if (sSubdivision.empty()) RaiseAppError(kNoHeading, kSource, "No Subdivision supplied");
    const std::string normalized = NormalizedSearchText(sSubdivision);
    if (normalized.empty()) RaiseAppError(kNoHeading, kSource, "No Subdivision supplied");
    std::string sql = "SELECT SUBDIV_ID, SUBDIV_TYPE, NORMAL_SUBDIV, AUTHORIZED, HEADING_TYPE FROM " +
                      Table("SUBDIVISION") + " WHERE HEADING_TYPE = " + SqlLiteral(sSubjectSystemCode);
    if (IsRestricted(sSubdivisionTypeCodes)) sql += " AND SUBDIV_TYPE" + CodeListCondition(sSubdivisionTypeCodes);
    sql += " AND NORMAL_SUBDIV" + HeadingComparison(normalized, sSubdivision, bHeadingIsTruncated);
    // Without bibs, only authorized subdivisions are returned.
    if (!bIncludeBibsToo) sql += " AND AUTHORIZED = 'Y'";
    RunIndexSearch(sql, 5, iResultSet);
}

void QorvReaderClass7::SearchSubdivIDAuth(const std::string& sSubdivisionID, int& iResultSet) {
    CheckId(sSubdivisionID, "Subdivision");
    RunIndexSearch("SELECT AUTH_ID, RAWTOHEX(DISPLAY_SUBDIV), REFERENCE_TYPE FROM " + Table("AUTH_SUBDIVISION") +
                       " WHERE SUBDIV_ID_POINTER = " + sSubdivisionID,
                   6, iResultSet);
}

void QorvReaderClass7::SearchSubdivIDBib(const std::string& sSubdivisionID, int& iResultSet) {
    CheckId(sSubdivisionID, "Subdivision");
    RunIndexSearch("SELECT BIB_ID, RAWTOHEX(DISPLAY_SUBDIV) FROM " + Table("BIB_SUBDIVISION") +
                       " WHERE SUBDIV_ID = " + sSubdivisionID,
                   6, iResultSet);
}

void QorvReaderClass7::SearchSubdivIDHeading(const std::string& sSubdivisionID, int& iResultSet, bool bIncludeBibsToo) {
    CheckId(sSubdivisionID, "Subdivision");
    std::string sql =
        "SELECT T2.HEADING_ID, T2.INDEX_TYPE, T2.HEADING_TYPE, RAWTOHEX(T2.NORMAL_HEADING), "
        "T2.OPACBIBS, T2.STAFFBIBS, T2.STAFFREFS FROM " +
        Table("HEADING_SUBDIVISION") + " T1, " + Table("HEADING") + " T2 WHERE T1.SUBDIV_ID = " + sSubdivisionID;
    if (!bIncludeBibsToo) sql += " AND 'X' || T2.STAFFREFS != 'X'";
    // The join condition comes after the optional filter; both are ANDed into the same WHERE
    // clause.
    sql += " AND T2.HEADING_ID = T1.HEADING_ID";
    RunIndexSearch(sql, 3, iResultSet);
}

void QorvReaderClass7::SearchUrl(const std::string& sURL, int& iResultSet, bool bIsTruncated) {
    if (sURL.empty()) RaiseAppError(kNoUrl, kSource, "No URL supplied");
    // When the caller passed a number below 1, the number of the layer's current set after the
    // search is written back into it.
    const bool writeBack = iResultSet < 1;
    RunIndexSearch("SELECT UNIQUE RECORD_ID, RECORD_TYPE, LINK FROM " + Table("ELINK_INDEX") + " WHERE LINK" +
                       SqlComparison(sURL, bIsTruncated),
                   0, iResultSet);
    if (writeBack) iResultSet = Layer().ResultSet();
}

}  // namespace pellorin
