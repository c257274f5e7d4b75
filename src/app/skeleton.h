#pragma once
// The application module: the settings in memory, the shared database reader
// with the remembered result sets of the application's own statements, the
// record object and the update component, the option-list tables, the
// definition and option checks, and the batch run.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/catalog_reader.h"
#include "app/catalog_updater.h"
#include "app/run_files.h"
#include "app/settings.h"
#include "app/windows.h"
#include "marc/record/record.h"

namespace pellorin::app {

// What the application takes from outside: how to make a database reader,
// how to create the update component, the display text of the held record
// for the review files (output form 1 plain text, 0 hex display), and how
// the run's files are written (empty: the system's write).
struct Services {
    std::function<std::unique_ptr<CatalogReader>()> newReader;
    std::function<std::unique_ptr<CatalogUpdater>()> newUpdater;
    std::function<std::string(Utf8MarcRecordClass&, int outputForm)> displayText;
    OctetWriter writeOctets;
};

struct OwningLibraryEntry {
    std::string LibraryId;
    std::string LibraryName;
    int ListPosition = 0;
};

struct HappeningLocationEntry {
    std::int32_t LocationId = 0;
    std::string LocationText;
};

class Skeleton {
public:
    Skeleton(forms::Toolkit& kit, Services services, std::string settingsFileName);
    ~Skeleton();

    // Looks at the settings file first: one that cannot be used is named
    // with the reason (a message and standard error) and the program ends;
    // a new one is announced. Then creates and shows the main window (its
    // load is the start-up).
    void Start();

    forms::Toolkit& Kit() const { return kit_; }

    // The settings file (the one the program was started on) and the
    // settings in memory.
    std::string SettingsFileName;
    ApplicationSettings Settings;
    FilledValues Filled;
    bool Production = false;

    FrmSkeletonMain* Main() const { return main_.get(); }
    FrmSkeletonOptions* Options() const { return options_.get(); }
    FrmSkeletonSplash* Splash() const { return splash_.get(); }

    // The shared reader.
    void CreateFreshReader();
    void ApplyConnectionSettings();
    CatalogReader& Reader() const { return *reader_; }

    // The record object, made at its first use.
    Utf8MarcRecordClass& Record();

    // Application queries.
    std::vector<OwningLibraryEntry> OwningLibraries;
    std::vector<HappeningLocationEntry> HappeningLocations;
    // Fills both lists; remembers whether both could be filled.
    void FillOptionLists();
    bool FillOwningLibraries(forms::ListBox& list);
    bool FillHappeningLocations(forms::ComboBox& box);
    // Whether the database takes the read-only login in force (a statement
    // on a table the lists read runs); false, the user told why, when not.
    bool ReadLoginAccepted();
    std::string OperatorSecurityLocations();

    // The checks.
    bool ValidateAndSaveDefinition();
    // The options window's OK: true when the window may close. An OK that
    // does not save, whatever stops it, leaves the settings with their
    // reference copies as it found them, on a reader with their login; the
    // lists it filled from the values typed are filled again by the next OK.
    bool ValidateAndSaveOptions();
    // Signs a new update component on with the client folder, operator and
    // password given: empty when it signed on, else why not, in the words a
    // production run gives (an error on the way in its report's words).
    std::string ComponentSignOnRefusal(const ApplicationSettings& entered);

    // The options window: opened by the main window's Options command, closed
    // by its Cancel or a successful OK. An OK that does not save leaves the
    // settings in force as they were, so that Cancel leaves the program on
    // the settings last loaded or saved.
    void OpenOptions();
    void CloseOptions();

    // The batch run; the caller ends the program.
    void PerformRun();
    void SetCancel() { cancel_ = true; }
    bool CancelRequested() const { return cancel_; }
    // The program's exit status: 1 when its settings file could not be used,
    // or its run stopped on an error or could not write its files; 0
    // otherwise (a complete or cancelled run, or none).
    int ExitStatus() const { return settingsRefused_ || runFailed_ ? 1 : 0; }

    // Ends the program.
    void EndProgram();

    // Lets pending window events run.
    void DoEvents() { kit_.DoEvents(); }

private:
    // The remembered result sets of the application's own statements.
    enum StatementSlot {
        kOptionProfiles = 0,
        kOptionCatLocs = 1,
        kOptionLocation = 2,
        kRunProfiles = 3,
        kRunSecurityLocs = 4
    };
    void RunStatement(int slot, const std::string& sql);
    // Tells the user of a save that failed, naming the file and the fault;
    // the save before a run says too that the run did not start, and how to
    // let it run.
    bool SaveFailed(const platform::ProfileWrite& saved, bool beforeRun = false);

    forms::Toolkit& kit_;
    Services services_;
    std::unique_ptr<FrmSkeletonMain> main_;
    std::unique_ptr<FrmSkeletonOptions> options_;
    std::unique_ptr<FrmSkeletonSplash> splash_;
    std::unique_ptr<CatalogReader> reader_;
    bool readerMade_ = false;
    std::array<int, 5> resultSets_{};
    std::unique_ptr<Utf8MarcRecordClass> record_;
    std::unique_ptr<CatalogUpdater> updater_;
    bool cancel_ = false;
    bool runFailed_ = false;
    bool settingsRefused_ = false;
    // Whether the options window's lists were filled with the connection in
    // force; when not, its OK fills them again with the values typed.
    bool optionListsFilled_ = false;
    int searchResultSet_ = 0;
    friend class BatchRun;
};

// A text as an SQL string literal: in single quotes, each quote doubled.
std::string SqlLiteral(const std::string& text);

}  // namespace pellorin::app
