#pragma once
// A program run in a process of its own, its standard output read through a
// pipe, so that a test can wait for it to reach a point, kill it, or run
// several at once. A child still running when the object goes is killed.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pellorin::testing {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& args) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        out_ = pipeEnds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0 && out_ >= 0; }

    // Reads the output until a line equal to `line` has come; false when the
    // output ends first or nothing comes for a minute.
    bool WaitForLine(const std::string& line) {
        for (;;) {
            for (std::size_t start = 0, end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1)
                if (output_.compare(start, end - start, line) == 0) return true;
            if (!ReadSome(60000)) return false;
        }
    }
    void Kill(int signal) { ::kill(pid_, signal); }
    // Reads the rest of the output and waits for the end; the wait status.
    int Wait() {
        while (ReadSome(600000)) {
        }
        if (!waited_) {
            ::waitpid(pid_, &status_, 0);
            waited_ = true;
        }
        return status_;
    }
    const std::string& Output() const { return output_; }

private:
    bool ReadSome(int timeoutMs) {
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    bool waited_ = false;
    std::string output_;
};

}  // namespace pellorin::testing
