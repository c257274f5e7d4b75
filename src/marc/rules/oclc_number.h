#pragma once
// Recognition of an OCLC control number in an 035 subfield text, and its
// normalized form.

#include <string>
#include <string_view>

namespace pellorin::marc::rules {

// True when the text begins "(OCOLC)" (in any case), or "ocm", "ocl" or "ocn",
// or "oc" followed by a digit 1-9 or by nothing. Then normalized becomes the
// number in its standard qualified form, zero-padded to eight digits when
// padToEightDigits, with its alphabetic prefix unless removeAlphabeticPrefix.
// Otherwise False and normalized is left as it was.
bool RecognizeOclcNumber(std::string_view text, bool padToEightDigits, bool removeAlphabeticPrefix,
                         std::string& normalized);

}  // namespace pellorin::marc::rules
