// The application's own statements: the owning libraries and the operator's
// cataloging locations for the options window, and the operator's security
// locations for the batch run.

#include <algorithm>

#include "app/skeleton.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::app {

// Wraps text in single quotes and doubles each quote inside, so ab'c becomes 'ab''c' and can sit
// in a statement as a string literal.
std::string SqlLiteral(const std::string& text) { return "'" + vb::Replace(text, "'", "''") + "'"; }

namespace {

// An id read from the database goes into a statement only when it is a
// plain number.
bool IsId(const std::string& id) { return !id.empty() && vb::IsAllDigits(id); }

// The error's number and, on the next line, what the database and its
// driver said (a refused login among it).
std::string ErrorNumberAndText(const std::exception& e) {
    // Only the program's own Error carries a number and a description; any other exception is
    // shown by its what() text alone.
    if (const auto* err = dynamic_cast<const Error*>(&e))
        return std::to_string(err->Number()) + (err->Description().empty() ? "" : "\n" + err->Description());
    return e.what();
}

}  // namespace

// Each slot remembers the result set its statement last used. The reader is pointed at that set
// before the statement runs, and the slot takes the set the reader reports afterwards, so later
// statements of the same slot reuse that set.
void Skeleton::RunStatement(int slot, const std::string& sql) {
    int& remembered = resultSets_[static_cast<std::size_t>(slot)];
    reader_->SetResultSet(remembered);
    reader_->SetSQLString(sql);
    int current = -1;
    reader_->ExecuteSQL("", current);
    remembered = reader_->ResultSet();
}

void Skeleton::FillOptionLists() {
    const ApplicationSettings& s = Settings;
    optionListsFilled_ = false;
    // Without all four connection settings no query is tried: both lists are emptied and the lists
    // count as not filled.
    if (s.ReadPWD.empty() || s.ReadUID.empty() || s.DSN.empty() || s.TNP.empty()) {
        OwningLibraries.clear();
        HappeningLocations.clear();
        return;
    }
    // The && leaves the locations unfetched when the libraries failed, so optionListsFilled_ is
    // true only when both succeeded.
    optionListsFilled_ =
        FillOwningLibraries(*options_->lstOwningLibrary) && FillHappeningLocations(*options_->cmbHappening);
}

bool Skeleton::FillOwningLibraries(forms::ListBox& list) {
    list.Clear();
    OwningLibraries.clear();
    ApplyConnectionSettings();
    try {
        RunStatement(kOptionProfiles, "SELECT LIBRARY_ID, LIBRARY_NAME FROM " + reader_->TableNamePrefix() +
                                          "LIBRARY ORDER BY LIBRARY_NAME");
        while (true) {
            // Pending window events run before each row is read.
            DoEvents();
            if (!reader_->GetNextRow(-1)) break;
            OwningLibraries.push_back({reader_->CurrentRow(1, -1), reader_->CurrentRow(2, -1), 0});
        }
        // Items are added in query order, so each entry's ListPosition equals its index in both
        // the vector and the list box.
        for (std::size_t i = 0; i < OwningLibraries.size(); ++i) {
            list.AddItem(OwningLibraries[i].LibraryName);
            OwningLibraries[i].ListPosition = static_cast<int>(i);
        }
        return true;
    } catch (const std::exception& e) {
        kit_.MessageBox("Severe problem encountered while retrieving a list of Quorvan owning libraries:\n\n" +
                            ErrorNumberAndText(e),
                        forms::MsgButtons::OK, "");
        // Only the list box is emptied here; entries already pushed to OwningLibraries stay.
        list.Clear();
        return false;
    }
}

bool Skeleton::FillHappeningLocations(forms::ComboBox& box) {
    box.Clear();
    HappeningLocations.clear();
    // Without an operator id there is no profile to look up; the box stays empty and false comes
    // back.
    if (Settings.WriteUID.empty()) return false;
    ApplyConnectionSettings();
    try {
        const std::string prefix = reader_->TableNamePrefix();
        // Holds each location id already taken, wrapped in blanks, e.g. " 12  7 ", so looking for
        // " 1 " cannot match inside 12.
        std::string seen;
        RunStatement(kOptionProfiles, "SELECT CAT_PROFILE_ID FROM " + prefix +
                                          "CAT_OPERATOR WHERE OPERATOR_ID = " + SqlLiteral(Settings.WriteUID));
        // The set ids are read right after each RunStatement so the loops below can switch the
        // reader back to the outer set once an inner statement has moved it.
        const int profileSet = resultSets_[kOptionProfiles];
        while (true) {
            DoEvents();
            if (!reader_->GetNextRow(profileSet)) break;
            const std::string profile = reader_->CurrentRow(1, -1);
            // Only digit-only ids are pasted into the next statement; anything else is skipped.
            if (!IsId(profile)) continue;
            RunStatement(kOptionCatLocs, "SELECT T1.LOCATION_ID FROM " + prefix + "CAT_SECURITY_LOCS T1, " + prefix +
                                             "CAT_POLICY_LOCS T2 WHERE T1.CAT_PROFILE_ID = " + profile +
                                             " AND T2.LOCATION_ID = T1.LOCATION_ID AND T2.CATALOGING_LOCATION = 'Y'");
            const int locSet = resultSets_[kOptionCatLocs];
            while (true) {
                DoEvents();
                if (!reader_->GetNextRow(locSet)) break;
                const std::string location = reader_->CurrentRow(1, -1);
                if (!IsId(location) || seen.find(" " + location + " ") != std::string::npos) continue;
                seen += " " + location + " ";
                RunStatement(kOptionLocation,
                             "SELECT LOCATION_ID, LOCATION_CODE, LOCATION_NAME, LOCATION_DISPLAY_NAME FROM " + prefix +
                                 "LOCATION WHERE LOCATION_ID = " + location);
                // A row with an empty first column adds nothing; otherwise the text shown is code
                // and name joined by a blank and trimmed, so a missing name leaves just the code.
                if (reader_->GetNextRow(-1) && !reader_->CurrentRow(1, -1).empty()) {
                    const double id = vb::Val(reader_->CurrentRow(1, -1));
                    HappeningLocations.push_back(
                        {static_cast<std::int32_t>(id),
                         vb::Trim(reader_->CurrentRow(2, -1) + " " + reader_->CurrentRow(3, -1))});
                }
                // The LOCATION query moved the reader to another set; going back to the location
                // set lets the next GetNextRow continue it.
                reader_->SetResultSet(locSet);
            }
            reader_->SetResultSet(profileSet);
        }
        // Ordered by character code; equal texts keep their order.
        std::stable_sort(HappeningLocations.begin(), HappeningLocations.end(),
                         [](const HappeningLocationEntry& a, const HappeningLocationEntry& b) {
                             return a.LocationText < b.LocationText;
                         });
        for (const auto& entry : HappeningLocations) box.AddItem(entry.LocationText);
        return true;
    } catch (const std::exception& e) {
        kit_.MessageBox("Severe error encountered while retrieving a list of Quorvan 'happening' locations:\n\n" +
                            ErrorNumberAndText(e),
                        forms::MsgButtons::OK, "");
        return false;
    }
}

// The count itself is never read: the statement only checks that the read-only connection settings
// let a query run.
bool Skeleton::ReadLoginAccepted() {
    ApplyConnectionSettings();
    try {
        RunStatement(kOptionProfiles, "SELECT COUNT(*) FROM " + reader_->TableNamePrefix() + "LIBRARY");
        return true;
    } catch (const std::exception& e) {
        kit_.MessageBox(
            "Severe problem encountered while signing on with the read-only signon:\n\n" + ErrorNumberAndText(e),
            forms::MsgButtons::OK, "");
        return false;
    }
}

// Walks the operator's profiles like FillHappeningLocations, but with no cataloging-location
// filter and no LOCATION lookup. It answers the ids each wrapped in blanks, e.g. " 3  15 ", or
// empty when there are none, and leaves any error to the caller.
std::string Skeleton::OperatorSecurityLocations() {
    ApplyConnectionSettings();
    std::string result;
    const std::string prefix = reader_->TableNamePrefix();
    RunStatement(kRunProfiles, "SELECT CAT_PROFILE_ID FROM " + prefix +
                                   "CAT_OPERATOR WHERE OPERATOR_ID = " + SqlLiteral(Settings.WriteUID));
    const int profileSet = resultSets_[kRunProfiles];
    while (true) {
        DoEvents();
        if (!reader_->GetNextRow(profileSet)) break;
        const std::string profile = reader_->CurrentRow(1, -1);
        if (!IsId(profile)) continue;
        RunStatement(kRunSecurityLocs,
                     "SELECT LOCATION_ID FROM " + prefix + "CAT_SECURITY_LOCS WHERE CAT_PROFILE_ID = " + profile);
        const int locSet = resultSets_[kRunSecurityLocs];
        while (true) {
            DoEvents();
            if (!reader_->GetNextRow(locSet)) break;
            const std::string location = reader_->CurrentRow(1, -1);
            if (result.find(" " + location + " ") == std::string::npos) result += " " + location + " ";
        }
        reader_->SetResultSet(profileSet);
    }
    return result;
}

}  // namespace pellorin::app
