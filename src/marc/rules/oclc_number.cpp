/*
 * Decides from the first characters alone whether an 035 text is an OCLC number, and only then
 * passes the whole text to FormatOclcNumber for the normalized form.
 */
#include "marc/rules/oclc_number.h"

#include "charset/utli_misc.h"
#include "platform/vbstring.h"

namespace pellorin::marc::rules {

bool RecognizeOclcNumber(std::string_view text, bool padToEightDigits, bool removeAlphabeticPrefix,
                         std::string& normalized) {
    const bool qualified = vb::UCase(vb::Left(text, 7)) == "(OCOLC)";
    const std::string first3 = vb::Left(text, 3);
    const bool prefixed = first3 == "ocm" || first3 == "ocl" || first3 == "ocn";
    // Only the qualifier test ignores case, so "OCM1" and "oc0" are rejected.
    const bool bareOc = vb::Left(text, 2) == "oc" &&
                        (text.size() == 2 || std::string_view("123456789").find(text[2]) != std::string_view::npos);
    if (!qualified && !prefixed && !bareOc) return false;
    normalized = FormatOclcNumber(text, padToEightDigits, !removeAlphabeticPrefix, true);
    return true;
}

}  // namespace pellorin::marc::rules
