#include "app/input_line.h"

#include <limits>

#include "platform/vbstring.h"

namespace pellorin::app {

InputLine ReadInputLine(std::string raw) {
    InputLine line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line.text = vb::Trim(raw);
    if (line.text.empty()) return line;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const char c = line.text[i];
        if (c < '0' || c > '9') {
            line.kind = InputLineKind::NotNumeric;
            line.badPosition = i + 1;
            return line;
        }
        if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        line.kind = InputLineKind::OutOfRange;
        return line;
    }
    line.kind = InputLineKind::Number;
    line.number = static_cast<std::int32_t>(value);
    return line;
}

}  // namespace pellorin::app
