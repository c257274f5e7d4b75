#include "app/library_services.h"

#include "app/corvale_updater.h"
#include "app/reader_catalog.h"

namespace pellorin::app {

Services LibraryServices() {
    Services s;
    s.newReader = NewReaderCatalog;
    s.newUpdater = NewCorvaleUpdater;
    s.displayText = [](Utf8MarcRecordClass& record, int outputForm) {
        return record.TextFormatted(outputForm, 2, "", true, 10, 0);
    };
    return s;
}

}  // namespace pellorin::app
