// The check of the options window's OK: every field, a refill of the lists
// when the connection or the operator changed, and the saving of the options.

#include "app/corvale_updater.h"
#include "app/skeleton.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::app {

std::string Skeleton::ComponentSignOnRefusal(const ApplicationSettings& entered) {
    // A component of its own: the run's component is made by the run.
    try {
        const std::unique_ptr<CatalogUpdater> component = services_.newUpdater();
        std::int32_t code = 0;
        return SignOnRefusal(*component, entered.QuorvanPath, entered.WriteUID, entered.WritePWD, code);
    } catch (const Error& e) {
        return ErrorReason(e.Number(), e.Description());
    } catch (const std::exception& e) {
        return ErrorReason(0, e.what());
    }
}

bool Skeleton::ValidateAndSaveOptions() {
    FrmSkeletonOptions& w = *options_;
    ApplicationSettings& s = Settings;
    auto field = [&](const std::string& message, forms::Control* focus) {
        kit_.MessageBox(message, forms::MsgButtons::OKCancel, kProgramTitle);
        if (focus != nullptr) focus->SetFocus();
    };

    // The settings as this OK finds them, as last loaded or saved, with their
    // reference copies. An OK that does not save, whatever stopped it, puts
    // them back, and the reader too when it made one for the values typed
    // (a reader keeps the login it was opened with), so that the program goes
    // on with what the settings file holds; the window keeps what was typed.
    const ApplicationSettings settingsBefore = s;
    const FilledValues filledBefore = Filled;
    bool readerMade = false;
    bool listsRefilled = false;
    auto refused = [&] {
        s = settingsBefore;
        Filled = filledBefore;
        if (readerMade) CreateFreshReader();
        // Lists this OK filled again show what the values typed found, not
        // the settings in force: the next OK fills them again.
        if (listsRefilled) optionListsFilled_ = false;
        return false;
    };
    // True when the window closes: the user gave up trying again.
    auto failedRefill = [&] {
        refused();
        const auto answer =
            kit_.MessageBox("There are one or more problems with your definition so far.\n\nDo you want to try again ?",
                            forms::MsgButtons::YesNo, kProgramTitle);
        return answer != forms::MsgAnswer::Yes;
    };

    // 1. Owning libraries.
    const bool allLibraries = w.chkAllOwningLibraries->Checked();
    std::string libraries;
    if (!allLibraries) {
        forms::ListBox& list = *w.lstOwningLibrary;
        if (list.ListCount() == 1 && !OwningLibraries.empty()) {
            libraries = " " + OwningLibraries.front().LibraryId + " ";
        } else {
            for (int i = 0; i < list.ListCount(); ++i) {
                if (!list.Selected(i)) continue;
                for (const auto& entry : OwningLibraries) {
                    if (entry.ListPosition == i) libraries += " " + entry.LibraryId;
                }
            }
            libraries = " " + vb::Trim(Record().RemoveRepeatedCharacters(libraries, " ")) + " ";
            if (libraries.size() < 3) {
                kit_.MessageBox(
                    "Select one or more owning libraries from the list, or check the 'all owning libraries' box",
                    forms::MsgButtons::OK, kProgramTitle);
                return refused();
            }
        }
    }

    // 2. to 9. The fields.
    const std::string reports = ReportsFolderSetting(vb::Trim(w.txtFolderForReports->Text()));

    // Fields that must not be empty, in the order they are checked.
    ApplicationSettings entered;
    struct Required {
        forms::TextBox* box;
        const char* message;
        std::string* text;
    };
    for (const Required& r :
         {Required{w.txtReadUID, "You must supply a read-only signon.", &entered.ReadUID},
          Required{w.txtReadPWD, "You must supply a read-only password.", &entered.ReadPWD},
          Required{w.txtDSN, "You must supply a Data Set Name.", &entered.DSN},
          Required{w.txtTNP, "You must supply a table name prefix.", &entered.TNP},
          Required{w.txtWriteUID, "You must supply a Quorvan user ID.", &entered.WriteUID},
          Required{w.txtWritePWD, "You must supply a Quorvan user password.", &entered.WritePWD},
          Required{w.txtQuorvanPath, "You must supply a path to Quorvan.INI.", &entered.QuorvanPath}}) {
        *r.text = vb::Trim(r.box->Text());
        if (r.text->empty()) return field(r.message, r.box), refused();
    }
    if (entered.TNP.back() != '.') entered.TNP += '.';
    entered.QuorvanPath = FolderSetting(entered.QuorvanPath);

    // 10. Taking the new connection values. Lists that could not be filled
    // with the connection in force (a login the database refused) are filled
    // again with the values typed, on a fresh connection, so that a corrected
    // login is tried before the operator's locations are looked at. A new
    // read-only login gets a fresh connection too: an open one keeps the
    // login it was opened with.
    const bool dsnChanged = entered.DSN != Filled.FilledDSN;
    const bool tnpChanged = entered.TNP != Filled.FilledTNP;
    const bool operatorChanged = entered.WriteUID != Filled.FilledWriteUID;
    const bool readLoginChanged = entered.ReadUID != Filled.FilledReadUID || entered.ReadPWD != Filled.FilledReadPWD;
    const bool signOnChanged =
        operatorChanged || entered.WritePWD != Filled.FilledWritePWD || entered.QuorvanPath != Filled.FilledQuorvanPath;
    const bool listsUnfilled = !optionListsFilled_;
    const bool connectionChanged = dsnChanged || tnpChanged || readLoginChanged || signOnChanged || listsUnfilled;
    if (connectionChanged) {
        TakeConnection(FilledFrom(entered), s);
        if (dsnChanged || listsUnfilled || readLoginChanged) {
            CreateFreshReader();
            readerMade = true;
        }
    }
    // A new read-only login that no refill below tries is tried now.
    if (readLoginChanged && !dsnChanged && !tnpChanged && !listsUnfilled && !ReadLoginAccepted()) return failedRefill();

    // 11. and 12. Refills.
    bool refilled = false;
    bool locationsRefilled = false;
    if (dsnChanged || tnpChanged || listsUnfilled) {
        optionListsFilled_ = false;
        listsRefilled = true;
        if (!FillOwningLibraries(*w.lstOwningLibrary)) return failedRefill();
        if (w.lstOwningLibrary->ListCount() == 0) {
            field("There don't seem to be any Quorvan owning libraries defined at the ODBC connection you've supplied.",
                  nullptr);
            return refused();
        }
        if (!FillHappeningLocations(*w.cmbHappening)) return failedRefill();
        if (w.cmbHappening->ListCount() > 0) w.cmbHappening->SetListIndex(0);
        refilled = locationsRefilled = optionListsFilled_ = true;
    }
    if (operatorChanged && !locationsRefilled) {
        listsRefilled = true;
        if (!FillHappeningLocations(*w.cmbHappening)) return failedRefill();
        if (w.cmbHappening->ListCount() > 0) w.cmbHappening->SetListIndex(0);
        refilled = true;
    }

    // 13. An operator needs a cataloging location, unless exempt.
    if (w.cmbHappening->ListCount() == 0 && !IsExemptOperator(s, entered.WriteUID)) {
        field(
            "The user ID you've given doesn't seem to be defined properly--it has no 'happening' locations "
            "associated with it.",
            nullptr);
        return refused();
    }
    // A location typed into the box that names no entry is no location.
    const int chosen = w.cmbHappening->ListIndex();
    if (w.cmbHappening->ListCount() > 0 && chosen < 0) {
        field("Choose the cataloging location from the list.", w.cmbHappening);
        return refused();
    }

    // The first OK after a change of the connection signs the update
    // component on as a production run would, so that a client folder, an
    // operator or a password that its sign-on refuses is told now.
    if (connectionChanged) {
        const std::string refusal = ComponentSignOnRefusal(entered);
        if (!refusal.empty()) {
            kit_.MessageBox("Cannot sign on to Quorvan.\nReason: " + refusal, forms::MsgButtons::OK, kProgramTitle);
            return failedRefill();
        }
    }

    // 14. and 15. Success.
    s.ValidationPath = FolderSetting(vb::Trim(w.txtValidationPath->Text()));
    s.AllOwningLibraries = allLibraries;
    s.OwningLibraryString = libraries;
    s.FolderForReports = reports;
    TakeConnection(FilledFrom(entered), s);
    s.QuorvanPath = entered.QuorvanPath;
    Filled = FilledFrom(s);
    if (refilled) {
        // What the message says is saved is saved now; the location chosen
        // from the refilled list is saved by the next OK.
        if (SaveFailed(SaveOptionsSettings(SettingsFileName, s))) return refused();
        kit_.MessageBox(
            "Everything you've supplied is fine, and the changes you've made up to this point have been saved.  "
            "You've changed some important parts of this definition, and some parts of the Options display have "
            "been changed to correspond.\n\nPlease consider all of the options once final time.  Pay special "
            "attention to the lists of owning libraries and happening locations.",
            forms::MsgButtons::OKCancel, kProgramTitle);
        return false;
    }
    s.Happening = (chosen >= 0 && chosen < static_cast<int>(HappeningLocations.size()))
                      ? HappeningLocations[static_cast<std::size_t>(chosen)].LocationId
                      : 0;
    if (SaveFailed(SaveOptionsSettings(SettingsFileName, s))) return refused();
    return true;
}

}  // namespace pellorin::app
