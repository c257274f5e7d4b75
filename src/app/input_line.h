#pragma once
// The input file of record numbers: the file as a whole, checked before its
// first line is read; its lines, which end at LF, CR LF or CR alone; and one
// line read as a record number, blanks around it allowed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pellorin::app {

enum class InputLineKind { Empty, NotNumeric, OutOfRange, Number };

struct InputLine {
    InputLineKind kind = InputLineKind::Empty;
    std::string text;             // the line trimmed, as the reader receives it
    std::size_t badPosition = 0;  // 1-based position of the first non-digit
    std::int32_t number = 0;      // its value, for a number
};

// A number that does not fit a signed 32-bit integer is out of range, so
// that no record is handled under a wrong number.
InputLine ReadInputLine(std::string raw);

// The longest part of a line that is kept; no record number comes near it.
inline constexpr std::size_t kLongestLineKept = 1024;

// Lines of a stream of octets. A line ends at LF, CR LF or CR alone; the end
// of the stream ends a last line that has no line end. A UTF-8 byte-order
// mark at the very start is no part of the first line. A line keeps its
// first kLongestLineKept octets and tells when more followed.
class LineReader {
public:
    // Fills the buffer with up to `capacity` octets; 0 at the end.
    using Source = std::function<std::size_t(char* buffer, std::size_t capacity)>;

    explicit LineReader(Source source) : source_(std::move(source)) {}

    // The next line without its line end; false at the end of the stream.
    bool Next(std::string& line, bool& cut);
    // The 1-based number of the line that Next gave last.
    std::size_t LineNumber() const { return lineNumber_; }

private:
    // Keeps the octets not yet taken and adds more; false when none came.
    bool Fill();

    Source source_;
    std::string block_;   // what the source gives at one time
    std::string buffer_;  // octets not yet taken
    std::size_t pos_ = 0;
    std::size_t lineNumber_ = 0;
    bool started_ = false;
};

// What the octets of an input file show of it as a whole, fed block by block.
class InputContentCheck {
public:
    void Feed(std::string_view block);
    // Why the file holds no lines of record numbers, completing "Your file
    // NAME ...": empty, UTF-16 text, or binary content (a zero octet);
    // empty when it can be read line by line.
    std::string Fault() const;

private:
    static constexpr std::size_t kHeadSize = 64;
    std::string head_;  // the first kHeadSize octets
    std::uint64_t size_ = 0;
    std::uint64_t firstZero_ = 0;  // 1-based; 0 when there is none
};

// The input file, opened and checked as a whole, then read line by line.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens and checks the file. False when it cannot be used: `problem`
    // then holds the message for the user and `errorNumber` the system's
    // number of the failure (0 when the content is at fault).
    bool Open(const std::string& path, std::string& problem, int& errorNumber);
    // As LineReader::Next; raises pellorin::Error when the file cannot be read.
    bool Next(std::string& line, bool& cut) { return lines_.Next(line, cut); }
    std::size_t LineNumber() const { return lines_.LineNumber(); }

private:
    std::size_t Read(char* buffer, std::size_t capacity);

    int fd_ = -1;
    std::string path_;
    LineReader lines_{[this](char* buffer, std::size_t capacity) { return Read(buffer, capacity); }};
};

}  // namespace pellorin::app
