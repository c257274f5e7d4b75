// The review and debug files' text of a record read from the database: the
// input is taken as a record in ISO 2709 form, loaded and shown in both
// output forms; the text must end in a line break whenever it is not empty.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/library_services.h"
#include "marc/record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pellorin::Utf8MarcRecordClass record;
    record.SetMarcRecordIn(std::string(reinterpret_cast<const char*>(data), size));
    for (int form : {0, 1}) {
        const std::string text = pellorin::app::ReviewText(record, form);
        if (!text.empty() && !text.ends_with("\r\n")) __builtin_trap();
    }
    return 0;
}
