// The batch run: record numbers from the input file (or from a call-number
// search), each record read, checked, changed and, in a production run,
// written back through the update component; a report at the end.

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/corvale_updater.h"
#include "app/input_line.h"
#include "app/run_files.h"
#include "app/skeleton.h"
#include "app/subfield_change.h"
#include "corvale/return_code_meanings.h"
#include "marc/io/iso2709.h"
#include "marc/text/text_utils.h"
#include "platform/clock.h"
#include "platform/com.h"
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

// The call-number search that a first indicator of 852 asks for: the
// reader's call-number type for a truncated and an exact search, the letter
// pair of its debug line, and the scheme as the report names it. X matches
// every first indicator: its search is one of every scheme.
struct SearchScheme {
    std::string_view indicator;
    const char* truncatedType;
    const char* exactType;
    const char* debugLetters;
    const char* name;
};
constexpr SearchScheme kSearchSchemes[] = {{"0", "0", "0", "ab", "Library of Congress"},
                                           {"1", "1", "1", "ab", "Dewey"},
                                           {"2", "2", "2", "ab", "National Library of Medicine"},
                                           {"3", "3", "3", "ab", "government documents"},
                                           {"8", "O", "OTHER", "cd", "other"},
                                           {"X", "*", "*", "cd", "every"}};

// A return code of the update component with its meaning, when it has one.
std::string CodeText(std::int32_t code, std::string_view meaning) {
    return std::to_string(code) + (meaning.empty() ? "" : " (" + std::string(meaning) + ")");
}

// The number and description of the exception being handled.
struct Failure {
    std::int32_t number = 0;
    std::string description;
};

Failure CurrentFailure() {
    try {
        throw;
    } catch (const Error& e) {
        return {e.Number(), e.Description()};
    } catch (const std::exception& e) {
        return {0, e.what()};
    }
}

// An error that no later record could escape ends the run wherever it
// arises: a file of the run that cannot be written, an object that cannot be
// created.
bool EndsTheRun(const Failure& f) {
    return f.number == kRunFileError || f.number == platform::com::kErrCannotCreateObject;
}

// An input line as the report shows it: control octets as <XX> in hex, and
// a note when only its start was kept.
std::string ShownLine(const std::string& text, bool cut) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet < 0x20 || octet == 0x7F) shown += {'<', kDigits[octet >> 4], kDigits[octet & 0x0F], '>'};
        else shown += c;
    }
    if (cut) shown += "... (longer than " + std::to_string(kLongestLineKept) + " octets)";
    return shown;
}

// Why the text just given to the record object gave it no record to change,
// or none to change and write back safely; empty when it did.
std::string LoadFault(const Utf8MarcRecordClass& rec) {
    if (rec.MarcRecordIn().empty()) return "not a MARC record: " + rec.IsMarcErrorText();
    if (rec.FldCount() == 0) return "not a MARC record: no field of its directory could be read";
    // A record not read exactly would be written back without what its
    // entries missed: the first disagreement leads the load's warnings.
    if (!rec.RecordReadExactly()) {
        const std::string warnings = rec.RecordWarningText();
        return "its directory and data disagree: " + warnings.substr(0, warnings.find("\r\n"));
    }
    return "";
}

// The changed record as it is written. The record in hand loses the fields
// that its written form leaves out, so that what the review and the debug
// file show of it is what is written.
std::string WrittenForm(Utf8MarcRecordClass& rec) {
    std::string text = rec.MarcRecordOut();
    for (bool more = rec.FldMoveFirst(true); more; more = rec.FldMoveNext(true))
        if (!marc::io::IsWrittenField(rec.FldTag(), rec.FldText())) rec.FldDelete();
    return text;
}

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
    const OctetWriter& Writer() const { return app_.services_.writeOctets; }
    // Shows the message and writes it to standard error.
    void Tell(const std::string& message);
    // Reserves the run's stamp, creates its report and debug file and makes
    // sure the folder takes every other file of the run; false (the user
    // told) when it does not.
    bool PrepareFiles(bool search);
    // False when the run must stop before its loop.
    bool CallNumberSearch();
    // Tells why the search cannot run and stops the run; false.
    bool RefuseSearch(const std::string& message);
    bool OpenInput();
    void Loop();
    // Handles one input line; false ends the loop.
    bool Line(const std::string& raw, bool cut);
    // Lists an input line that holds no record number.
    void Skipped(const InputLine& in, bool cut);
    // Lists an input line that names the record an earlier line named.
    void Repeated(std::int32_t number, std::size_t firstLine);
    // Notes in the report what happened to the record in hand.
    void Note(const std::string& outcome) { report_->Note(entry_ + " " + outcome); }
    bool ApplyChange();
    // The record in hand's display text; where it is written, the lines of
    // what writing it changes beyond the change and of the changes left
    // undone in it, each under their lead; and an empty line.
    void WriteReview(std::optional<RunFile>& file, const char* suffix, int outputForm, bool written);
    // Sends the changed record in hand for update, signing on first when
    // the run has not; false when the run cannot go on.
    bool Write(const std::string& lineText, std::int32_t number, double lastChange, std::int32_t owningLibrary,
               std::int32_t holdLocation, std::int32_t holdBib, bool suppress);
    // False (the user told) when the component refuses the sign-on; an
    // error raised on the way ends the run.
    bool SignOn();
    // The component's answer for the record in hand, sent for update: written
    // (no refusal) or not, with the reason. The record is counted and noted
    // with it, and until it is done with, a run that stops names it so.
    void Answered(const std::string& refusal);
    // The code the component answers for the record in hand, or none when the
    // call raised an error, which `refused` is told as the record's reason;
    // an error that no later record could escape is then raised again.
    std::optional<std::int32_t> ComponentAnswer(const std::function<std::int32_t()>& call,
                                                const std::function<void(const std::string&)>& refused);
    // A test run's changed record in hand, put to the component's checks
    // before an update: reviewed as it would be written and counted among
    // those that would be updated, or listed with the reason that the update
    // would refuse it for. True; an error that no later record could escape
    // is raised again once the record is listed.
    bool Check(const std::string& recordText);
    // Notes and lists what writing the record in hand changes beyond the
    // change, once it is (or, in a test run, would be) updated.
    void NoteBeyondTheChange();
    // Notes and lists the changes left undone in the record in hand, under
    // the line of what became of it.
    void NoteLeftUndone();
    // Lists and notes the record in hand among those the library system did
    // not (in a test run, would not) update, with the reason.
    void NotUpdated(const std::string& reason);
    // While an error of the record in hand is handled: the record is listed
    // as not loaded or changed and the run goes on (true), unless the error
    // ends the run, which it then raises again.
    bool LeftAlone();
    // Lists the record in hand as not loaded or changed; the run goes on.
    bool InError(const std::string& reason);
    // The run ends before its input does, for the reason the report keeps.
    void Stop(const std::string& reason);
    void Stopped(const Failure& failure);
    void Cancelled(const std::string& leftUnwritten) { ending_ = RunCancelledText(tally_.RecordsRead, leftUnwritten); }
    // How far the input was read, for the ending of a run that stopped.
    std::string UnreadInput();
    void End();

    Skeleton& app_;
    ApplicationSettings& s_;
    RunTally tally_;
    std::string startTime_;
    std::string runStamp_;
    char kind_ = 'B';
    std::string entry_;  // the record in hand: kind letter, blank, number
    // What writing the record in hand changes beyond the change, as its load
    // found it, and the changes left undone in it.
    std::vector<std::string> beyondTheChange_;
    std::vector<std::string> leftUndone_;
    std::string securityLocations_;
    bool signedOn_ = false;
    bool exemptUsed_ = false;
    std::string ending_;      // how the run ended, when it did not complete
    std::string searchLine_;  // what the call-number search searched and found, when it ran
    // What became of the changed record in hand of a production run, from
    // its change until the run is done with it: what a run that stops
    // meanwhile tells of it.
    std::string inHand_;
    // The line of the input first naming each record number read.
    std::unordered_map<std::int32_t, std::size_t> firstNamedOn_;
    RunChange change_;
    std::optional<RunReport> report_;
    std::optional<RunFile> debug_;
    std::optional<RunFile> modified_;
    std::optional<RunFile> notModified_;
    InputFile input_;
    bool reading_ = false;     // the input file was opened for its lines
    std::size_t handled_ = 0;  // the last input line handled
    std::string line_;         // the input line last read, and whether it was cut
    bool cut_ = false;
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

    const bool search = s_.SfcToFind == "h" && s_.TagToFind == "852" && !s_.NoCallNumber && s_.InputFileName.empty();
    if (!PrepareFiles(search)) return;
    try {
        a.main_->Hide();
        securityLocations_ = a.OperatorSecurityLocations();
        a.ApplyConnectionSettings();
        if (search) {
            kind_ = 'H';
            if (!CallNumberSearch()) return End();
        } else {
            kind_ = s_.FileType == 1 ? 'A' : s_.FileType == 2 ? 'H' : 'B';
        }
        if (!OpenInput()) return End();
        Loop();
    } catch (...) {
        Stopped(CurrentFailure());
    }
    End();
}

void BatchRun::Tell(const std::string& message) {
    std::cerr << "Pellorin: " << message << std::endl;
    app_.kit_.MessageBox(message, forms::MsgButtons::OK, kProgramTitle);
}

bool BatchRun::PrepareFiles(bool search) {
    std::vector<std::string> further;
    if (search) further.emplace_back(kScratchSuffix);
    if (!app_.Production) {
        further.emplace_back(kModifiedSuffix);
        further.emplace_back(kNotModifiedSuffix);
    }
    try {
        std::string stamp;
        report_.emplace(ReserveRunFiles(s_.FolderForReports, runStamp_, further, stamp, Writer()), s_,
                        RunReportInfo{startTime_, "", app_.Production, "", "", ""});
        runStamp_ = stamp;
        if (s_.Debug) debug_.emplace(RunFile::ClaimDebugFile(s_.FolderForReports, Writer()));
        return true;
    } catch (const Error& e) {
        if (report_) ::unlink(report_->Path().c_str());
        app_.runFailed_ = true;
        Tell("The run cannot start: " + e.Description() +
             "\n\nNo record was read or changed. Choose a reports folder that the program can write in the "
             "options.");
        return false;
    }
}

void BatchRun::Stop(const std::string& reason) {
    ending_ = reason;
    app_.runFailed_ = true;
    report_->Note(reason);
}

void BatchRun::Stopped(const Failure& failure) {
    const std::string number = std::to_string(failure.number);
    // A file of the run that cannot be written is the reports folder's
    // trouble, neither the library system's nor the record's.
    const bool ownFiles = failure.number == kRunFileError;
    ending_ = ownFiles ? RunFilesFailedText(s_.FolderForReports, failure.description)
                       : RunStoppedText(failure.number, failure.description);
    if (!inHand_.empty()) ending_ += "  " + inHand_;
    app_.runFailed_ = true;
    // The files may be what failed: what can still be noted is noted.
    try {
        Debug("Unexpected error: " + number);
    } catch (const Error&) {
    }
    try {
        report_->Note(ending_);
    } catch (const Error&) {
    }
    std::string message = ownFiles
                              ? "The run stopped: the program could not write its own files in the reports folder " +
                                    s_.FolderForReports + "."
                              : "The run stopped because of an error (" + number + "):";
    message += "\n" + failure.description;
    if (!inHand_.empty()) message += "\n\n" + inHand_;
    message += "\n\nThe report shows the records handled up to this point.";
    if (ownFiles) Tell(message);
    else app_.kit_.MessageBox(message, forms::MsgButtons::OK, kProgramTitle);
}

bool BatchRun::RefuseSearch(const std::string& message) {
    app_.kit_.MessageBox(message, forms::MsgButtons::OK, kProgramTitle);
    Stop("The run stopped before the call-number search: " + message);
    return false;
}

bool BatchRun::CallNumberSearch() {
    Skeleton& a = app_;
    RunFile scratch = RunFile::CreateNew(RunFileName(s_.FolderForReports, runStamp_, kScratchSuffix), Writer());
    const std::string& indicators = s_.IndicatorsToFind;
    const std::string first =
        indicators.empty() ? std::string() : indicators.substr(0, marc::text::Utf8CharOctetsAt(indicators, 0));
    const bool truncated = EndsWithMarker(s_.TextToFind);
    const auto scheme = std::ranges::find(kSearchSchemes, first, &SearchScheme::indicator);
    if (scheme == std::end(kSearchSchemes))
        return RefuseSearch("A call-number search needs the first indicator 0, 1, 2, 3, 8 or X (or none); \"" + first +
                            "\" names no call-number type.  No records were searched.");
    const std::string type = truncated ? scheme->truncatedType : scheme->exactType;
    const char labelLetter = scheme->debugLetters[truncated ? 0 : 1];
    // The search finds call numbers by their beginning: a text that may match
    // anywhere but there would leave out holdings that the change changes.
    const std::string inputFileInstead =
        first == "X" ? "Use an input file for this change, or a first indicator that names one scheme."
                     : "Use an input file for this change.";
    const FindPattern bare = RemoveMarkers(s_.TextToFind);
    if (bare.anyText || bare.bTruncatedLeft || bare.find.Text().empty())
        return RefuseSearch("A call-number search finds call numbers by their beginning: the text to find \"" +
                            s_.TextToFind + "\" names none (\"*\" may stand only at its end).  " + inputFileInstead +
                            "  No records were searched.");
    // The reader brings the call number into the form of its stored keys, once;
    // the markers are no part of it.
    try {
        a.reader_->SearchCallNumber(type, bare.find.Text(), a.searchResultSet_, truncated, false, true, false);
    } catch (const Error& e) {
        if (e.Number() != kNothingToSearchBy) throw;
        return RefuseSearch("A call-number search cannot search for the text to find \"" + s_.TextToFind + "\": " +
                            OneLine(e.Description()) + ".  " + inputFileInstead + "  No records were searched.");
    }
    Debug(std::string("Search ") + labelLetter + ": >" + first + "< >" + a.reader_->CallNumberNormalized() + "<");
    Step("Retrieving results");
    a.DoEvents();
    a.DoEvents();
    std::int32_t found = 0;
    while (a.reader_->GetNextRow(a.searchResultSet_)) {
        a.DoEvents();
        a.DoEvents();
        scratch.WriteLine(a.reader_->CurrentRow(1, -1));
        ++found;
    }
    scratch.WriteLine("");
    scratch.Close();
    searchLine_ = "Call-number search for \"" + s_.TextToFind + "\", " + scheme->name + " scheme (first indicator " +
                  first + "): " + std::to_string(found) + (found == 1 ? " holding" : " holdings") + " found.";
    report_->Note(searchLine_);
    s_.InputFileName = scratch.Path();
    s_.FileType = 2;
    return true;
}

bool BatchRun::OpenInput() {
    std::string problem;
    int number = 0;
    if (input_.Open(s_.InputFileName, problem, number)) return reading_ = true;
    Debug(number != 0 ? "Open file error " + std::to_string(number) : "Input file refused: " + problem);
    Stop("The run stopped because the input file could not be used: " + OneLine(problem));
    app_.kit_.MessageBox(problem, forms::MsgButtons::OK, "");
    return false;
}

void BatchRun::Loop() {
    Skeleton& a = app_;
    Utf8MarcRecordClass& rec = a.Record();
    rec.SetCharacterSetIn(a.reader_->QorvCharacterSet());
    rec.SetCharacterSetOut(a.reader_->QorvCharacterSet());
    // Every record is written in UTF-8: one stored in another set is held as
    // the load of that write will hold it.
    rec.SetDecomposeRecordsOfEverySet(true);
    // What was typed is compared with the text each record stores and written
    // in the form the record holds.
    change_ = RunChange(rec, s_.TextToFind, s_.ReplacementText);
    const FindPattern& pattern = change_.Pattern();
    s_.TextToFind = pattern.find.Text();
    Debug("Information: >" + pattern.find.Text() + "< truncated L? " + TrueFalse(pattern.bTruncatedLeft) +
          " truncated R? " + TrueFalse(pattern.bTruncatedRight) + " length " +
          std::to_string(pattern.markersRemovedLength));
    rec.SetFldOrderFolder(s_.ValidationPath);
    a.reader_->SetOperatorId(s_.WriteUID);
    a.reader_->RetrieveOperatorPermissions("");
    a.splash_->Command1->SetEnabled(true);
    a.DoEvents();
    a.searchResultSet_ = a.reader_->ResultSet();
    Step("Retrieving records");

    // A cancel after the last record leaves a complete run.
    while (input_.Next(line_, cut_)) {
        if (a.cancel_) return Cancelled("");
        handled_ = input_.LineNumber();
        const bool goOn = Line(line_, cut_);
        inHand_.clear();
        if (!goOn) break;
    }
}

std::string BatchRun::UnreadInput() {
    if (!reading_) return UnreadInputText(false, 0, 0);
    std::size_t left = 0;
    const auto count = [&] {
        if (cut_ || ReadInputLine(line_).kind != InputLineKind::Empty) ++left;
    };
    try {
        if (input_.LineNumber() > handled_) count();
        while (input_.Next(line_, cut_)) count();
    } catch (const Error& e) {
        return "The rest of the input was not read: " + OneLine(e.Description());
    }
    return UnreadInputText(true, handled_, left);
}

void BatchRun::Repeated(std::int32_t number, std::size_t firstLine) {
    const std::string entry = "Line " + std::to_string(input_.LineNumber()) + ": " + kind_ + " " +
                              std::to_string(number) + ", named before on line " + std::to_string(firstLine);
    Debug("Record already named on line " + std::to_string(firstLine));
    ++tally_.LinesRepeated;
    AppendToList(tally_.RepeatedList, entry);
    report_->Note(entry + "; not handled again");
}

void BatchRun::Skipped(const InputLine& in, bool cut) {
    const std::string entry = "Line " + std::to_string(input_.LineNumber()) + ": >" + ShownLine(in.text, cut) + "<";
    ++tally_.LinesSkipped;
    AppendToList(tally_.SkippedList, entry);
    report_->Note(entry + " skipped, no record number");
}

bool BatchRun::Line(const std::string& raw, bool cut) {
    Skeleton& a = app_;
    CatalogReader& r = *a.reader_;
    a.DoEvents();
    const InputLine in = ReadInputLine(raw);
    const std::string& line = in.text;
    Debug("Line retrieved from file: >" + line + "<");
    if (cut) {
        Debug("Line is too long to be a number");
        Skipped(in, cut);
        return true;
    }
    switch (in.kind) {
        case InputLineKind::Empty: Debug("Line is empty"); return true;
        case InputLineKind::NotNumeric:
            Debug("Number is not numeric at " + std::to_string(in.badPosition));
            Skipped(in, cut);
            return true;
        // No record is read or written under a number that does not fit.
        case InputLineKind::OutOfRange:
            Debug("Number is out of range");
            Skipped(in, cut);
            return true;
        case InputLineKind::Number: break;
    }
    const std::int32_t number = in.number;
    // One run handles each record once, however often its lines name it.
    if (const auto [first, isNew] = firstNamedOn_.try_emplace(number, input_.LineNumber()); !isNew) {
        Repeated(number, first->second);
        return true;
    }
    ++tally_.RecordsRead;
    a.splash_->lblRecordsRetrieved->SetCaption("Read: " + std::to_string(tally_.RecordsRead));
    a.DoEvents();
    Debug("Line is acceptable; counted as " + std::to_string(tally_.RecordsRead) + "; value " + std::to_string(number));

    entry_ = std::string(1, kind_) + " " + std::to_string(number);
    std::string text;
    double lastChange = 0;
    std::int32_t owningLibrary = 0;
    std::int32_t holdLocation = 0;
    std::int32_t holdBib = 0;
    bool suppress = false;
    auto notAllowed = [&] {
        AppendToList(tally_.NotAllowedList, entry_);
        ++tally_.RecordsNotAllowed;
        Note("operator not allowed to update");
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
            Note("excluded by owning library");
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
            AppendToList(tally_.NotAllowedHereList, entry_);
            ++tally_.RecordsNotAllowedHere;
            Note("operator not allowed to update this location");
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
        AppendToList(tally_.EmptyList, entry_);
        ++tally_.RecordsEmpty;
        Note("came up 'empty' when retrieved");
        return true;
    }
    // Whatever error loading, changing or reviewing the record raises ends
    // only this record; so does a text that is no record.
    Utf8MarcRecordClass& rec = a.Record();
    std::string fault;
    try {
        rec.SetMarcRecordIn(text);
        fault = LoadFault(rec);
    } catch (...) {
        return LeftAlone();
    }
    if (!fault.empty()) {
        Debug("Record not loaded: " + fault);
        return InError(fault);
    }
    beyondTheChange_.clear();
    leftUndone_.clear();
    bool changed = false;
    bool cancelled = false;
    std::string recordText;
    try {
        ++tally_.RecordsExamined;
        Debug("Looking at record " + std::to_string(number) + " looking for field " + s_.TagToFind);
        changed = ApplyChange();
        Debug(std::string("Changed overall? ") + TrueFalse(changed));
        if (!changed) {
            if (!a.Production) WriteReview(notModified_, kNotModifiedSuffix, 0, false);
        } else {
            recordText = WrittenForm(rec);
            // The progress window counts the record in hand among the changed
            // ones; the report counts it once the run is done with it.
            a.splash_->lblRecordsChanged->SetCaption("Changed: " + std::to_string(tally_.RecordsUpdated + 1));
            if (a.Production) inHand_ = entry_ + " was changed but not sent for update.";
            a.DoEvents();
            cancelled = a.cancel_;
            if (debug_) {
                Debug("");
                Debug("The modified record:");
                debug_->Write(a.services_.displayText(rec, 1));
                if (!beyondTheChange_.empty()) Debug(kBeyondTheChangeLead);
                for (const std::string& line : beyondTheChange_) Debug("\t" + line);
                if (!leftUndone_.empty()) Debug(kLeftUndoneLead);
                for (const std::string& line : leftUndone_) Debug("\t" + line);
                Debug("");
            }
        }
    } catch (...) {
        return LeftAlone();
    }
    if (!changed) {
        Note("examined, not changed");
        NoteLeftUndone();
        return true;
    }
    if (cancelled) {
        // A test run counts the record among those that would have been
        // updated; a production run counts a record once the component wrote it.
        if (!a.Production) ++tally_.RecordsUpdated;
        Note("changed but left unwritten: the run was cancelled");
        NoteLeftUndone();
        Cancelled(entry_);
        return false;
    }
    if (!a.Production) {
        // A test run signs on where a production run would, so that it meets
        // what that sign-on would meet; signing on writes nothing. Only then
        // is the record put to the update's checks, reviewed and counted.
        if (!signedOn_ && !SignOn()) return false;
        return Check(recordText);
    }
    return Write(recordText, number, lastChange, owningLibrary, holdLocation, holdBib, suppress);
}

bool BatchRun::LeftAlone() {
    const Failure f = CurrentFailure();
    if (EndsTheRun(f)) throw;
    Debug("Unexpected error: " + std::to_string(f.number));
    return InError(ErrorReason(f.number, f.description));
}

bool BatchRun::InError(const std::string& reason) {
    AppendToList(tally_.InErrorList, entry_ + ".  Reason: " + reason);
    ++tally_.RecordsInError;
    Note("could not be loaded or changed.  Reason: " + reason);
    return true;
}

void BatchRun::NotUpdated(const std::string& reason) {
    AppendToList(tally_.FailedList, entry_ + ".  Reason: " + reason);
    ++tally_.RecordsFailed;
    Note(std::string(app_.Production ? "not updated" : "would not be updated") + ".  Reason: " + reason);
}

namespace {

// Notes each line under the record's entry in the report, and lists the
// record with them.
void NoteUnder(RunReport& report, const std::string& entry, const std::vector<std::string>& lines, std::string& list,
               std::int32_t& count) {
    if (lines.empty()) return;
    std::string listed = entry;
    for (const std::string& line : lines) {
        report.Note("\t" + line);
        listed += "\r\n\t\t" + line;
    }
    AppendToList(list, listed);
    ++count;
}

}  // namespace

void BatchRun::NoteBeyondTheChange() {
    NoteUnder(*report_, entry_, beyondTheChange_, tally_.ChangedBeyondList, tally_.RecordsChangedBeyond);
}

void BatchRun::NoteLeftUndone() {
    NoteUnder(*report_, entry_, leftUndone_, tally_.LeftUndoneList, tally_.RecordsLeftUndone);
}

bool BatchRun::Check(const std::string& recordText) {
    Skeleton& a = app_;
    Debug("Checking the record as its update would");
    // As in a production run, an error of the component ends only this
    // record, unless no later record could escape it.
    const std::optional<std::int32_t> code = ComponentAnswer(
        [&] {
            if (!a.updater_) a.updater_ = a.services_.newUpdater();
            std::string marc = recordText;
            return a.updater_->CheckRecordForUpdate(kind_, marc);
        },
        [this](const std::string& reason) { NotUpdated(reason); });
    if (!code) {
        NoteLeftUndone();
        return true;
    }
    Debug("Return from check: " + std::to_string(*code));
    if (*code != 0) {
        NotUpdated(CodeText(*code, corvale::UpdateCodeMeaning(kind_, *code)));
        NoteLeftUndone();
        return true;
    }
    Debug("Writing record to review file");
    WriteReview(modified_, kModifiedSuffix, 1, true);
    ++tally_.RecordsUpdated;
    Note("would have been updated");
    NoteBeyondTheChange();
    NoteLeftUndone();
    return true;
}

void BatchRun::Answered(const std::string& refusal) {
    if (refusal.empty()) {
        ++tally_.RecordsUpdated;
        inHand_ = entry_ + " was sent for update and updated.";
        Note("updated");
        NoteBeyondTheChange();
    } else {
        inHand_ = entry_ + " was sent for update and not updated.  Reason: " + refusal + ".";
        NotUpdated(refusal);
    }
    NoteLeftUndone();
}

bool BatchRun::SignOn() {
    Skeleton& a = app_;
    // The password stays out of the debug file.
    Debug("Attempting to sign on as: >" + s_.QuorvanPath + "< >" + s_.WriteUID + "<");
    // Without the component and a sign-on no record can be written: an error
    // here ends the run.
    std::int32_t code = 0;
    std::string reason;
    try {
        if (!a.updater_) a.updater_ = a.services_.newUpdater();
        reason = SignOnRefusal(*a.updater_, s_.QuorvanPath, s_.WriteUID, s_.WritePWD, code);
    } catch (...) {
        const Failure f = CurrentFailure();
        NotUpdated(ErrorReason(f.number, f.description));
        throw;
    }
    if (reason.empty()) return signedOn_ = true;
    tally_.SignOnFailure = "Cannot sign on to Quorvan.  Reason: " + reason;
    ending_ = "The run stopped because it could not sign on to Quorvan; reason: " + reason + ".";
    app_.runFailed_ = true;
    a.kit_.MessageBox("Cannot sign on to Quorvan.\nReason: " + reason, forms::MsgButtons::OK, kProgramTitle);
    NotUpdated("cannot sign on to Quorvan: " + reason);
    Debug("Cannot sign on because " + std::to_string(code));
    return false;
}

bool BatchRun::Write(const std::string& recordText, std::int32_t number, double lastChange, std::int32_t owningLibrary,
                     std::int32_t holdLocation, std::int32_t holdBib, bool suppress) {
    Skeleton& a = app_;
    Debug("Attempting to update");
    if (!signedOn_ && !SignOn()) return false;
    std::int32_t id = number;
    std::string marc = recordText;
    double when = lastChange;
    std::int32_t happening = s_.Happening;
    if (kind_ == 'B') {
        Debug("");
        Debug("Bib update info");
        Debug("Record id      " + std::to_string(number));
        Debug("Date           " + ComDateText(lastChange));
        Debug("Owning library " + std::to_string(owningLibrary));
        Debug("Happening      " + std::to_string(s_.Happening));
        Debug(std::string("Suppress       ") + TrueFalse(suppress));
        Debug("");
    }
    // The report names the record before it goes, so that a run killed
    // meanwhile still names it; a record the report cannot name is not sent.
    Note("sent for update");
    // An error of the update ends only this record, unless no later record
    // could escape it.
    const std::optional<std::int32_t> code = ComponentAnswer(
        [&] {
            if (kind_ == 'B') return a.updater_->UpdateBibRecord(id, marc, when, owningLibrary, happening, suppress);
            if (kind_ == 'H')
                return a.updater_->UpdateHoldingRecord(id, marc, when, happening, holdBib, holdLocation, suppress);
            return a.updater_->UpdateAuthorityRecord(id, marc, when, happening);
        },
        [this](const std::string& reason) { Answered(reason); });
    if (!code) return true;
    Answered(*code == 0 ? "" : CodeText(*code, corvale::UpdateCodeMeaning(kind_, *code)));
    Debug("Return from update: " + std::to_string(*code));
    return true;
}

std::optional<std::int32_t> BatchRun::ComponentAnswer(const std::function<std::int32_t()>& call,
                                                      const std::function<void(const std::string&)>& refused) {
    try {
        return call();
    } catch (...) {
        const Failure f = CurrentFailure();
        refused(ErrorReason(f.number, f.description));
        if (EndsTheRun(f)) throw;
        Debug("Unexpected error: " + std::to_string(f.number));
        return std::nullopt;
    }
}

bool BatchRun::ApplyChange() {
    const DebugSink sink = debug_ ? DebugSink([this](const std::string& l) { Debug(l); }) : DebugSink();
    const RecordChangeOutcome outcome =
        ChangeRecord(app_.Record(), change_, s_.TagToFind, s_.SfcToFind, s_.AllOccurrences, sink);
    for (const ChangeLeftUndone& undone : outcome.leftUndone) leftUndone_.push_back(LeftUndoneLine(undone));
    beyondTheChange_ = BeyondTheChangeLines(FindingsOfTheWrite(app_.Record().LoadFindings(), outcome));
    return outcome.changed;
}

void BatchRun::WriteReview(std::optional<RunFile>& file, const char* suffix, int outputForm, bool written) {
    if (!file) file.emplace(RunFile::CreateNew(RunFileName(s_.FolderForReports, runStamp_, suffix), Writer()));
    std::string text = app_.services_.displayText(app_.Record(), outputForm);
    const auto under = [&text](const char* lead, const std::vector<std::string>& lines) {
        if (!lines.empty()) text += std::string(lead) + "\r\n";
        for (const std::string& line : lines) text += "\t" + line + "\r\n";
    };
    // The display of a record left unchanged is plain ASCII: the report
    // tells what was left undone in it.
    if (written) {
        under(kBeyondTheChangeLead, beyondTheChange_);
        under(kLeftUndoneLead, leftUndone_);
    }
    file->Write(text + "\r\n");
}

void BatchRun::End() {
    Skeleton& a = app_;
    Step("Preparing report");
    a.splash_->Command1->SetVisible(false);
    a.DoEvents();
    const std::string endTime = DateTimeText(platform::ToLocalTime(platform::Now()));
    std::string trouble;
    const auto attempt = [&trouble](const std::function<void()>& step) {
        try {
            step();
        } catch (const Error& e) {
            trouble += e.Description() + "\n";
        }
    };
    attempt([&] {
        if (modified_) modified_->Close();
    });
    attempt([&] {
        if (notModified_) notModified_->Close();
    });
    if (!ending_.empty()) ending_ += "  " + UnreadInput();
    const RunReportInfo info{startTime_, endTime,    a.Production, exemptUsed_ ? s_.WriteUID : std::string(),
                             ending_,    searchLine_};
    const std::string report = RunReportText(tally_, s_, info);
    bool written = false;
    attempt([&] {
        report_->Finish(report, Writer());
        written = true;
    });
    attempt([&] {
        if (debug_) debug_->Close();
    });
    if (trouble.empty()) return;
    a.runFailed_ = true;
    std::string message = "Files of the run could not be written:\n" + trouble;
    if (!written)
        message += "\nThe report in " + report_->Path() + " holds only what the run noted before the failure. " +
                   "The counts of the run:\n\n" + RunReportCounts(tally_, a.Production) +
                   "\nThe whole report follows on standard error.";
    Tell(message);
    if (!written) std::cerr << report << std::flush;
}

void Skeleton::PerformRun() {
    BatchRun run(*this);
    run.Run();
}

}  // namespace pellorin::app
