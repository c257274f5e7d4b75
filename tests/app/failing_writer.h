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

// A writer that counts its calls in `calls` (every copy shares the count)
// and breaks at the nth: that call fails with the error number or, with
// `shortWrite`, writes part of its octets (half of them, when it is given
// more than one), as a disk that fills in the middle of a write does, and the
// call after it, which is given the rest, fails. With `andLater` every call
// after the one that failed fails too, as on a disk that stays full.
inline OctetWriter FailNthWrite(std::size_t n, bool shortWrite, bool andLater, int error,
                                std::shared_ptr<std::size_t> calls) {
    auto failing = std::make_shared<std::size_t>(n);  // the call that fails
    return [n, shortWrite, andLater, error, calls = std::move(calls), failing](int fd, const char* data,
                                                                               std::size_t size) -> long {
        const std::size_t call = ++*calls;
        if (shortWrite && call == n && size > 1) {
            *failing = n + 1;
            return ::write(fd, data, size / 2);
        }
        if (call == *failing || (andLater && call > *failing)) {
            errno = error;
            return -1;
        }
        return ::write(fd, data, size);
    };
}

}  // namespace pellorin::app::testing
