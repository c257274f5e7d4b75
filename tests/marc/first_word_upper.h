#pragma once
// The first-word rule that the nonfiling and heading code is given in the
// tests: the record's own rule for UTF-8 text, without the hyphen option.

#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/text/text_case.h"

namespace pellorin::marc::test_support {

inline std::string UpperFirst(std::string_view text) {
    static Utf8CharClass chr;
    return text::UCaseFirstWord(text, false, text::TextMode{}, chr);
}

}  // namespace pellorin::marc::test_support
