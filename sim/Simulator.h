#pragma once

// Serves a DeviceModel on a pseudo-terminal (or a named serial device) from a background
// thread, as the device would on the line, with a log of every frame and fault injection.
// Every public function is thread-safe.

#include "sim/DeviceModel.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

enum class Fault {
    Silence,       // the command is carried out but no reply goes out
    WrongChecksum, // the reply carries a wrong check character
    WrongAddress,  // the reply carries another address character (and a matching check)
    Garbage,       // noise bytes go out before the reply (or alone)
    SlowReply,     // the reply goes out after the slow-reply delay
    DropFrame,     // the frame is lost on the way in: not carried out, not answered
    TruncatedReply // the reply stops before its check character and "}"
};
inline constexpr int kFaultCount = 7;
inline constexpr int kUntilCleared = -1;

struct ReceivedFrame {
    std::string Raw;     // the bytes from "{" to "}"
    std::string Command; // between the address character and the check character
    bool Accepted;       // at a device's address with a valid check character
    std::string Reply;   // the bytes sent in answer (empty: none)
};

class Simulator {
public:
    // received: true for a frame that came in, false for bytes that went out.
    using TrafficHandler =
        std::function<void(bool received, const std::string& bytes, const ReceivedFrame& frame)>;

    explicit Simulator(DeviceModel model = DeviceModel());
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Before Start: serve this serial device (raw, 8N1 at baud) instead of a pseudo-terminal.
    void UseSerialDevice(const std::string& path, int baud = 9600);
    // Before Start: keep a symbolic link at path to the port; an existing link is replaced,
    // anything else at path makes Start fail. Stop removes it.
    void SetLinkPath(const std::string& path);
    // Before Start: called on the serving thread, outside the lock, for each frame and reply.
    void SetTrafficHandler(TrafficHandler handler);

    // Opens the port and starts serving; false with a reason in *error (may be nullptr).
    bool Start(std::string* error);
    // Stops serving and closes the port; safe to call twice.
    void Stop();
    bool Running() const;
    // The port the program opens, e.g. /dev/pts/7; empty before Start and after a failed one,
    // kept after Stop.
    std::string PortPath() const;
    std::string LinkPath() const;

    // Runs f(DeviceModel&) under the lock and returns its result. f must not call back into
    // this Simulator.
    template <class F> auto WithDevice(F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::forward<F>(f)(model_);
    }

    // Another device on the same line, answering frames to its own address; returns its index
    // for WithOtherDevice. Faults hit only the first device. Safe to call while serving.
    int AddDevice(DeviceModel model);
    template <class F> auto WithOtherDevice(int index, F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::forward<F>(f)(others_.at(static_cast<std::size_t>(index)));
    }

    // The device's answer to one whole frame ("{" to "}"), logged, hit by the faults and seen
    // by the traffic handler as a frame from the port is, for a line that carries frames without
    // a port (a scripted one); *delay is how long the answer takes to go out. Needs no Start.
    ReceivedFrame Answer(const std::string& raw, std::chrono::milliseconds* delay = nullptr);

    // Every frame received, in order, accepted or not.
    std::vector<ReceivedFrame> ReceivedCommands() const;
    // The command texts of the accepted frames only.
    std::vector<std::string> ReceivedCommandTexts() const;
    void ClearLog();
    // Blocks until the log holds at least count frames; false when timeoutMs passed first.
    bool WaitForCommands(std::size_t count, int timeoutMs);

    // The fault hits the next frames accepted frames, or every one with kUntilCleared.
    void SetFault(Fault fault, int frames = kUntilCleared);
    void ClearFaults();
    // Accepted frames the fault still hits: 0 when off, kUntilCleared when on for good.
    int FaultFramesLeft(Fault fault) const;
    void SetSlowReplyDelay(std::chrono::milliseconds delay); // 2500 ms unless set

private:
    using Clock = std::chrono::steady_clock;
    struct PendingReply {
        Clock::time_point due;
        std::string bytes;
    };

    bool OpenPort(std::string* error);
    bool MakeLink(std::string* error);
    void ClosePort();
    void Serve();
    void Feed(const char* bytes, std::size_t count);
    void ProcessFrame(const std::string& raw);
    bool TakeFault(Fault fault); // under the lock
    void FlushDue();
    void WriteOut();

    std::mutex lifecycleMutex_; // Start and Stop, one at a time
    mutable std::mutex mutex_;
    std::condition_variable logChanged_;
    DeviceModel model_;
    std::deque<DeviceModel> others_; // a deque: a device added while serving moves none
    std::vector<ReceivedFrame> log_;
    int faultFrames_[kFaultCount] = {};
    std::chrono::milliseconds slowDelay_{2500};
    TrafficHandler traffic_;

    std::string devicePath_;
    int baud_ = 9600;
    std::string linkPath_;
    std::string portPath_;
    int portFd_ = -1;
    int slaveFd_ = -1; // held open so the master never reports a hang-up
    int wakeFd_ = -1;
    bool stopping_ = false;
    bool running_ = false;
    std::thread thread_;

    // Serving thread only.
    std::string frame_;
    bool inFrame_ = false;
    std::deque<PendingReply> pending_;
    std::string outBuffer_;
};

} // namespace sim
