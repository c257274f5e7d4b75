// Reads any text as the validation folder's bibliographic and authority
// configuration files, loads the rest of the input as a record in the orders
// they give, then walks, searches, shifts and edits it; the record written
// out must load back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "marc/record/record.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pellorin-order-fuzz-" + std::to_string(::getpid()));
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\x1D');
    const std::string config = input.substr(0, split);
    const std::string record = split == std::string::npos ? "" : input.substr(split + 1);

    std::filesystem::create_directories(folder);
    for (const char* name : {"bibsup.cfg", "authsup.cfg"}) std::ofstream(folder / name, std::ios::binary) << config;

    Utf8MarcRecordClass rec;
    rec.SetFldOrderFolder(folder.string());
    if (!config.empty()) {
        rec.SetMakeNoChange(config[0] & 1);
        rec.SetIgnoreSfdOrder(config[0] & 2);
    }
    rec.SetMarcRecordIn(record);
    if (rec.FldCount() == 0) return 0;

    int fields = 0;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f && fields++ < 256; f = rec.FldMoveNext(true)) {
        (void)rec.FldTextNormalizable();
        (void)rec.FldTextWithOnlyCertainSubfields("", "a");
        (void)rec.GetFixedField(0, 10);
        // Shifts move the walk's own position, so the walk is bounded.
        int steps = 0;
        for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s && steps++ < 64; s = rec.SfdMoveNext(true)) {
            rec.SfdShiftLeft();
            rec.SfdShiftRight();
        }
        rec.FldShiftUp();
    }
    if (rec.FldFindLast("2XX 6XX")) {
        rec.FldInsertSubfieldH("text");
        rec.SfdInsertAfter("x", "added");
        rec.SetFldInd2("4");
    }
    try {
        if (rec.FldFindFirst("00X")) rec.ChangeFixedField(5, 3, "abc");

        const std::string out = rec.MarcRecordOut();
        // The structure test refuses records of 49 octets or fewer.
        if (out.size() < 50) return 0;
        Utf8MarcRecordClass back;
        back.SetMarcRecordIn(out);
        if (back.FldCount() == 0) {
            std::fprintf(stderr, "written record does not load: %s\n", back.IsMarcErrorText().c_str());
            std::abort();
        }
    } catch (const pellorin::Error&) {
        // A fixed field without data, or a record grown past the limits of
        // ISO 2709, is refused with an error.
    }
    return 0;
}
