#pragma once
// A small, toolkit-neutral forms layer: forms holding the controls, their
// properties and events that the program's windows use. The window handlers
// are written against it; a Toolkit renders the forms (the wxWidgets binding
// on the desktop, the scripted toolkit in tests, which answers message boxes
// and file dialogs from a script and renders nothing).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_control.h"

namespace pellorin::platform::forms {

class Form;
class Toolkit;

// What changed on a control, so that a toolkit can bring its widget up to date.
enum class Property { Caption, Text, Value, Enabled, Visible, Items, Selection, Focus };

class Control {
public:
    Control(Form& form, std::string name, std::string caption);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    Form& Owner() const { return form_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Moves the focus here and raises GotFocus.
    void SetFocus();
    bool HasFocus() const;
    std::function<void()> onGotFocus;

protected:
    void Notify(Property what);

private:
    Form& form_;
    std::string name_;
    std::string caption_;
    bool enabled_ = true;
    bool visible_ = true;
};

class Label : public Control {
public:
    using Control::Control;
};

class Button : public Control {
public:
    using Control::Control;
    // What a click does (as a user click would); nothing when disabled.
    void Click();
    std::function<void()> onClick;
};

class MenuItem : public Button {
public:
    using Button::Button;
};

class TextBox : public Control, public TextControl {
public:
    using Control::Control;
    std::string Text() const override { return text_; }
    // Raises Change when the text differs.
    void SetText(const std::string& text);
    // A character shown for each one typed (password boxes); 0 for none.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c) { passwordChar_ = c; }
    void SetSelStart(std::int64_t start) override { selStart_ = start; }
    void SetSelLength(std::int64_t length) override { selLength_ = length; }
    std::int64_t SelStart() const { return selStart_; }
    std::int64_t SelLength() const { return selLength_; }
    std::function<void()> onChange;

private:
    std::string text_;
    char passwordChar_ = 0;
    std::int64_t selStart_ = 0;
    std::int64_t selLength_ = 0;
};

class CheckBox : public Control {
public:
    using Control::Control;
    bool Checked() const { return checked_; }
    // Raises Click when the state changes, as the toolkits do.
    void SetChecked(bool checked);
    std::function<void()> onClick;

private:
    bool checked_ = false;
};

// One button of a group of option buttons; choosing one clears the others.
class OptionButton : public Control {
public:
    OptionButton(Form& form, std::string name, std::string caption, int index);
    int Index() const { return index_; }
    bool Value() const { return value_; }
    void SetValue(bool value);
    std::function<void()> onClick;

private:
    int index_;
    bool value_ = false;
};

// A list of texts: a list box (optionally with several selected entries) or
// a drop-down combo box (one selected entry and a text of its own).
class ListControl : public Control {
public:
    ListControl(Form& form, std::string name, std::string caption, bool multiSelect);
    void AddItem(const std::string& item);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::string& List(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    bool MultiSelect() const { return multiSelect_; }
    // The current entry, -1 for none.
    int ListIndex() const { return listIndex_; }
    // Selects one entry (-1 for none); refuses an index outside the list.
    void SetListIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);

private:
    std::vector<std::string> items_;
    std::vector<bool> selected_;
    bool multiSelect_;
    int listIndex_ = -1;
};

class ComboBox : public ListControl, public TextControl {
public:
    ComboBox(Form& form, std::string name, std::string caption);
    std::string Text() const override;
    void SetText(const std::string& text);
    void SetSelStart(std::int64_t) override {}
    void SetSelLength(std::int64_t) override {}

private:
    std::optional<std::string> typed_;
};

class ListBox : public ListControl {
public:
    ListBox(Form& form, std::string name, std::string caption, bool multiSelect = true)
        : ListControl(form, std::move(name), std::move(caption), multiSelect) {}
};

// A form: its controls in the order they are laid out, top to bottom.
class Form {
public:
    Form(Toolkit& toolkit, std::string name, std::string caption);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    Toolkit& Kit() const { return toolkit_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // Creates a control owned by the form, laid out after the ones before it.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto control = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *control;
        controls_.push_back(std::move(control));
        return ref;
    }
    MenuItem& AddMenu(std::string name, std::string caption);

    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    const std::vector<MenuItem*>& Menus() const { return menus_; }
    Control* Find(const std::string& name) const;

    // Loading runs onLoad once; Show loads first when needed.
    void Load();
    bool Loaded() const { return loaded_; }
    void Show(bool modal = false);
    void Hide();
    // Hides the form and raises onUnload; the form may be loaded again.
    void Unload();
    // The user's close request (the title bar's close button): runs onClose,
    // the window's own Cancel, or unloads a form that has none.
    void RequestClose();
    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Position and size in pixels.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Move(int left, int top);
    void SetSize(int width, int height);
    // Left and top become (screen size - form size) / 2.
    void CentreOnScreen();

    Control* Focused() const { return focused_; }

    std::function<void()> onLoad;
    std::function<void()> onUnload;
    std::function<void()> onClose;

private:
    friend class Control;
    void ControlChanged(Control& control, Property what);
    void FocusMovedTo(Control* control);

    Toolkit& toolkit_;
    std::string name_;
    std::string caption_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<MenuItem*> menus_;
    Control* focused_ = nullptr;
    bool loaded_ = false;
    bool visible_ = false;
    bool enabled_ = true;
    int left_ = 0, top_ = 0, width_ = 480, height_ = 360;
};

// Message boxes: buttons and answers as the Windows message box has them.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgAnswer { OK, Cancel, Yes, No };

struct FileDialogOptions {
    std::string initialFolder;
    std::string filter;  // "description|pattern" pairs
    std::string title;
};

// The filter with its patterns, Windows-style, made globs that match the
// names Windows matches, for toolkits whose patterns match as the shell's
// do: whatever the letter case ("*.ini" becomes "*.[iI][nN][iI]"), and "*.*"
// every name, with a point or without ("*"); the descriptions stay as they
// are.
std::string GlobFilter(const std::string& filter);

enum class MousePointer { Default, Hourglass };

// What renders forms and answers the user's part.
class Toolkit {
public:
    virtual ~Toolkit() = default;
    // The program's default title, which a message box without a title of
    // its own shows.
    void SetProgramTitle(std::string title) { programTitle_ = std::move(title); }
    // A message box; the title is the program's default title when empty.
    virtual MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, const std::string& title) = 0;
    // The file-open dialog: the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> OpenFile(const FileDialogOptions& options) = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual void SetMousePointer(MousePointer) {}
    // Lets pending window events run.
    virtual void DoEvents() = 0;
    // A form was shown, hidden, or one of its controls changed.
    virtual void FormShown(Form& form, bool modal) = 0;
    virtual void FormHidden(Form& form) = 0;
    virtual void FormChanged(Form&) {}
    virtual void ControlChanged(Control&, Property) {}
    // The form is going away.
    virtual void FormDestroyed(Form&) {}
    // Ends the program's event loop (the program ends once its handlers return).
    virtual void Quit() {}

protected:
    // The title a message box shows: its own, else the program's default.
    const std::string& ShownTitle(const std::string& title) const { return title.empty() ? programTitle_ : title; }

private:
    std::string programTitle_;
};

// Renders nothing; message boxes and file dialogs take their answers from a
// script and are recorded as they would show, so window handlers can be
// tested without a display.
class ScriptedToolkit : public Toolkit {
public:
    struct ShownMessage {
        std::string text;
        MsgButtons buttons;
        std::string title;
    };

    // Answers for the next message boxes, in order (OK, or the first button,
    // when the script has run out).
    void QueueAnswer(MsgAnswer answer) { answers_.push_back(answer); }
    // Answers for the next file dialogs; nothing means Cancel.
    void QueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
    // Runs at every DoEvents, e.g. to press Cancel in the middle of a run.
    std::function<void()> onDoEvents;

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    const std::vector<FileDialogOptions>& FileDialogs() const { return fileDialogs_; }
    const std::vector<std::string>& ShownForms() const { return shownForms_; }
    MousePointer Pointer() const { return pointer_; }

    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, const std::string& title) override;
    std::optional<std::string> OpenFile(const FileDialogOptions& options) override;
    int ScreenWidth() const override { return 1280; }
    int ScreenHeight() const override { return 1024; }
    void SetMousePointer(MousePointer pointer) override { pointer_ = pointer; }
    void DoEvents() override;
    void FormShown(Form& form, bool modal) override;
    void FormHidden(Form&) override {}
    void Quit() override { quit_ = true; }
    bool QuitRequested() const { return quit_; }

private:
    bool quit_ = false;
    std::deque<MsgAnswer> answers_;
    std::deque<std::optional<std::string>> files_;
    std::vector<ShownMessage> messages_;
    std::vector<FileDialogOptions> fileDialogs_;
    std::vector<std::string> shownForms_;
    MousePointer pointer_ = MousePointer::Default;
};

}  // namespace pellorin::platform::forms
