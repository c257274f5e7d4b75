#pragma once
// Latin MARC-8 text of the 8-bit sets ("M", "O", "K") to UTF-8 without the
// full MARC-8 tables: Extended Latin, the special octets of the O and K sets,
// the non-sorting and joiner controls, and the Greek symbol, subscript and
// superscript escapes.

#include <string>
#include <string_view>

namespace pellorin::marc::translate {

// Translates text (in the set named by characterSetIn) to UTF-8. changed is
// raised when anything was translated and never lowered; the text is replaced
// only when changed is raised at the end. Octets without a translation, and
// escape runs of other sets, are dropped.
void TranslateLatinMarc8ToUtf8(std::string& text, bool& changed, std::string_view characterSetIn);

}  // namespace pellorin::marc::translate
