#pragma once
// The files of a batch run (report, review, scratch and debug files): text
// written line by line, every line ending in carriage return and line feed,
// every write and close checked; the names that keep one run's files apart
// from another's; and the run's tally with the report built from it.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/subfield_change.h"
#include "marc/record/load_findings.h"
#include "platform/error.h"

namespace pellorin::app {

// The number of the error raised when a file that the run writes (report,
// review, scratch or debug file) cannot be created, written or closed.
inline constexpr std::int32_t kRunFileError = kAppErrorBase + 1;
// The number of the error raised when the run's input file cannot be read.
inline constexpr std::int32_t kInputFileError = kAppErrorBase + 2;

// How octets reach a file: as write(2) answers, the octets written or -1
// with errno set. Empty means the system's write; tests give one that fails
// as a full disk does.
using OctetWriter = std::function<long(int fd, const char* data, std::size_t size)>;

// One output file of a run, written line by line. Each write reaches the
// system at once, so a run that is killed leaves what it wrote. A failed
// write or close raises kRunFileError naming the file and the reason; a
// failed write first takes back what it wrote, so that the file never ends
// in part of a line.
class RunFile {
public:
    // A new file; raises when a file of the name exists or cannot be created.
    static RunFile CreateNew(const std::string& path, OctetWriter writer = {});
    // A new file, or nothing when a file of the name exists; raises when it
    // cannot be created.
    static std::optional<RunFile> CreateIfAbsent(const std::string& path, OctetWriter writer = {});
    // The run's debug file "Pellorin.debug.txt" in the folder, emptied for
    // this run, unless a run that is still going writes it: then the first
    // of "Pellorin.debug-2.txt", "-3"... that no running run holds.
    static RunFile ClaimDebugFile(const std::string& folder, OctetWriter writer = {});

    RunFile(RunFile&& other) noexcept;
    RunFile& operator=(RunFile&& other) noexcept;
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;
    // A file not closed by Close is closed unchecked (the run has stopped).
    ~RunFile();

    const std::string& Path() const { return path_; }
    void WriteLine(const std::string& line) { Write(line + "\r\n"); }
    // Writes text as it stands (it holds its own line breaks, or the rest
    // of its line follows).
    void Write(const std::string& text);
    // Puts the file on the disk and closes it.
    void Close();

private:
    RunFile(std::string path, int fd, OctetWriter writer);
    [[noreturn]] void Fail(const char* what, int number) const;

    std::string path_;
    int fd_ = -1;
    OctetWriter writer_;
    off_t size_ = 0;  // the octets written
};

// The counts and lists of one run.
struct RunTally {
    std::int32_t RecordsRead = 0;
    std::int32_t LinesSkipped = 0;
    std::string SkippedList;
    // Lines naming a record that an earlier line of the run named.
    std::int32_t LinesRepeated = 0;
    std::string RepeatedList;
    std::int32_t RecordsEmpty = 0;
    std::string EmptyList;
    std::int32_t RecordsNotAllowed = 0;
    std::string NotAllowedList;
    std::int32_t RecordsNotAllowedHere = 0;
    std::string NotAllowedHereList;
    std::int32_t RecordsExcluded = 0;
    std::int32_t RecordsExamined = 0;
    std::int32_t RecordsUpdated = 0;
    std::int32_t RecordsFailed = 0;
    std::string FailedList;
    std::int32_t RecordsInError = 0;
    std::string InErrorList;
    std::string SignOnFailure;
    // Records updated (in a test run, that would have been) whose write
    // changes them beyond the change, each with what it changes.
    std::int32_t RecordsChangedBeyond = 0;
    std::string ChangedBeyondList;
    // Records examined in which the run left a change undone (one that would
    // make the next load read other subfields than it makes), each with the
    // changes left undone.
    std::int32_t RecordsLeftUndone = 0;
    std::string LeftUndoneList;
};

// Adds an entry to a report list: a line break first when the list is not
// empty, then a tab and the entry.
void AppendToList(std::string& list, const std::string& entry);

// One count line added to text: the count right-aligned in 8 characters (a
// count of more than 8 digits keeps its last 8), a blank and the label.
// Nothing when the count is 0 or less and `always` is false.
void WriteCountLine(std::string& text, std::int32_t count, const std::string& label, bool always);

// What the report needs besides the tally.
struct RunReportInfo {
    std::string startTime;  // "yyyy-mm-dd hh:mm:ss"
    std::string endTime;    // empty while the run goes on
    bool production = false;
    // The operator named by the settings as exempt from the permission and
    // location checks, when the run used the exemption.
    std::string exemptOperatorUsed;
    // How the run ended when it did not complete (RunStoppedText,
    // RunCancelledText or a reason of its own); empty for a completed run.
    std::string ending;
    // What the call-number search that gave the record numbers searched and
    // found; empty when the run read an input file of its own.
    std::string search;
};

// A text as one line of the report: each line break becomes a blank.
std::string OneLine(const std::string& text);

// The reason of a report entry for an error: "error " + number + ": " +
// description.
std::string ErrorReason(std::int32_t number, const std::string& description);

// How the report tells that an error stopped the run.
std::string RunStoppedText(std::int32_t number, const std::string& description);

// How the report tells that the run stopped because a file of its own could
// not be written in the reports folder.
std::string RunFilesFailedText(const std::string& folder, const std::string& description);

// How the report tells how far a run that stopped read its input: whether
// the input was opened at all, the last line handled, and how many lines
// after it hold anything.
std::string UnreadInputText(bool opened, std::size_t lastLine, std::size_t linesLeft);

// How the report tells that the run was cancelled, after how many records
// read, and which record was changed but left unwritten (kind letter, blank,
// number), when one was.
std::string RunCancelledText(std::int32_t recordsRead, const std::string& leftUnwritten);

// What writing a record back changes in it beyond the change, from what its
// load found it to hold otherwise than stored: a line for each finding, in
// words for the cataloger. None for what every write does to every record.
std::vector<std::string> BeyondTheChangeLines(const std::vector<marc::record::LoadFinding>& findings);

// A change the run left undone, in words for the cataloger.
std::string LeftUndoneLine(const ChangeLeftUndone& undone);

// The line of a test run's review file before the lines of what writing the
// record changes beyond the change.
inline constexpr const char* kBeyondTheChangeLead = "Writing this record changes it beyond the change:";
// The line of a review file before the changes left undone in the record.
inline constexpr const char* kLeftUndoneLead = "The change was left undone here:";

// The count lines of the report.
std::string RunReportCounts(const RunTally& tally, bool production);

// The whole report of a run that reached its end.
std::string RunReportText(const RunTally& tally, const ApplicationSettings& settings, const RunReportInfo& info);

// The report of a run while it goes: its head, then one line per record as
// it is handled, so that a run that is killed leaves a report of what it did
// (without the closing counts). At the end the whole report takes its place.
class RunReport {
public:
    // Writes the head into the new report file; when that fails, removes
    // the file and raises kRunFileError.
    RunReport(RunFile file, const ApplicationSettings& settings, const RunReportInfo& info);
    const std::string& Path() const { return file_.Path(); }
    // One line of what happened to a record or an input line.
    void Note(const std::string& text) { file_.WriteLine("\t" + text); }
    // Replaces the report by the whole report, put on the disk first under a
    // name of its own. A failure leaves the report of the run so far.
    void Finish(const std::string& wholeReport, const OctetWriter& writer);

private:
    RunFile file_;
};

// The name of a file of the run: folder + "Pellorin." + stamp + suffix.
std::string RunFileName(const std::string& folder, const std::string& runStamp, const std::string& suffix);

// Reserves the run's stamp in the folder and creates its report there: the
// start stamp, or that stamp with "-2", "-3"... when a file of the run under
// it exists already (so that no two runs share a file and no file is ever
// replaced). Each further file the run will write (the suffixes) is created
// and removed again, so that a folder the run cannot write fails here,
// before the first record. Raises kRunFileError.
RunFile ReserveRunFiles(const std::string& folder, const std::string& startStamp,
                        const std::vector<std::string>& furtherSuffixes, std::string& stamp,
                        const OctetWriter& writer = {});

// The suffixes of the run's files.
inline constexpr const char* kReportSuffix = ".Report.txt";
inline constexpr const char* kModifiedSuffix = ".RecordsModified.txt";
inline constexpr const char* kNotModifiedSuffix = ".RecordsNotModified.txt";
inline constexpr const char* kScratchSuffix = ".Scratch.txt";

}  // namespace pellorin::app
