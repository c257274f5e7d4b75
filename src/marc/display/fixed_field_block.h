#pragma once
// The block of labelled (or short-coded) leader and 008 values that opens a
// record's formatted display text, by layout and record kind.

#include <functional>
#include <string>
#include <string_view>

#include "marc/text/text_positions.h"

namespace pellorin::marc::display {

// One RTF item of the highlighted authority block: label, "000" or "008",
// the source text, the 1-based position and the length of the value.
using RtfFixedFieldItem = std::function<std::string(std::string_view label, std::string_view tag,
                                                    std::string_view source, int positionBase1, int length)>;

// How a value taken from the leader or the 008 is written into the block.
using FixedFieldValueText = std::function<std::string(std::string_view value)>;

struct FixedFieldBlockInput {
    std::string_view leader;  // the held leader
    // The 008 text with every fill character shown as "?", by its positions
    // as the record counts them; never null.
    const text::TextPositions* fld008 = nullptr;
    std::string_view formatCode;    // the record's one-letter format code
    std::string_view lineEnd;       // CRLF, or "\par " in RTF
    bool wrapper = false;           // a complete RTF document is being built
    long colourNumber = 0;          // the extension colour's number in the colour table
    RtfFixedFieldItem rtfItem;      // used only when colourNumber is above 1
    FixedFieldValueText valueText;  // RTF text of a value in RTF output; empty: values as they stand
};

// The block for layout 2 (labelled values in columns), 1 (labelled values
// with single blanks) or 0 (short codes); empty for any other layout.
std::string FixedFieldBlock(int layout, const FixedFieldBlockInput& in);

}  // namespace pellorin::marc::display
