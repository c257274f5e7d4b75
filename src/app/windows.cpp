/*
 * Builds the program's three windows (the main definition window, the options window and the
 * progress window), each a forms::Form whose controls are added by name in the constructor and
 * whose events are tied to member handlers by lambdas capturing this. The handlers read and write
 * the controls, take saved values from app_.Settings and pass every lasting action (loading
 * settings, validating and saving, running, cancelling, closing) to the shared Skeleton object.
 * Because each form keeps a reference to that Skeleton, the Skeleton must outlive every window
 * built on it.
 */
#include "app/windows.h"

#include "app/skeleton.h"
#include "platform/vbstring.h"

namespace pellorin::app {

// ---------------------------------------------------------------- main window

FrmSkeletonMain::FrmSkeletonMain(forms::Toolkit& kit, Skeleton& app)
    : forms::Form(kit, "frmSkeletonMain", "Skeleton project"), app_(app) {
    mnuExit = &AddMenu("mnuExit", "E&xit");
    mnuPerform = &AddMenu("mnuPerform", "&Perform");
    mnuOptions = &AddMenu("mnuOptions", "&Options");
    chkProductionRun = &Add<forms::CheckBox>("chkProductionRun", "Production run");
    Label1[0] = &Add<forms::Label>("Label1", "Input file of record numbers");
    txtInputFile = &Add<forms::TextBox>("txtInputFile", "");
    // The three file-type buttons share one name and differ by the index passed last, so
    // optFileType[i] is the button for the saved FileType value i.
    optFileType[0] = &Add<forms::OptionButton>("optFileType", "Bibliographic", 0);
    optFileType[1] = &Add<forms::OptionButton>("optFileType", "Authority", 1);
    optFileType[2] = &Add<forms::OptionButton>("optFileType", "Holdings", 2);
    Command1 = &Add<forms::Button>("Command1", "&Browse ...");
    Label1[1] = &Add<forms::Label>("Label1", "Tag of interest");
    txtTag = &Add<forms::TextBox>("txtTag", "");
    Label1[5] = &Add<forms::Label>("Label1", "Indicators");
    txtIndicators = &Add<forms::TextBox>("txtIndicators", "");
    Label1[2] = &Add<forms::Label>("Label1", "Subfield code");
    txtSfc = &Add<forms::TextBox>("txtSfc", "");
    chkNoCallNumberSearch = &Add<forms::CheckBox>("chkNoCallNumberSearch", "Do not perform call number search");
    Label1[3] = &Add<forms::Label>("Label1", "Text to find");
    txtTextToFind = &Add<forms::TextBox>("txtTextToFind", "");
    Label2[0] = &Add<forms::Label>("Label2", "<text>* = right truncation; retain any text to right");
    Label2[1] = &Add<forms::Label>("Label2", "*<text> = left truncation; retain any text to left");
    Label2[2] = &Add<forms::Label>("Label2", "*<text>* = truncation at both ends; retain any text to left or right");
    Label2[3] = &Add<forms::Label>("Label2", "<text>~ = right truncation; discard any text to right");
    Label1[4] = &Add<forms::Label>("Label1", "Replacement");
    txtReplacementText = &Add<forms::TextBox>("txtReplacementText", "");
    chkAllOccurrences = &Add<forms::CheckBox>(
        "chkAllOccurrences", "Change every occurrence (not checked means: change only first occurrence)");

    // Each lambda captures this, so a handler can only fire while the form object is alive.
    onLoad = [this] { Form_Load(); };
    Command1->onClick = [this] { Command1_Click(); };
    txtTag->onChange = [this] { txtTag_Change(); };
    txtSfc->onChange = [this] { txtSfc_Change(); };
    mnuExit->onClick = [this] { mnuExit_Click(); };
    mnuPerform->onClick = [this] { mnuPerform_Click(); };
    mnuOptions->onClick = [this] { mnuOptions_Click(); };
    // The title bar's close is Exit.
    onClose = [this] { mnuExit_Click(); };
}

void FrmSkeletonMain::Form_Load() {
    // The reader is made fresh before the settings load, because the loads below take
    // app_.Record() and fill it.
    app_.CreateFreshReader();
    CentreOnScreen();
    SetCaption("Program to change text in a subfield");
    LoadSettings(app_.SettingsFileName, app_.Settings, app_.Filled, app_.Record());
    LoadInputFileSettings(app_.SettingsFileName, app_.Settings, app_.Record());
    // A false NoCallNumber leaves the box as it was built, since only a true value is written to
    // it.
    if (app_.Settings.NoCallNumber) chkNoCallNumberSearch->SetChecked(true);

    const ApplicationSettings& s = app_.Settings;
    txtInputFile->SetText(s.InputFileName);
    // A saved kind outside the three buttons chooses none of them.
    if (s.FileType >= 0 && s.FileType < static_cast<int>(optFileType.size())) {
        optFileType[static_cast<std::size_t>(s.FileType)]->SetValue(true);
    }
    // Setting the tag and code boxes runs their change handlers, which set the
    // no-search box for the loaded definition; run the rule once more for a
    // definition whose boxes did not change.
    txtTag->SetText(s.TagToFind);
    txtIndicators->SetText(s.IndicatorsToFind);
    txtSfc->SetText(s.SfcToFind);
    // Called after both the tag and code boxes are filled, so the rule sees the pair the
    // definition saved and not a half-set pair.
    KeepNoSearchBox();
    txtTextToFind->SetText(s.TextToFind);
    txtReplacementText->SetText(s.ReplacementText);
    chkAllOccurrences->SetChecked(s.AllOccurrences);
}

void FrmSkeletonMain::KeepNoSearchBox() {
    const std::string tag = txtTag->Text();
    const std::string code = txtSfc->Text();
    // The box is enabled only for tag 852 with code "h" or "hi" exactly. For example, tag "852"
    // with code "i" disables it, and so does code "H", because the comparison is case-sensitive.
    const bool enable = tag == "852" && (code == "h" || code == "hi");
    // The enabled state is written only when it differs from the rule.
    if (chkNoCallNumberSearch->Enabled() != enable) chkNoCallNumberSearch->SetEnabled(enable);
}

void FrmSkeletonMain::Command1_Click() {
    forms::FileDialogOptions options;
    const std::string name = txtInputFile->Text();
    // InStrRev gives the 1-based place of the last "/", or 0 when there is none. For
    // "/data/in.txt" it is 6, so the initial folder becomes "/data", which drops the separator.
    const std::size_t slash = vb::InStrRev(name, "/");
    // A place of 1 (a name such as "/in.txt") or of 0 leaves the dialog's initial folder unset.
    if (slash > 1) options.initialFolder = name.substr(0, slash - 1);
    options.filter = "all files (*.*)|*.*";
    options.title = "Find file of record numbers";
    // A cancelled dialog returns nothing and leaves the box as it was.
    if (auto chosen = Kit().OpenFile(options)) txtInputFile->SetText(*chosen);
}

void FrmSkeletonMain::mnuExit_Click() { app_.EndProgram(); }

void FrmSkeletonMain::mnuPerform_Click() {
    // The production flag is taken from its box at the moment Perform is chosen, before anything
    // is validated.
    app_.Production = chkProductionRun->Checked();
    // When validation or saving fails, the window stays open and nothing runs. When it succeeds,
    // the program ends once the run returns, whatever the run did.
    if (!app_.ValidateAndSaveDefinition()) return;
    app_.PerformRun();
    app_.EndProgram();
}

void FrmSkeletonMain::mnuOptions_Click() { app_.OpenOptions(); }

// ---------------------------------------------------------------- options window

FrmSkeletonOptions::FrmSkeletonOptions(forms::Toolkit& kit, Skeleton& app)
    : forms::Form(kit, "frmSkeletonOptions", "Options"), app_(app) {
    Label1[0] = &Add<forms::Label>("Label1", "ODBC connection name");
    txtDSN = &Add<forms::TextBox>("txtDSN", "");
    Label1[1] = &Add<forms::Label>("Label1", "Quorvan database prefix");
    txtTNP = &Add<forms::TextBox>("txtTNP", "");
    Label1[2] = &Add<forms::Label>("Label1", "ODBC read-only signon");
    txtReadUID = &Add<forms::TextBox>("txtReadUID", "");
    Label1[3] = &Add<forms::Label>("Label1", "Password");
    txtReadPWD = &Add<forms::TextBox>("txtReadPWD", "");
    // Both password boxes show "*" in place of their text.
    txtReadPWD->SetPasswordChar('*');
    Label1[4] = &Add<forms::Label>("Label1", "Quorvan cat/acq signon");
    txtWriteUID = &Add<forms::TextBox>("txtWriteUID", "");
    Label1[5] = &Add<forms::Label>("Label1", "Password");
    txtWritePWD = &Add<forms::TextBox>("txtWritePWD", "");
    txtWritePWD->SetPasswordChar('*');
    Label1[6] = &Add<forms::Label>("Label1", "Quorvan owning library");
    lstOwningLibrary = &Add<forms::ListBox>("lstOwningLibrary", "", true);
    chkAllOwningLibraries =
        &Add<forms::CheckBox>("chkAllOwningLibraries", "Perform work for records of all owning libraries");
    Label1[7] = &Add<forms::Label>("Label1", "Quorvan cataloging location");
    cmbHappening = &Add<forms::ComboBox>("cmbHappening", "");
    Label1[8] = &Add<forms::Label>("Label1", "Folder that contains 'Quorvan.INI'");
    txtQuorvanPath = &Add<forms::TextBox>("txtQuorvanPath", "");
    Command1[0] = &Add<forms::Button>("Command1", "&Browse ...");
    Label1[9] = &Add<forms::Label>("Label1", "Folder for reports");
    txtFolderForReports = &Add<forms::TextBox>("txtFolderForReports", "");
    Label1[10] = &Add<forms::Label>("Label1", "Folder that contains configuration for validation");
    txtValidationPath = &Add<forms::TextBox>("txtValidationPath", "");
    Command1[3] = &Add<forms::Button>("Command1", "&Browse ...");
    Command1[2] = &Add<forms::Button>("Command1", "&OK");
    Command1[1] = &Add<forms::Button>("Command1", "&Cancel");

    onLoad = [this] { Form_Load(); };
    chkAllOwningLibraries->onClick = [this] { chkAllOwningLibraries_Click(); };
    // Each button's handler is bound to its own array index, which picks its case in
    // Command1_Click. The array is filled out of order above, so index 3 is the second Browse, 2
    // is OK and 1 is Cancel.
    for (int i = 0; i < static_cast<int>(Command1.size()); ++i) {
        Command1[static_cast<std::size_t>(i)]->onClick = [this, i] { Command1_Click(i); };
    }
    // The title bar's close is Cancel.
    onClose = [this] { Command1_Click(1); };
    // Each box listed here selects all of its text when it gains focus, so typing replaces the
    // saved value. The validation folder box is not in the list and keeps its caret.
    for (forms::TextBox* box :
         {txtDSN, txtTNP, txtReadUID, txtReadPWD, txtWriteUID, txtWritePWD, txtQuorvanPath, txtFolderForReports}) {
        box->onGotFocus = [box] {
            if (!box->Text().empty()) {
                box->SetSelStart(0);
                box->SetSelLength(static_cast<std::int64_t>(box->Text().size()));
            }
        };
    }
}

void FrmSkeletonOptions::Form_Load() {
    const ApplicationSettings& s = app_.Settings;
    SetCaption(std::string(kProgramTitle) + " - Options");
    if (s.AllOwningLibraries) {
        chkAllOwningLibraries->SetChecked(true);
        // When all owning libraries are chosen, the list is disabled. Otherwise its enabled state
        // is left as it stands.
        lstOwningLibrary->SetEnabled(false);
    } else {
        chkAllOwningLibraries->SetChecked(false);
    }
    txtDSN->SetText(s.DSN);
    txtTNP->SetText(s.TNP);
    txtReadUID->SetText(s.ReadUID);
    txtReadPWD->SetText(s.ReadPWD);
    // The lists are filled after the connection name and read signon are in their boxes, and
    // before the write signon is. Moving this call changes what those boxes hold while it runs.
    app_.FillOptionLists();
    txtWriteUID->SetText(s.WriteUID);
    txtWritePWD->SetText(s.WritePWD);
    txtQuorvanPath->SetText(s.QuorvanPath);
    txtFolderForReports->SetText(s.FolderForReports);
    txtValidationPath->SetText(s.ValidationPath);
}

void FrmSkeletonOptions::chkAllOwningLibraries_Click() {
    lstOwningLibrary->SetEnabled(!chkAllOwningLibraries->Checked());
}

namespace {

// The path up to and including its last folder separator; empty when it has none.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = vb::InStrRev(path, "/");
    // With the 1-based place of the last "/", substr(0, slash) keeps the separator. For example,
    // "/etc/q/Quorvan.ini" gives place 7 and "/etc/q/".
    return slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

void FrmSkeletonOptions::Command1_Click(int index) {
    const ApplicationSettings& s = app_.Settings;
    switch (index) {
        case 0: {
            forms::FileDialogOptions options{s.QuorvanPath, ".INI files|*.ini", "Find Quorvan.INI"};
            const auto chosen = Kit().OpenFile(options);
            if (!chosen) return;
            const std::string upper = vb::UCase(*chosen);
            const std::string wanted = "QUORVAN.INI";
            // A chosen file is accepted only when its name ends in QUORVAN.INI in any letter case.
            // Any other file leaves the path box unchanged, without a message.
            if (upper.size() >= wanted.size() &&
                upper.compare(upper.size() - wanted.size(), wanted.size(), wanted) == 0)
                txtQuorvanPath->SetText(FolderOf(*chosen));
            return;
        }
        case 1: CloseAndReturn(); return;
        case 2:
            // OK closes the window only when the options validate and save. Otherwise the window
            // stays open for correction.
            if (app_.ValidateAndSaveOptions()) CloseAndReturn();
            return;
        case 3: {
            forms::FileDialogOptions options{s.ValidationPath, ".cfg files|*.cfg", "Find validation files"};
            // Any file chosen in the validation folder stands for its folder, so only the folder
            // part is kept.
            if (const auto chosen = Kit().OpenFile(options)) txtValidationPath->SetText(FolderOf(*chosen));
            return;
        }
        default: return;
    }
}

void FrmSkeletonOptions::CloseAndReturn() { app_.CloseOptions(); }

// ---------------------------------------------------------------- progress window

FrmSkeletonSplash::FrmSkeletonSplash(forms::Toolkit& kit, Skeleton& app)
    : forms::Form(kit, "frmSkeletonSplash", "Do something"), app_(app) {
    lblStarted = &Add<forms::Label>("lblStarted", "");
    lblProcessingStepText = &Add<forms::Label>("lblProcessingStepText", "");
    lblRecordsRetrieved = &Add<forms::Label>("lblRecordsRetrieved", "");
    lblRecordsChanged = &Add<forms::Label>("lblRecordsChanged", "");
    Command1 = &Add<forms::Button>("Command1", "&Cancel");
    onLoad = [this] { Form_Load(); };
    Command1->onClick = [this] { Command1_Click(); };
    // The title bar's close cancels the run, even while the Cancel button is
    // not yet enabled; the window stays until the run has ended.
    onClose = [this] { Command1_Click(); };
}

// Sets the Skeleton's cancel request, which the running work reads.
void FrmSkeletonSplash::Command1_Click() { app_.SetCancel(); }

}  // namespace pellorin::app
