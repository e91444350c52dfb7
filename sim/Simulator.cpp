/*
 * Carries frames between a port and DeviceModel objects, with one background thread doing the
 * port's input and output. Start opens the port, makes the link and launches Serve; each pass of
 * that loop reads bytes, cuts them into frames in Feed, and has Answer produce the reply, which
 * waits in pending_ until due and then leaves through outBuffer_. Device state, log, faults and
 * flags are shared with callers under mutex_, while the framing and output buffers belong to the
 * serving thread. lifecycleMutex_ is taken before mutex_, and Stop joins the thread before closing
 * its descriptors.
 */
#include "sim/Simulator.h"

#include "link/Frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

// Longer than any command; a "{" without its "}" is dropped once it grows past this.
constexpr std::size_t kLongestFrame = 300;
// Back-off when a serial device reports a hang-up, so a dead line cannot spin the thread.
constexpr int kHangupPauseMs = 200;
// Replies nobody reads are dropped beyond this, so a closed-off line cannot grow memory.
constexpr std::size_t kLongestBacklog = 65536;
// What the garbage fault sends before the reply: no "{" or "}" among them.
constexpr char kGarbage[] = "\x15#~?\x7f";

// Reads errno, so it has to follow the failing call before anything else can change it. The
// constant false lets callers return it directly.
bool Fail(std::string* error, const std::string& what) {
    if (error) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

// Resetting to -1 makes a second close harmless, which lets ClosePort run after a Start that
// opened only some of the descriptors.
void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Termios speeds are symbolic constants, so the rate is looked up rather than cast. An unlisted
// rate returns false and leaves speed untouched.
bool SpeedOf(int baud, speed_t& speed) {
    struct Rate {
        int baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {{300, B300},     {1200, B1200},   {2400, B2400},
                                      {4800, B4800},   {9600, B9600},   {19200, B19200},
                                      {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const Rate& rate : kRates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

// Raw bytes, no echo, no line editing: the device sees exactly what the program writes.
bool MakeRaw(int fd, const speed_t* speed) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        return false;
    }
    ::cfmakeraw(&settings);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect still works; CREAD
    // turns the receiver on.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (speed && ::cfsetspeed(&settings, *speed) != 0) {
        return false;
    }
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

// readlink adds no terminating null, so the returned length bounds the string. A missing path or
// one that is not a link gives an empty string.
std::string LinkTarget(const std::string& path) {
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// Whether a device takes a frame with this address character.
bool Addressed(const DeviceModel& device, char addressChar) {
    return addressChar == SSPA_Public::AddressChar(device.Address()) ||
           (addressChar == SSPA_Public::AddressChar(0) && device.State().AnswersAddressZero);
}

} // namespace

Simulator::Simulator(DeviceModel model) : model_(std::move(model)) {}

// A std::thread destroyed while still joinable terminates the process, so the thread is joined
// here first.
Simulator::~Simulator() {
    Stop();
}

void Simulator::UseSerialDevice(const std::string& path, int baud) {
    std::lock_guard<std::mutex> lock(mutex_);
    devicePath_ = path;
    baud_ = baud;
}

// Stop reads this path again to find the link it removes, so it has to stay the same from Start to
// Stop.
void Simulator::SetLinkPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    linkPath_ = path;
}

void Simulator::SetTrafficHandler(TrafficHandler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    traffic_ = std::move(handler);
}

bool Simulator::Start(std::string* error) {
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    if (Running()) {
        return true;
    }
    // Takes mutex_ itself, so it must be called without that lock held. It clears the path
    // OpenPort may already have stored.
    auto failed = [this] {
        ClosePort();
        std::lock_guard<std::mutex> lock(mutex_);
        portPath_.clear();
        return false;
    };
    if (!OpenPort(error)) {
        return failed();
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        Fail(error, "eventfd");
        return failed();
    }
    // Needs the port path from OpenPort, and is the last step that can report failure, so a Start
    // returning false leaves no new link behind.
    if (!MakeLink(error)) {
        return failed();
    }
    // Drops leftovers of an earlier run. No lock is needed because the serving thread does not
    // exist yet.
    frame_.clear();
    inFrame_ = false;
    pending_.clear();
    outBuffer_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        running_ = true;
    }
    thread_ = std::thread(&Simulator::Serve, this);
    return true;
}

void Simulator::Stop() {
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) {
            return;
        }
        // Set before the eventfd is written, so the woken thread is sure to see it.
        stopping_ = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    // Joined without mutex_, which the thread still needs to finish its pass; holding it here
    // would deadlock. For the same reason a traffic handler must not call Stop: it runs on the
    // thread being joined.
    thread_.join();
    std::string link;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        link = linkPath_;
    }
    // Leave a link alone that another simulator has taken over since.
    if (!link.empty() && LinkTarget(link) == portPath_) {
        ::unlink(link.c_str());
    }
    ClosePort();
}

bool Simulator::Running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

std::string Simulator::PortPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return portPath_;
}

std::string Simulator::LinkPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return linkPath_;
}

std::vector<ReceivedFrame> Simulator::ReceivedCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::vector<std::string> Simulator::ReceivedCommandTexts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    for (const ReceivedFrame& frame : log_) {
        if (frame.Accepted) {
            texts.push_back(frame.Command);
        }
    }
    return texts;
}

void Simulator::ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

bool Simulator::WaitForCommands(std::size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts what the log holds now, not new arrivals. With 3 frames logged, a count of 3 returns
    // at once; to wait for the next one, ask for 4 or call ClearLog first.
    return logChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return log_.size() >= count; });
}

int Simulator::AddDevice(DeviceModel model) {
    std::lock_guard<std::mutex> lock(mutex_);
    others_.push_back(std::move(model));
    // The first added device gets index 0; model_ is not counted.
    return static_cast<int>(others_.size()) - 1;
}

void Simulator::SetFault(Fault fault, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any negative count is stored as kUntilCleared, and 0 switches the fault off.
    faultFrames_[static_cast<int>(fault)] = frames < 0 ? kUntilCleared : frames;
}

void Simulator::ClearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fill(std::begin(faultFrames_), std::end(faultFrames_), 0);
}

int Simulator::FaultFramesLeft(Fault fault) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faultFrames_[static_cast<int>(fault)];
}

void Simulator::SetSlowReplyDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    slowDelay_ = delay;
}

bool Simulator::OpenPort(std::string* error) {
    std::string device;
    int baud = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        device = devicePath_;
        baud = baud_;
    }
    if (!device.empty()) {
        speed_t speed{};
        if (!SpeedOf(baud, speed)) {
            if (error) {
                *error = "unsupported data rate " + std::to_string(baud);
            }
            return false;
        }
        portFd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (portFd_ < 0) {
            return Fail(error, device);
        }
        if (!MakeRaw(portFd_, &speed)) {
            return Fail(error, device);
        }
    } else {
        portFd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (portFd_ < 0) {
            return Fail(error, "posix_openpt");
        }
        char name[256];
        // The slave side cannot be opened until it has been granted and unlocked, so these calls
        // come before the open below.
        if (::grantpt(portFd_) != 0 || ::unlockpt(portFd_) != 0 ||
            ::ptsname_r(portFd_, name, sizeof name) != 0) {
            return Fail(error, "pseudo-terminal");
        }
        device = name;
        slaveFd_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slaveFd_ < 0 || !MakeRaw(slaveFd_, nullptr)) {
            return Fail(error, device);
        }
        // With a nonblocking master, a full terminal buffer gives WriteOut EAGAIN instead of
        // stalling the serving thread, which would also hold up Stop.
        const int flags = ::fcntl(portFd_, F_GETFL);
        if (flags < 0 || ::fcntl(portFd_, F_SETFL, flags | O_NONBLOCK) != 0) {
            return Fail(error, "pseudo-terminal");
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    portPath_ = device;
    return true;
}

bool Simulator::MakeLink(std::string* error) {
    const std::string link = LinkPath();
    if (link.empty()) {
        return true;
    }
    struct stat info {};
    // lstat looks at the link itself, so a link whose target has gone still counts as a link and
    // is replaced.
    if (::lstat(link.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        if (error) {
            *error = link + " exists and is not a symbolic link; not replacing it";
        }
        return false;
    }
    // Replace in one step, so a program that opens the link never finds it missing.
    const std::string temporary = link + ".tmp" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(PortPath().c_str(), temporary.c_str()) != 0) {
        return Fail(error, temporary);
    }
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        // The message is built before the unlink, which could overwrite errno.
        const bool failed = Fail(error, link);
        ::unlink(temporary.c_str());
        return failed;
    }
    return true;
}

void Simulator::ClosePort() {
    CloseFd(portFd_);
    CloseFd(slaveFd_);
    CloseFd(wakeFd_);
}

void Simulator::Serve() {
    char buffer[4096];
    while (true) {
        int timeoutMs = -1;
        if (!pending_.empty()) {
            // Rounded up so poll does not wake just short of the due time: 0.4 ms left waits 1 ms,
            // where truncation would give 0 and spin. The front entry is enough because due times
            // never decrease along the queue.
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(pending_.front().due - Clock::now());
            timeoutMs = static_cast<int>(std::max<int64_t>(0, wait.count()));
        }
        // POLLOUT is requested only while bytes are waiting; a writable port would otherwise end
        // every poll at once.
        pollfd fds[2] = {
            {wakeFd_, POLLIN, 0},
            {portFd_, static_cast<short>(POLLIN | (outBuffer_.empty() ? 0 : POLLOUT)), 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            // Reading resets the eventfd counter, so the next poll does not fire on the same
            // signal.
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                break;
            }
        }
        // Input is tested before the hang-up flags, so bytes that arrived ahead of a hang-up are
        // still read.
        if (fds[1].revents & POLLIN) {
            const ssize_t got = ::read(portFd_, buffer, sizeof buffer);
            if (got > 0) {
                Feed(buffer, static_cast<std::size_t>(got));
            }
        } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Waits on the wake descriptor instead of sleeping, so Stop cuts the pause short.
            pollfd wake{wakeFd_, POLLIN, 0};
            ::poll(&wake, 1, kHangupPauseMs);
        }
        // Runs before WriteOut so that a reply falling due in this pass also goes out in it.
        FlushDue();
        WriteOut();
    }
}

// frame_ and inFrame_ outlive the call, so a frame may be split over several reads. From
// "ab{x{yz}" only "{yz}" is processed: "ab" lies outside a frame, and the second "{" discards
// "{x".
void Simulator::Feed(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '{') {
            // A new frame start: whatever came before it was noise or a broken frame.
            frame_ = "{";
            inFrame_ = true;
            continue;
        }
        if (!inFrame_) {
            continue;
        }
        frame_ += c;
        if (c == '}') {
            inFrame_ = false;
            ProcessFrame(frame_);
        } else if (frame_.size() > kLongestFrame) {
            inFrame_ = false;
        }
    }
}

bool Simulator::TakeFault(Fault fault) {
    int& left = faultFrames_[static_cast<int>(fault)];
    if (left == 0) {
        return false;
    }
    // A positive count drops by one per hit, so 2 hits two frames and then stays off;
    // kUntilCleared is negative and never changes.
    if (left > 0) {
        --left;
    }
    return true;
}

void Simulator::ProcessFrame(const std::string& raw) {
    std::chrono::milliseconds delay{0};
    Clock::time_point due = Clock::now();
    const ReceivedFrame entry = Answer(raw, &delay);
    if (!entry.Reply.empty()) {
        // Replies leave in the order their frames came, a slow one holding up the rest.
        due += delay;
        // Keeps due times in order. If a slow reply is due at 2500 ms, the reply to a frame
        // arriving at 100 ms is also due at 2500, not before it.
        if (!pending_.empty()) {
            due = std::max(due, pending_.back().due);
        }
        pending_.push_back({due, entry.Reply});
    }
}

ReceivedFrame Simulator::Answer(const std::string& raw, std::chrono::milliseconds* delay) {
    ReceivedFrame entry{raw, {}, false, {}};
    bool checkOk = false;
    // The shortest frame is "{", address, check and "}", with an empty command. In one of 8 bytes
    // the command is bytes 2 to 5, the check covers bytes 1 to 5, and byte 6 holds it. Anything
    // shorter leaves checkOk false, which also guards the raw[1] reads below.
    if (raw.size() >= 4) {
        entry.Command = raw.substr(2, raw.size() - 4);
        checkOk = SSPA_Public::ChecksumChar(std::string_view(raw).substr(1, raw.size() - 3)) ==
                  raw[raw.size() - 2];
    }
    std::chrono::milliseconds takes{0};
    TrafficHandler traffic;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int address = model_.Address();
        entry.Accepted = checkOk && Addressed(model_, raw[1]);
        if (entry.Accepted) {
            bool hit[kFaultCount];
            // Each fault is taken exactly once per accepted frame, even if another one hides its
            // effect, so DropFrame and WrongChecksum set together both count down. The lambda
            // below only looks at the result.
            for (int i = 0; i < kFaultCount; ++i) {
                hit[i] = TakeFault(static_cast<Fault>(i));
            }
            auto has = [&hit](Fault fault) { return hit[static_cast<int>(fault)]; };
            std::optional<std::string> reply;
            // A dropped frame never reaches the model, whereas Silence lets Handle change the
            // state and discards only the reply.
            if (!has(Fault::DropFrame)) {
                reply = model_.Handle(entry.Command);
            }
            if (reply && !has(Fault::Silence)) {
                // An address change answers from the old address, then moves.
                const int from = has(Fault::WrongAddress) ? (address + 1) % 32 : address;
                std::string frame = SSPA_Public::BuildFrame(from, *reply);
                char& check = frame[frame.size() - 2];
                if (has(Fault::WrongChecksum)) {
                    // Moves to the next character, 'A' to 'B', with '_' wrapping round to a space.
                    check = check == '_' ? ' ' : static_cast<char>(check + 1);
                }
                // Cuts off the check character and "}", so a wrong check set just above is no
                // longer visible when both faults hit.
                if (has(Fault::TruncatedReply)) {
                    frame.resize(frame.size() - 2);
                }
                entry.Reply = frame;
            }
            if (has(Fault::Garbage)) {
                entry.Reply = kGarbage + entry.Reply;
            }
            if (has(Fault::SlowReply)) {
                // Only noted here; ProcessFrame turns it into a due time, so neither the lock nor
                // the thread is held for the delay.
                takes = slowDelay_;
            }
        }
        // Devices sharing an address all handle the frame, and their replies are joined in the
        // order they were added.
        for (DeviceModel& other : others_) {
            if (!checkOk || !Addressed(other, raw[1])) {
                continue;
            }
            entry.Accepted = true;
            const int from = other.Address(); // before an address change moves it
            if (const auto reply = other.Handle(entry.Command)) {
                entry.Reply += SSPA_Public::BuildFrame(from, *reply);
            }
        }
        // Logged under the same lock as the state change, so once WaitForCommands sees the frame,
        // the command has been carried out. The reply may not have left yet.
        log_.push_back(entry);
        logChanged_.notify_all();
        traffic = traffic_;
    }
    // A copy of the handler runs after the lock is released, so it may call functions such as
    // WithDevice. The reply is reported when it is made, ahead of any delay.
    if (traffic) {
        traffic(true, raw, entry);
        if (!entry.Reply.empty()) {
            traffic(false, entry.Reply, entry);
        }
    }
    if (delay) {
        *delay = takes;
    }
    return entry;
}

void Simulator::FlushDue() {
    const Clock::time_point now = Clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
        outBuffer_ += pending_.front().bytes;
        pending_.pop_front();
    }
    // The whole buffer is discarded, not just its oldest bytes.
    if (outBuffer_.size() > kLongestBacklog) {
        outBuffer_.clear();
    }
}

void Simulator::WriteOut() {
    while (!outBuffer_.empty()) {
        const ssize_t written = ::write(portFd_, outBuffer_.data(), outBuffer_.size());
        if (written > 0) {
            // A write may take only part of the buffer. The rest stays, and Serve then polls for
            // POLLOUT to continue.
            outBuffer_.erase(0, static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // Full (nobody reads the other side) or broken: try again at the next wake-up,
            // or drop what cannot go out at all.
            if (written < 0 && errno != EAGAIN) {
                outBuffer_.clear();
            }
            break;
        }
    }
}

} // namespace sim
