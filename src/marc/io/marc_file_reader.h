#pragma once
// Reads MARC records one at a time from a file of ISO 2709 records, a
// segmented file (every record cut into segments behind a five-octet header)
// or a MARCXML file, and hands each one back as the file's octets,
// unconverted. A MARCXML record is handed back as a document of its own: its
// element as the file writes it, in UTF-8 whatever the file's encoding, with
// the namespaces it uses from outside declared on it. The reader never loads
// a record: the caller puts each text into a record object of its own. It
// also tells the character set of a whole file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace pellorin::marc::io {

// A segmented or MARCXML record, and any piece of a MARCXML file's markup,
// is gathered until its end shows; no real record comes near this many
// octets (of UTF-8, for MARCXML), so a file that never ends one is refused
// there rather than read into memory whole.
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
    // it passed over. One line each, CR LF between lines; empty when all went
    // well or a read simply met the end of the file.
    const std::string& ReadErrorText() const { return readErrorText_; }

private:
    // Tells the kind of file; a MARCXML file's encoding that cannot be read is the refusal.
    void DetectFileKind(bool& tooShort, std::string& refusal);
    bool ReadIsoRecord(std::string& sRecord);
    bool ReadSegmentedRecord(std::string& sRecord);
    bool ReadXmlRecord(std::string& sRecord);
    // More of a MARCXML file for its reader, or the word that the file has ended.
    void FeedXml();
    // Ends a read that delivered nothing: closes the file and keeps the reason.
    bool FailRead(std::string reason);
    // Adds a line to ReadErrorText.
    void Report(const std::string& line);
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
    std::string readErrorText_;
    // The reading of a MARCXML file's records, and the piece of the file last read.
    std::unique_ptr<marc::xml::MarcXmlReading> xmlReading_;
    std::string xmlPiece_;
};

}  // namespace pellorin
