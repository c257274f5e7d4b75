// The text of a data field with its subfields in the order they were read
// into it (FldTextAsRead), kept apart from the field members that the load
// calls for every field.
#include <algorithm>
#include <span>

#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"

namespace pellorin {

std::string Utf8MarcRecordClass::FldTextAsRead() const {
    const FldEntry* fld = CurFld();
    if (!fld || marc::record::IsControlTag(fld->Tag)) return FldText();
    const auto slots = std::span(fld->Sfds).first(static_cast<std::size_t>(fld->SfdHighest + 1));
    std::size_t length = 0;
    for (const SfdEntry& sfd : slots)
        if (!sfd.Deleted) length += 1 + sfd.Code.size() + sfd.Text.size();
    std::string text(length, '\0');
    char* out = text.data();
    for (const SfdEntry& sfd : slots) {
        if (sfd.Deleted) continue;
        *out++ = marc::io::kDelimiter;
        out = std::ranges::copy(sfd.Code, out).out;
        out = std::ranges::copy(sfd.Text, out).out;
    }
    return text;
}

}  // namespace pellorin
