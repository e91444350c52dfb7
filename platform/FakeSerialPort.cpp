/*
 * Simulates a serial line as a queue of bytes, each stamped with the count at which it arrives.
 * Output records the write and takes its answer from the script or the responder; Schedule and
 * ScheduleAt put that answer into the queue, as they do for unprompted deliveries. Reading calls
 * see just the bytes whose time has come on the shared counter, and WaitForInput moves that
 * counter forward. Calls that can be refused go through Fail, which keeps the text for LastError.
 */
#include "platform/FakeSerialPort.h"

#include "platform/LineSettings.h"

#include <algorithm>
#include <utility>

namespace platform {

FakeSerialPort::FakeSerialPort(FakeCounter& counter) : counter_(counter) {}

int FakeSerialPort::CommPort() const {
    return commPort_;
}

bool FakeSerialPort::SetCommPort(int port) {
    if (open_) {
        return Fail("Port is already open");
    }
    if (port < 1 || port > 16) {
        return Fail("Invalid port number");
    }
    commPort_ = port;
    return true;
}

std::string FakeSerialPort::Settings() const {
    return settings_;
}

bool FakeSerialPort::SetSettings(const std::string& text) {
    const auto line = ParseLineSettings(text);
    if (!line) {
        return Fail("Invalid port settings");
    }
    // Settings returns this rebuilt text rather than the caller's own; a rejected text leaves the
    // previous settings in force.
    settings_ = LineSettingsText(*line);
    return true;
}

int FakeSerialPort::Handshaking() const {
    return handshaking_;
}

bool FakeSerialPort::SetHandshaking(int mode) {
    if (mode != 0 && mode != 2) {
        return Fail("Invalid handshaking");
    }
    handshaking_ = mode;
    return true;
}

bool FakeSerialPort::PortOpen() const {
    return open_;
}

bool FakeSerialPort::SetPortOpen(bool open) {
    // Opening a port that is open but lost succeeds here without clearing the loss; it has to be
    // closed first, or recovered by ReopenIfLost.
    if (open == open_) {
        return true;
    }
    if (open && openFails_) {
        return Fail("Cannot open the port");
    }
    open_ = open;
    lost_ = false;
    if (!open) {
        // a closed port holds nothing and hears nothing
        input_.clear();
        output_.clear();
    }
    return true;
}

bool FakeSerialPort::SetInputMode(int mode) {
    return mode == 1 || Fail("Invalid input mode");
}

bool FakeSerialPort::Arrived() const {
    // The queue is ordered by time, so the front byte alone decides. Bytes held by a lost port
    // stay queued and can be read again once it is recovered.
    return !lost_ && !input_.empty() && input_.front().Time <= counter_.Now();
}

int FakeSerialPort::InBufferCount() {
    if (lost_) {
        return 0;
    }
    const int64_t now = counter_.Now();
    return static_cast<int>(std::count_if(input_.begin(), input_.end(),
                                          [now](const Arrival& a) { return a.Time <= now; }));
}

void FakeSerialPort::DiscardInput() {
    ++discardInputCount_;
    const int64_t now = counter_.Now();
    // Stops at the first byte still to come, so a late reply survives the discard and arrives
    // afterwards.
    while (!input_.empty() && input_.front().Time <= now) {
        input_.pop_front();
    }
}

int FakeSerialPort::OutBufferCount() {
    return static_cast<int>(output_.size());
}

void FakeSerialPort::DiscardOutput() {
    ++discardOutputCount_;
    output_.clear();
}

bool FakeSerialPort::CTSHolding() {
    return cts_;
}

bool FakeSerialPort::RTSEnable() const {
    return rts_;
}

void FakeSerialPort::SetRTSEnable(bool on) {
    // Setting the level it already has adds no record, so the list holds real transitions.
    if (on != rts_) {
        rtsChanges_.push_back({counter_.Now(), on});
    }
    rts_ = on;
}

bool FakeSerialPort::Output(const std::string& bytes) {
    if (!open_) {
        return Fail("Port is not open");
    }
    if (lost_) {
        return Fail("The device has gone away");
    }
    // Recorded before the stall check, so Writes also shows bytes that never leave the output
    // buffer.
    writes_.push_back({counter_.Now(), bytes, rts_});
    // A stalled write uses up no script action; the next write that gets through takes it.
    if (outputStalls_) {
        output_ += bytes;
        return true;
    }
    if (!script_.empty()) {
        // Moved out first, because pop_front destroys the element. A silent action still counts as
        // the answer, so the responder is not asked for that write.
        const Action action = std::move(script_.front());
        script_.pop_front();
        if (!action.Silent) {
            Schedule(action.Bytes, action.DelaySeconds);
        }
    } else if (responder_) {
        Schedule(responder_(bytes), responderDelaySeconds_);
    }
    return true;
}

int FakeSerialPort::Input() {
    if (!Arrived()) {
        // Outside 0 to 255, so it cannot be confused with a received byte.
        return -1;
    }
    const unsigned char byte = input_.front().Byte;
    input_.pop_front();
    return byte;
}

bool FakeSerialPort::WaitForInput(int milliseconds) {
    if (!open_) {
        return Fail("Port is not open");
    }
    if (lost_) {
        return Fail("The device has gone away");
    }
    if (Arrived()) {
        return true;
    }
    // Multiplied before dividing, to keep the precision at low rates: 50 ms at 32768 counts per
    // second is 1638, the fraction dropped. Zero or negative milliseconds make the limit the
    // present moment.
    const int64_t limit =
        counter_.Now() + (milliseconds > 0 ? milliseconds * counter_.FrequencyValue() / 1000 : 0);
    // A byte due exactly at the limit still counts as received, and the time stops at its arrival,
    // not at the limit.
    if (!input_.empty() && input_.front().Time <= limit) {
        counter_.SleepUntil(input_.front().Time);
        return true;
    }
    counter_.SleepUntil(limit);
    return false;
}

void FakeSerialPort::ReopenIfLost() {
    // Counts every call, including those that find nothing lost or fail to recover.
    ++reopenCount_;
    if (open_ && lost_ && reopenSucceeds_) {
        lost_ = false;
    }
}

std::string FakeSerialPort::LastError() const {
    return lastError_;
}

void FakeSerialPort::QueueReply(std::string bytes, double delaySeconds) {
    script_.push_back({false, std::move(bytes), delaySeconds});
}

void FakeSerialPort::QueueSilence() {
    script_.push_back({true, {}, 0.0});
}

void FakeSerialPort::SetResponder(Responder responder, double delaySeconds) {
    responder_ = std::move(responder);
    responderDelaySeconds_ = delaySeconds;
}

void FakeSerialPort::DeliverAfter(std::string bytes, double delaySeconds) {
    Schedule(bytes, delaySeconds);
}

void FakeSerialPort::DeliverAt(std::string bytes, int64_t time) {
    ScheduleAt(bytes, time);
}

void FakeSerialPort::Schedule(const std::string& bytes, double delaySeconds) {
    ScheduleAt(bytes, counter_.Now() + counter_.CountsFor(delaySeconds));
}

void FakeSerialPort::ScheduleAt(const std::string& bytes, int64_t time) {
    // after every byte due no later, so bytes of one delivery stay in order
    auto at = std::upper_bound(input_.begin(), input_.end(), time,
                               [](int64_t t, const Arrival& a) { return t < a.Time; });
    for (char c : bytes) {
        // Inserting invalidates deque iterators, so the position is taken from the result and
        // stepped past the new byte. With bytes due at 50, 100 and 200, "AB" at 100 goes in as 50,
        // 100, A, B, 200.
        at = input_.insert(at, Arrival{time, static_cast<unsigned char>(c)}) + 1;
    }
}

void FakeSerialPort::SetCTS(bool asserted) {
    cts_ = asserted;
}

void FakeSerialPort::SetOutputStalls(bool stalls) {
    outputStalls_ = stalls;
}

void FakeSerialPort::SetOpenFails(bool fails) {
    openFails_ = fails;
}

void FakeSerialPort::Vanish() {
    // A closed port cannot be lost.
    lost_ = open_;
}

void FakeSerialPort::SetReopenSucceeds(bool succeeds) {
    reopenSucceeds_ = succeeds;
}

std::string FakeSerialPort::Written() const {
    std::string all;
    for (const Write& write : writes_) {
        all += write.Bytes;
    }
    return all;
}

int FakeSerialPort::PendingInput() const {
    const int64_t now = counter_.Now();
    return static_cast<int>(std::count_if(input_.begin(), input_.end(),
                                          [now](const Arrival& a) { return a.Time > now; }));
}

void FakeSerialPort::ClearRecord() {
    // Clears the records alone: the script, scheduled input, line state and last error carry on.
    writes_.clear();
    rtsChanges_.clear();
    reopenCount_ = 0;
    discardInputCount_ = 0;
    discardOutputCount_ = 0;
}

bool FakeSerialPort::Fail(const char* error) {
    // Stays until the next failure; a later success does not clear it.
    lastError_ = error;
    return false;
}

} // namespace platform
