#pragma once

// What the simulator's tests share: the program's side of the line (the pseudo-terminal's
// slave opened with plain POSIX calls, raw, with bounded reads) and scratch files.

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace simtest {

// Long enough for any loaded machine; only a hang ever waits this long.
constexpr int kReplyTimeoutMs = 5000;

// A new empty folder under /tmp; empty text when none could be made.
inline std::string TemporaryFolder() {
    char pattern[] = "/tmp/teroval-sim-test-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder ? folder : "";
}

inline std::string FirstLine(const std::string& path) {
    std::string line;
    std::ifstream file(path);
    std::getline(file, line);
    return line;
}

inline std::string LinkTarget(const std::string& path) {
    char target[512];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

class PtyClient {
public:
    // keepSettings: leave the line as the simulator set it up, as a careless program would.
    explicit PtyClient(const std::string& path, bool keepSettings = false) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios settings{};
        if (fd_ >= 0 && !keepSettings && ::tcgetattr(fd_, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd_, TCSANOW, &settings);
        }
    }
    ~PtyClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    bool Send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Everything that arrives until `frames` closing braces have come, or the timeout.
    std::string ReadFrames(int frames, int timeoutMs = kReplyTimeoutMs) {
        std::string received;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int closed = 0;
        while (closed < frames) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) {
                break;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) {
                break;
            }
            char buffer[256];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            for (ssize_t i = 0; i < n; ++i) {
                received += buffer[i];
                closed += buffer[i] == '}';
            }
        }
        return received;
    }

private:
    int fd_ = -1;
};

} // namespace simtest
