/*
 * Turns a location ID into its code, names, spine label and OPAC suppression flag, or a location
 * code into its ID and the same details, through one small cache shared by both directions. Each
 * lookup first searches the cache by one field, chosen through a pointer to member. On a miss it
 * runs one query on the LOCATION table, builds an entry from the first row and stores it. Each hit
 * raises an entry's hit count, and that count decides which entry a new one may replace once the
 * cache is full.
 */
#include <tuple>

#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"

namespace pellorin {

using namespace reader;

namespace {

// At this many entries the cache stops growing, and a new location must replace an old one.
constexpr std::size_t kLocationCacheSize = 25;
constexpr std::int32_t kHighestReplaceableHits = 3;

}  // namespace

void QorvReaderClass7::StoreLocation(const LocationCacheEntry& entry) {
    if (locationCache_.size() < kLocationCacheSize) {
        locationCache_.push_back(entry);
        return;
    }
    // Three passes with a rising limit. The first pass replaces the first entry hit at most once,
    // the second at most twice, the third at most three times. If every entry has more than three
    // hits, the new location is not stored and is queried again next time.
    for (std::int32_t threshold = 1; threshold <= kHighestReplaceableHits; ++threshold) {
        for (LocationCacheEntry& slot : locationCache_) {
            if (slot.hitCount <= threshold) {
                slot = entry;
                return;
            }
        }
    }
}

// The returned pointer stays valid only until the cache grows or a slot is overwritten, so callers
// copy the entry at once.
QorvReaderClass7::LocationCacheEntry* QorvReaderClass7::CachedLocation(std::string LocationCacheEntry::*key,
                                                                       const std::string& value) {
    for (LocationCacheEntry& entry : locationCache_) {
        if (entry.*key != value) continue;
        // Each hit counts toward keeping this entry when StoreLocation has to replace one.
        ++entry.hitCount;
        return &entry;
    }
    return nullptr;
}

QorvReaderClass7::LocationCacheEntry QorvReaderClass7::ReadLocation(bool byCode, const std::string& value) {
    RunRetrieval(std::string("SELECT ") + (byCode ? "LOCATION_ID" : "LOCATION_CODE") +
                     ", LOCATION_DISPLAY_NAME, LOCATION_NAME, LOCATION_SPINE_LABEL, SUPPRESS_IN_OPAC FROM " +
                     Table("LOCATION") + (byCode ? " WHERE LOCATION_CODE = '" : " WHERE LOCATION_ID = '") +
                     SqlQuoteContent(value) + "'",
                 5);
    FetchRetrieval();
    LocationCacheEntry entry;
    // Column 1 is whichever identifier was not given: the ID when looking up by code, the code
    // when looking up by ID.
    entry.code = byCode ? value : CurrentRow(1, -1);
    entry.locationId = byCode ? CurrentRow(1, -1) : value;
    entry.displayName = CurrentRow(2, -1);
    entry.name = CurrentRow(3, -1);
    entry.spineLabel = CurrentRow(4, -1);
    // Only exactly Y marks the location suppressed; any other value, empty included, reads as not
    // suppressed.
    entry.suppressed = CurrentRow(5, -1) == "Y";
    return entry;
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
    // The outputs are cleared first, so an empty ID yields empty text and not suppressed.
    if (sLocNumber.empty()) return;
    LocationCacheEntry location;
    if (const LocationCacheEntry* hit = CachedLocation(&LocationCacheEntry::locationId, sLocNumber)) {
        location = *hit;
    } else {
        CheckConnection();
        MyCheckQuorvanConnection();
        location = ReadLocation(false, sLocNumber);
        StoreLocation(location);
    }
    std::tie(sLocCode, sLocationName, sLocationDisplay, sLocSpine, bSuppressedInOpac) =
        std::tie(location.code, location.name, location.displayName, location.spineLabel, location.suppressed);
    frame.Close();
}

void QorvReaderClass7::TranslateLocationCode(const std::string& sLocationCode, std::string& sLocationNumber,
                                             std::string& sLocationName, std::string& sLocationDisplay,
                                             std::string& sLocationSpine, bool& bSuppressedInOpac) {
    ProbeOnce();
    CheckConnection();
    TestConnectionData();
    RetrievalFrame frame(*this);
    // An empty code is looked up, and cached, under the text %%% instead.
    const std::string code = sLocationCode.empty() ? "%%%" : sLocationCode;
    MyCheckQuorvanConnection();
    LocationCacheEntry location;
    if (const LocationCacheEntry* hit = CachedLocation(&LocationCacheEntry::code, code)) {
        location = *hit;
    } else {
        location = ReadLocation(true, code);
        // An unknown code answers location 0 with nothing else.
        if (location.locationId.empty()) location = {code, "", "", "0", "", 1, false};
        // Unknown codes are cached too, so asking again for the same code runs no query.
        StoreLocation(location);
    }
    std::tie(sLocationNumber, sLocationName, sLocationDisplay, sLocationSpine, bSuppressedInOpac) =
        std::tie(location.locationId, location.name, location.displayName, location.spineLabel, location.suppressed);
    frame.Close();
}

}  // namespace pellorin
