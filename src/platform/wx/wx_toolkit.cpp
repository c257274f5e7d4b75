#include "platform/wx/wx_toolkit.h"

#include <wx/filedlg.h>
#include <wx/scrolwin.h>
#include <wx/wx.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/yield.h"

namespace pellorin::platform::wx {

namespace forms = pellorin::platform::forms;

namespace {

wxString FromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string ToUtf8(const wxString& s) {
    const wxScopedCharBuffer buffer = s.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

constexpr unsigned Bit(forms::Property what) { return 1u << static_cast<unsigned>(what); }
// What a widget reports of the user's work: its text, state or selection.
constexpr unsigned kValue = Bit(forms::Property::Text) | Bit(forms::Property::Value) | Bit(forms::Property::Selection);

// The toolkit's captions use "&" for the access key, as the forms do.
class WxToolkit : public forms::Toolkit {
public:
    // Frames that the toolkit itself destroys at the end go from the map.
    void FrameDestroyed(wxFrame* frame) {
        for (auto it = frames_.begin(); it != frames_.end(); ++it) {
            if (it->second != frame) continue;
            for (const auto& c : it->first->Controls()) widgets_.erase(c.get());
            frames_.erase(it);
            return;
        }
    }

    forms::MsgAnswer MessageBox(const std::string& text, forms::MsgButtons buttons, const std::string& title) override {
        long style = wxOK;
        switch (buttons) {
            case forms::MsgButtons::OK: style = wxOK; break;
            case forms::MsgButtons::OKCancel: style = wxOK | wxCANCEL; break;
            case forms::MsgButtons::YesNo: style = wxYES_NO; break;
            case forms::MsgButtons::YesNoCancel: style = wxYES_NO | wxCANCEL; break;
        }
        const int answer = wxMessageBox(FromUtf8(text), FromUtf8(ShownTitle(title)), style | wxCENTRE);
        switch (answer) {
            case wxYES: return forms::MsgAnswer::Yes;
            case wxNO: return forms::MsgAnswer::No;
            case wxCANCEL: return forms::MsgAnswer::Cancel;
            default: return forms::MsgAnswer::OK;
        }
    }

    std::optional<std::string> OpenFile(const forms::FileDialogOptions& options) override {
        // "description|pattern|description|pattern" is also wxWidgets' form.
        wxFileDialog dialog(
            nullptr, FromUtf8(options.title), FromUtf8(options.initialFolder), wxEmptyString,
            FromUtf8(options.filter.empty() ? std::string("All files|*") : forms::GlobFilter(options.filter)),
            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        return ToUtf8(dialog.GetPath());
    }

    int ScreenWidth() const override { return wxGetDisplaySize().GetWidth(); }
    int ScreenHeight() const override { return wxGetDisplaySize().GetHeight(); }

    void SetMousePointer(forms::MousePointer pointer) override {
        if (pointer == forms::MousePointer::Hourglass) {
            wxBeginBusyCursor();
            busy_ = true;
        } else if (busy_) {
            wxEndBusyCursor();
            busy_ = false;
        }
    }

    void DoEvents() override {
        if (wxTheApp != nullptr) wxTheApp->Yield(true);
    }

    void FormShown(forms::Form& form, bool modal) override {
        wxFrame* frame = FrameOf(form);
        frame->Move(form.Left(), form.Top());
        frame->Show();
        frame->Raise();
        if (modal) {
            // A modal form keeps the caller waiting until it is hidden.
            while (form.Visible() && !quit_) {
                wxTheApp->Yield(true);
                wxMilliSleep(10);
            }
        }
    }

    void FormHidden(forms::Form& form) override {
        if (auto it = frames_.find(&form); it != frames_.end()) it->second->Hide();
    }

    void FormChanged(forms::Form& form) override {
        auto it = frames_.find(&form);
        if (it == frames_.end()) return;
        wxFrame* frame = it->second;
        frame->SetTitle(FromUtf8(form.Caption()));
        frame->Enable(form.Enabled());
        frame->Move(form.Left(), form.Top());
        // A longer title widens the window.
        const wxSize client = frame->GetClientSize();
        const int wanted = std::min(TitleWidth(*frame), wxGetClientDisplayRect().GetWidth() - kGap);
        if (client.GetWidth() >= wanted) return;
        frame->SetClientSize(wanted, client.GetHeight());
        const wxSize size = frame->GetSize();
        if (size.GetWidth() != form.Width()) form.SetSize(size.GetWidth(), size.GetHeight());
    }

    void ControlChanged(forms::Control& control, forms::Property what) override {
        auto it = widgets_.find(&control);
        if (it == widgets_.end()) return;
        if (event_.control == &control && (event_.echoes & Bit(what)) != 0) return;
        Write(control, it->second, what);
    }

    void FormDestroyed(forms::Form& form) override {
        auto it = frames_.find(&form);
        if (it == frames_.end()) return;
        wxFrame* frame = it->second;
        FrameDestroyed(frame);
        frame->Destroy();
    }

    void Quit() override {
        quit_ = true;
        for (auto& [form, frame] : frames_) frame->Hide();
        if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
    }

private:
    // Space around controls, what a window manager's frame may add to a
    // window's height (title bar and borders), and the room the buttons and
    // icon of a title bar take beside the title.
    static constexpr int kGap = 6;
    static constexpr int kDecorationAllowance = 64;
    static constexpr int kTitleBarButtons = 160;

    // The client width at which the window manager shows the frame's whole
    // title: the title in a bold face, as title bars often have it, and the
    // title bar's buttons.
    static int TitleWidth(wxFrame& frame) {
        wxFont font = frame.GetFont();
        font.MakeBold();
        int width = 0;
        frame.GetTextExtent(frame.GetTitle(), &width, nullptr, nullptr, nullptr, &font);
        return width + kTitleBarButtons;
    }

    // A label with the controls that follow it, kept in one column.
    struct Group {
        std::vector<wxWindow*> widgets;
        int height = 0;
    };

    // The groups in as few columns as fit the height (one group taller than
    // it stands alone), their heights as even as the order allows.
    static std::vector<std::vector<const Group*>> Columns(const std::vector<Group>& groups, int height) {
        const auto pack = [&](int capacity) {
            std::vector<std::vector<const Group*>> columns;
            int used = 0;
            for (const Group& g : groups) {
                if (columns.empty() || (used + g.height > capacity && used > 0)) {
                    columns.emplace_back();
                    used = 0;
                }
                columns.back().push_back(&g);
                used += g.height;
            }
            return columns;
        };
        auto columns = pack(height);
        if (columns.size() < 2) return columns;
        int total = 0;
        int tallest = 0;
        for (const Group& g : groups) {
            total += g.height;
            tallest = std::max(tallest, g.height);
        }
        const auto count = columns.size();
        for (int capacity = std::max(tallest, total / static_cast<int>(count)); capacity < height; capacity += kGap) {
            auto even = pack(capacity);
            if (even.size() <= count) return even;
        }
        return columns;
    }

    // The widget event being handled: the control it set, and which of that
    // control's changes merely echo what its widget already shows.
    struct WidgetEvent {
        forms::Control* control = nullptr;
        unsigned echoes = 0;
    };

    // While the forms handle what a widget reported, every change their
    // handlers make to any control reaches its widget, except the echo of
    // what that widget reported. Events nest (a handler may let pending
    // events run), each in its own scope. When the handlers are done, the
    // widget shows its control's value again, in case they changed it.
    class FromWidget {
    public:
        FromWidget(WxToolkit& kit, forms::Control& control, unsigned echoes)
            : kit_(kit), outer_(kit.event_), control_(control), echoes_(echoes) {
            kit_.event_ = {&control, echoes};
        }
        ~FromWidget() {
            kit_.event_ = outer_;
            if ((echoes_ & kValue) != 0) kit_.ShowValue(control_, echoes_);
        }
        FromWidget(const FromWidget&) = delete;
        FromWidget& operator=(const FromWidget&) = delete;

    private:
        WxToolkit& kit_;
        WidgetEvent outer_;
        forms::Control& control_;
        unsigned echoes_;
    };

    // True while the binding itself writes the widget: what the widget then
    // raises is that write, which its control holds already.
    bool Writing(const wxWindow* widget) const { return writing_ == widget; }

    // Binds what a widget reports to its control: handled in the scope of a
    // widget event, and not at all while the binding writes the widget.
    template <class Event, class Widget, class Report>
    void OnWidget(Widget* widget, const wxEventTypeTag<Event>& type, forms::Control& control, unsigned echoes,
                  Report report) {
        widget->Bind(type, [this, widget, &control, echoes, report](Event&) {
            if (Writing(widget)) return;
            FromWidget event(*this, control, echoes);
            report();
        });
    }

    wxFrame* FrameOf(forms::Form& form) {
        if (auto it = frames_.find(&form); it != frames_.end()) return it->second;
        auto* frame = new wxFrame(nullptr, wxID_ANY, FromUtf8(form.Caption()));
        frames_[&form] = frame;
        frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() == frame) FrameDestroyed(frame);
        });
        frame->Bind(wxEVT_CLOSE_WINDOW, [this, &form](wxCloseEvent& event) {
            // The title bar's close is the form's own Cancel; the frame stays
            // for the form to hide. Once no form shows, the program ends.
            if (event.CanVeto()) event.Veto();
            form.RequestClose();
            bool anyVisible = false;
            for (auto& [f, fr] : frames_) anyVisible = anyVisible || f->Visible();
            if (!anyVisible) Quit();
        });
        // The controls scroll only when even columns cannot fit the screen.
        auto* panel = new wxScrolledWindow(frame);
        auto* rows = new wxBoxSizer(wxVERTICAL);
        wxBoxSizer* commandBar = nullptr;
        std::vector<Group> groups;
        bool startGroup = true;
        std::string lastOptionGroup;
        for (const auto& c : form.Controls()) {
            forms::Control& control = *c;
            wxWindow* widget = nullptr;
            if (auto* menu = dynamic_cast<forms::MenuItem*>(&control)) {
                // The form's commands: a bar of buttons along the top, so
                // each is one click away.
                if (commandBar == nullptr) {
                    commandBar = new wxBoxSizer(wxHORIZONTAL);
                    rows->Add(commandBar, 0, wxLEFT | wxRIGHT | wxTOP, 6);
                }
                auto* b = new wxButton(panel, wxID_ANY, FromUtf8(menu->Caption()));
                OnWidget(b, wxEVT_BUTTON, *menu, 0, [menu] { menu->Click(); });
                b->SetName(FromUtf8(menu->Name()));
                commandBar->Add(b, 0, wxRIGHT, 4);
                widgets_[&control] = b;
                continue;
            }
            if (auto* button = dynamic_cast<forms::Button*>(&control)) {
                auto* b = new wxButton(panel, wxID_ANY, FromUtf8(button->Caption()));
                OnWidget(b, wxEVT_BUTTON, *button, 0, [button] { button->Click(); });
                widget = b;
            } else if (auto* box = dynamic_cast<forms::TextBox*>(&control)) {
                auto* t = new wxTextCtrl(panel, wxID_ANY, FromUtf8(box->Text()), wxDefaultPosition, wxSize(420, -1),
                                         box->PasswordChar() != 0 ? wxTE_PASSWORD : 0);
                OnWidget(t, wxEVT_TEXT, *box, Bit(forms::Property::Text),
                         [box, t] { box->SetText(ToUtf8(t->GetValue())); });
                t->Bind(wxEVT_SET_FOCUS, [this, box, t](wxFocusEvent& e) {
                    e.Skip();
                    if (Writing(t)) return;
                    FromWidget event(*this, *box, Bit(forms::Property::Focus));
                    box->SetFocus();
                    t->SetSelection(box->SelStart(), box->SelStart() + box->SelLength());
                });
                widget = t;
            } else if (auto* check = dynamic_cast<forms::CheckBox*>(&control)) {
                auto* k = new wxCheckBox(panel, wxID_ANY, FromUtf8(check->Caption()));
                k->SetValue(check->Checked());
                OnWidget(k, wxEVT_CHECKBOX, *check, kValue, [check, k] { check->SetChecked(k->GetValue()); });
                widget = k;
            } else if (auto* option = dynamic_cast<forms::OptionButton*>(&control)) {
                startGroup = option->Name() != lastOptionGroup;
                lastOptionGroup = option->Name();
                auto* r = new wxRadioButton(panel, wxID_ANY, FromUtf8(option->Caption()), wxDefaultPosition,
                                            wxDefaultSize, startGroup ? wxRB_GROUP : 0);
                r->SetValue(option->Value());
                OnWidget(r, wxEVT_RADIOBUTTON, *option, kValue, [option] { option->SetValue(true); });
                widget = r;
            } else if (auto* combo = dynamic_cast<forms::ComboBox*>(&control)) {
                auto* cb = new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(420, -1));
                OnWidget(cb, wxEVT_COMBOBOX, *combo, kValue, [combo, cb] { combo->SetListIndex(cb->GetSelection()); });
                OnWidget(cb, wxEVT_TEXT, *combo, kValue, [combo, cb] { combo->SetText(ToUtf8(cb->GetValue())); });
                widget = cb;
            } else if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
                auto* lb = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxSize(420, 120), 0, nullptr,
                                         list->MultiSelect() ? wxLB_MULTIPLE : wxLB_SINGLE);
                OnWidget(lb, wxEVT_LISTBOX, *list, kValue, [list, lb] {
                    for (int i = 0; i < list->ListCount(); ++i) list->SetSelected(i, lb->IsSelected(i));
                });
                widget = lb;
            } else {
                widget = new wxStaticText(panel, wxID_ANY, FromUtf8(control.Caption()));
            }
            widget->SetName(FromUtf8(control.Name()));
            widgets_[&control] = widget;
            // A label opens a group: it stays in one column with the
            // controls that follow it.
            if (groups.empty() || dynamic_cast<wxStaticText*>(widget) != nullptr) groups.emplace_back();
            groups.back().widgets.push_back(widget);
            groups.back().height += widget->GetBestSize().GetHeight() + kGap;
            for (auto what : {forms::Property::Items, forms::Property::Selection, forms::Property::Enabled,
                              forms::Property::Visible})
                Write(control, widget, what);
        }
        const wxRect screen = wxGetClientDisplayRect();
        const int commandsHeight = commandBar != nullptr ? commandBar->CalcMin().GetHeight() + kGap : 0;
        auto* columns = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& column : Columns(groups, screen.GetHeight() - kDecorationAllowance - commandsHeight - kGap)) {
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            for (const Group* group : column)
                for (wxWindow* widget : group->widgets) sizer->Add(widget, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
            columns->Add(sizer, 0, wxRIGHT, kGap);
        }
        rows->Add(columns);
        rows->AddSpacer(8);
        panel->SetSizer(rows);
        panel->SetScrollRate(8, 8);
        const wxSize wanted = rows->CalcMin();
        frame->SetClientSize(std::min(std::max(wanted.GetWidth(), TitleWidth(*frame)), screen.GetWidth() - kGap),
                             std::min(wanted.GetHeight(), screen.GetHeight() - kDecorationAllowance));
        const wxSize size = frame->GetSize();
        form.SetSize(size.GetWidth(), size.GetHeight());
        frame->Enable(form.Enabled());
        return frame;
    }

    // The widget of a control whose value a widget event reported shows that
    // value again when the handlers changed it.
    void ShowValue(forms::Control& control, unsigned echoes) {
        auto it = widgets_.find(&control);
        if (it == widgets_.end() || ShowsValue(control, it->second)) return;
        for (auto what : {forms::Property::Selection, forms::Property::Text, forms::Property::Value})
            if ((echoes & Bit(what)) != 0) Write(control, it->second, what);
    }

    // Whether the widget shows the text, state or selection of its control.
    static bool ShowsValue(forms::Control& control, wxWindow* widget) {
        if (auto* box = dynamic_cast<forms::TextBox*>(&control))
            return ToUtf8(static_cast<wxTextCtrl*>(widget)->GetValue()) == box->Text();
        if (auto* check = dynamic_cast<forms::CheckBox*>(&control))
            return static_cast<wxCheckBox*>(widget)->GetValue() == check->Checked();
        if (auto* option = dynamic_cast<forms::OptionButton*>(&control))
            return static_cast<wxRadioButton*>(widget)->GetValue() == option->Value();
        if (auto* combo = dynamic_cast<forms::ComboBox*>(&control))
            return ToUtf8(static_cast<wxComboBox*>(widget)->GetValue()) == combo->Text();
        if (auto* list = dynamic_cast<forms::ListBox*>(&control)) {
            auto* lb = static_cast<wxListBox*>(widget);
            for (int i = 0; i < list->ListCount(); ++i)
                if (lb->IsSelected(i) != list->Selected(i)) return false;
        }
        return true;
    }

    // Brings one property of the widget up to date with its control.
    void Write(forms::Control& control, wxWindow* widget, forms::Property what) {
        wxWindow* const outer = writing_;
        writing_ = widget;
        Update(control, widget, what);
        writing_ = outer;
    }

    void Update(forms::Control& control, wxWindow* widget, forms::Property what) {
        switch (what) {
            case forms::Property::Enabled: widget->Enable(control.Enabled()); break;
            case forms::Property::Visible: widget->Show(control.Visible()); break;
            case forms::Property::Focus: widget->SetFocus(); break;
            case forms::Property::Caption:
                if (auto* label = dynamic_cast<wxStaticText*>(widget)) label->SetLabel(FromUtf8(control.Caption()));
                else if (auto* b = dynamic_cast<wxButton*>(widget)) b->SetLabel(FromUtf8(control.Caption()));
                else if (auto* k = dynamic_cast<wxCheckBox*>(widget)) k->SetLabel(FromUtf8(control.Caption()));
                break;
            case forms::Property::Text:
                if (auto* box = dynamic_cast<forms::TextBox*>(&control))
                    static_cast<wxTextCtrl*>(widget)->ChangeValue(FromUtf8(box->Text()));
                else if (auto* combo = dynamic_cast<forms::ComboBox*>(&control))
                    static_cast<wxComboBox*>(widget)->ChangeValue(FromUtf8(combo->Text()));
                break;
            case forms::Property::Value:
                if (auto* check = dynamic_cast<forms::CheckBox*>(&control))
                    static_cast<wxCheckBox*>(widget)->SetValue(check->Checked());
                else if (auto* option = dynamic_cast<forms::OptionButton*>(&control))
                    static_cast<wxRadioButton*>(widget)->SetValue(option->Value());
                break;
            case forms::Property::Items:
            case forms::Property::Selection:
                if (auto* list = dynamic_cast<forms::ListControl*>(&control)) {
                    auto* items = dynamic_cast<wxItemContainer*>(widget);
                    if (what == forms::Property::Items) {
                        items->Clear();
                        for (int i = 0; i < list->ListCount(); ++i) items->Append(FromUtf8(list->List(i)));
                    }
                    if (auto* lb = dynamic_cast<wxListBox*>(widget)) {
                        for (int i = 0; i < list->ListCount(); ++i) {
                            if (list->Selected(i)) lb->SetSelection(i);
                            else lb->Deselect(i);
                        }
                    } else if (auto* cb = dynamic_cast<wxComboBox*>(widget)) {
                        cb->SetSelection(list->ListIndex() >= 0 ? list->ListIndex() : wxNOT_FOUND);
                    }
                }
                break;
        }
    }

    std::map<forms::Form*, wxFrame*> frames_;
    std::unordered_map<forms::Control*, wxWindow*> widgets_;
    WidgetEvent event_;
    wxWindow* writing_ = nullptr;
    bool busy_ = false;
    bool quit_ = false;
};

class Application : public wxApp {
public:
    Application(const std::function<void(forms::Toolkit&)>& start, const std::function<void()>& finish, bool& started)
        : start_(start), finish_(finish), started_(started) {}

    bool OnInit() override {
        started_ = true;
        // The toolkit runs: its messages go to its own windows again.
        delete wxLog::SetActiveTarget(nullptr);
        // The program ends when it quits, not when its last window goes: a
        // message shown before any form, alone on the screen, would otherwise
        // end the event loop as it closes.
        SetExitOnFrameDelete(false);
        toolkit_ = std::make_unique<WxToolkit>();
        SetYieldHook([this] { toolkit_->DoEvents(); });
        // The first form appears once the event loop runs.
        CallAfter([this] { start_(*toolkit_); });
        return true;
    }

    int OnExit() override {
        if (finish_) finish_();
        SetYieldHook({});
        return wxApp::OnExit();
    }

private:
    std::function<void(forms::Toolkit&)> start_;
    std::function<void()> finish_;
    bool& started_;
    std::unique_ptr<WxToolkit> toolkit_;
};

}  // namespace

int RunApplication(int argc, char** argv, const std::function<void(forms::Toolkit&)>& start,
                   const std::function<void()>& finish) {
    bool started = false;
    auto* app = new Application(start, finish, started);
    wxApp::SetInstance(app);
    // Until the toolkit has opened its display, what it has to say goes to
    // the terminal: a message window cannot show without a display.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int code = wxEntry(argc, argv);
    return started ? code : kToolkitDidNotStart;
}

}  // namespace pellorin::platform::wx
