// The check of the definition typed into the main window before a run, and
// its saving.

#include "app/skeleton.h"
#include "app/subfield_change.h"
#include "marc/record/subfield_marks.h"
#include "marc/text/text_utils.h"
#include "platform/config_folder.h"
#include "platform/file_links.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

// A path as the shell takes it whole, inside single quotes.
std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What lets a run start on a settings file that its save refused: what the
// user may do that makes the save go through. Only the owner (or root) may
// make a file writable, and another user's file stays refused to this user
// even then, so that a read-only file of another user leaves the user a
// settings file of their own.
std::string HowToLetItRun(const std::string& settingsFile, platform::FileRefusal refusal) {
    switch (refusal) {
        case platform::FileRefusal::ReadOnly: {
            const std::string path = platform::ResolveInConfigFolder(settingsFile);
            return " To let it run, make the file writable: chmod u+w " +
                   ShellQuoted(platform::WholePath(platform::FollowLinks(path).path));
        }
        case platform::FileRefusal::AnotherUsers:
            return " To let it run, start the program as that user, or on a settings file of your own "
                   "(pellorin -i FILE).";
        case platform::FileRefusal::AnotherUsersReadOnly:
            return " To let it run, start the program on a settings file of your own (pellorin -i FILE).";
        case platform::FileRefusal::None: break;
    }
    return "";
}

}  // namespace

bool Skeleton::SaveFailed(const platform::ProfileWrite& saved, bool beforeRun) {
    if (saved) return false;
    const std::string why =
        "could not be written to the file " + SettingsFileWords(SettingsFileName) + ": " + saved.fault + ".";
    kit_.MessageBox(beforeRun
                        ? "The run did not start: the settings " + why + HowToLetItRun(SettingsFileName, saved.refusal)
                        : "The settings " + why,
                    forms::MsgButtons::OK, kProgramTitle);
    return true;
}

bool Skeleton::ValidateAndSaveDefinition() {
    FrmSkeletonMain& w = *main_;
    auto refuse = [&](const std::string& message, forms::Control* focus) {
        kit_.MessageBox(message, forms::MsgButtons::OKCancel, kProgramTitle);
        if (focus != nullptr) focus->SetFocus();
        return false;
    };

    const bool allOccurrences = w.chkAllOccurrences->Checked();

    const std::string textToFind = vb::Trim(w.txtTextToFind->Text());
    if (textToFind.empty()) return refuse("You must supply the text to find.", w.txtTextToFind);
    if (const std::string fault = SubfieldTextFault(textToFind); !fault.empty())
        return refuse("The text to find " + fault + ".", w.txtTextToFind);

    const std::string tag = vb::Trim(w.txtTag->Text());
    if (tag.empty()) return refuse("You must supply the tag; it must be 3 characters long.", w.txtTag);
    if (tag.size() != 3 || !vb::IsAllDigits(tag)) return refuse("The tag must be 3 numerals.", w.txtTag);

    // The first two characters, "X" for each one missing.
    const std::string indicators = marc::text::SafeMid(vb::Trim(w.txtIndicators->Text()) + "XX", 1, 2, false, true);

    const std::string code = vb::Trim(w.txtSfc->Text());
    if (code.size() != 1 || marc::record::kSubfieldCodes.find(code) == std::string_view::npos)
        return refuse("You must supply the subfield code ; it must be 1 character long.", w.txtSfc);

    const std::string replacement = vb::Trim(w.txtReplacementText->Text());
    if (const std::string fault = SubfieldTextFault(replacement); !fault.empty())
        return refuse("The replacement text " + fault + ".", w.txtReplacementText);
    if (replacement.empty()) {
        if (kit_.MessageBox("Do you wish to delete this subfield?", forms::MsgButtons::YesNoCancel, "") !=
            forms::MsgAnswer::Yes) {
            w.txtReplacementText->SetFocus();
            return false;
        }
    }

    if (w.optFileType[1]->Value()) Settings.FileType = 1;
    else if (w.optFileType[2]->Value()) Settings.FileType = 2;
    else Settings.FileType = 0;

    const bool noCallNumber = w.chkNoCallNumberSearch->Checked() && w.chkNoCallNumberSearch->Enabled();

    const std::string inputFile = vb::Trim(w.txtInputFile->Text());
    const bool callNumberSearch = tag == "852" && code == "h" && !noCallNumber;
    if (inputFile.empty() && !callNumberSearch) {
        kit_.MessageBox("You must supply a file name", forms::MsgButtons::OK, "");
        return false;
    }

    Settings.InputFileName = inputFile;
    Settings.NoCallNumber = noCallNumber;
    Settings.TagToFind = tag;
    Settings.IndicatorsToFind = indicators;
    Settings.SfcToFind = code;
    Settings.TextToFind = textToFind;
    Settings.ReplacementText = replacement;
    Settings.AllOccurrences = allOccurrences;
    return !SaveFailed(SaveDefinitionSettings(SettingsFileName, Settings), true);
}

}  // namespace pellorin::app
