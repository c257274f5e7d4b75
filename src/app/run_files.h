#pragma once
// The files of a batch run (report, review, scratch and debug files): text
// written line by line, every line ending in carriage return and line feed,
// and the run's tally with the report built from it.

#include <cstdint>
#include <fstream>
#include <string>

#include "app/settings.h"

namespace pellorin::app {

// One output file of a run, created anew (an old file of the name is
// overwritten) and written line by line.
class RunFile {
public:
    // Raises pellorin::Error when the file cannot be created.
    explicit RunFile(const std::string& path);
    const std::string& Path() const { return path_; }
    void WriteLine(const std::string& line);
    // Writes text as it stands (it holds its own line breaks).
    void Write(const std::string& text);
    void Close();

private:
    std::string path_;
    std::ofstream out_;
};

// The counts and lists of one run.
struct RunTally {
    std::int32_t RecordsRead = 0;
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
    std::string SignOnFailure;
};

// Adds an entry to a report list: a line break first when the list is not
// empty, then a tab and the entry.
void AppendToList(std::string& list, const std::string& entry);

// One count line: the count right-aligned in 8 characters (a count of more
// than 8 digits keeps its last 8), a blank and the label. Nothing when there
// is no file, or when the count is 0 or less and `always` is false.
void WriteCountLine(RunFile* file, std::int32_t count, const std::string& label, bool always);

// What the report needs besides the tally.
struct RunReportInfo {
    std::string startTime;  // "yyyy-mm-dd hh:mm:ss"
    std::string endTime;
    bool production = false;
    // The operator named by the settings as exempt from the permission and
    // location checks, when the run used the exemption.
    std::string exemptOperatorUsed;
};

// Writes the whole report of a run.
void WriteRunReport(RunFile& file, const RunTally& tally, const ApplicationSettings& settings,
                    const RunReportInfo& info);

// The name of a file of the run: folder + "Pellorin." + stamp + suffix.
std::string RunFileName(const std::string& folder, const std::string& runStamp, const std::string& suffix);

}  // namespace pellorin::app
