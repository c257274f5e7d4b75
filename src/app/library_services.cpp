#include "app/library_services.h"

#include "app/corvale_updater.h"
#include "app/reader_catalog.h"

namespace pellorin::app {

namespace {

// The tags of the record's fields as a display tag list that admits them
// all, but neither the 008 (shown in the fixed-field block) nor the leader
// line, which "000" would bring in.
std::string FieldTagList(Utf8MarcRecordClass& record) {
    std::string list;
    const int remembered = record.FldPointer();
    for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
        const std::string tag = record.FldTag();
        if (tag == "000" || tag == "008") continue;
        if (!list.empty()) list += ",";
        list += tag;
    }
    record.SetFldPointer(remembered);
    return list;
}

}  // namespace

std::string ReviewText(Utf8MarcRecordClass& record, int outputForm) {
    std::string text;
    if (outputForm == 1) {
        // The Windows text drops what it has no letter for, so the fields
        // come in the record's own characters.
        text = record.TextFormatted(1, 2, "008", true, 10, 0);
        const std::string tags = FieldTagList(record);
        if (!tags.empty()) text += record.TextFormatted(3, 2, tags, true, 10, 0);
    } else {
        text = record.TextFormatted(outputForm, 2, "", true, 10, 0);
    }
    // Each field line opens with its line break; the last one is closed here.
    if (!text.empty() && !text.ends_with("\r\n")) text += "\r\n";
    return text;
}

Services LibraryServices() {
    Services s;
    s.newReader = NewReaderCatalog;
    s.newUpdater = NewCorvaleUpdater;
    s.displayText = ReviewText;
    return s;
}

}  // namespace pellorin::app
