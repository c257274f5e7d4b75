// The check of the options window's OK: every field, a refill of the lists
// when the connection or the operator changed, and the saving of the options.

#include "app/skeleton.h"
#include "platform/vbstring.h"

namespace pellorin::app {

bool Skeleton::ValidateAndSaveOptions() {
    FrmSkeletonOptions& w = *options_;
    ApplicationSettings& s = Settings;
    auto field = [&](const std::string& message, forms::Control* focus) {
        kit_.MessageBox(message, forms::MsgButtons::OKCancel, kProgramTitle);
        if (focus != nullptr) focus->SetFocus();
    };

    // What is put back when the procedure fails.
    std::vector<OwningLibraryEntry> savedLibraries;
    std::vector<HappeningLocationEntry> savedLocations;
    bool librariesSaved = false;
    bool locationsSaved = false;
    bool connectionTaken = false;
    ApplicationSettings savedConnection;
    auto putBackTables = [&] {
        if (librariesSaved) OwningLibraries = savedLibraries;
        if (locationsSaved) HappeningLocations = savedLocations;
    };
    auto refused = [&] {
        putBackTables();
        return false;
    };
    auto failedRefill = [&] {
        putBackTables();
        const auto answer = kit_.MessageBox(
            "There are one or more problems with your definition so far.\n\nDo you want to try again ?",
            forms::MsgButtons::YesNo, kProgramTitle);
        if (answer == forms::MsgAnswer::Yes) return false;
        if (connectionTaken) {
            s.DSN = savedConnection.DSN;
            s.TNP = savedConnection.TNP;
            s.ReadUID = savedConnection.ReadUID;
            s.ReadPWD = savedConnection.ReadPWD;
            s.WriteUID = savedConnection.WriteUID;
            s.WritePWD = savedConnection.WritePWD;
            CreateFreshReader();
        }
        return true;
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
    std::string reports = vb::Trim(w.txtFolderForReports->Text());
    if (reports.empty()) reports = DefaultReportsFolder();
    else if (reports.back() != '/') reports += '/';

    const std::string readUid = vb::Trim(w.txtReadUID->Text());
    if (readUid.empty()) return field("You must supply a read-only signon.", w.txtReadUID), refused();
    const std::string readPwd = vb::Trim(w.txtReadPWD->Text());
    if (readPwd.empty()) return field("You must supply a read-only password.", w.txtReadPWD), refused();
    const std::string dsn = vb::Trim(w.txtDSN->Text());
    if (dsn.empty()) return field("You must supply a Data Set Name.", w.txtDSN), refused();
    std::string tnp = vb::Trim(w.txtTNP->Text());
    if (tnp.empty()) return field("You must supply a table name prefix.", w.txtTNP), refused();
    if (tnp.back() != '.') tnp += '.';
    const std::string writeUid = vb::Trim(w.txtWriteUID->Text());
    if (writeUid.empty()) return field("You must supply a Quorvan user ID.", w.txtWriteUID), refused();
    const std::string writePwd = vb::Trim(w.txtWritePWD->Text());
    if (writePwd.empty()) return field("You must supply a Quorvan user password.", w.txtWritePWD), refused();
    std::string quorvanPath = vb::Trim(w.txtQuorvanPath->Text());
    if (quorvanPath.empty()) return field("You must supply a path to Quorvan.INI.", w.txtQuorvanPath), refused();
    if (quorvanPath.back() != '/') quorvanPath += '/';

    // 10. Taking the new connection values.
    const bool dsnChanged = dsn != Filled.FilledDSN;
    const bool tnpChanged = tnp != Filled.FilledTNP;
    const bool operatorChanged = writeUid != Filled.FilledWriteUID;
    if (dsnChanged || tnpChanged || operatorChanged) {
        savedConnection = s;
        s.ReadUID = readUid;
        s.ReadPWD = readPwd;
        s.DSN = dsn;
        s.TNP = tnp;
        s.WriteUID = writeUid;
        s.WritePWD = writePwd;
        connectionTaken = true;
        if (dsnChanged) CreateFreshReader();
    }

    // 11. and 12. Refills.
    bool refilled = false;
    bool locationsRefilled = false;
    if (dsnChanged || tnpChanged) {
        savedLibraries = OwningLibraries;
        librariesSaved = true;
        if (!FillOwningLibraries(*w.lstOwningLibrary)) return failedRefill();
        if (w.lstOwningLibrary->ListCount() == 0) {
            field("There don't seem to be any Quorvan owning libraries defined at the ODBC connection you've supplied.",
                  nullptr);
            return refused();
        }
        savedLocations = HappeningLocations;
        locationsSaved = true;
        if (!FillHappeningLocations(*w.cmbHappening)) return failedRefill();
        if (w.cmbHappening->ListCount() > 0) w.cmbHappening->SetListIndex(0);
        refilled = locationsRefilled = true;
    }
    if (operatorChanged && !locationsRefilled) {
        savedLocations = HappeningLocations;
        locationsSaved = true;
        if (!FillHappeningLocations(*w.cmbHappening)) return failedRefill();
        if (w.cmbHappening->ListCount() > 0) w.cmbHappening->SetListIndex(0);
        refilled = true;
    }

    // 13. An operator needs a cataloging location, unless exempt.
    if (w.cmbHappening->ListCount() == 0 && !IsExemptOperator(s, writeUid)) {
        field("The user ID you've given doesn't seem to be defined properly--it has no 'happening' locations "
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

    // 14. and 15. Success.
    s.ValidationPath = vb::Trim(w.txtValidationPath->Text());
    s.AllOwningLibraries = allLibraries;
    s.OwningLibraryString = libraries;
    s.FolderForReports = reports;
    s.ReadUID = readUid;
    s.ReadPWD = readPwd;
    s.DSN = dsn;
    s.TNP = tnp;
    s.WriteUID = writeUid;
    s.WritePWD = writePwd;
    s.QuorvanPath = quorvanPath;
    Filled = {s.DSN, s.TNP, s.WriteUID, s.WritePWD};
    if (refilled) {
        // What the message says is saved is saved now; the location chosen
        // from the refilled list is saved by the next OK.
        if (SaveFailed(SaveOptionsSettings(SettingsFileName, s))) return false;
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
    return !SaveFailed(SaveOptionsSettings(SettingsFileName, s));
}

}  // namespace pellorin::app
