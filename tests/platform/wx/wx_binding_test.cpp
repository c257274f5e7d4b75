// The wxWidgets binding of the forms layer on a real (virtual) display: what
// the user does in one widget reaches its control, and whatever the forms'
// handlers then change, on any control, reaches that control's widget. The
// user's clicks and typing are played through the X server, as a user's are.
//
// The tests run inside the toolkit's event loop (see main below); without a
// display the program ends with 77, which CTest counts as skipped.

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tokenzr.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/forms.h"
#include "platform/wx/wx_toolkit.h"

// Last: the X library's names are macros.
#include <X11/Xlib.h>

namespace forms = pellorin::platform::forms;

namespace {

forms::Toolkit* toolkit = nullptr;

// Runs the toolkit's event loop for a while, as the program's own loop runs.
void RunEvents(int milliseconds) {
    wxEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(milliseconds);
    loop.Run();
}

// Lets events run until the condition holds (or 30 seconds pass, long enough
// for a machine busy on every core): by default through the event loop; a
// handler passes the toolkit's DoEvents, as the program's handlers let
// pending events run.
bool Until(
    const std::function<bool()>& condition, const std::function<void()>& step = [] { RunEvents(10); }) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
    }
    return true;
}

std::string Text(const wxString& s) { return std::string(s.utf8_str()); }

// A form shown on the screen, with the widgets the binding made for it.
class Shown {
public:
    explicit Shown(forms::Form& form) : form_(form) {
        form.Move(40, 40);
        form.Show();
        for (wxWindow* w : wxTopLevelWindows)
            if (w->IsShown() && Text(w->GetLabel()) == form.Caption()) frame_ = w;
        if (frame_ == nullptr) throw std::runtime_error("no window shows " + form.Caption());
        // With no window manager on the test's display, the X server maps a
        // window as soon as it reads the request: after a round trip the
        // window is on the screen, and the user's clicks reach it.
        XSync(wxGetX11Display(), False);
    }
    ~Shown() { form_.Hide(); }

    template <class W>
    W& Widget(const std::string& name) {
        wxWindow* w = frame_ == nullptr ? nullptr : wxWindow::FindWindowByName(name, frame_);
        auto* widget = dynamic_cast<W*>(w);
        if (widget == nullptr) throw std::runtime_error("no widget " + name);
        return *widget;
    }

private:
    forms::Form& form_;
    wxWindow* frame_ = nullptr;
};

// The user's hand: the pointer and the keyboard of the X server.
struct User {
    wxUIActionSimulator sim;
    // Clicks the widget at a point of it; by default near its left end (the
    // box of a check box). The events wait in the X server's queue.
    void ClickQueued(wxWindow& w, wxPoint at = wxDefaultPosition) {
        const wxRect r = w.GetScreenRect();
        sim.MouseMove(at == wxDefaultPosition ? wxPoint(r.x + std::min(8, r.width / 2), r.y + r.height / 2)
                                              : r.GetTopLeft() + at);
        sim.MouseClick();
    }
    // Clicks the widget and lets events run until the click has reached it
    // and all it caused has happened.
    void Click(wxWindow& w, wxPoint at = wxDefaultPosition) {
        bool released = false;
        const auto release = [&released](wxMouseEvent& event) {
            released = true;
            event.Skip();
        };
        w.Bind(wxEVT_LEFT_UP, release);
        ClickQueued(w, at);
        const bool reached = Until([&] { return released; });
        w.Unbind(wxEVT_LEFT_UP, release);
        if (!reached) throw std::runtime_error("the click did not reach " + Text(w.GetName()));
    }
    // Clicks into the box (its middle: a click on its margin does not give
    // it the keyboard), selects what it holds and types the text over it.
    void Type(wxTextCtrl& box, const std::string& text) {
        Click(box, wxPoint(box.GetSize().GetWidth() / 2, box.GetSize().GetHeight() / 2));
        box.SelectAll();
        sim.Text(text.c_str());
    }
};

// The two cascades of the program's windows, side by side: a box whose
// tick disables a list, and a box enabled only for tag 852 with code h.
struct Cascades : forms::Form {
    explicit Cascades(forms::Toolkit& kit) : forms::Form(kit, "frmCascades", "Cascades under test") {
        all.SetChecked(true);
        libraries.SetEnabled(false);
        for (const char* name : {"Main", "Law", "Music"}) libraries.AddItem(name);
        all.onClick = [this] { libraries.SetEnabled(!all.Checked()); };
        noSearch.SetEnabled(false);
        const auto definition = [this] {
            noSearch.SetEnabled(tag.Text() == "852" && code.Text() == "h");
            status.SetCaption("Tag " + tag.Text() + " code " + code.Text());
        };
        tag.onChange = definition;
        code.onChange = definition;
    }
    forms::CheckBox& all = Add<forms::CheckBox>("chkAll", "All libraries");
    forms::ListBox& libraries = Add<forms::ListBox>("lstLibraries", "");
    forms::Label& tagLabel = Add<forms::Label>("lblTag", "Tag");
    forms::TextBox& tag = Add<forms::TextBox>("txtTag", "");
    forms::Label& codeLabel = Add<forms::Label>("lblCode", "Code");
    forms::TextBox& code = Add<forms::TextBox>("txtCode", "");
    forms::CheckBox& noSearch = Add<forms::CheckBox>("chkNoSearch", "No search");
    forms::Label& status = Add<forms::Label>("lblStatus", "Nothing typed yet");
};

TEST(WxBinding, ATickEnablesAndDisablesTheListAndItsPickReachesTheForm) {
    Cascades form(*toolkit);
    Shown shown(form);
    User user;
    auto& all = shown.Widget<wxCheckBox>("chkAll");
    auto& list = shown.Widget<wxListBox>("lstLibraries");
    EXPECT_FALSE(list.IsEnabled());

    user.Click(all);
    ASSERT_TRUE(Until([&] { return !form.all.Checked(); }));
    EXPECT_FALSE(all.GetValue());
    EXPECT_TRUE(list.IsEnabled());
    user.Click(list, wxPoint(20, list.GetCharHeight() * 3 / 2 + 6));
    EXPECT_TRUE(Until([&] { return form.libraries.Selected(1); }));
    EXPECT_FALSE(form.libraries.Selected(0));

    user.Click(all);
    ASSERT_TRUE(Until([&] { return form.all.Checked(); }));
    EXPECT_TRUE(all.GetValue());
    EXPECT_FALSE(list.IsEnabled());
}

TEST(WxBinding, TypedTagAndCodeEnableTheBoxThatOnlyTheyAllow) {
    Cascades form(*toolkit);
    Shown shown(form);
    User user;
    auto& tag = shown.Widget<wxTextCtrl>("txtTag");
    auto& code = shown.Widget<wxTextCtrl>("txtCode");
    auto& noSearch = shown.Widget<wxCheckBox>("chkNoSearch");
    auto& status = shown.Widget<wxStaticText>("lblStatus");
    EXPECT_FALSE(noSearch.IsEnabled());

    user.Type(tag, "852");
    user.Type(code, "h");
    ASSERT_TRUE(Until([&] { return form.code.Text() == "h"; }));
    EXPECT_EQ(form.tag.Text(), "852");
    EXPECT_TRUE(noSearch.IsEnabled());
    EXPECT_EQ(Text(status.GetLabel()), "Tag 852 code h");
    EXPECT_EQ(Text(tag.GetValue()), "852");
    user.Click(noSearch);
    EXPECT_TRUE(Until([&] { return form.noSearch.Checked(); }));

    user.Type(tag, "650");
    ASSERT_TRUE(Until([&] { return form.tag.Text() == "650"; }));
    EXPECT_FALSE(noSearch.IsEnabled());
    EXPECT_EQ(Text(status.GetLabel()), "Tag 650 code h");
}

// An option whose handler fills a combo box, selects one of its entries and
// hides a hint.
struct Choices : forms::Form {
    explicit Choices(forms::Toolkit& kit) : forms::Form(kit, "frmChoices", "Choices under test") {
        bibliographic.SetValue(true);
        holdings.onClick = [this] {
            places.Clear();
            for (const char* place : {"Main stacks", "Law stacks"}) places.AddItem(place);
            places.SetListIndex(1);
            hint.SetVisible(false);
        };
    }
    forms::OptionButton& bibliographic = Add<forms::OptionButton>("optKind", "Bibliographic", 0);
    forms::OptionButton& holdings = Add<forms::OptionButton>("optKind", "Holdings", 1);
    forms::Label& hint = Add<forms::Label>("lblHint", "Choose holdings to see the places");
    forms::ComboBox& places = Add<forms::ComboBox>("cmbPlaces", "");
};

TEST(WxBinding, ChoosingAnOptionFillsSelectsAndHidesOnTheScreen) {
    Choices form(*toolkit);
    Shown shown(form);
    auto& holdings = shown.Widget<wxRadioButton>("optKind");
    auto& places = shown.Widget<wxComboBox>("cmbPlaces");
    // The group's second button follows the first.
    wxWindow* second = nullptr;
    for (wxWindow* w : holdings.GetParent()->GetChildren())
        if (w != &holdings && Text(w->GetName()) == "optKind") second = w;
    ASSERT_NE(second, nullptr);
    User().Click(*second);
    ASSERT_TRUE(Until([&] { return form.holdings.Value(); }));
    EXPECT_FALSE(holdings.GetValue());
    ASSERT_EQ(places.GetCount(), 2u);
    EXPECT_EQ(places.GetSelection(), 1);
    EXPECT_EQ(Text(places.GetValue()), "Law stacks");
    EXPECT_FALSE(shown.Widget<wxStaticText>("lblHint").IsShown());
}

// Handlers that change the very control whose widget raised the event: only
// the echo of what the widget reported is skipped, never a change of its
// value or of any other property.
struct SelfChanges : forms::Form {
    explicit SelfChanges(forms::Toolkit& kit) : forms::Form(kit, "frmSelf", "Self changes under test") {
        shortText.onChange = [this] {
            if (shortText.Text().size() > 3) shortText.SetText(shortText.Text().substr(0, 3));
        };
        once.onClick = [this] { once.SetEnabled(false); };
        refused.onClick = [this] {
            if (refused.Checked()) refused.SetChecked(false);
        };
    }
    forms::Label& label = Add<forms::Label>("lblShort", "At most three characters");
    forms::TextBox& shortText = Add<forms::TextBox>("txtShort", "");
    forms::CheckBox& once = Add<forms::CheckBox>("chkOnce", "Only once");
    forms::CheckBox& refused = Add<forms::CheckBox>("chkRefused", "Never ticked");
};

TEST(WxBinding, AHandlersChangeToTheControlThatRaisedTheEventReachesItsWidget) {
    SelfChanges form(*toolkit);
    Shown shown(form);
    User user;
    auto& shortText = shown.Widget<wxTextCtrl>("txtShort");
    auto& once = shown.Widget<wxCheckBox>("chkOnce");
    auto& refused = shown.Widget<wxCheckBox>("chkRefused");

    user.Type(shortText, "abcd");
    ASSERT_TRUE(Until([&] { return Text(shortText.GetValue()) == "abc"; })) << Text(shortText.GetValue());
    EXPECT_EQ(form.shortText.Text(), "abc");

    user.Click(once);
    ASSERT_TRUE(Until([&] { return form.once.Checked(); }));
    EXPECT_TRUE(once.GetValue());
    EXPECT_FALSE(once.IsEnabled());

    user.Click(refused);
    EXPECT_FALSE(form.refused.Checked());
    EXPECT_FALSE(refused.GetValue());
}

// A handler that lets pending events run (as a batch run does) while the
// user works in the window: the nested event's changes reach the screen, and
// so do the changes the outer handler makes afterwards, even to the control
// that raised the nested event.
TEST(WxBinding, ChangesReachTheScreenFromNestedEventsAndAfterThem) {
    Cascades form(*toolkit);
    auto& wait = form.Add<forms::TextBox>("txtWait", "");
    Shown shown(form);
    auto& all = shown.Widget<wxCheckBox>("chkAll");
    auto& list = shown.Widget<wxListBox>("lstLibraries");
    auto& tag = shown.Widget<wxTextCtrl>("txtTag");
    auto& status = shown.Widget<wxStaticText>("lblStatus");
    bool nested = false;
    bool listEnabledMeanwhile = false;
    wait.onChange = [&] {
        if (wait.Text() != "w") return;
        // The user unticks the box meanwhile.
        User().ClickQueued(all);
        nested = Until([&] { return !form.all.Checked(); },
                       [] {
                           toolkit->DoEvents();
                           wxMilliSleep(5);
                       });
        listEnabledMeanwhile = list.IsEnabled();
        form.all.SetChecked(true);
        form.tag.SetText("852");
        form.code.SetText("h");
        form.tag.SetFocus();
    };
    User().Type(shown.Widget<wxTextCtrl>("txtWait"), "w");
    ASSERT_TRUE(Until([&] { return form.code.Text() == "h"; }));
    ASSERT_TRUE(nested);
    EXPECT_TRUE(listEnabledMeanwhile);
    EXPECT_TRUE(all.GetValue());
    EXPECT_FALSE(list.IsEnabled());
    EXPECT_EQ(Text(tag.GetValue()), "852");
    EXPECT_TRUE(shown.Widget<wxCheckBox>("chkNoSearch").IsEnabled());
    EXPECT_EQ(Text(status.GetLabel()), "Tag 852 code h");
    EXPECT_TRUE(Until([&] { return wxWindow::FindFocus() == &tag; }));
}

// The file dialog that the binding makes, caught as it is about to show and
// cancelled: its filters hold the globs the toolkit matches file names with,
// and the all-files filter of Windows ("*.*") lets every file through, one
// without a point in its name too.
TEST(WxBinding, TheFileDialogsAllFilesFilterShowsEveryFile) {
    struct CatchFileDialog : wxModalDialogHook {
        wxString wildcard;
        bool caught = false;
        int Enter(wxDialog* dialog) override {
            if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
                wildcard = files->GetWildcard();
                caught = true;
            }
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
    } hook;
    hook.Register();
    const std::optional<std::string> chosen =
        toolkit->OpenFile({"", "all files (*.*)|*.*|Lists|*.txt;*.*", "Find file of record numbers"});
    hook.Unregister();
    EXPECT_FALSE(chosen.has_value());
    ASSERT_TRUE(hook.caught);

    wxArrayString descriptions, filters;
    ASSERT_EQ(wxParseCommonDialogsFilter(hook.wildcard, descriptions, filters), 2) << Text(hook.wildcard);
    EXPECT_EQ(Text(descriptions[0]), "all files (*.*)");
    for (const wxString& filter : filters) {
        bool shown = false;
        for (wxStringTokenizer patterns(filter, ";"); patterns.HasMoreTokens();)
            shown = shown || fnmatch(patterns.GetNextToken().utf8_str(), "numbers", 0) == 0;
        EXPECT_TRUE(shown) << Text(filter);
    }
}

}  // namespace

// In sanitized builds, memory that the window toolkit's own libraries keep to
// the end is no leak of the binding's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libgdk_pixbuf\nleak:libglib-2.0\nleak:libgobject-2.0\n"
           "leak:libgio-2.0\nleak:libdbus-1\nleak:libfontconfig\nleak:libfreetype\nleak:libpango\n"
           "leak:libcairo\nleak:libharfbuzz\nleak:libX11\nleak:libxkbcommon\nleak:libepoxy\nleak:libatk\n"
           "leak:libatspi\nleak:libwx_gtk3u\nleak:libwx_baseu\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::cout << "skipped: no display\n";
        return 77;
    }
    int result = 1;
    const int code = pellorin::platform::wx::RunApplication(argc, argv, [&](forms::Toolkit& kit) {
        toolkit = &kit;
        result = RUN_ALL_TESTS();
        kit.Quit();
    });
    if (code == pellorin::platform::wx::kToolkitDidNotStart) {
        std::cout << "skipped: the display could not be opened\n";
        return 77;
    }
    return result;
}
