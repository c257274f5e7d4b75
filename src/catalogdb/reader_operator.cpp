/*
 * Reads what a cataloging operator may do and where: the twelve add, update and delete flags of
 * the operator's profile, and the location IDs that profile covers. Each of the three operator
 * queries first goes through ChooseOperator, which fixes operatorId_ before it is placed in the
 * SQL. The rows are then read inside a RetrievalFrame that is closed at the end.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "platform/error.h"

namespace pellorin {

using namespace reader;

void QorvReaderClass7::ChooseOperator(const std::string& sOperatorID) {
    TakeKey(sOperatorID, operatorId_, &QorvReaderClass7::SetOperatorId, kNoOperatorId, "No OperatorID supplied");
    CheckConnection();
    ProbeOnce();
}

void QorvReaderClass7::RetrieveOperatorPermissions(const std::string& sOperatorID) {
    ChooseOperator(sOperatorID);
    // Flags are reset before reading, so a permission that the rows read do not grant stays off.
    for (bool& flag : permissions_) flag = false;
    RetrievalFrame frame(*this);
    RunRetrieval(
        "SELECT T2.BIB_ADD, T2.BIB_UPDATE, T2.BIB_DELETE, T2.HOLD_ADD, T2.HOLD_UPDATE, T2.HOLD_DELETE, "
        "T2.ITEM_ADD, T2.ITEM_UPDATE, T2.ITEM_DELETE, T2.AUTH_ADD, T2.AUTH_UPDATE, T2.AUTH_DELETE, "
        "T2.CAT_PROFILE_NAME FROM " +
            Table("CAT_OPERATOR") + " T1, " + Table("CAT_PROFILE") +
            " T2 WHERE T1.OPERATOR_ID = " + SqlLiteral(operatorId_) + " AND T2.CAT_PROFILE_ID = T1.CAT_PROFILE_ID",
        13);
    for (;;) {
        FetchRetrieval();
        // An empty first column is taken as the end of the rows.
        if (CurrentRow(1, -1).empty()) break;
        // Columns 1 to 12 map to permissions_[0] to permissions_[11] in the order selected, so a Y
        // in HOLD_ADD, column 4, sets permissions_[3]. A Y in any row turns a flag on.
        for (int column = 1; column <= 12; ++column)
            if (CurrentRow(column, -1) == "Y") permissions_[column - 1] = true;
    }
    frame.Close();
}

std::string QorvReaderClass7::ReadLocationList(const std::string& sql) {
    RetrievalFrame frame(*this);
    RunRetrieval(sql, 1);
    std::string ids;
    for (;;) {
        FetchRetrieval();
        const std::string id = CurrentRow(1, -1);
        if (id.empty()) break;
        // IDs are joined by single spaces: 3, 7 and 12 give "3 7 12". No rows give an empty
        // string.
        if (!ids.empty()) ids += " ";
        ids += id;
    }
    frame.Close();
    return ids;
}

std::string QorvReaderClass7::RetrieveOperatorCatLocations(const std::string& sOperatorID) {
    ChooseOperator(sOperatorID);
    return ReadLocationList("SELECT UNIQUE T2.LOCATION_ID FROM " + Table("CAT_SECURITY_LOCS") + " T2, " +
                            Table("CAT_OPERATOR") + " T1 WHERE T1.OPERATOR_ID = " + SqlLiteral(operatorId_) +
                            " AND T2.CAT_PROFILE_ID = T1.CAT_PROFILE_ID");
}

std::string QorvReaderClass7::RetrieveOperatorCatHappeningLocations(const std::string& sOperatorID) {
    ChooseOperator(sOperatorID);
    // Same list as above, narrowed to locations whose policy row marks them as cataloging
    // locations.
    return ReadLocationList("SELECT UNIQUE T2.LOCATION_ID FROM " + Table("CAT_OPERATOR") + " T1, " +
                            Table("CAT_SECURITY_LOCS") + " T2, " + Table("CAT_POLICY_LOCS") +
                            " T3 WHERE T1.OPERATOR_ID = " + SqlLiteral(operatorId_) +
                            " AND T2.CAT_PROFILE_ID = T1.CAT_PROFILE_ID AND T3.LOCATION_ID = T2.LOCATION_ID AND "
                            "T3.CATALOGING_LOCATION = 'Y'");
}

}  // namespace pellorin
