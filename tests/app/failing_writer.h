#pragma once
// Writers for the run's files that play a full or broken disk.

#include <unistd.h>

#include <algorithm>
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

// Writes to files whose path holds the fragment take `room` octets in all
// (every copy of the writer shares them), then fail with the error number;
// other files are written as usual.
inline OctetWriter FailWritesTo(std::string fragment, int error, std::size_t room = 0) {
    auto left = std::make_shared<std::size_t>(room);
    return [fragment = std::move(fragment), error, left](int fd, const char* data, std::size_t size) -> long {
        if (PathHolds(fd, fragment)) {
            if (*left == 0) {
                errno = error;
                return -1;
            }
            size = std::min(size, *left);
            *left -= size;
        }
        return ::write(fd, data, size);
    };
}

// A writer whose writes of a text that holds `text`, to files whose path
// holds the fragment, fail with the error number; every other write goes
// through.
inline OctetWriter FailWritesOf(std::string fragment, std::string text, int error) {
    return [fragment = std::move(fragment), text = std::move(text), error](int fd, const char* data,
                                                                           std::size_t size) -> long {
        if (PathHolds(fd, fragment) && std::string_view(data, size).find(text) != std::string_view::npos) {
            errno = error;
            return -1;
        }
        return ::write(fd, data, size);
    };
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

// A writer that counts its calls in `calls` (every copy shares the count)
// and breaks at the nth as the fault says; a failing call fails with the
// error number.
inline OctetWriter FailNthWrite(std::size_t n, WriteFault fault, int error, std::shared_ptr<std::size_t> calls) {
    const bool writesPart = fault == WriteFault::WritesPartThenFails ||
                            fault == WriteFault::WritesPartThenFailsFromThenOn ||
                            fault == WriteFault::WritesPartThenCompletes;
    const bool fromThenOn = fault == WriteFault::FailsFromThenOn || fault == WriteFault::WritesPartThenFailsFromThenOn;
    // The call that fails; 0 for none.
    auto failing = std::make_shared<std::size_t>(fault == WriteFault::WritesPartThenCompletes ? 0 : n);
    return [n, writesPart, fromThenOn, error, calls = std::move(calls), failing](int fd, const char* data,
                                                                                 std::size_t size) -> long {
        const std::size_t call = ++*calls;
        if (writesPart && call == n && size > 1) {
            if (*failing != 0) *failing = n + 1;
            return ::write(fd, data, size / 2);
        }
        if (*failing != 0 && (call == *failing || (fromThenOn && call > *failing))) {
            errno = error;
            return -1;
        }
        return ::write(fd, data, size);
    };
}

}  // namespace pellorin::app::testing
