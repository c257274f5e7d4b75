/*
 * Creates, writes and names the output files of a batch run, and builds the text of its report.
 * RunFile owns one descriptor opened for writing and sends each Write straight to the system,
 * through an OctetWriter when one is given. It keeps the count of octets written, so a failed
 * write can be cut back to the last whole text, and every failure raises kRunFileError.
 * ReserveRunFiles picks a stamp whose report is new and whose further files can be created.
 * RunReport writes the report head at once and notes records as they are handled; Finish then
 * swaps in the whole report that RunReportText builds from a RunTally.
 */
#include "app/run_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "charset/decomposition.h"
#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"

namespace pellorin::app {

namespace {

// Runs at once that would share a stamp or a debug file take a suffix; so
// many of them would be no batch work.
constexpr int kMostSuffixes = 1000;

// The source named in every Error this file raises.
constexpr const char* kSource = "Pellorin";

// A new file, never one that exists: the descriptor, or -1 with errno set.
int OpenNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

// Raises kRunFileError with the system's message for the number given. Callers save errno before
// any close or unlink that could change it. They pass EEXIST themselves when every name they tried
// was taken.
[[noreturn]] void CannotCreate(const std::string& path, int number) {
    throw Error(kRunFileError, kSource, "Cannot create the file " + path + ": " + std::strerror(number));
}

// The head of the report, down to the connection information (and the
// exemption line when the run used it).
std::string ReportHead(const ApplicationSettings& settings, const RunReportInfo& info) {
    // Both frame lines are 38 stars. Like every other line of the report, each line here ends in
    // CRLF.
    const std::string stars(38, '*');
    std::string head = stars + "\r\n*\r\n* Program to change text in a subfield\r\n*\r\n";
    head += "* Run started: " + info.startTime + "\r\n";
    // A head built while the run goes on has an empty end time and says the run has not ended. A
    // head built with an end time shows that time instead.
    head += "* Run ended:   " +
            (info.endTime.empty() ? std::string("(not yet; what the run did so far is listed below)") : info.endTime) +
            "\r\n";
    head += "*\r\n" + stars + "\r\n\r\n";
    // Only a test run gets a line here, placed before the connection details.
    if (!info.production) head += "Run performed as test\r\n\r\n";
    head += "Quorvan connection information:\r\n";
    head += "\tData source:       " + settings.DSN + "\r\n";
    head += "\tTable name prefix: " + settings.TNP + "\r\n";
    head += "\tRead-only UID:     " + settings.ReadUID + "\r\n";
    head += "\tQuorvan UID:       " + settings.WriteUID + "\r\n\r\n";
    // The exemption line appears only when the run names the exempt operator it used.
    if (!info.exemptOperatorUsed.empty())
        head += "Permission and location checks were skipped for the exempt operator " + info.exemptOperatorUsed +
                "\r\n\r\n";
    return head;
}

}  // namespace

// Takes over a descriptor that is already open. size_ starts at 0, which matches a file just
// created by OpenNew or emptied by ClaimDebugFile.
RunFile::RunFile(std::string path, int fd, OctetWriter writer)
    : path_(std::move(path)), fd_(fd), writer_(std::move(writer)) {}

// Reuses CreateIfAbsent and turns its "exists" answer into an error raised with EEXIST. The
// message is then the same one the system gives for an existing name.
RunFile RunFile::CreateNew(const std::string& path, OctetWriter writer) {
    std::optional<RunFile> file = CreateIfAbsent(path, std::move(writer));
    if (!file) CannotCreate(path, EEXIST);
    return std::move(*file);
}

std::optional<RunFile> RunFile::CreateIfAbsent(const std::string& path, OctetWriter writer) {
    const int fd = OpenNew(path);
    // errno is read right after open. Only EEXIST means the name is taken and yields nothing;
    // every other failure raises.
    if (fd < 0 && errno == EEXIST) return std::nullopt;
    if (fd < 0) CannotCreate(path, errno);
    return RunFile(path, fd, std::move(writer));
}

// Unlike the run files, a debug file is reused from run to run. It is opened without O_EXCL, so a
// file left by a finished run is taken again, and the lock decides which names are free.
RunFile RunFile::ClaimDebugFile(const std::string& folder, OctetWriter writer) {
    for (int n = 1; n <= kMostSuffixes; ++n) {
        const std::string path =
            folder + (n == 1 ? "Pellorin.debug.txt" : "Pellorin.debug-" + std::to_string(n) + ".txt");
        // The name is built first: suffix 1 is the plain name, and n=3 gives the "-3" name.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) CannotCreate(path, errno);
        // A running run holds its debug file locked; the lock goes with it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // errno is saved before close, which may set it again. EWOULDBLOCK means another
            // process holds the lock, so the next name is tried. Any other lock failure raises.
            const int number = errno;
            ::close(fd);
            if (number == EWOULDBLOCK) continue;
            CannotCreate(path, number);
        }
        // The RunFile is built before truncating, so its destructor closes the descriptor and
        // drops the lock if the truncate raises. The file is emptied only once the lock is held,
        // so a file that a running run still writes is never cut.
        RunFile file(path, fd, std::move(writer));
        if (::ftruncate(fd, 0) != 0) file.Fail("emptied", errno);
        return file;
    }
    // Reached when all 1000 names are held by running runs.
    CannotCreate(folder + "Pellorin.debug.txt", EEXIST);
}

// The moved-from object is left with -1, so its destructor closes nothing. Only one object ever
// closes a given descriptor.
RunFile::RunFile(RunFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), writer_(std::move(other.writer_)), size_(other.size_) {
    other.fd_ = -1;
}

// The target's own descriptor is closed, unchecked, before it takes over the other's.
// Self-assignment changes nothing.
RunFile& RunFile::operator=(RunFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        writer_ = std::move(other.writer_);
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

// No fsync and no error here; a checked close goes through Close.
RunFile::~RunFile() {
    if (fd_ >= 0) ::close(fd_);
}

// For example, Fail("closed", n) raises "The file " + path + " could not be closed: " followed by
// strerror(n).
void RunFile::Fail(const char* what, int number) const {
    throw Error(kRunFileError, kSource, "The file " + path_ + " could not be " + what + ": " + std::strerror(number));
}

void RunFile::Write(const std::string& text) {
    // After Close or a move, fd_ is -1. Write then raises with EBADF without calling the system.
    if (fd_ < 0) Fail("written", EBADF);
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // With no writer_ the system write is used. A short write leaves `left` above 0, so the
        // loop sends the rest.
        const long written = writer_ ? writer_(fd_, data, left) : ::write(fd_, data, left);
        // A write interrupted by a signal is simply tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero octets would never advance the loop, so it is treated as a failure
            // with EIO.
            const int number = written < 0 ? errno : EIO;
            // Shortening a file needs no room, so it serves on a full disk too.
            if (::ftruncate(fd_, size_) == 0) ::lseek(fd_, size_, SEEK_SET);
            Fail("written", number);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // size_ grows only once the whole text is written, so it always marks the end of the last
    // complete Write.
    size_ += static_cast<off_t>(text.size());
}

// fd_ is set to -1 before fsync, so a raise from either step leaves nothing for the destructor to
// close twice. A second Close returns at once.
void RunFile::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // From fsync, EINVAL means the descriptor does not support syncing, so it is not taken as a
    // failure. On any other fsync error the descriptor is still closed before raising.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int number = errno;
        ::close(fd);
        Fail("written", number);
    }
    if (::close(fd) != 0) Fail("closed", errno);
}

void AppendToList(std::string& list, const std::string& entry) {
    // Entries are separated by line breaks, with none after the last. For example, "a" and then
    // "b" give "\ta\r\n\tb"; RunReportText adds the closing break.
    if (!list.empty()) list += "\r\n";
    list += '\t';
    list += entry;
}

void WriteCountLine(std::string& text, std::int32_t count, const std::string& label, bool always) {
    if (count <= 0 && !always) return;
    // Eight blanks plus the digits, cut to the last 8 characters. A count of 42 gives six blanks
    // and "42". A count of 123456789 gives "23456789". With `always`, a count of -5 gives six
    // blanks and "-5".
    const std::string padded = "        " + std::to_string(count);
    text += padded.substr(padded.size() - 8) + " " + label + "\r\n";
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR LF pair becomes one blank, and a lone CR or LF becomes a blank each. So
            // "a\r\nb\nc" gives "a b c", and "a\n\rb" gives "a  b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

std::string ErrorReason(std::int32_t number, const std::string& description) {
    // The description goes through OneLine, so a message of several lines stays on one report
    // line; the two texts below do the same.
    return "error " + std::to_string(number) + ": " + OneLine(description);
}

std::string RunStoppedText(std::int32_t number, const std::string& description) {
    return "The run stopped because of an error (" + std::to_string(number) + "): " + OneLine(description);
}

std::string RunFilesFailedText(const std::string& folder, const std::string& description) {
    return "The run stopped because the program could not write its own files in the reports folder " + folder + ": " +
           OneLine(description) + ".";
}

std::string UnreadInputText(bool opened, std::size_t lastLine, std::size_t linesLeft) {
    if (!opened) return "No input line was read.";
    if (linesLeft == 0) return "Every input line was read.";
    const std::string count = std::to_string(linesLeft);
    if (lastLine == 0)
        return linesLeft == 1 ? "The one input line was not read." : "None of the " + count + " input lines was read.";
    return count + (linesLeft == 1 ? " input line after line " : " input lines after line ") +
           std::to_string(lastLine) + (linesLeft == 1 ? " was not read." : " were not read.");
}

std::string RunCancelledText(std::int32_t recordsRead, const std::string& leftUnwritten) {
    // A count of 0 or less means no record was reached. With recordsRead 5 and nothing left
    // unwritten, the text is "...after 5 records."
    if (recordsRead <= 0) return "The run was cancelled before its first record.";
    const std::string count = std::to_string(recordsRead);
    if (!leftUnwritten.empty())
        return "The run was cancelled at its record " + count + ", " + leftUnwritten +
               ", which was changed but left unwritten.";
    return "The run was cancelled after " + count + (recordsRead == 1 ? " record." : " records.");
}

namespace {

// A count and its noun, singular or plural as the count asks.
std::string Counted(std::size_t count, const char* one, const char* many) {
    // Only a count of exactly 1 takes the singular, so 0 gives "0 characters".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
// The verb after a count and its noun.
const char* IsOrAre(std::size_t count) { return count == 1 ? " is" : " are"; }

// Text of the record as the cataloger reads it: each character as it
// stands, but for the controls (DEL and the C1 controls among them), the
// non-characters, and octets that begin no character, whose octets are
// shown as <XX>; a blank too where `blanksAsOctets` asks.
std::string Shown(std::string_view text, bool blanksAsOctets) {
    // Each step advances by the length of one sequence. When the reader finds no sequence, it
    // advances by read.bad, the count of octets that begin no character, and those octets are
    // shown one by one.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const charset::Utf8Sequence read = charset::Utf8SequenceAt(text, at);
        const std::size_t length = read.length > 0 ? read.length : read.bad;
        const char32_t ucs = read.codePoint;
        // The codes below 0x20 and 0x7F to 0x9F count as controls, and so does a blank when asked.
        // A tab is shown as "<09>". Characters that IsTextCharacter refuses are shown as octets
        // too.
        const bool control = ucs < 0x20 || (ucs >= 0x7F && ucs < 0xA0) || (blanksAsOctets && ucs == ' ');
        if (read.length > 0 && !control && charset::IsTextCharacter(ucs)) {
            shown.append(text, at, length);
        } else {
            for (const char c : text.substr(at, length)) {
                const auto octet = static_cast<unsigned char>(c);
                // The high four bits give the first hex digit and the low four bits the second, in
                // capitals, so the octet 0xC3 becomes "<C3>".
                shown += {'<', kDigits[octet >> 4], kDigits[octet & 0x0F], '>'};
            }
        }
        at += length;
    }
    return shown;
}

std::string Quoted(std::string_view text) { return "\"" + Shown(text, false) + "\""; }

// Each character of the text as its code point, "U+" and four or more
// hex digits, a blank between two.
std::string CodePoints(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const charset::CharacterRead read = charset::CharacterAt(text, at);
        char form[16];
        // %04X pads to at least four digits, so 0x41 gives "U+0041" and 0x1F600 gives "U+1F600". A
        // character that cannot be read is shown as U+FFFD. The 16-byte buffer holds a blank, "U+"
        // and eight digits with room to spare.
        std::snprintf(form, sizeof form, "%sU+%04X", shown.empty() ? "" : " ",
                      static_cast<unsigned>(read.ucs.value_or(0xFFFD)));
        shown += form;
        at += read.length;
    }
    return shown;
}

// Follows " is" or " are" in the lines for characters that could not be read.
constexpr const char* kReplacement = " written as the replacement character \xEF\xBF\xBD (U+FFFD)";

// Each character of the text as the load of a UTF-8 record writes it:
// "ß" as "ss", and so on.
std::string AsWrittenInUtf8(std::string_view characters) {
    std::string shown;
    for (std::size_t at = 0; at < characters.size();) {
        const charset::CharacterRead read = charset::CharacterAt(characters, at);
        // When the character cannot be read, or ReplacementOf gives nothing, the entry ends in
        // "another text". Entries are joined by ", ".
        const std::optional<std::string> written = read.ucs ? charset::ReplacementOf(*read.ucs) : std::nullopt;
        if (!shown.empty()) shown += ", ";
        const std::string_view character = characters.substr(at, read.length);
        shown +=
            Quoted(character) + " (" + CodePoints(character) + ") as " + (written ? Quoted(*written) : "another text");
        at += read.length;
    }
    return shown;
}

// Subfield codes as the report names them: "subfield b", "subfields b and
// x", "subfields b, x and z"; "no subfield" for none.
std::string SubfieldCodes(std::string_view codes) {
    if (codes.empty()) return "no subfield";
    std::string shown = codes.size() == 1 ? "subfield " : "subfields ";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) shown += i + 1 == codes.size() ? " and " : ", ";
        // Each code is shown with blanks as octets, so a blank code reads "<20>". The codes "bxz"
        // give "subfields b, x and z".
        shown += Shown(codes.substr(i, 1), true);
    }
    return shown;
}

// Builds one sentence per kind of finding. f.tag names the field, f.count chooses singular or
// plural (or, for the two indicator kinds, which indicator), and f.shown carries the text quoted
// or listed.
std::string BeyondTheChangeLine(const marc::record::LoadFinding& f) {
    using Kind = marc::record::LoadFindingKind;
    // The prefix is built for every kind; only Utf8Undeclared, which speaks of the leader, leaves
    // it out.
    const std::string field = "Field " + Shown(f.tag, true) + ": ";
    const std::string characters = Counted(f.count, "character", "characters");
    switch (f.kind) {
        case Kind::Utf8Undeclared:
            // A blank in the leader is named in words, since a quoted blank would show as nothing.
            return "Leader: its position 09 is " + (f.shown == " " ? std::string("a blank") : Quoted(f.shown)) +
                   ", which does not say UTF-8, but the record's text is UTF-8: it is read as UTF-8 and written with "
                   "\"a\" there";
        case Kind::TagNotDigits: return field + "its tag is not three digits; the field is kept as it stands";
        case Kind::OctetsNotUtf8:
            return field + characters + " that could not be read (octets that are not UTF-8)" + IsOrAre(f.count) +
                   kReplacement;
        case Kind::SubfieldCodeAsNine:
            return field + "the subfield code " + Quoted(f.shown) + ", which is no letter or digit, is written as 9";
        case Kind::IndicatorAsBlank:
            // Here the count is no quantity: 1 means the first indicator, and any other value the
            // second.
            return field + (f.count == 1 ? "the first" : "the second") + " indicator " + Quoted(f.shown) +
                   ", which is neither a digit nor a blank, is written as a blank";
        case Kind::Fixed008Cut:
            return field + characters + " after its last position" + IsOrAre(f.count) + " left out: " + Quoted(f.shown);
        case Kind::Fixed007Lost:
            return field + characters + " of its subfields that its positional form has no position for" +
                   IsOrAre(f.count) + " left out: " + Quoted(f.shown);
        case Kind::TextAsSubfieldA:
            return field + "its text " + Quoted(f.shown) + ", which has no subfield code, is written as subfield a";
        case Kind::DelimiterWithoutCode:
            return field + Counted(f.count, "subfield delimiter", "subfield delimiters") +
                   " that no subfield code follows" + IsOrAre(f.count) + " left out";
        case Kind::Further008Kept:
            return field + "the record holds a second 008, which is written over the first one's first " +
                   Counted(f.count, "position", "positions");
        case Kind::Further008NotKept:
            return field + "the record holds a second 008 of " + characters +
                   ", longer than an 008 may be, which is left out";
        case Kind::UnreadAsReplacement:
            return field + characters +
                   " that could not be read (not in the MARC-8 character set in force, or an escape sequence into "
                   "a set that MARC-8 does not have)" +
                   IsOrAre(f.count) + kReplacement + (f.count == 1 ? ", in its position" : ", each in its position");
        case Kind::UnreadAsMarker:
            return field + characters + " that could not be read (not in the MARC-8 character set in force)" +
                   IsOrAre(f.count) + " written as text: \"[MARC+\", the octets in hex and \"]\"";
        case Kind::ReferencesKept:
            return field + Counted(f.count, "character reference", "character references") + " (&#x...;) that " +
                   (f.count == 1 ? "names" : "name") + " no character" + IsOrAre(f.count) +
                   " written as text, as stored";
        case Kind::MarksOfNoLetter:
            return field + Counted(f.count, "combining mark", "combining marks") + " that no letter follows (" +
                   CodePoints(f.shown) + ")" + IsOrAre(f.count) + " written on no letter, after a word joiner (U+2060)";
        case Kind::NonfilingRecounted:
            // f.shown holds two characters: the stored count first and the count written second.
            // The count chooses the indicator as for IndicatorAsBlank.
            return field + (f.count == 1 ? "the first" : "the second") +
                   " indicator, the count of nonfiling characters " + Quoted(f.shown.substr(0, 1)) +
                   ", is written as " + Quoted(f.shown.substr(1, 1)) +
                   ": it counted the combining marks of the first letter filed on, which MARC-8 writes before it";
        case Kind::MarksOfNoLetterLeftOut:
            return field + Counted(f.count, "combining mark", "combining marks") + " that no letter follows (" +
                   CodePoints(f.shown) + ")" + IsOrAre(f.count) +
                   " left out, as a control field keeps its positions and a mark there would take one of its own";
        case Kind::SubstitutedAsInUtf8:
            return field + characters + IsOrAre(f.count) + " written as a record in UTF-8 holds " +
                   (f.count == 1 ? "it: " : "them: ") + AsWrittenInUtf8(f.shown);
        case Kind::BlanksMadeOneAsInUtf8:
            return field + Counted(f.count, "run of blanks", "runs of blanks") + IsOrAre(f.count) +
                   (f.count == 1 ? " written as one blank" : " written as one blank each") +
                   ", as a record in UTF-8 holds a field in which characters are written otherwise";
        case Kind::SubfieldsBegunAsInUtf8:
            // The same word serves for one and for many, as the character has no plural form.
            return field + Counted(f.count, "\u01C2", "\u01C2") + " (U+01C2) before a subfield code " +
                   (f.count == 1 ? "begins " : "begin ") + SubfieldCodes(f.shown) +
                   ", as a \u01C2 before a subfield code does in a record in UTF-8";
        case Kind::SubfieldsLeftOutAsInUtf8:
            return field + Counted(f.count, "\u01C2", "\u01C2") + " (U+01C2) before a subfield code" +
                   IsOrAre(f.count) +
                   (f.count == 1 ? " left out with its code: in a record in UTF-8 it would begin "
                                 : " left out with their codes: in a record in UTF-8 they would begin ") +
                   SubfieldCodes(f.shown) +
                   (f.count == 1 ? ", which has no text and so is not written"
                                 : ", which have no text and so are not written");
    }
    // Reached only when f.kind matches no case; the line is then just the field prefix.
    return field;
}

}  // namespace

std::string LeftUndoneLine(const ChangeLeftUndone& undone) {
    // The tag and code are shown with blanks as octets, while the found and changed texts are
    // quoted. The line sets the codes the changed text would yield against the codes the
    // replacement has.
    return "Field " + Shown(undone.tag, true) + " $" + Shown(undone.code, true) + " " + Quoted(undone.found) +
           " is left as it is: changed to " + Quoted(undone.changed) + ", it would begin " +
           SubfieldCodes(undone.codesRead) + " where the replacement begins " +
           SubfieldCodes(undone.codesOfReplacement) +
           ", as the next run that reads the record reads a \u01C2 before a subfield code as a subfield's beginning";
}

std::vector<std::string> BeyondTheChangeLines(const std::vector<marc::record::LoadFinding>& findings) {
    // One line per finding, in the order the load found them.
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    for (const marc::record::LoadFinding& f : findings) lines.push_back(BeyondTheChangeLine(f));
    return lines;
}

std::string RunReportCounts(const RunTally& tally, bool production) {
    // Only the records read are always shown; every other line appears only when its count is
    // above 0. The production flag switches the updated, changed-beyond and failed lines between
    // what was done and what would be done.
    std::string text;
    WriteCountLine(text, tally.RecordsRead, "records read", true);
    WriteCountLine(text, tally.LinesSkipped, "input lines skipped, not record numbers (listed below)", false);
    WriteCountLine(text, tally.LinesRepeated, "input lines naming a record named before (listed below)", false);
    WriteCountLine(text, tally.RecordsEmpty, "records recalled but empty (listed below)", false);
    WriteCountLine(text, tally.RecordsNotAllowed, "operator not allowed to update (listed below)", false);
    WriteCountLine(text, tally.RecordsNotAllowedHere, "operator not allowed to update this location (listed below)",
                   false);
    WriteCountLine(text, tally.RecordsExcluded, "records excluded by owning library", false);
    WriteCountLine(text, tally.RecordsExamined, "records actually examined", false);
    WriteCountLine(text, tally.RecordsUpdated, production ? "records updated" : "records would have been updated",
                   false);
    WriteCountLine(text, tally.RecordsChangedBeyond,
                   production ? "of them changed beyond the change (listed below)"
                              : "of them would be changed beyond the change (listed below)",
                   false);
    WriteCountLine(text, tally.RecordsFailed,
                   production ? "could not be updated due to Quorvan errors (listed below)"
                              : "would not be updated due to Quorvan errors (listed below)",
                   false);
    WriteCountLine(text, tally.RecordsInError, "records that could not be loaded or changed (listed below)", false);
    WriteCountLine(text, tally.RecordsLeftUndone, "records in which a change was left undone (listed below)", false);
    return text;
}

std::string RunReportText(const RunTally& tally, const ApplicationSettings& settings, const RunReportInfo& info) {
    // The order is: head, search, counts, sign-on failure, how the run ended, then each non-empty
    // list under its heading.
    std::string text = ReportHead(settings, info);
    if (!info.search.empty()) text += info.search + "\r\n\r\n";
    text += RunReportCounts(tally, info.production) + "\r\n";
    if (!tally.SignOnFailure.empty()) text += tally.SignOnFailure + "\r\n\r\n";
    if (!info.ending.empty()) text += info.ending + "\r\n\r\n";
    // The array holds references to the tally's own lists, so nothing is copied. It is used only
    // while the tally is in scope.
    const struct {
        const std::string& list;
        const char* heading;
    } lists[] = {
        {tally.EmptyList, "These records came up 'empty' when retrieved"},
        {tally.NotAllowedList, "These records couldn't be updated; operator not allowed"},
        {tally.NotAllowedHereList, "These records couldn't be updated; operator not allowed in this location"},
        {tally.FailedList, info.production ? "These records couldn't be updated because of a Quorvan problem"
                                           : "These records wouldn't be updated because of a Quorvan problem"},
        {tally.InErrorList, "These records couldn't be loaded or changed because of an error"},
        {tally.SkippedList, "These input lines were skipped; they hold no record number"},
        {tally.RepeatedList, "These input lines were skipped; an earlier line named their record"},
        {tally.ChangedBeyondList, info.production ? "Writing these records changed them beyond the change"
                                                  : "Writing these records would change them beyond the change"},
        {tally.LeftUndoneList,
         "In these records a change was left undone, as the next run that reads the record would read other "
         "subfields than the change makes"},
    };
    for (const auto& l : lists) {
        if (l.list.empty()) continue;
        // Each list ends in a line break and a blank line, as AppendToList leaves none after its
        // last entry.
        text += std::string(l.heading) + "\r\n" + l.list + "\r\n\r\n";
    }
    return text;
}

RunReport::RunReport(RunFile file, const ApplicationSettings& settings, const RunReportInfo& info)
    : file_(std::move(file)) {
    // The head is written at once, so even a run killed before its first record leaves a report.
    try {
        file_.Write(ReportHead(settings, info) +
                    "Records as they were handled (the counts follow at the end of the run):\r\n");
    } catch (const Error&) {
        // A report that cannot take even its head is no report of the run.
        ::unlink(file_.Path().c_str());
        throw;
    }
}

void RunReport::Finish(const std::string& wholeReport, const OctetWriter& writer) {
    // The whole report goes first to a new file beside the report, named with ".new", and is put
    // on the disk by Close before the rename.
    const std::string whole = file_.Path() + ".new";
    try {
        RunFile file = RunFile::CreateNew(whole, writer);
        file.Write(wholeReport);
        file.Close();
    } catch (const Error&) {
        ::unlink(whole.c_str());
        throw;
    }
    // rename puts the whole report under the report's name in one step, so the folder never shows
    // a report that has only been partly replaced.
    if (::rename(whole.c_str(), file_.Path().c_str()) != 0) {
        const int number = errno;
        ::unlink(whole.c_str());
        throw Error(
            kRunFileError, kSource,
            "The file " + file_.Path() + " could not be replaced by the whole report: " + std::strerror(number));
    }
}

std::string RunFileName(const std::string& folder, const std::string& runStamp, const std::string& suffix) {
    // The folder is joined without a separator, so it must end in its own slash.
    return folder + "Pellorin." + runStamp + suffix;
}

RunFile ReserveRunFiles(const std::string& folder, const std::string& startStamp,
                        const std::vector<std::string>& furtherSuffixes, std::string& stamp,
                        const OctetWriter& writer) {
    // stamp is written on every try, so when the function returns it holds the stamp that the
    // returned report uses.
    for (int n = 1; n <= kMostSuffixes; ++n) {
        stamp = n == 1 ? startStamp : startStamp + "-" + std::to_string(n);
        const std::string reportPath = RunFileName(folder, stamp, kReportSuffix);
        // The report is created exclusively first and so claims the stamp. Another run that tries
        // the same stamp finds the report there and moves on to the next one.
        std::optional<RunFile> report = RunFile::CreateIfAbsent(reportPath, writer);
        if (!report) continue;
        bool clash = false;
        for (const std::string& suffix : furtherSuffixes) {
            const std::string path = RunFileName(folder, stamp, suffix);
            // Each further file is created exclusively, then closed and removed at once. This
            // shows that the name is free and the folder writable before the first record.
            const int probe = OpenNew(path);
            if (probe < 0) {
                const int number = errno;
                ::unlink(reportPath.c_str());
                if (number == EEXIST) {
                    clash = true;
                    break;
                }
                CannotCreate(path, number);
            }
            ::close(probe);
            ::unlink(path.c_str());
        }
        // Reached with clash still false only when every further name was free.
        if (!clash) return std::move(*report);
    }
    // Reached when all 1000 stamps are taken.
    CannotCreate(RunFileName(folder, startStamp, kReportSuffix), EEXIST);
}

}  // namespace pellorin::app
