#pragma once
// The update component as the batch run uses it: sign-on and the update of
// one record of each kind, each answered by a return code (0 for success).
// Arguments go by reference, as the component may rewrite them.

#include <cstdint>
#include <string>

namespace pellorin::app {

class CatalogUpdater {
public:
    virtual ~CatalogUpdater() = default;
    virtual std::int32_t Connect(std::string& appPath, std::string& userName, std::string& password) = 0;
    // Why the last Connect failed where the component told more than its
    // code (what in the client folder could not be used); empty otherwise.
    virtual std::string ConnectFailureText() = 0;
    virtual std::int32_t UpdateBibRecord(std::int32_t& recordId, std::string& marcRecord, double& dateTime,
                                         std::int32_t& libraryId, std::int32_t& catLocationId, bool& opacSuppress) = 0;
    virtual std::int32_t UpdateHoldingRecord(std::int32_t& recordId, std::string& marcRecord, double& dateTime,
                                             std::int32_t& catLocationId, std::int32_t& relatedRecordId,
                                             std::int32_t& holdLocationId, bool& opacSuppress) = 0;
    virtual std::int32_t UpdateAuthorityRecord(std::int32_t& recordId, std::string& marcRecord, double& dateTime,
                                               std::int32_t& catLocationId) = 0;
    // The checks that the update of a record of the kind ('B', 'H' or 'A')
    // makes before it sends the record and that ask the library system
    // nothing, made without a sign-on and without the update: 0 when the
    // record passes them, else the code its update would answer.
    virtual std::int32_t CheckRecordForUpdate(char kind, std::string& marcRecord) = 0;
};

}  // namespace pellorin::app
