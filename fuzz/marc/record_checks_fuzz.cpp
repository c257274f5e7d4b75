// Feeds arbitrary octets to the ISO 2709 checks and the reproduction-note and
// linkage conversions: each must end with an answer or error 5, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "marc/rules/linkage_conversions.h"
#include "marc/rules/subfield_checks.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* format : {"A", "B", "H"}) (void)pellorin::marc::rules::LeadingSubfieldFindings(text, format);
    try {
        (void)pellorin::marc::rules::BlankSubfieldCodeFindings(text);
    } catch (const pellorin::Error& e) {
        if (e.Number() != 5) throw;
    }
    std::string tag, sequence, suffix;
    pellorin::marc::rules::SplitLinkage(text, tag, sequence, suffix);
    (void)pellorin::marc::rules::ReproductionElementsFrom539(text);
    const std::string field = pellorin::marc::rules::ReproductionElementsTo539(text);
    if (pellorin::marc::rules::ReproductionElementsFrom539(field).size() != 15) __builtin_trap();
    return 0;
}
