#pragma once
// Reads MARC records one at a time from a file of ISO 2709 records, a
// segmented file (every record cut into segments behind a five-octet header)
// or a MARCXML file, and hands each one back as text: an ISO 2709 or
// segmented record as the file's octets, unconverted; a MARCXML record as a
// document of its own in UTF-8 (below). The reader never loads a record: the
// caller puts each text into a record object of its own. It also tells the
// character set of a whole file.
//
// A file is MARCXML when its first octets, read in the encoding its
// byte-order mark or its first octets tell, begin with markup after filler
// (an XML declaration, a comment, an instruction, a document type declaration
// or an element: files without a declaration are common); a segmented file
// when they begin with the header of a record's first segment; otherwise it
// is a file of ISO 2709 records, which begin with their five-digit length.
//
// A MARCXML file's records are found by the reading a record load reads a
// document with (marc/xml/marcxml_input.h), so that both decide alike what a
// record is: each record element of the MARC 21 slim namespace (or of none)
// that holds a leader or a field; one that holds neither is passed over with
// a word. Each is handed back as a document of its own, for
// Utf8MarcRecordClass::SetXmlRecordIn: an instruction that says where the
// record stands in the file and what the file says of it, then the record
// element as the file writes it, in UTF-8 whatever the file's encoding, with
// the declarations of the namespaces it uses from outside inserted after its
// name (every prefix its elements and attributes use, the default namespace
// too), and end tags for the elements that an end tag of an element around
// it ended:
//
//   <?marc-file-origin seal="..." line="3" column="3" resume="14" inserted="47"?><marc:record
//   xmlns:marc="http://www.loc.gov/MARC21/slim">...</marc:record>
//
// The instruction is sealed under a key this process draws at random
// (marc/xml/marc_file_origin.h). A load of the document as delivered, or of
// a copy of it, names what it does not read at the file's lines and columns,
// takes an entity that the file's document type declaration may declare as
// declared, and reads the record as not exact where the file shows damage
// that the document does not (an end tag of an element around it ended it,
// or it names an entity the file does not declare): whenever and on
// whichever thread it runs, before or after the reader reads on, is closed
// or is gone. Any other document (another record behind the
// instruction, the same one changed in one octet, other values) is read as a
// document of its own, the instruction as any processing instruction.
// ReadErrorText names what the document delivered cannot carry: characters
// the file's encoding read as U+FFFD, the document type declaration, what is
// not well-formed or not read outside the records, and where a record stands
// against the rule of one root. So, for a file of one record, the lines of
// ReadErrorText together with the load's RecordWarningText are those of a
// load of the whole file, and a refusal of that load is ReadErrorText's.
// Only the whole load reads a record that the file's end cuts short (the
// reader never delivers one) and leader and fields outside any record
// element (the reader names them as not read).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "marc/record/warning_lines.h"

namespace pellorin::marc::io {

// A segmented or MARCXML record, and any piece of a MARCXML file's markup,
// is gathered until its end shows; no real record comes near this many
// octets (of UTF-8, for MARCXML). So a segmented file that never ends a
// record is refused there rather than read into memory whole, and a MARCXML
// record or piece of markup that runs on past it is passed over up to where
// the file shows its end, and the records after it are read.
inline constexpr std::size_t kMaxGatheredRecord = 64u << 20;

// The character set of a whole file from the letters its records were
// classed by (each letter once, in order of first appearance): "M", "O",
// "K" or "U".
std::string FileCharacterSetVerdict(std::string_view letters);

}  // namespace pellorin::marc::io

namespace pellorin {

class Utf8MarcRecordClass;
namespace marc::xml {
class MarcXmlReading;
}  // namespace marc::xml

class Utf8MarcFileClass {
public:
    Utf8MarcFileClass();
    ~Utf8MarcFileClass();
    Utf8MarcFileClass(const Utf8MarcFileClass&) = delete;
    Utf8MarcFileClass& operator=(const Utf8MarcFileClass&) = delete;

    // Opens a file and tells its kind; a file that cannot be opened or holds
    // fewer than 29 octets leaves no file open. Raises nothing.
    void OpenFile(const std::string& sMarcFileName, bool bDebug);
    bool FileIsSegmented() const { return fileIsSegmented_; }
    bool FileIsMarcXml() const { return fileIsMarcXml_; }
    bool EndOfFile() const { return endOfFile_; }
    // The next record, or False with sRecord empty when none can be delivered
    // (the file is then closed). Raises nothing.
    bool ReadNextRecord(std::string& sRecord, bool bDebug);
    void CloseFile();
    // "M", "O", "K" or "U" for the whole file; the reader stays at its record.
    std::string CharacterizeCharacterSet();
    const std::string& MarcFileName() const { return marcFileName_; }
    void SetMarcFileName(const std::string& vNewValue);
    // Records delivered since the last OpenFile.
    std::int64_t RecordIndex() const { return recordIndex_; }
    // The option of the reader's own record object, passed through.
    bool UseDoubleWidthDiacritics();
    void SetUseDoubleWidthDiacritics(bool vNewValue);
    // What went wrong in the last OpenFile or ReadNextRecord: why it opened or
    // delivered nothing, the damage of the record it delivered (a length that
    // did not hold, a missing terminator), or the octets and unfinished record
    // it passed over; in a MARCXML file, what the read met outside the record
    // it delivered (above). One line each, CR LF between lines, of a kind
    // repeated more than ten times the rest in one line; empty when all went
    // well or a read simply met the end of the file.
    const std::string& ReadErrorText() const { return readErrorText_; }

private:
    // Tells the kind of file; a MARCXML file's encoding that cannot be read is the refusal.
    void DetectFileKind(bool& tooShort, std::string& refusal);
    bool ReadIsoRecord(std::string& sRecord);
    bool ReadSegmentedRecord(std::string& sRecord);
    bool ReadXmlRecord(std::string& sRecord);
    // More of a MARCXML file for its reading, or the word that the file has ended.
    void FeedXml();
    // Ends a read that delivered nothing: closes the file and keeps the reason.
    bool FailRead(std::string reason);
    // Adds a line to ReadErrorText; `where` says where in the file its fault
    // stands, for the line that counts those of its kind not written.
    void Report(std::string line, std::string where = {});
    // Where the next octet read stands in the file, counted from 0.
    std::uint64_t NextOctetAt() const;
    // Whether the file goes on (after filler) with what begins as a record, or
    // ends; the octets looked at are read again.
    bool RecordOrEndFollows();
    // Appends octets up to and with the next record terminator; false when the
    // file ends or the record reaches the limit first.
    bool ReadToTerminator(std::string& record, std::size_t limit);
    // Puts octets back in front of those still to be read.
    void Unread(std::string_view octets);
    bool Deliver(std::string& sRecord, std::string&& record);
    Utf8MarcRecordClass& OwnRecord();
    // Octets of the open file, taken from the carried-over text first when asked.
    bool ReadOctet(char& c);
    bool ReadOctets(std::size_t n, std::string& out);

    std::string marcFileName_;
    bool fileIsSegmented_ = false;
    bool endOfFile_ = true;
    bool fileIsMarcXml_ = false;
    std::int64_t recordIndex_ = 0;
    std::FILE* file_ = nullptr;
    std::unique_ptr<Utf8MarcRecordClass> ownRecord_;
    // Octets read past the terminator of an ISO 2709 record that ended before
    // its declared length; they begin the next ISO 2709 read.
    std::string carriedOverText_;
    std::size_t carriedOverUsed_ = 0;
    std::uint64_t octetsFromFile_ = 0;  // read from the open file, whether carried over since or not
    // The lines of the read going on, and the text of the last.
    marc::record::WarningLines readErrors_;
    std::string readErrorText_;
    // The reading of a MARCXML file's records.
    std::unique_ptr<marc::xml::MarcXmlReading> xmlReading_;
};

}  // namespace pellorin
