#pragma once
// Writers for the run's files that play a full or broken disk.

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "app/run_files.h"

namespace pellorin::app::testing {

// Whether the file open as fd has a path that holds the fragment.
inline bool PathHolds(int fd, const std::string& fragment) {
    char path[4096] = {};
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    return n > 0 && std::string(path, static_cast<std::size_t>(n)).find(fragment) != std::string::npos;
}

// A writer that plays a fault, and what it did: every copy of the writer
// counts into the same log. A test asserts Fired(), so that a fault that was
// never reached (a writer not handed on, a write the run no longer makes)
// cannot pass for one that was handled.
struct FailingWriter {
    struct Log {
        std::size_t calls = 0;   // writes asked of it
        std::size_t broken = 0;  // writes it failed or cut short
    };
    OctetWriter write;
    std::shared_ptr<Log> log = std::make_shared<Log>();

    bool Fired() const { return log->broken > 0; }
};

// Writes to files whose path holds the fragment take `room` octets in all
// (every copy of the writer shares them), then fail with the error number;
// other files are written as usual.
inline FailingWriter FailWritesTo(std::string fragment, int error, std::size_t room = 0) {
    FailingWriter writer;
    writer.write = [fragment = std::move(fragment), error, left = std::make_shared<std::size_t>(room),
                    log = writer.log](int fd, const char* data, std::size_t size) -> long {
        ++log->calls;
        if (PathHolds(fd, fragment)) {
            if (*left == 0) {
                ++log->broken;
                errno = error;
                return -1;
            }
            if (size > *left) {
                ++log->broken;
                size = *left;
            }
            *left -= size;
        }
        return ::write(fd, data, size);
    };
    return writer;
}

// Writes of a text that holds `text`, to files whose path holds the
// fragment, fail with the error number; every other write goes through.
inline FailingWriter FailWritesOf(std::string fragment, std::string text, int error) {
    FailingWriter writer;
    writer.write = [fragment = std::move(fragment), text = std::move(text), error, log = writer.log](
                       int fd, const char* data, std::size_t size) -> long {
        ++log->calls;
        if (PathHolds(fd, fragment) && std::string_view(data, size).find(text) != std::string_view::npos) {
            ++log->broken;
            errno = error;
            return -1;
        }
        return ::write(fd, data, size);
    };
    return writer;
}

// How the nth write of FailNthWrite breaks: at once, or after it wrote part
// of its octets (half of them, when it is given more than one), as a disk
// that fills in the middle of a write does. After a part, the call given the
// rest fails, or writes it all (the disk had room again). "From then on":
// every call after the one that failed fails too, as on a disk that stays
// full.
enum class WriteFault {
    Fails,
    FailsFromThenOn,
    WritesPartThenFails,
    WritesPartThenFailsFromThenOn,
    WritesPartThenCompletes,
};

// A writer that breaks its nth call (counted over every copy) as the fault
// says; a failing call fails with the error number.
inline FailingWriter FailNthWrite(std::size_t n, WriteFault fault, int error) {
    const bool writesPart = fault == WriteFault::WritesPartThenFails ||
                            fault == WriteFault::WritesPartThenFailsFromThenOn ||
                            fault == WriteFault::WritesPartThenCompletes;
    const bool fromThenOn = fault == WriteFault::FailsFromThenOn || fault == WriteFault::WritesPartThenFailsFromThenOn;
    // The call that fails (every copy of the writer shares it); 0 for none.
    auto failing = std::make_shared<std::size_t>(fault == WriteFault::WritesPartThenCompletes ? 0 : n);
    FailingWriter writer;
    writer.write = [n, writesPart, fromThenOn, error, failing, log = writer.log](int fd, const char* data,
                                                                                 std::size_t size) -> long {
        const std::size_t call = ++log->calls;
        if (writesPart && call == n && size > 1) {
            ++log->broken;
            if (*failing != 0) *failing = n + 1;
            return ::write(fd, data, size / 2);
        }
        if (*failing != 0 && (call == *failing || (fromThenOn && call > *failing))) {
            ++log->broken;
            errno = error;
            return -1;
        }
        return ::write(fd, data, size);
    };
    return writer;
}

}  // namespace pellorin::app::testing
