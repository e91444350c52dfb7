#pragma once

// A scripted serial port on a FakeCounter's virtual time, for exact tests of timing, RTS and
// CTS: it records every write and RTS change with its time, answers writes from a script or a
// responder, and can refuse to open, stall its output or vanish.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/FakeCounter.h"
#include "platform/SerialPort.h"

namespace platform {

class FakeSerialPort final : public SerialPort {
public:
    struct Write {
        int64_t Time;      // counter reading when Output was called
        std::string Bytes; // the bytes of that Output
        bool RTS;          // RTS level at that moment
    };
    struct RtsChange {
        int64_t Time;
        bool Level;
    };
    // Answers a write with the bytes to deliver (empty: silence).
    using Responder = std::function<std::string(const std::string& written)>;

    explicit FakeSerialPort(FakeCounter& counter);

    int CommPort() const override;
    bool SetCommPort(int port) override;
    std::string Settings() const override;
    bool SetSettings(const std::string& text) override;
    int Handshaking() const override;
    bool SetHandshaking(int mode) override;
    bool PortOpen() const override;
    bool SetPortOpen(bool open) override;
    bool SetInputMode(int mode) override;
    int InBufferCount() override;
    void DiscardInput() override;
    int OutBufferCount() override;
    void DiscardOutput() override;
    bool CTSHolding() override;
    bool RTSEnable() const override;
    void SetRTSEnable(bool on) override;
    bool Output(const std::string& bytes) override;
    int Input() override;
    // Moves the virtual time to the arrival of the next byte, or by the milliseconds.
    bool WaitForInput(int milliseconds) override;
    void ReopenIfLost() override;
    std::string LastError() const override;

    // Script: each write that reaches the line takes the next queued action; with the queue
    // empty the responder answers, and without one the line stays silent.
    void QueueReply(std::string bytes, double delaySeconds = 0.0);
    void QueueSilence();
    void SetResponder(Responder responder, double delaySeconds = 0.0);
    // Bytes that arrive after the delay whatever is written (noise, a late reply).
    void DeliverAfter(std::string bytes, double delaySeconds = 0.0);
    void DeliverAt(std::string bytes, int64_t time); // at that counter reading

    void SetCTS(bool asserted);
    void SetOutputStalls(bool stalls); // written bytes stay in the output buffer, unanswered
    void SetOpenFails(bool fails);
    void Vanish(); // the device is gone: Output and WaitForInput fail
    void SetReopenSucceeds(bool succeeds);

    // Record.
    const std::vector<Write>& Writes() const { return writes_; }
    std::string Written() const; // every written byte, in order
    const std::vector<RtsChange>& RtsChanges() const { return rtsChanges_; }
    int ReopenCount() const { return reopenCount_; }
    int DiscardInputCount() const { return discardInputCount_; }
    int DiscardOutputCount() const { return discardOutputCount_; }
    int PendingInput() const; // bytes scheduled that have not arrived yet
    bool Lost() const { return lost_; }
    void ClearRecord();

private:
    struct Arrival {
        int64_t Time;
        unsigned char Byte;
    };
    struct Action {
        bool Silent;
        std::string Bytes;
        double DelaySeconds;
    };

    bool Arrived() const; // a byte waits now
    void Schedule(const std::string& bytes, double delaySeconds);
    void ScheduleAt(const std::string& bytes, int64_t time);
    bool Fail(const char* error);

    FakeCounter& counter_;
    int commPort_ = 1;
    std::string settings_ = "9600,n,8,1";
    int handshaking_ = 0;
    bool open_ = false;
    bool lost_ = false;
    bool rts_ = false;
    bool cts_ = true;
    bool outputStalls_ = false;
    bool openFails_ = false;
    bool reopenSucceeds_ = false;
    std::string lastError_;
    std::deque<Arrival> input_; // ordered by arrival time
    std::string output_;        // stalled output
    std::deque<Action> script_;
    Responder responder_;
    double responderDelaySeconds_ = 0.0;
    std::vector<Write> writes_;
    std::vector<RtsChange> rtsChanges_;
    int reopenCount_ = 0;
    int discardInputCount_ = 0;
    int discardOutputCount_ = 0;
};

} // namespace platform
