#pragma once
// What the text utilities need of an editable text control (a text box, the
// edit part of a combo box). The forms layer implements it for its controls.

#include <cstdint>
#include <string>

namespace pellorin::platform {

class TextControl {
public:
    virtual ~TextControl() = default;

    // The control's text, UTF-8 as the toolkit holds it.
    virtual std::string Text() const = 0;
    // The selection, counted in characters of Text() from 0.
    virtual void SetSelStart(std::int64_t start) = 0;
    virtual void SetSelLength(std::int64_t length) = 0;
};

}  // namespace pellorin::platform
