// Linkage subfield 6 pieces and the reproduction note's fixed-length data
// elements (533 subfield 7) to and from a 539 field of one element per subfield.
#pragma once

#include <string>
#include <string_view>

namespace pellorin::marc::rules {

// Linking tag, occurrence number (at least two digits) and the "/"-led rest.
void SplitLinkage(std::string_view sIncoming, std::string& sTag, std::string& sSequence, std::string& sSuffix);

// The 539 field text (subfields a to g) of a 533 subfield 7 value, with or
// without its delimiter and code in front.
std::string ReproductionElementsTo539(std::string_view s533Subfield7);

// The 15-character 533 subfield 7 value of a 539 field text.
std::string ReproductionElementsFrom539(std::string_view sWhole539Field);

}  // namespace pellorin::marc::rules
