/*
 * Runs the framed exchange with the device and holds the state that steers it. SendCommand reopens
 * a lost port, builds the frame once and repeats Attempt until one succeeds; Attempt sends, waits
 * out the transmit time, gathers bytes with ReadReply and lets CheckReplyFrame judge them. RS232,
 * RS485Control and DeviceAddress must be set before an exchange, since they decide the keying, the
 * clear-to-send test and the address. Timing rests on deadlines in counter readings; WaitSeconds
 * can run the event loop, while the other waits block the calling thread.
 */
#include "link/SSPA_Public.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <limits>

#include "link/CommandCatalogue.h"
#include "link/Frame.h"
#include "platform/Counter.h"
#include "platform/SerialPort.h"

namespace SSPA_Public {

int64_t CounterFrequency = 0;
bool AudibleNotify = false;
bool Engineer = false;
bool RS232 = false;
int16_t RS485Control = 0;
uint8_t DeviceAddress = 0;
int16_t DeviceType = UnknownSSPA;
bool SingleModule = false;
bool KBand = false;
int16_t FirmwareClass = 0;
int16_t HardwarePlatform = 0;
bool RemoteLockout = false;
bool ControllerAuto = false;
bool ConfigOneToOne = false;
bool LinkFailed = false;
bool SettingsWindowOpen = false;

namespace {

// Borrowed, not owned: it is never deleted here, so whoever attached it must attach nullptr before
// destroying it.
platform::SerialPort* attachedPort = nullptr;

constexpr double kTransmitGapSeconds = 0.002;
constexpr double kClearToSendWaitSeconds = 0.1;
// Covers the whole reply, not each byte: ReadReply sets one deadline and further bytes do not
// extend it.
constexpr double kReplyWindowSeconds = 2.0;
constexpr double kRetryPauseSeconds = 0.05;
constexpr int kRtsCtsHandshaking = 2;

int64_t Now() {
    int64_t count = 0;
    platform::ActiveCounter().Read(count);
    return count;
}

// The rate set at start-up, else the counter's own (0 when it has none).
int64_t EffectiveFrequency() {
    if (CounterFrequency > 0) {
        return CounterFrequency;
    }
    int64_t frequency = 0;
    if (!platform::ActiveCounter().Frequency(frequency) || frequency < 0) {
        return 0;
    }
    return frequency;
}

// Whole milliseconds, rounded up, until the deadline; 0 once it has passed.
int MillisecondsUntil(int64_t deadline) {
    const int64_t frequency = EffectiveFrequency();
    const int64_t now = Now();
    if (frequency <= 0 || now >= deadline) {
        return 0;
    }
    // The 128-bit product keeps counts * 1000 from overflowing. Rounding up matters to ReadReply,
    // which takes a wait that ends before the deadline for a port failure: 1500 counts at 1000000
    // per second give 2 ms, not 1.
    const __int128 counts = static_cast<__int128>(deadline) - now;
    const __int128 ms = (counts * 1000 + frequency - 1) / frequency;
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                : static_cast<int>(ms);
}

bool HalfDuplexControl() {
    return !RS232 && RS485Control == 1;
}

enum class ReadResult { Done, PortError };

// Reads the reply bytes until "}", a full buffer or the reply deadline. Blocks in the port's
// wait instead of polling its count.
ReadResult ReadReply(platform::SerialPort& port, std::size_t capacity, std::string& received) {
    const int64_t deadline = DeadlineAfter(kReplyWindowSeconds);
    received.clear();
    while (!DeadlinePassed(deadline)) {
        if (port.InBufferCount() > 0) {
            const int byte = port.Input();
            if (byte < 0) {
                return ReadResult::PortError; // counted a byte it cannot give
            }
            received += static_cast<char>(byte);
            if (received.size() >= capacity || byte == '}') {
                return ReadResult::Done;
            }
            continue;
        }
        if (!port.WaitForInput(MillisecondsUntil(deadline))) {
            if (DeadlinePassed(deadline)) {
                break;
            }
            return ReadResult::PortError; // gave up before its time: the port has failed
        }
        if (port.InBufferCount() <= 0) {
            return ReadResult::PortError; // woke for a byte it does not hold
        }
    }
    // Reaching the deadline is Done as well: a partial or empty reply goes back for
    // CheckReplyFrame to refuse.
    return ReadResult::Done;
}

bool Attempt(platform::SerialPort* port, const std::string& frame, std::string& Reply,
             uint8_t MaxReplyLen, const std::string& Expected) {
    if (!port) {
        return false;
    }
    if (RS232 && port->Handshaking() == kRtsCtsHandshaking && !port->CTSHolding()) {
        SpinWait(kClearToSendWaitSeconds);
        return false;
    }
    // Bytes still queued would push the frame past its computed transmit time; SendCommand
    // discards them before the next attempt.
    if (port->OutBufferCount() != 0) {
        return false;
    }
    if (port->InBufferCount() != 0) {
        port->DiscardInput();
    }
    const double transmitSeconds =
        TransmitSeconds(port->Settings(), static_cast<int>(frame.size()));
    const bool keyTransmitter = HalfDuplexControl();
    if (keyTransmitter) {
        port->SetRTSEnable(true);
    }
    // The deadline is taken before the 2 ms gap, so the gap comes out of the 0.01 s margin in
    // transmitSeconds. For 7 bytes at "9600,n,8,1" that leaves about 8 ms after the last bit
    // before RTS drops.
    const int64_t transmitDeadline = DeadlineAfter(transmitSeconds);
    SpinWait(kTransmitGapSeconds);
    if (!port->Output(frame)) {
        if (keyTransmitter) {
            port->SetRTSEnable(false); // never leave the bus keyed
        }
        return false;
    }
    WaitUntil(transmitDeadline);
    if (keyTransmitter) {
        port->SetRTSEnable(false);
    }

    std::string received;
    // The 4 is for both braces, the address and the check character; MaxReplyLen counts the text
    // alone.
    const ReadResult result = ReadReply(*port, std::size_t{MaxReplyLen} + 4, received);
    // A failed attempt hands back the raw bytes, braces included; only a passed check replaces
    // them with the text.
    Reply = received;
    if (result == ReadResult::PortError) {
        return false;
    }
    std::string text;
    if (CheckReplyFrame(received, DeviceAddress, Expected, text) != FrameCheck::Ok) {
        return false;
    }
    Reply = text;
    return true;
}

} // namespace

void ResetSharedState() {
    CounterFrequency = 0;
    AudibleNotify = false;
    Engineer = false;
    RS232 = false;
    RS485Control = 0;
    DeviceAddress = 0;
    DeviceType = UnknownSSPA;
    SingleModule = false;
    KBand = false;
    FirmwareClass = 0;
    HardwarePlatform = 0;
    RemoteLockout = false;
    ControllerAuto = false;
    ConfigOneToOne = false;
    LinkFailed = false;
    SettingsWindowOpen = false;
    ClearAlarmTable();
}

void AttachPort(platform::SerialPort* port) {
    attachedPort = port;
}

platform::SerialPort* AttachedPort() {
    return attachedPort;
}

bool ReadAlarmReply(bool& anyActive, bool& anyLatched) {
    anyActive = false;
    anyLatched = false;
    std::string reply;
    if (!SendCommand(kAlarmQuery, reply)) {
        return false;
    }
    ApplyAlarmLetters(std::string(ValueText(reply, 2)), anyActive, anyLatched);
    return true;
}

int64_t CountsFor(double seconds) {
    return NearestEven(static_cast<double>(EffectiveFrequency()) * seconds);
}

int64_t DeadlineAfter(double Seconds) {
    const int64_t now = Now();
    const int64_t counts = CountsFor(Seconds);
    // Held at the ends of the 64-bit range, since a wrapped sum would turn a very long wait into
    // one already over.
    if (counts > 0 && now > std::numeric_limits<int64_t>::max() - counts) {
        return std::numeric_limits<int64_t>::max();
    }
    if (counts < 0 && now < std::numeric_limits<int64_t>::min() - counts) {
        return std::numeric_limits<int64_t>::min();
    }
    return now + counts;
}

bool DeadlinePassed(int64_t Deadline) {
    return Now() >= Deadline;
}

void WaitUntil(int64_t Deadline) {
    platform::Counter& counter = platform::ActiveCounter();
    while (!DeadlinePassed(Deadline)) {
        counter.SleepUntil(Deadline);
    }
}

void SpinWait(double Seconds) {
    WaitUntil(DeadlineAfter(Seconds));
}

void WaitSeconds(double Seconds) {
    const int64_t deadline = DeadlineAfter(Seconds);
    if (DeadlinePassed(deadline)) {
        return;
    }
    if (!QCoreApplication::instance()) {
        WaitUntil(deadline);
        return;
    }
    // The timer makes sure an event arrives at the deadline; without it WaitForMoreEvents could
    // sleep on past it when nothing else happens.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    bool woken = false;
    QObject::connect(&wake, &QTimer::timeout, [&woken] { woken = true; });
    wake.start(MillisecondsUntil(deadline));
    while (!DeadlinePassed(deadline)) {
        if (woken) {
            // the timer's clock and the counter may differ by a fraction of a millisecond
            WaitUntil(deadline);
            break;
        }
        // Handlers run in here, so a caller may find shared state changed, or another exchange
        // made, when the wait returns.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool SendCommand(const std::string& Cmd, std::string& Reply, uint8_t Attempts, uint8_t MaxReplyLen,
                 const std::string& Expected) {
    platform::SerialPort* port = attachedPort;
    if (port) {
        port->ReopenIfLost();
    }
    const std::string frame = BuildFrame(DeviceAddress, Cmd);
    // With Attempts at 0 the loop is skipped and the link counts as failed.
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        if (Attempt(port, frame, Reply, MaxReplyLen, Expected)) {
            LinkFailed = false;
            return true;
        }
        if (port) {
            // A late reply must not be read as the answer to the next attempt, and unsent bytes
            // would make Attempt refuse to start.
            port->DiscardInput();
            port->DiscardOutput();
        }
        // Follows the last failed attempt too: three silent ones block for over 6.15 s.
        SpinWait(kRetryPauseSeconds);
    }
    LinkFailed = true;
    return false;
}

} // namespace SSPA_Public
