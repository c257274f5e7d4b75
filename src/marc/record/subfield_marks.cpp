#include "marc/record/subfield_marks.h"

#include "charset/letters.h"
#include "marc/io/iso2709.h"

namespace pellorin::marc::record {

bool SubfieldCodeAt(std::string_view text, std::size_t at) {
    return at < text.size() && kSubfieldCodes.find(text[at]) != std::string_view::npos &&
           charset::LetterEnd(text, at) == at + 1;
}

std::string WithSubfieldMarksRead(std::string_view text) {
    std::string read;
    std::size_t copied = 0;
    for (std::size_t at = text.find(kSubfieldMark); at != std::string_view::npos;
         at = text.find(kSubfieldMark, at + kSubfieldMark.size())) {
        if (!SubfieldMarkBeginsSubfield(text, at)) continue;
        read.append(text, copied, at - copied);
        read += io::kDelimiter;
        copied = at + kSubfieldMark.size();
    }
    if (copied == 0) return std::string(text);
    read.append(text, copied);
    return read;
}

std::string CodesBegunBySubfieldMarks(std::string_view text) {
    std::string codes;
    for (std::size_t at = text.find(kSubfieldMark); at != std::string_view::npos;
         at = text.find(kSubfieldMark, at + kSubfieldMark.size()))
        if (SubfieldMarkBeginsSubfield(text, at)) codes += text[at + kSubfieldMark.size()];
    return codes;
}

}  // namespace pellorin::marc::record
