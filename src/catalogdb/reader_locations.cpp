#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"

namespace pellorin {

using namespace reader;

namespace {

constexpr std::size_t kLocationCacheSize = 25;
constexpr std::int32_t kHighestReplaceableHits = 3;

}  // namespace

void QorvReaderClass7::StoreLocation(const LocationCacheEntry& entry) {
    if (locationCache_.size() < kLocationCacheSize) {
        locationCache_.push_back(entry);
        return;
    }
    for (std::int32_t threshold = 1; threshold <= kHighestReplaceableHits; ++threshold) {
        for (LocationCacheEntry& slot : locationCache_) {
            if (slot.hitCount <= threshold) {
                slot = entry;
                return;
            }
        }
    }
}

void QorvReaderClass7::TranslateLocationID(const std::string& sLocNumber, std::string& sLocCode,
                                           std::string& sLocationName, std::string& sLocationDisplay,
                                           std::string& sLocSpine, bool& bSuppressedInOpac) {
    sLocCode.clear();
    sLocationName.clear();
    sLocationDisplay.clear();
    sLocSpine.clear();
    bSuppressedInOpac = false;
    ProbeOnce();
    TestConnectionData();
    RetrievalFrame frame(*this);
    if (sLocNumber.empty()) return;
    for (LocationCacheEntry& entry : locationCache_) {
        if (entry.locationId != sLocNumber) continue;
        sLocCode = entry.code;
        sLocationName = entry.name;
        sLocationDisplay = entry.displayName;
        sLocSpine = entry.spineLabel;
        bSuppressedInOpac = entry.suppressed;
        ++entry.hitCount;
        return;
    }
    CheckConnection();
    MyCheckQuorvanConnection();
    RunRetrieval("SELECT LOCATION_CODE, LOCATION_DISPLAY_NAME, LOCATION_NAME, LOCATION_SPINE_LABEL, "
                 "SUPPRESS_IN_OPAC FROM " +
                     Table("LOCATION") + " WHERE LOCATION_ID = '" + SqlQuoteContent(sLocNumber) + "'",
                 5);
    FetchRetrieval();
    sLocCode = CurrentRow(1, -1);
    sLocationDisplay = CurrentRow(2, -1);
    sLocationName = CurrentRow(3, -1);
    sLocSpine = CurrentRow(4, -1);
    bSuppressedInOpac = CurrentRow(5, -1) == "Y";
    StoreLocation({sLocCode, sLocationDisplay, sLocationName, sLocNumber, sLocSpine, 1, bSuppressedInOpac});
    frame.Close();
}

void QorvReaderClass7::TranslateLocationCode(const std::string& sLocationCode, std::string& sLocationNumber,
                                             std::string& sLocationName, std::string& sLocationDisplay,
                                             std::string& sLocationSpine, bool& bSuppressedInOpac) {
    ProbeOnce();
    CheckConnection();
    TestConnectionData();
    RetrievalFrame frame(*this);
    const std::string code = sLocationCode.empty() ? "%%%" : sLocationCode;
    MyCheckQuorvanConnection();
    for (LocationCacheEntry& entry : locationCache_) {
        if (entry.code != code) continue;
        sLocationNumber = entry.locationId;
        sLocationDisplay = entry.displayName;
        sLocationName = entry.name;
        sLocationSpine = entry.spineLabel;
        bSuppressedInOpac = entry.suppressed;
        ++entry.hitCount;
        return;
    }
    RunRetrieval("SELECT LOCATION_ID, LOCATION_DISPLAY_NAME, LOCATION_NAME, LOCATION_SPINE_LABEL, "
                 "SUPPRESS_IN_OPAC FROM " +
                     Table("LOCATION") + " WHERE LOCATION_CODE = '" + SqlQuoteContent(code) + "'",
                 5);
    FetchRetrieval();
    sLocationNumber = CurrentRow(1, -1);
    if (!sLocationNumber.empty()) {
        sLocationDisplay = CurrentRow(2, -1);
        sLocationName = CurrentRow(3, -1);
        sLocationSpine = CurrentRow(4, -1);
        bSuppressedInOpac = CurrentRow(5, -1) == "Y";
    } else {
        sLocationNumber = "0";
        sLocationDisplay.clear();
        sLocationName.clear();
        sLocationSpine.clear();
        bSuppressedInOpac = false;
    }
    StoreLocation({code, sLocationDisplay, sLocationName, sLocationNumber, sLocationSpine, 1, bSuppressedInOpac});
    frame.Close();
}

}  // namespace pellorin
