/*
 * Tests the forms layer against ScriptedToolkit, which records shown forms, message boxes and file
 * dialogs and answers them from queued replies. Controls are made through Form::Add, and the tests
 * check when callbacks such as onClick, onChange and onLoad fire, how option groups and lists keep
 * their state, and how GlobFilter turns dialog filters into case-blind shell patterns that fnmatch
 * then checks.
 */
#include "platform/forms.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

using namespace pellorin::platform::forms;

namespace {

struct FormsTest : ::testing::Test {
    ScriptedToolkit kit;
    // form is built from kit, so kit must be declared first.
    Form form{kit, "frmTest", "Test"};
};

TEST_F(FormsTest, OptionButtonsOfOneGroupExcludeEachOther) {
    // Buttons that share a name form one group; optOther is a group of its own.
    auto& a = form.Add<OptionButton>("optFileType", "Bibliographic", 0);
    auto& b = form.Add<OptionButton>("optFileType", "Authority", 1);
    auto& other = form.Add<OptionButton>("optOther", "Other", 0);
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    other.SetValue(true);
    a.SetValue(true);
    // Selecting b clears a but leaves other, which is in another group; of these three SetValue
    // calls, only the one on b counts toward clicks.
    b.SetValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(b.Value());
    EXPECT_TRUE(other.Value());
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, EventsFireOnlyOnRealChangesAndEnabledClicks) {
    auto& box = form.Add<TextBox>("txtTag", "");
    auto& check = form.Add<CheckBox>("chkAll", "All");
    auto& button = form.Add<Button>("cmdOk", "&OK");
    int changes = 0, checks = 0, presses = 0;
    box.onChange = [&] { ++changes; };
    check.onClick = [&] { ++checks; };
    button.onClick = [&] { ++presses; };
    box.SetText("852");
    // Setting the same text or check state again changes nothing and raises no event, so each
    // count stays at 1.
    box.SetText("852");
    check.SetChecked(true);
    check.SetChecked(true);
    button.Click();
    button.SetEnabled(false);
    // A disabled button ignores Click.
    button.Click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(FormsTest, ListsKeepSelectionsAndComboTextFollowsEntries) {
    auto& list = form.Add<ListBox>("lstOwningLibrary", "");
    list.AddItem("Main");
    list.AddItem("Law");
    list.SetSelected(0, true);
    list.SetSelected(1, true);
    EXPECT_TRUE(list.Selected(0) && list.Selected(1));
    // Index 2 is past the two items in the list.
    EXPECT_THROW(list.SetSelected(2, true), std::out_of_range);

    auto& combo = form.Add<ComboBox>("cmbHappening", "");
    combo.AddItem("Cataloging");
    combo.AddItem("Serials");
    combo.SetListIndex(1);
    EXPECT_EQ(combo.Text(), "Serials");
    // Typed text that matches no entry sets ListIndex to -1, and typing an entry's exact text
    // selects that entry again.
    combo.SetText("typed");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "typed");
    combo.SetText("Cataloging");
    EXPECT_EQ(combo.ListIndex(), 0);
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST_F(FormsTest, LoadShowUnloadAndCentre) {
    int loads = 0, unloads = 0;
    form.onLoad = [&] { ++loads; };
    form.onUnload = [&] { ++unloads; };
    form.SetSize(400, 300);
    form.Show();
    // A second Show is recorded as another showing but runs onLoad only once.
    form.Show();
    form.CentreOnScreen();
    EXPECT_EQ(loads, 1);
    // For example, a screen 1024 wide would give Left (1024 - 400) / 2 = 312.
    EXPECT_EQ(form.Left(), (kit.ScreenWidth() - 400) / 2);
    EXPECT_EQ(form.Top(), (kit.ScreenHeight() - 300) / 2);
    form.Unload();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(kit.ShownForms(), (std::vector<std::string>{"frmTest", "frmTest"}));
}

TEST_F(FormsTest, ScriptedAnswersAreRecordedAsShown) {
    kit.SetProgramTitle("Program");
    kit.QueueAnswer(MsgAnswer::No);
    EXPECT_EQ(kit.MessageBox("Try again?", MsgButtons::YesNo, "Change text program"), MsgAnswer::No);
    // With no queued answer, an OK box answers OK, and an empty title falls back to the program's
    // title.
    EXPECT_EQ(kit.MessageBox("Done", MsgButtons::OK, ""), MsgAnswer::OK);
    ASSERT_EQ(kit.Messages().size(), 2u);
    EXPECT_EQ(kit.Messages()[0].title, "Change text program");
    // A box without a title of its own shows the program's.
    EXPECT_EQ(kit.Messages()[1].title, "Program");

    kit.QueueFile("/data/Quorvan.ini");
    EXPECT_EQ(kit.OpenFile({"/data", ".INI files|*.ini", "Find Quorvan.INI"}), "/data/Quorvan.ini");
    // With no queued file, OpenFile answers nullopt.
    EXPECT_EQ(kit.OpenFile({}), std::nullopt);
    EXPECT_EQ(kit.FileDialogs()[0].title, "Find Quorvan.INI");
}

TEST_F(FormsTest, CloseRequestRunsTheFormsOwnCloseOrUnloads) {
    int unloads = 0, closes = 0;
    form.onUnload = [&] { ++unloads; };
    form.Show();
    // Without onClose, a close request unloads the form.
    form.RequestClose();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(unloads, 1);

    form.onClose = [&] { ++closes; };
    form.Show();
    form.RequestClose();
    EXPECT_TRUE(form.Visible());  // what the handler does is up to it
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(unloads, 1);
}

// The patterns match the names that Windows's would.
TEST_F(FormsTest, FilterPatternsMatchWhateverTheCaseAndStarPointStarMatchesEveryName) {
    // Each letter becomes a bracket holding both cases, an existing bracket class gains the other
    // case of each letter, a lone '[' is written as '[[]', an escaped character is kept, and a
    // part that is exactly *.* becomes *, while parts such as *.** are left as they are.
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {".INI files|*.ini", ".INI files|*.[iI][nN][iI]"},
        {"all files (*.*)|*.*", "all files (*.*)|*"},
        {"Text|*.txt;*.*|Lists|*.lst;*.*", "Text|*.[tT][xX][tT];*|Lists|*.[lL][sS][tT];*"},
        {"Near|*.*x;x*.*;*.**", "Near|*.*[xX];[xX]*.*;*.**"},
        {"Text|*.txt;*.lst|Any|*", "Text|*.[tT][xX][tT];*.[lL][sS][tT]|Any|*"},
        {"C|*.[ch]", "C|*.[cChH]"},
        {"Odd|a[b", "Odd|[aA][[][bB]"},
        {"Escaped|\\*x", "Escaped|\\*[xX]"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GlobFilter(c.filter), c.expected) << c.filter;

    // The shell's own pattern matching, as the dialogs use it.
    const std::string pattern = GlobFilter(".INI files|*.ini").substr(11);
    for (const char* name : {"Quorvan.INI", "quorvan.ini", "Quorvan.Ini"})
        EXPECT_EQ(fnmatch(pattern.c_str(), name, 0), 0) << name;
    for (const char* name : {"Quorvan.INF", "quorvan.ini.bak", "quorvanini"})
        EXPECT_NE(fnmatch(pattern.c_str(), name, 0), 0) << name;
    const std::string brackets = GlobFilter("C|*.[ch]").substr(2);
    EXPECT_EQ(fnmatch(brackets.c_str(), "main.H", 0), 0);
    EXPECT_NE(fnmatch(brackets.c_str(), "main.o", 0), 0);
    EXPECT_EQ(fnmatch(GlobFilter("Odd|a[b").substr(4).c_str(), "A[B", 0), 0);
    // Dropping the 16 characters of "all files (*.*)|" leaves a bare *, which matches names with
    // no point, several points or a trailing point.
    const std::string all = GlobFilter("all files (*.*)|*.*").substr(16);
    for (const char* name : {"numbers", "Numbers.TXT", "list.2026.txt", "ends in a point."})
        EXPECT_EQ(fnmatch(all.c_str(), name, 0), 0) << name;
}

TEST_F(FormsTest, FocusRaisesGotFocus) {
    auto& box = form.Add<TextBox>("txtDSN", "");
    int got = 0;
    box.onGotFocus = [&] { ++got; };
    // SetFocus both gives the box focus and raises onGotFocus once.
    box.SetFocus();
    EXPECT_TRUE(box.HasFocus());
    EXPECT_EQ(got, 1);
}

}  // namespace
