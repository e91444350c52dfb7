#pragma once

// A pseudo-terminal pair for tests: the test holds the master side, the program's port opens
// the slave by its path.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace test {

// A pseudo-terminal pair. The slave fd is kept so the test can read the line settings the
// port applied and the bytes the kernel holds for it.
class Pty {
    using Clock = std::chrono::steady_clock;

public:
    Pty() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed";
        }
        path_ = name;
    }
    ~Pty() { Close(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Path() const { return path_; }

    // Closes the far end: the port's side hangs up.
    void Close() {
        for (int* fd : {&master_, &slave_}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
    }

    void Write(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Writes noise as fast as the line takes it until stop is set, as a device that ignores
    // the data rate and never stops talking. Never blocks for long.
    void Babble(const std::atomic<bool>& stop) {
        const int flags = ::fcntl(master_, F_GETFL);
        ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        const std::string noise(4096, '~');
        while (!stop) {
            pollfd fd{master_, POLLOUT, 0};
            if (::poll(&fd, 1, 10) == 1) {
                (void)!::write(master_, noise.data(), noise.size());
            }
        }
        ::fcntl(master_, F_SETFL, flags);
    }

    // Whatever the port sent, up to count bytes, waiting at most 2 s.
    std::string Read(size_t count) {
        std::string bytes;
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (bytes.size() < count && Clock::now() < deadline) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 50) == 1) {
                char chunk[256];
                const ssize_t got = ::read(master_, chunk, std::min(sizeof chunk, count));
                if (got <= 0) {
                    break;
                }
                bytes.append(chunk, size_t(got));
            }
        }
        return bytes;
    }

    termios LineSettings() const {
        termios settings{};
        EXPECT_EQ(::tcgetattr(slave_, &settings), 0);
        return settings;
    }

    // Bytes the kernel holds for the slave side, which the port has not taken yet.
    int KernelInputCount() const {
        int count = -1;
        ::ioctl(slave_, FIONREAD, &count);
        return count;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

} // namespace test
