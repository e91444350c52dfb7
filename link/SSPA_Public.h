#pragma once

// The device link: the state every window shares, the alarm table, the counter waits and the
// framed command exchange. Nothing here knows a window.

#include "link/StatusColours.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class SerialPort;
}

namespace SSPA_Public {

inline constexpr const char* ProgramTitle = "Teroval v2.01";

enum DeviceTypeCode : int16_t {
    UnknownSSPA = 0,
    CBand60W = 1,
    CBand120W = 2,
    CBand240W = 3,
    KBand40W = 4,
    KBand80W = 5,
    RedundancyController = 6,
};

struct AlarmEntry {
    bool Acknowledged = false;
    bool Active = false;
    bool Latched = false;
};
inline constexpr int kAlarmCount = 26;

// Shared state; all zero, False or empty at start-up.
extern int64_t CounterFrequency;
extern bool AudibleNotify;
extern bool Engineer;
extern bool RS232;
extern int16_t RS485Control;
extern uint8_t DeviceAddress;
extern int16_t DeviceType;
extern bool SingleModule;
extern bool KBand;
extern int16_t FirmwareClass;
extern int16_t HardwarePlatform;
extern bool RemoteLockout;
extern bool ControllerAuto;
extern bool ConfigOneToOne;
extern bool LinkFailed;
extern bool SettingsWindowOpen;
extern std::array<AlarmEntry, kAlarmCount> AlarmTable;

// Puts every shared variable back to its start-up value (tests).
void ResetSharedState();

// The main window's port, which every exchange uses; nullptr makes every attempt fail.
void AttachPort(platform::SerialPort* port);
platform::SerialPort* AttachedPort();

// Alarm table.
void ClearAlarmTable();
void ScanAlarmTable(bool& AnyAcknowledged, bool& AnyUnacknowledged);
// The alarm-reply rule over the letters after "A=". Tells whether any entry ended active and
// whether any ended latched.
void ApplyAlarmLetters(const std::string& letters, bool& anyActive, bool& anyLatched);
// Exchanges "A?" and applies the rule; on failure the table stays exactly as it was.
bool ReadAlarmReply(bool& anyActive, bool& anyLatched);

// Counter waits. Durations in seconds; deadlines are counter readings.
int64_t CountsFor(double seconds); // nearest whole count, halves to even
int64_t DeadlineAfter(double Seconds);
bool DeadlinePassed(int64_t Deadline);
// Blocks without running the event loop.
void WaitUntil(int64_t Deadline);
void SpinWait(double Seconds);
// Runs the event loop until the deadline, sleeping between events; returns at the deadline.
void WaitSeconds(double Seconds);

// One framed exchange with up to Attempts attempts. On success Reply holds the reply text
// between the address and check characters and LinkFailed is cleared; after the last failed
// attempt LinkFailed is set. Never yields to the event loop.
bool SendCommand(const std::string& Cmd, std::string& Reply, uint8_t Attempts, uint8_t MaxReplyLen,
                 const std::string& Expected);

} // namespace SSPA_Public
