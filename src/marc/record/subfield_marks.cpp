/*
 * Rewrites each ǂ that a subfield code follows as the one-octet delimiter, shrinking the text in
 * place, and lists the codes that follow delimiters.
 */
#include "marc/record/subfield_marks.h"

#include "charset/letters.h"
#include "marc/io/iso2709.h"

namespace pellorin::marc::record {

bool SubfieldCodeAt(std::string_view text, std::size_t at) {
    // The code counts only when the letter it begins ends one octet later, so no combining mark
    // follows it.
    return at < text.size() && kSubfieldCodes.find(text[at]) != std::string_view::npos &&
           charset::LetterEnd(text, at) == at + 1;
}

std::string WithSubfieldMarksRead(std::string text) {
    std::size_t kept = 0, read = text.find(kSubfieldMark);
    if (read == std::string::npos) return text;
    for (std::size_t at = 0; at < text.size();) {
        if (at == read) {
            read = text.find(kSubfieldMark, at + kSubfieldMark.size());
            if (SubfieldMarkBeginsSubfield(text, at)) {
                // The two-octet ǂ becomes one delimiter octet, so kept never passes at, and the
                // in-place write never overwrites an octet still to be read.
                text[kept++] = io::kDelimiter;
                at += kSubfieldMark.size();
                continue;
            }
        }
        text[kept++] = text[at++];
    }
    text.resize(kept);
    return text;
}

std::string CodesAfterDelimiters(std::string_view text) {
    std::string codes;
    for (std::size_t at = text.find(io::kDelimiter); at != std::string_view::npos;
         at = text.find(io::kDelimiter, at + 1))
        if (at + 1 < text.size()) codes += text[at + 1];
    return codes;
}

}  // namespace pellorin::marc::record
