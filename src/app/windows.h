#pragma once
// The program's three windows: the main window with the definition of the
// change, the options window with the connection and the operator, and the
// progress window of a run. Their handlers call into the application module.

#include <array>

#include "platform/forms.h"

namespace pellorin::app {

namespace forms = platform::forms;
class Skeleton;

// The caption of the program's message boxes and windows.
inline constexpr const char* kProgramTitle = "Change text program";

class FrmSkeletonMain : public forms::Form {
public:
    FrmSkeletonMain(forms::Toolkit& kit, Skeleton& app);

    forms::MenuItem* mnuExit;
    forms::MenuItem* mnuPerform;
    forms::MenuItem* mnuOptions;
    forms::CheckBox* chkProductionRun;
    std::array<forms::Label*, 6> Label1{};
    forms::TextBox* txtInputFile;
    std::array<forms::OptionButton*, 3> optFileType{};
    forms::Button* Command1;
    forms::TextBox* txtTag;
    forms::TextBox* txtIndicators;
    forms::TextBox* txtSfc;
    forms::CheckBox* chkNoCallNumberSearch;
    forms::TextBox* txtTextToFind;
    std::array<forms::Label*, 4> Label2{};
    forms::TextBox* txtReplacementText;
    forms::CheckBox* chkAllOccurrences;

    void Form_Load();
    void Command1_Click();
    void txtTag_Change() { KeepNoSearchBox(); }
    void txtSfc_Change() { KeepNoSearchBox(); }
    void mnuExit_Click();
    void mnuPerform_Click();
    void mnuOptions_Click();

private:
    void KeepNoSearchBox();
    Skeleton& app_;
};

class FrmSkeletonOptions : public forms::Form {
public:
    FrmSkeletonOptions(forms::Toolkit& kit, Skeleton& app);

    std::array<forms::Label*, 11> Label1{};
    forms::TextBox* txtDSN;
    forms::TextBox* txtTNP;
    forms::TextBox* txtReadUID;
    forms::TextBox* txtReadPWD;
    forms::TextBox* txtWriteUID;
    forms::TextBox* txtWritePWD;
    forms::ListBox* lstOwningLibrary;
    forms::CheckBox* chkAllOwningLibraries;
    forms::ComboBox* cmbHappening;
    forms::TextBox* txtQuorvanPath;
    forms::TextBox* txtFolderForReports;
    forms::TextBox* txtValidationPath;
    // 0 browse for the client settings file, 1 Cancel, 2 OK, 3 browse for
    // the validation folder.
    std::array<forms::Button*, 4> Command1{};

    void Form_Load();
    void chkAllOwningLibraries_Click();
    void Command1_Click(int index);

private:
    void CloseAndReturn();
    Skeleton& app_;
};

class FrmSkeletonSplash : public forms::Form {
public:
    FrmSkeletonSplash(forms::Toolkit& kit, Skeleton& app);

    forms::Label* lblStarted;
    forms::Label* lblProcessingStepText;
    forms::Label* lblRecordsRetrieved;
    forms::Label* lblRecordsChanged;
    forms::Button* Command1;

    void Form_Load() { SetCaption(kProgramTitle); }
    void Command1_Click();

private:
    Skeleton& app_;
};

}  // namespace pellorin::app
