/*
 * Reads the input file of record numbers in two passes over one descriptor. InputFile::Open reads
 * the whole file through an InputContentCheck, which keeps only the first 64 octets, the total
 * size and the position of the first zero octet, and then seeks back to the start. After that, the
 * LineReader member pulls 64 KiB blocks through InputFile::Read and splits them into lines.
 * ReadInputLine sorts each trimmed line into empty, not numeric, out of range or a number. Next
 * depends on a successful Open, because Read works on fd_.
 */
#include "app/input_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "app/run_files.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// Shows the error number followed by the C library's text for it in parentheses.
std::string SystemMessage(int number) { return std::to_string(number) + " (" + std::strerror(number) + ")"; }

}  // namespace

InputLine ReadInputLine(std::string raw) {
    InputLine line;
    line.text = vb::Trim(raw);
    // A blank or all-whitespace line stays Empty with number 0.
    if (line.text.empty()) return line;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const char c = line.text[i];
        if (c < '0' || c > '9') {
            line.kind = InputLineKind::NotNumeric;
            // Signs count as non-digits: "-5" gives NotNumeric at position 1, and "12a4" at
            // position 3.
            line.badPosition = i + 1;
            return line;
        }
        // Accumulation stops once the value passes the int32 maximum, so any number of digits
        // stays well inside int64. For example, "2147483648" reaches 2147483648 and is then
        // refused as out of range.
        if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        line.kind = InputLineKind::OutOfRange;
        return line;
    }
    line.kind = InputLineKind::Number;
    line.number = static_cast<std::int32_t>(value);
    return line;
}

bool LineReader::Fill() {
    // Drops the octets already taken so the buffer does not grow with the file; resetting pos_
    // keeps indices valid across the erase.
    buffer_.erase(0, pos_);
    pos_ = 0;
    block_.resize(kBlockSize);
    const std::size_t got = source_(block_.data(), block_.size());
    // Only the octets the source actually gave are appended; block_ is reused as scratch space.
    buffer_.append(block_, 0, got);
    return got > 0;
}

bool LineReader::Next(std::string& line, bool& cut) {
    line.clear();
    cut = false;
    if (!started_) {
        started_ = true;
        // Reads until the buffer holds as many octets as the mark, or the source ends, so a mark
        // split across two reads is still found. This happens only on the first call.
        while (buffer_.size() < platform::kUtf8ByteOrderMark.size() && Fill()) {
        }
        if (std::string_view(buffer_).substr(0, platform::kUtf8ByteOrderMark.size()) == platform::kUtf8ByteOrderMark)
            pos_ = platform::kUtf8ByteOrderMark.size();
    }
    bool any = false;
    for (;;) {
        // At the end of the stream, a last line with no line end is still returned (and counted);
        // false comes only when nothing was read for this call.
        if (pos_ == buffer_.size() && !Fill()) {
            if (!any) return false;
            ++lineNumber_;
            return true;
        }
        any = true;
        const std::size_t end = buffer_.find_first_of("\r\n", pos_);
        const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        // Octets past kLongestLineKept are skipped but still consumed, so the next call starts
        // after the line end. For example, a 1500-octet line keeps 1024 octets and sets cut.
        const std::size_t room = kLongestLineKept - std::min(kLongestLineKept, line.size());
        const std::size_t piece = stop - pos_;
        line.append(buffer_, pos_, std::min(piece, room));
        cut = cut || piece > room;
        // No line end in the buffer yet: take all of it and fetch more before ending the line.
        if (end == std::string::npos) {
            pos_ = buffer_.size();
            continue;
        }
        pos_ = end + 1;
        // CR LF counts as one line end. When the CR is the buffer's last octet, Fill fetches more
        // to look at the next octet; Fill empties the buffer and resets pos_ to 0, so the index
        // test still holds. At end of stream a lone CR ends the line.
        if (buffer_[end] == '\r') {
            if (pos_ == buffer_.size()) Fill();
            if (pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
        }
        ++lineNumber_;
        return true;
    }
}

void InputContentCheck::Feed(std::string_view block) {
    // head_ gathers the first 64 octets even when they arrive over several blocks.
    if (head_.size() < kHeadSize) head_.append(block.substr(0, kHeadSize - head_.size()));
    if (firstZero_ == 0) {
        // Only the first zero is kept, counted 1-based from the start of the file: a zero at index
        // 5 of the second 64 KiB block gives 65542.
        if (const std::size_t zero = block.find('\0'); zero != std::string_view::npos) firstZero_ = size_ + zero + 1;
    }
    size_ += block.size();
}

std::string InputContentCheck::Fault() const {
    if (size_ == 0) return "is empty: it holds no record numbers";
    const std::string_view head = head_;
    const char* const kUtf16 = "is UTF-16 text; save it as plain text (UTF-8) with one record number per line";
    // A UTF-16 byte-order mark in either byte order.
    if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return kUtf16;
    // With no zero octet anywhere, the file is accepted.
    if (firstZero_ == 0) return {};
    // Text of one-octet characters in UTF-16 has a zero octet beside each.
    const auto zeroAtEvery = [&](std::size_t first) {
        // Only the head is examined: "1\0" "2\0" has zeros at every odd index, so zeroAtEvery(1)
        // is true. A file whose zeros start after octet 64 is reported as not text.
        if (head.size() < 2) return false;
        for (std::size_t i = first; i < head.size(); i += 2)
            if (head[i] != '\0') return false;
        return true;
    };
    if (zeroAtEvery(0) || zeroAtEvery(1)) return kUtf16;
    return "is not a text file: it holds a zero octet at octet " + std::to_string(firstZero_) +
           "; it must hold one record number per line";
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Open(const std::string& path, std::string& problem, int& errorNumber) {
    path_ = path;
    const auto refuse = [&](int number, const std::string& message) {
        errorNumber = number;
        problem = message;
        return false;
    };
    const auto systemFailure = [&](int number) {
        return refuse(number, "Error opening your file " + path + "\n" + SystemMessage(number));
    };
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return systemFailure(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return systemFailure(errno);
    // Opening a directory read-only can succeed, so directories are caught here and reported with
    // EISDIR.
    if (S_ISDIR(st.st_mode)) return systemFailure(EISDIR);
    if (!S_ISREG(st.st_mode))
        return refuse(0, "Your file " + path + " is no plain file; it must hold one record number per line.");
    InputContentCheck check;
    std::string block(kBlockSize, '\0');
    for (;;) {
        const ssize_t got = ::read(fd_, block.data(), block.size());
        // An interrupted read is retried instead of being treated as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return systemFailure(errno);
        if (got == 0) break;
        check.Feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
    }
    if (const std::string fault = check.Fault(); !fault.empty())
        return refuse(0, "Your file " + path + " " + fault + ".");
    // The check pass consumed the file, so the descriptor is rewound for LineReader. On every
    // failure path fd_ stays open until the destructor closes it.
    if (::lseek(fd_, 0, SEEK_SET) != 0) return systemFailure(errno);
    return true;
}

std::size_t InputFile::Read(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, capacity);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        // A read failure raises an Error instead of returning 0, so it is never taken as the end
        // of the file.
        throw Error(kInputFileError, "Pellorin", "Your file " + path_ + " could not be read: " + SystemMessage(errno));
    }
}

}  // namespace pellorin::app
