#pragma once
// A writer for the run's files that plays a full or broken disk: writes to
// files whose path holds a fragment take `room` octets in all (every copy of
// the writer shares them), then fail with the error number; other files are
// written as usual.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "app/run_files.h"

namespace pellorin::app::testing {

inline OctetWriter FailWritesTo(std::string fragment, int error, std::size_t room = 0) {
    auto left = std::make_shared<std::size_t>(room);
    return [fragment = std::move(fragment), error, left](int fd, const char* data, std::size_t size) -> long {
        char path[4096] = {};
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        if (n > 0 && std::string(path, static_cast<std::size_t>(n)).find(fragment) != std::string::npos) {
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

}  // namespace pellorin::app::testing
