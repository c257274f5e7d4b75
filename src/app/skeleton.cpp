/*
 * Runs the program's start and its switch between windows. Start checks the settings file before
 * any window exists, then either ends the program or shows the main window. CreateFreshReader
 * replaces the shared reader whole and forgets the remembered result sets; ApplyConnectionSettings
 * must come after it, since it uses the reader unchecked. OpenOptions builds a new options window,
 * marks the saved choices in its lists and hides the main window, which CloseOptions brings back.
 */
#include "app/skeleton.h"

#include <iostream>

namespace pellorin::app {

Skeleton::Skeleton(forms::Toolkit& kit, Services services, std::string settingsFileName)
    : SettingsFileName(std::move(settingsFileName)), kit_(kit), services_(std::move(services)) {
    kit_.SetProgramTitle(kProgramTitle);
}

// The forms go before the reader and the record object they refer to.
Skeleton::~Skeleton() {
    splash_.reset();
    options_.reset();
    main_.reset();
}

void Skeleton::Start() {
    const SettingsFileCheck check = CheckSettingsFile(SettingsFileName);
    if (check.kind != SettingsFileCheck::Kind::Usable) {
        std::cerr << "pellorin: " << check.words << std::endl;
        kit_.MessageBox(check.words, forms::MsgButtons::OK, kProgramTitle);
    }
    // A refused file sets the flag that makes ExitStatus give 1, and no main window is made.
    if (check.kind == SettingsFileCheck::Kind::Refused) {
        settingsRefused_ = true;
        EndProgram();
        return;
    }
    main_ = std::make_unique<FrmSkeletonMain>(kit_, *this);
    main_->Show();
    // A toolkit knows the window's real size once it is shown.
    main_->CentreOnScreen();
}

void Skeleton::CreateFreshReader() {
    // The first call has no reader to disconnect; a later call disconnects the old reader before
    // dropping it.
    if (readerMade_ && reader_) reader_->Disconnect();
    reader_.reset();
    reader_ = services_.newReader();
    resultSets_.fill(0);
    readerMade_ = true;
}

void Skeleton::ApplyConnectionSettings() {
    reader_->SetDSN(Settings.DSN);
    reader_->SetTableNamePrefix(Settings.TNP);
    reader_->SetuID(Settings.ReadUID);
    reader_->SetPWD(Settings.ReadPWD);
}

Utf8MarcRecordClass& Skeleton::Record() {
    if (!record_) record_ = std::make_unique<Utf8MarcRecordClass>();
    return *record_;
}

void Skeleton::EndProgram() { kit_.Quit(); }

void Skeleton::OpenOptions() {
    kit_.SetMousePointer(forms::MousePointer::Hourglass);
    DoEvents();
    // A window left from an earlier opening is dropped now that none of its
    // handlers is running.
    options_.reset();
    options_ = std::make_unique<FrmSkeletonOptions>(kit_, *this);
    options_->Load();
    if (!OwningLibraries.empty() && !Settings.OwningLibraryString.empty()) {
        for (const auto& entry : OwningLibraries) {
            // Ids are matched with blanks around them, so in " A12 B3 " the id "A12" is found but
            // "A1" is not.
            if (Settings.OwningLibraryString.find(" " + entry.LibraryId + " ") != std::string::npos &&
                entry.ListPosition < options_->lstOwningLibrary->ListCount()) {
                options_->lstOwningLibrary->SetSelected(entry.ListPosition, true);
            }
        }
    }
    if (!HappeningLocations.empty() && options_->cmbHappening->ListCount() > 0) {
        // The first entry stays chosen when Happening is zero or below or matches no location; a
        // match picks the entry at that location's index in HappeningLocations.
        options_->cmbHappening->SetListIndex(0);
        if (Settings.Happening > 0) {
            for (std::size_t i = 0; i < HappeningLocations.size(); ++i) {
                if (HappeningLocations[i].LocationId == Settings.Happening) {
                    if (static_cast<int>(i) < options_->cmbHappening->ListCount())
                        options_->cmbHappening->SetListIndex(static_cast<int>(i));
                    break;
                }
            }
        }
    }
    options_->Show();
    DoEvents();
    options_->CentreOnScreen();
    DoEvents();
    options_->Show();
    main_->SetEnabled(false);
    kit_.SetMousePointer(forms::MousePointer::Default);
    main_->Hide();
}

void Skeleton::CloseOptions() {
    // The window is unloaded but kept; the next OpenOptions drops it.
    if (options_) options_->Unload();
    main_->Show();
    main_->SetEnabled(true);
    DoEvents();
}

}  // namespace pellorin::app
