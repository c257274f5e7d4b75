// The batch run: record numbers from the input file (or from a call-number
// search), each record read, checked, changed and, in a production run,
// written back through the update component; a report at the end.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "app/input_line.h"
#include "app/run_files.h"
#include "app/skeleton.h"
#include "app/subfield_change.h"
#include "platform/clock.h"
#include "platform/com_date.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

std::string DateTimeText(const platform::LocalTime& t) {
    using namespace std::chrono;
    return platform::DateTimeText(
        {year{t.year} / t.month / t.day, hh_mm_ss<seconds>{hours{t.hour} + minutes{t.minute} + seconds{t.second}}});
}

// A COM date as text; empty when it is no date.
std::string ComDateText(double date) {
    const auto t = platform::FromComDate(date);
    return t ? platform::DateTimeText(*t) : "";
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

bool EndsWithMarker(const std::string& text) { return !text.empty() && (text.back() == '*' || text.back() == '~'); }

}  // namespace

// One batch run and its state.
class BatchRun {
public:
    explicit BatchRun(Skeleton& app) : app_(app), s_(app.Settings) {}
    void Run();

private:
    void Debug(const std::string& line) {
        if (debug_) debug_->WriteLine(line);
    }
    void Step(const std::string& text) { app_.splash_->lblProcessingStepText->SetCaption(text); }
    // False when the run must stop before its loop.
    bool CallNumberSearch();
    bool OpenInput();
    void Loop();
    // Handles one input line; false ends the loop.
    bool Line(std::string raw);
    bool ApplyChange();
    void WriteReview(std::optional<RunFile>& file, const char* suffix, int outputForm);
    bool Write(const std::string& lineText, std::int32_t number, double lastChange, std::int32_t owningLibrary,
               std::int32_t holdLocation, std::int32_t holdBib, bool suppress);
    void Stopped(const std::string& why, const std::string& number);
    void End();

    Skeleton& app_;
    ApplicationSettings& s_;
    RunTally tally_;
    std::string startTime_;
    std::string runStamp_;
    char kind_ = 'B';
    std::string securityLocations_;
    bool signedOn_ = false;
    bool exemptUsed_ = false;
    FindPattern pattern_;
    std::string replacement_;
    std::optional<RunFile> debug_;
    std::optional<RunFile> modified_;
    std::optional<RunFile> notModified_;
    std::ifstream input_;
};

void BatchRun::Run() {
    Skeleton& a = app_;
    startTime_ = DateTimeText(platform::ToLocalTime(platform::Now()));
    runStamp_ = startTime_.substr(0, 4) + startTime_.substr(5, 2) + startTime_.substr(8, 2) + "." +
                startTime_.substr(11, 2) + startTime_.substr(14, 2) + startTime_.substr(17, 2);

    a.splash_.reset();
    a.splash_ = std::make_unique<FrmSkeletonSplash>(a.kit_, a);
    FrmSkeletonSplash& splash = *a.splash_;
    splash.Load();
    splash.lblStarted->SetCaption("Started: " + startTime_);
    Step("Submitting search");
    splash.lblRecordsRetrieved->SetCaption("");
    splash.lblRecordsChanged->SetCaption("");
    splash.CentreOnScreen();
    splash.Command1->SetEnabled(false);
    a.DoEvents();
    splash.Show();
    splash.CentreOnScreen();

    try {
        if (s_.Debug) debug_.emplace(s_.FolderForReports + "Pellorin.debug.txt");
        a.main_->Hide();
        securityLocations_ = a.OperatorSecurityLocations();
        a.ApplyConnectionSettings();
        const bool search =
            s_.SfcToFind == "h" && s_.TagToFind == "852" && !s_.NoCallNumber && s_.InputFileName.empty();
        if (search) {
            kind_ = 'H';
            if (!CallNumberSearch()) return End();
        } else {
            kind_ = s_.FileType == 1 ? 'A' : s_.FileType == 2 ? 'H' : 'B';
        }
        if (!OpenInput()) return End();
        Loop();
    } catch (const Error& e) {
        Stopped(e.Description(), std::to_string(e.Number()));
    } catch (const std::exception& e) {
        Stopped(e.what(), "0");
    }
    End();
}

void BatchRun::Stopped(const std::string& why, const std::string& number) {
    Debug("Unexpected error: " + number);
    app_.kit_.MessageBox("The run stopped because of an error (" + number + "):\n" + why +
                             "\n\nThe report shows the records handled up to this point.",
                         forms::MsgButtons::OK, kProgramTitle);
}

bool BatchRun::CallNumberSearch() {
    Skeleton& a = app_;
    RunFile scratch(RunFileName(s_.FolderForReports, runStamp_, ".Scratch.txt"));
    const std::string first = s_.IndicatorsToFind.substr(0, 1);
    const bool truncated = EndsWithMarker(s_.TextToFind);
    std::string type;
    std::string label;
    if (first == "0" || first == "1" || first == "2" || first == "3") {
        type = first;
        label = truncated ? "Search a: >" : "Search b: >";
    } else if (first == "8" || first == "X") {
        type = truncated ? "O" : "OTHER";
        label = truncated ? "Search c: >" : "Search d: >";
    } else {
        a.kit_.MessageBox("A call-number search needs the first indicator 0, 1, 2, 3 or 8 (or none); \"" + first +
                              "\" names no call-number type.  No records were searched.",
                          forms::MsgButtons::OK, kProgramTitle);
        return false;
    }
    const std::string callNumber = a.Record().NormString(s_.TextToFind, true, "K");
    Debug(label + first + "< >" + callNumber + "<");
    a.reader_->SearchCallNumber(type, callNumber, a.searchResultSet_, truncated, false, true, false);
    Step("Retrieving results");
    a.DoEvents();
    a.DoEvents();
    while (a.reader_->GetNextRow(a.searchResultSet_)) {
        a.DoEvents();
        a.DoEvents();
        scratch.WriteLine(a.reader_->CurrentRow(1, -1));
    }
    scratch.WriteLine("");
    scratch.Close();
    s_.InputFileName = scratch.Path();
    s_.FileType = 2;
    return true;
}

bool BatchRun::OpenInput() {
    input_.open(s_.InputFileName, std::ios::binary);
    if (input_) return true;
    const int number = errno;
    Debug("Open file error " + std::to_string(number));
    app_.kit_.MessageBox("Error opening your file " + s_.InputFileName + "\n" + std::to_string(number) + " (" +
                             std::strerror(number) + ")",
                         forms::MsgButtons::OK, "");
    return false;
}

void BatchRun::Loop() {
    Skeleton& a = app_;
    Utf8MarcRecordClass& rec = a.Record();
    rec.SetCharacterSetIn(a.reader_->QorvCharacterSet());
    rec.SetCharacterSetOut(a.reader_->QorvCharacterSet());
    // What was typed is matched and written in the form the records hold.
    pattern_ = RemoveMarkers(s_.TextToFind);
    pattern_.text = InRecordForm(rec, pattern_.text);
    replacement_ = InRecordForm(rec, s_.ReplacementText);
    s_.TextToFind = pattern_.text;
    Debug("Information: >" + pattern_.text + "< truncated L? " + TrueFalse(pattern_.bTruncatedLeft) + " truncated R? " +
          TrueFalse(pattern_.bTruncatedRight) + " length " + std::to_string(pattern_.markersRemovedLength));
    rec.SetFldOrderFolder(s_.ValidationPath);
    a.reader_->SetOperatorId(s_.WriteUID);
    a.reader_->RetrieveOperatorPermissions("");
    a.splash_->Command1->SetEnabled(true);
    a.DoEvents();
    a.searchResultSet_ = a.reader_->ResultSet();
    Step("Retrieving records");

    std::string line;
    while (!a.cancel_ && std::getline(input_, line)) {
        if (!Line(std::move(line))) break;
        line.clear();
    }
}

bool BatchRun::Line(std::string raw) {
    Skeleton& a = app_;
    CatalogReader& r = *a.reader_;
    a.DoEvents();
    const InputLine in = ReadInputLine(std::move(raw));
    const std::string& line = in.text;
    Debug("Line retrieved from file: >" + line + "<");
    switch (in.kind) {
        case InputLineKind::Empty: Debug("Line is empty"); return true;
        case InputLineKind::NotNumeric:
            Debug("Number is not numeric at " + std::to_string(in.badPosition));
            return true;
        // No record is read or written under a number that does not fit.
        case InputLineKind::OutOfRange: Debug("Number is out of range"); return true;
        case InputLineKind::Number: break;
    }
    const std::int32_t number = in.number;
    ++tally_.RecordsRead;
    a.splash_->lblRecordsRetrieved->SetCaption("Read: " + std::to_string(tally_.RecordsRead));
    a.DoEvents();
    Debug("Line is acceptable; counted as " + std::to_string(tally_.RecordsRead) + "; value " + std::to_string(number));

    const std::string entry = std::string(1, kind_) + " " + std::to_string(number);
    std::string text;
    double lastChange = 0;
    std::int32_t owningLibrary = 0;
    std::int32_t holdLocation = 0;
    std::int32_t holdBib = 0;
    bool suppress = false;
    auto notAllowed = [&] {
        AppendToList(tally_.NotAllowedList, entry);
        ++tally_.RecordsNotAllowed;
        return true;
    };
    if (kind_ == 'B') {
        r.SetBibRecordNumber(line);
        r.RetrieveBibRecord("");
        text = r.BibRecord();
        lastChange = r.BibDateLastModifiedVB();
        Debug("End of record: >" + vb::Right(text, 50) + "<");
        Debug("Dates: >" + r.BibCreateDate() + "< >" + r.BibUpdateDate() + "<");
        const std::string library = r.BibOwningLibraryNumber();
        owningLibrary = static_cast<std::int32_t>(vb::Val(library));
        suppress = r.BibRecordIsSuppressed();
        if (!r.OperatorBibUpdate()) {
            Debug("Operator not allowed to update bib records");
            return notAllowed();
        }
        if (!s_.AllOwningLibraries && s_.OwningLibraryString.find(" " + library + " ") == std::string::npos) {
            Debug("Record excluded by owning library");
            ++tally_.RecordsExcluded;
            return true;
        }
    } else if (kind_ == 'H') {
        r.SetHoldRecordNumber(line);
        r.RetrieveHoldRecord("");
        text = r.HoldRecord();
        lastChange = r.HoldDateLastModifiedVB();
        const std::string location = r.HoldLocationID();
        holdLocation = static_cast<std::int32_t>(vb::Val(location));
        holdBib = static_cast<std::int32_t>(vb::Val(r.HoldBibRecordNumber()));
        suppress = r.HoldRecordIsSuppressed();
        const bool exempt = IsExemptOperator(s_, s_.WriteUID);
        exemptUsed_ = exemptUsed_ || exempt;
        if (!exempt && !r.OperatorHoldUpdate()) return notAllowed();
        if (!exempt && securityLocations_.find(" " + location + " ") == std::string::npos) {
            AppendToList(tally_.NotAllowedHereList, entry);
            ++tally_.RecordsNotAllowedHere;
            return true;
        }
    } else {
        r.SetAuthRecordNumber(line);
        r.RetrieveAuthRecord("");
        text = r.AuthRecord();
        lastChange = r.AuthDateLastModifiedVB();
        if (!r.OperatorAuthUpdate()) return notAllowed();
    }
    if (text.empty()) {
        AppendToList(tally_.EmptyList, entry);
        ++tally_.RecordsEmpty;
        return true;
    }
    Utf8MarcRecordClass& rec = a.Record();
    rec.SetMarcRecordIn(text);

    ++tally_.RecordsExamined;
    Debug("Looking at record " + std::to_string(number) + " looking for field " + s_.TagToFind);
    const bool changed = ApplyChange();
    Debug(std::string("Changed overall? ") + TrueFalse(changed));
    if (!changed) {
        if (!a.Production) WriteReview(notModified_, ".RecordsNotModified.txt", 0);
        return true;
    }

    std::string recordText = rec.MarcRecordOut();
    ++tally_.RecordsUpdated;
    a.splash_->lblRecordsChanged->SetCaption("Changed: " + std::to_string(tally_.RecordsUpdated));
    a.DoEvents();
    if (debug_) {
        Debug("");
        Debug("The modified record:");
        debug_->Write(a.services_.displayText(rec, 1));
        Debug("");
    }
    if (a.cancel_) {
        if (a.Production) --tally_.RecordsUpdated;
        return false;
    }
    if (!a.Production) {
        Debug("Writing record to review file");
        WriteReview(modified_, ".RecordsModified.txt", 1);
        return true;
    }
    Debug("Attempting to update");
    return Write(recordText, number, lastChange, owningLibrary, holdLocation, holdBib, suppress);
}

bool BatchRun::Write(const std::string& recordText, std::int32_t number, double lastChange, std::int32_t owningLibrary,
                     std::int32_t holdLocation, std::int32_t holdBib, bool suppress) {
    Skeleton& a = app_;
    if (!signedOn_) {
        if (!a.updater_) a.updater_ = a.services_.newUpdater();
        // The password stays out of the debug file.
        Debug("Attempting to sign on as: >" + s_.QuorvanPath + "< >" + s_.WriteUID + "<");
        std::string path = s_.QuorvanPath;
        std::string user = s_.WriteUID;
        std::string password = s_.WritePWD;
        const std::int32_t code = a.updater_->Connect(path, user, password);
        if (code != 0) {
            Debug("Cannot sign on because " + std::to_string(code));
            tally_.SignOnFailure = "Cannot sign on to Quorvan.  Reason: " + std::to_string(code);
            a.kit_.MessageBox("Cannot sign on to Quorvan.\nReason: " + std::to_string(code), forms::MsgButtons::OK,
                              kProgramTitle);
            --tally_.RecordsUpdated;
            return false;
        }
        signedOn_ = true;
    }
    std::int32_t id = number;
    std::string marc = recordText;
    double when = lastChange;
    std::int32_t happening = s_.Happening;
    std::int32_t code = 0;
    if (kind_ == 'B') {
        Debug("");
        Debug("Bib update info");
        Debug("Record id      " + std::to_string(number));
        Debug("Date           " + ComDateText(lastChange));
        Debug("Owning library " + std::to_string(owningLibrary));
        Debug("Happening      " + std::to_string(s_.Happening));
        Debug(std::string("Suppress       ") + TrueFalse(suppress));
        Debug("");
        code = a.updater_->UpdateBibRecord(id, marc, when, owningLibrary, happening, suppress);
    } else if (kind_ == 'H') {
        code = a.updater_->UpdateHoldingRecord(id, marc, when, happening, holdBib, holdLocation, suppress);
    } else {
        code = a.updater_->UpdateAuthorityRecord(id, marc, when, happening);
    }
    Debug("Return from update: " + std::to_string(code));
    if (code != 0) {
        --tally_.RecordsUpdated;
        AppendToList(tally_.FailedList,
                     std::string(1, kind_) + " " + std::to_string(number) + ".  Reason: " + std::to_string(code));
        ++tally_.RecordsFailed;
    }
    return true;
}

bool BatchRun::ApplyChange() {
    Utf8MarcRecordClass& rec = app_.Record();
    const DebugSink sink = debug_ ? DebugSink([this](const std::string& l) { Debug(l); }) : DebugSink();
    bool changed = false;
    rec.FldMoveTop();
    while (rec.FldFindNext(s_.TagToFind)) {
        if (debug_) Debug("At field: >" + rec.FldTag() + ":" + rec.FldInd() + ":" + rec.FldText() + "<");
        if (!rec.SfdMoveFirst(true)) continue;
        do {
            if (rec.SfdCode() != s_.SfcToFind) continue;
            const std::string before = rec.SfdText();
            Debug("Subfield is interesting: >" + s_.SfcToFind + "< >" + before + "<");
            const SubfieldDecision decision = DecideSubfieldChange(before, pattern_, replacement_, sink);
            if (decision.action == SubfieldAction::Keep) continue;
            if (decision.action == SubfieldAction::Delete) rec.SfdDelete(true);
            else rec.SetSfdText(decision.newText);
            changed = true;
            Debug("Replacement field: >" + before + "< changed? True");
            if (!s_.AllOccurrences) break;
        } while (rec.SfdMoveNext(true));
    }
    return changed;
}

void BatchRun::WriteReview(std::optional<RunFile>& file, const char* suffix, int outputForm) {
    if (!file) file.emplace(RunFileName(s_.FolderForReports, runStamp_, suffix));
    file->Write(app_.services_.displayText(app_.Record(), outputForm));
    file->WriteLine("");
}

void BatchRun::End() {
    Skeleton& a = app_;
    Step("Preparing report");
    a.splash_->Command1->SetVisible(false);
    a.DoEvents();
    const std::string endTime = DateTimeText(platform::ToLocalTime(platform::Now()));
    if (modified_) modified_->Close();
    if (notModified_) notModified_->Close();
    RunReportInfo info{startTime_, endTime, a.Production, exemptUsed_ ? s_.WriteUID : std::string()};
    try {
        RunFile report(RunFileName(s_.FolderForReports, runStamp_, ".Report.txt"));
        WriteRunReport(report, tally_, s_, info);
        report.Close();
    } catch (const std::exception& e) {
        a.kit_.MessageBox(std::string("The report of the run could not be written:\n") + e.what(),
                          forms::MsgButtons::OK, kProgramTitle);
    }
}

void Skeleton::PerformRun() {
    BatchRun run(*this);
    run.Run();
}

}  // namespace pellorin::app
