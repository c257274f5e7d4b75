/*
 * Controls keep their own property values, and every setter that changes one calls Notify, which
 * goes through the owning Form to its Toolkit's ControlChanged. A toolkit therefore only mirrors
 * state and never holds it. Forms own their controls, run Load, Show, Hide and Unload in that
 * order of effects, and report each step to the toolkit. GlobFilter rewrites dialog filters for
 * case-blind matching. ScriptedToolkit answers dialogs from queues filled before the handlers run.
 */
#include "platform/forms.h"

#include <stdexcept>

namespace pellorin::platform::forms {

// --- Control ---

Control::Control(Form& form, std::string name, std::string caption)
    : form_(form), name_(std::move(name)), caption_(std::move(caption)) {}

void Control::SetCaption(const std::string& caption) {
    // An unchanged value returns early, so a no-op sends no notification; the other setters here
    // follow the same rule.
    if (caption == caption_) return;
    caption_ = caption;
    Notify(Property::Caption);
}

void Control::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Notify(Property::Enabled);
}

void Control::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Notify(Property::Visible);
}

// There is no equality check here: focusing the focused control again still notifies and raises
// onGotFocus. The form records the focus first, so HasFocus is already true inside the handler.
void Control::SetFocus() {
    form_.FocusMovedTo(this);
    Notify(Property::Focus);
    if (onGotFocus) onGotFocus();
}

bool Control::HasFocus() const { return form_.Focused() == this; }

void Control::Notify(Property what) { form_.ControlChanged(*this, what); }

// Only Enabled is checked; a hidden but enabled button still runs its handler.
void Button::Click() {
    if (Enabled() && onClick) onClick();
}

void TextBox::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Notify(Property::Text);
    if (onChange) onChange();
}

void CheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Notify(Property::Value);
    // onClick runs on both checking and unchecking.
    if (onClick) onClick();
}

OptionButton::OptionButton(Form& form, std::string name, std::string caption, int index)
    : Control(form, std::move(name), std::move(caption)), index_(index) {}

void OptionButton::SetValue(bool value) {
    if (value == value_) return;
    value_ = value;
    // Grouping is by name, not by index. Turning a button off leaves the others alone, so a group
    // can end with none on.
    if (value) {
        // The other buttons of the same group (same name) go off.
        for (const auto& c : Owner().Controls()) {
            auto* other = dynamic_cast<OptionButton*>(c.get());
            if (other != nullptr && other != this && other->Name() == Name() && other->value_) {
                // The cleared buttons are notified but do not raise their own onClick.
                other->value_ = false;
                other->Notify(Property::Value);
            }
        }
    }
    Notify(Property::Value);
    // Only the button being turned on raises onClick.
    if (value && onClick) onClick();
}

// --- Lists ---

ListControl::ListControl(Form& form, std::string name, std::string caption, bool multiSelect)
    : Control(form, std::move(name), std::move(caption)), multiSelect_(multiSelect) {}

void ListControl::AddItem(const std::string& item) {
    // selected_ runs parallel to items_ and is kept the same length; adding an item leaves
    // listIndex_ as it was.
    items_.push_back(item);
    selected_.push_back(false);
    Notify(Property::Items);
}

void ListControl::Clear() {
    items_.clear();
    selected_.clear();
    listIndex_ = -1;
    Notify(Property::Items);
}

void ListControl::SetListIndex(int index) {
    // Accepts -1 to ListCount()-1, so on an empty list only -1 passes.
    if (index < -1 || index >= ListCount()) throw std::out_of_range("Invalid property value");
    listIndex_ = index;
    // Single-select clears every other entry first. Multi-select adds to the selection: with {0}
    // selected, SetListIndex(2) gives {0,2} and index 2, and SetListIndex(-1) keeps the existing
    // selection.
    if (!multiSelect_) selected_.assign(selected_.size(), false);
    if (index >= 0) selected_[static_cast<std::size_t>(index)] = true;
    Notify(Property::Selection);
}

bool ListControl::Selected(int index) const {
    // Reading outside the list gives false instead of throwing, unlike the setters.
    if (index < 0 || index >= ListCount()) return false;
    return selected_[static_cast<std::size_t>(index)];
}

void ListControl::SetSelected(int index, bool selected) {
    if (index < 0 || index >= ListCount()) throw std::out_of_range("Invalid property value");
    // Selecting in a single-select list goes through SetListIndex so that only one entry stays on.
    // Deselecting leaves listIndex_ as it is.
    if (!multiSelect_ && selected) {
        SetListIndex(index);
        return;
    }
    selected_[static_cast<std::size_t>(index)] = selected;
    // In multi-select, listIndex_ follows the entry most recently selected.
    if (selected) listIndex_ = index;
    Notify(Property::Selection);
}

ComboBox::ComboBox(Form& form, std::string name, std::string caption)
    : ListControl(form, std::move(name), std::move(caption), false) {}

std::string ComboBox::Text() const {
    // Typed text that matched no entry takes precedence over the selected entry.
    if (typed_) return *typed_;
    return ListIndex() >= 0 ? List(ListIndex()) : std::string();
}

void ComboBox::SetText(const std::string& text) {
    // A typed text that names no entry leaves no entry selected.
    typed_ = text;
    // The first exact, case-sensitive match becomes the selection and drops the typed text. That
    // path notifies Selection, not Text.
    for (int i = 0; i < ListCount(); ++i) {
        if (List(i) == text) {
            typed_.reset();
            SetListIndex(i);
            return;
        }
    }
    // E.g. with entries {"a","b"} and index 1, SetText("c") leaves index -1 and Text() returns
    // "c".
    if (ListIndex() >= 0) SetListIndex(-1);
    Notify(Property::Text);
}

// --- Form ---

Form::Form(Toolkit& toolkit, std::string name, std::string caption)
    : toolkit_(toolkit), name_(std::move(name)), caption_(std::move(caption)) {}

Form::~Form() { toolkit_.FormDestroyed(*this); }

void Form::SetCaption(const std::string& caption) {
    caption_ = caption;
    toolkit_.FormChanged(*this);
}

MenuItem& Form::AddMenu(std::string name, std::string caption) {
    // Menu items are also ordinary controls in controls_. The pointer kept in menus_ stays valid
    // because each control lives in its own unique_ptr allocation while the vector grows.
    auto& item = Add<MenuItem>(std::move(name), std::move(caption));
    menus_.push_back(&item);
    return item;
}

Control* Form::Find(const std::string& name) const {
    // Returns the first match in layout order; option buttons of one group share a name, so only
    // the first of them is found.
    for (const auto& c : controls_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

void Form::Load() {
    // onLoad runs once until Unload clears loaded_.
    if (loaded_) return;
    loaded_ = true;
    if (onLoad) onLoad();
}

// There is no early return for a form that is already visible; the toolkit hears FormShown again.
void Form::Show(bool modal) {
    Load();
    visible_ = true;
    toolkit_.FormShown(*this, modal);
}

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    toolkit_.FormHidden(*this);
}

void Form::Unload() {
    // Hide runs first, and onUnload only fires for a loaded form, so unloading a never-loaded form
    // stops after hiding.
    Hide();
    if (!loaded_) return;
    loaded_ = false;
    if (onUnload) onUnload();
}

void Form::RequestClose() {
    // A set onClose replaces Unload entirely; that handler must unload the form itself if it wants
    // it gone.
    if (onClose) onClose();
    else Unload();
}

void Form::SetEnabled(bool enabled) {
    enabled_ = enabled;
    toolkit_.FormChanged(*this);
}

void Form::Move(int left, int top) {
    left_ = left;
    top_ = top;
    toolkit_.FormChanged(*this);
}

void Form::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    toolkit_.FormChanged(*this);
}

// Integer division: a 480x360 form on the scripted 1280x1024 screen moves to (400, 332). A form
// larger than the screen gets negative coordinates.
void Form::CentreOnScreen() { Move((toolkit_.ScreenWidth() - width_) / 2, (toolkit_.ScreenHeight() - height_) / 2); }

void Form::ControlChanged(Control& control, Property what) { toolkit_.ControlChanged(control, what); }

void Form::FocusMovedTo(Control* control) { focused_ = control; }

// --- File dialogs ---

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char OtherCase(char c) { return static_cast<char>(c ^ 0x20); }

// One glob pattern ("*.ini", "*.[ch]") matching without regard to case.
std::string PatternIgnoringCase(const std::string& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Letters inside brackets gain their other case: "*.[ch]" becomes "*.[cChH]" and "[!a]"
        // becomes "[!aA]". The k > start check keeps the opening "[" from being doubled.
        if (c == '[') {
            // A bracket expression gains the other case of each letter in it;
            // a "]" right after the opening (or after "!") is a member.
            const std::size_t start = i;
            std::size_t j = i + 1;
            if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) ++j;
            if (j < pattern.size() && pattern[j] == ']') ++j;
            while (j < pattern.size() && pattern[j] != ']') ++j;
            if (j == pattern.size()) {
                // i stays on the "[", so the rest is still converted: "a[b" becomes "[aA][[][bB]".
                out += "[[]";  // no closing bracket: an ordinary character
                continue;
            }
            for (std::size_t k = start; k < j; ++k) {
                out += pattern[k];
                if (k > start && IsAsciiLetter(pattern[k])) out += OtherCase(pattern[k]);
            }
            out += ']';
            i = j;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            // An escaped letter turns into a bracket pair without its backslash, since bracket
            // members are literal; any other escaped character keeps its escape.
            const char next = pattern[++i];
            if (IsAsciiLetter(next)) out += std::string("[") + next + OtherCase(next) + "]";
            else out += std::string("\\") + next;
        } else if (IsAsciiLetter(c)) {
            out += std::string("[") + c + OtherCase(c) + "]";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string GlobFilter(const std::string& filter) {
    // Descriptions and patterns alternate; a pattern may list several
    // globs separated by ";".
    std::string out;
    std::size_t start = 0;
    // Even-numbered pieces are descriptions and are copied untouched; odd-numbered ones are
    // patterns. "Settings (*.ini)|*.ini;*.*" becomes "Settings (*.ini)|*.[iI][nN][iI];*". An empty
    // filter gives "".
    for (int part = 0;; ++part) {
        const std::size_t bar = filter.find('|', start);
        const std::string piece = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (part % 2 == 0) {
            out += piece;
        } else {
            std::size_t from = 0;
            while (true) {
                const std::size_t semicolon = piece.find(';', from);
                const std::string pattern =
                    piece.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
                // Only a whole pattern equal to "*.*" becomes "*".
                out += pattern == "*.*" ? "*" : PatternIgnoringCase(pattern);
                if (semicolon == std::string::npos) break;
                out += ';';
                from = semicolon + 1;
            }
        }
        if (bar == std::string::npos) break;
        out += '|';
        start = bar + 1;
    }
    return out;
}

// --- Scripted toolkit ---

MsgAnswer ScriptedToolkit::MessageBox(const std::string& text, MsgButtons buttons, const std::string& title) {
    // The title is resolved to the program's default before the message is recorded, so Messages()
    // shows the title as it would appear.
    messages_.push_back({text, buttons, ShownTitle(title)});
    if (!answers_.empty()) {
        const MsgAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // With the queue empty, Yes answers YesNo and YesNoCancel; OK answers the rest, OKCancel
    // included.
    return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes : MsgAnswer::OK;
}

std::optional<std::string> ScriptedToolkit::OpenFile(const FileDialogOptions& options) {
    // The options are recorded even when the dialog ends up cancelled. An empty queue and a queued
    // nullopt both read as Cancel.
    fileDialogs_.push_back(options);
    if (files_.empty()) return std::nullopt;
    auto path = std::move(files_.front());
    files_.pop_front();
    return path;
}

void ScriptedToolkit::DoEvents() {
    if (onDoEvents) onDoEvents();
}

// The modal flag is ignored, and each Show appends the name again, so a form shown twice is listed
// twice.
void ScriptedToolkit::FormShown(Form& form, bool) { shownForms_.push_back(form.Name()); }

}  // namespace pellorin::platform::forms
