#include "app/run_files.h"

#include "platform/error.h"

namespace pellorin::app {

RunFile::RunFile(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) {
        throw Error(kAppErrorBase + 1, "Pellorin", "Cannot create the file " + path);
    }
}

void RunFile::WriteLine(const std::string& line) { out_ << line << "\r\n"; }

void RunFile::Write(const std::string& text) { out_ << text; }

void RunFile::Close() {
    if (out_.is_open()) out_.close();
}

void AppendToList(std::string& list, const std::string& entry) {
    if (!list.empty()) list += "\r\n";
    list += '\t';
    list += entry;
}

void WriteCountLine(RunFile* file, std::int32_t count, const std::string& label, bool always) {
    if (file == nullptr) return;
    if (count <= 0 && !always) return;
    const std::string padded = "        " + std::to_string(count);
    file->WriteLine(padded.substr(padded.size() - 8) + " " + label);
}

void WriteRunReport(RunFile& file, const RunTally& tally, const ApplicationSettings& settings,
                    const RunReportInfo& info) {
    const std::string stars(38, '*');
    file.WriteLine(stars);
    file.WriteLine("*");
    file.WriteLine("* Program to change text in a subfield");
    file.WriteLine("*");
    file.WriteLine("* Run started: " + info.startTime);
    file.WriteLine("* Run ended:   " + info.endTime);
    file.WriteLine("*");
    file.WriteLine(stars);
    file.WriteLine("");
    if (!info.production) {
        file.WriteLine("Run performed as test");
        file.WriteLine("");
    }
    file.WriteLine("Quorvan connection information:");
    file.WriteLine("\tData source:       " + settings.DSN);
    file.WriteLine("\tTable name prefix: " + settings.TNP);
    file.WriteLine("\tRead-only UID:     " + settings.ReadUID);
    file.WriteLine("\tQuorvan UID:       " + settings.WriteUID);
    file.WriteLine("");
    if (!info.exemptOperatorUsed.empty()) {
        file.WriteLine("Permission and location checks were skipped for the exempt operator " +
                       info.exemptOperatorUsed);
        file.WriteLine("");
    }
    WriteCountLine(&file, tally.RecordsRead, "records read", true);
    WriteCountLine(&file, tally.RecordsEmpty, "records recalled but empty (listed below)", false);
    WriteCountLine(&file, tally.RecordsNotAllowed, "operator not allowed to update (listed below)", false);
    WriteCountLine(&file, tally.RecordsNotAllowedHere, "operator not allowed to update this location (listed below)",
                   false);
    WriteCountLine(&file, tally.RecordsExcluded, "records excluded by owning library", false);
    WriteCountLine(&file, tally.RecordsExamined, "records actually examined", false);
    WriteCountLine(&file, tally.RecordsUpdated, info.production ? "records updated" : "records would have been updated",
                   false);
    WriteCountLine(&file, tally.RecordsFailed, "could not be updated due to Quorvan errors (listed below)", false);
    file.WriteLine("");
    if (!tally.SignOnFailure.empty()) {
        file.WriteLine(tally.SignOnFailure);
        file.WriteLine("");
    }
    const struct {
        const std::string& list;
        const char* heading;
    } lists[] = {
        {tally.EmptyList, "These records came up 'empty' when retrieved"},
        {tally.NotAllowedList, "These records couldn't be updated; operator not allowed"},
        {tally.NotAllowedHereList, "These records couldn't be updated; operator not allowed in this location"},
        {tally.FailedList, "These records couldn't be updated because of a Quorvan problem"},
    };
    for (const auto& l : lists) {
        if (l.list.empty()) continue;
        file.WriteLine(l.heading);
        file.WriteLine(l.list);
        file.WriteLine("");
    }
}

std::string RunFileName(const std::string& folder, const std::string& runStamp, const std::string& suffix) {
    return folder + "Pellorin." + runStamp + suffix;
}

}  // namespace pellorin::app
