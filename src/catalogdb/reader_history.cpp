/*
 * Reads the creation and latest-change history of records and reports the stored date texts as
 * date values. ReadHistory runs two queries against a history table and fills a History from the
 * first row of each. The date getters turn those texts into numbers, giving 0 when a text is empty
 * or unreadable.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "platform/error.h"

namespace pellorin {

using namespace reader;

namespace {

// The date value of a date text; 0 (30 December 1899) when it cannot be read.
double DateValueOrZero(const std::string& text) { return DateTextToDateValue(text).value_or(0.0); }

double LastModified(const std::string& createDate, const std::string& updateDate) {
    // A non-empty update date wins even when it cannot be read, so a record with an unreadable
    // update date gives 0, not its creation date.
    return DateValueOrZero(updateDate.empty() ? createDate : updateDate);
}

}  // namespace

bool QorvReaderClass7::ReadHistory(const char* historyTableText, const std::string& recordNumber,
                                   const char* creationTail, History& history, bool dropExecutionFailure) {
    // The record number is appended as text right after the caller's WHERE clause.
    const std::string head = "SELECT ACTION_DATE, OPERATOR_ID FROM " + prefix_ + historyTableText + recordNumber;
    const auto run = [&](const std::string& sql) {
        try {
            RunRetrieval(sql, 2);
        } catch (const Error&) {
            if (!dropExecutionFailure) throw;
            return false;
        }
        return true;
    };
    // A failing statement returns false only when dropExecutionFailure is set, and the update
    // query is then not run.
    if (!run(head + creationTail)) return false;
    FetchRetrieval();
    // Only the first row is used, and fields are written only when a row comes back, so an empty
    // result keeps what history already held.
    if (!CurrentRow(1, -1).empty()) {
        history.createDate = CurrentRow(1, -1);
        history.createOperator = CurrentRow(2, -1);
    }
    // Rows come newest first, so the first row is the most recent action other than creation.
    if (!run(head + " AND ACTION_TYPE_ID <> 1 ORDER BY ACTION_DATE DESC")) return false;
    FetchRetrieval();
    if (!CurrentRow(1, -1).empty()) {
        history.updateDate = CurrentRow(1, -1);
        history.updateOperator = CurrentRow(2, -1);
    }
    return true;
}

void QorvReaderClass7::RetrieveAuthHistory() {
    CheckConnection();
    MyCheckQuorvanConnection();
    ProbeOnce();
    RetrievalFrame frame(*this);
    // A statement that cannot run leaves the rest of the history out.
    ReadHistory("AUTH_HISTORY WHERE AUTH_ID = ", authRecordNumber_, " AND ACTION_TYPE_ID = 1", auth_, true);
    frame.Close();
}

double QorvReaderClass7::BibCreateDateVB() const { return DateValueOrZero(bib_.createDate); }
double QorvReaderClass7::BibUpdateDateVB() const { return DateValueOrZero(bib_.updateDate); }
double QorvReaderClass7::HoldCreateDateVB() const { return DateValueOrZero(hold_.createDate); }
double QorvReaderClass7::HoldUpdateDateVB() const { return DateValueOrZero(hold_.updateDate); }
double QorvReaderClass7::AuthCreateDateVB() const { return DateValueOrZero(auth_.createDate); }
double QorvReaderClass7::AuthUpdateDateVB() const { return DateValueOrZero(auth_.updateDate); }

double QorvReaderClass7::ItemCreateDateVB() const { return DateValueOrZero(itemHistory_.createDate); }
double QorvReaderClass7::ItemUpdateDateVB() const { return DateValueOrZero(itemHistory_.updateDate); }

double QorvReaderClass7::BibDateLastModifiedVB() const { return LastModified(bib_.createDate, bib_.updateDate); }
double QorvReaderClass7::HoldDateLastModifiedVB() const { return LastModified(hold_.createDate, hold_.updateDate); }
double QorvReaderClass7::AuthDateLastModifiedVB() const { return LastModified(auth_.createDate, auth_.updateDate); }
double QorvReaderClass7::ItemDateLastModifiedVB() const {
    return LastModified(itemHistory_.createDate, itemHistory_.updateDate);
}

}  // namespace pellorin
