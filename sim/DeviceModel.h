#pragma once

// The device on the other end of the line, as a plain object: an SSPA of any type or the
// redundancy controller, its whole state, and the reply it gives to each command text.
// Not thread-safe; the Simulator serialises access.

#include <array>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace sim {

enum class DeviceKind { SSPA, Controller };

struct DeviceIdentity {
    DeviceKind Kind = DeviceKind::SSPA;
    std::string TypeText = "120W C-BAND";
    std::string FirmwareLabel = "7734M-02 V6.0";
    std::string PlatformText = "Tesk-2";
    std::string PinDiodeText = "TRV-PD17";
    int Address = 0;

    // The usual identity of a controller: "Zelm RCU-12", firmware "7740Z-01 V2.3".
    static DeviceIdentity Controller(int address = 0);
};

// A temperature-compensation point: no temperature is the "=D" form without one; no
// compensation is a point switched off.
struct TempCompPoint {
    std::optional<int> Temp;
    std::optional<double> Comp;
};

struct RFLevelPoint {
    int Level = 0; // dBm, 0 to 255
    double Volts = 0;
    bool Enabled = true;
};

struct AlarmFlags {
    bool Active = false;
    bool Latched = false;
};

// Everything the device keeps. Tests change it freely through DeviceModel::State().
struct DeviceState {
    DeviceKind Kind = DeviceKind::SSPA;
    std::string TypeText, FirmwareLabel, PlatformText, PinDiodeText;
    int Address = 0;

    char CommsMode = 0; // 'Y' local lockout, 'Z' remote lockout, 0 remote

    // SSPA status letters, one per group; 0 where a group has none.
    char OperatingState = 'O'; // O S M
    char RFUserSetting = 'T';  // T X
    char MuteCause = 0;        // D B
    char TempComp = 'C';       // C U H L
    char Beeper = 'A';         // A Q
    char EEPROM = 'R';         // R F

    double Gain = -2.5; // dB, -20.0 to 0.0
    double RFLevel = 35.2, ReflectedLevel = 12.4;
    double Temp1 = 45, Temp2 = 47;
    double V5 = 5.02, V11 = 11.05, V11LC = 11.02, VMinus10 = -10.03, V14 = 14.08;
    std::optional<double> T1 = 20.0, T2 = 48.0, T3 = 20.0; // nullopt: switched off ("D")
    bool AmpShutdown = true;
    bool AlarmLatching = true;
    bool AuxActiveHigh = true;
    bool FanThermal = true;
    bool MakerConverter = true;

    std::array<TempCompPoint, 3> RFTempComp;
    std::array<TempCompPoint, 8> SystemTempComp; // the class-1 form uses only Comp
    std::array<RFLevelPoint, 26> RFLevelTable;
    std::array<std::optional<int>, 41> PiNTable; // DAC 0 to 255; nullopt: switched off

    // Redundancy controller.
    char ControllerMode = 'A'; // A M
    char Configuration = '2';  // 1 (1:1) or 2 (1:2)
    char Priority = 'N';       // N A B
    std::array<bool, 3> Online{true, false, true};
    char PathA = '1'; // 1 2 ?
    char PathB = '3'; // 3 2 ?

    std::array<AlarmFlags, 26> Alarms;

    // Also answers frames sent to address 0, from its own address, as a unit that takes 0 for
    // "whoever is on the line" does.
    bool AnswersAddressZero = false;
};

// Value text as the device writes it: at most maxDecimals decimals, "." always, no "-0";
// with forceDecimal a whole number still gets ".0".
std::string DecimalText(double value, int maxDecimals, bool forceDecimal);

// The number at the start of text: blanks skipped, optional sign, "." as the point. False
// when no digit is there.
bool LeadingNumber(const std::string& text, double& value);

class DeviceModel {
public:
    explicit DeviceModel(const DeviceIdentity& identity = {});

    // The reply text without framing, or nothing when the device does not answer.
    std::optional<std::string> Handle(const std::string& command);

    DeviceState& State() { return state_; }
    const DeviceState& State() const { return state_; }
    int Address() const { return state_.Address; }
    int FirmwareClass() const; // by the program's own rule
    bool RemoteLockout() const { return state_.CommsMode == 'Z'; }

    // The letters after "S=" and "A=" as the device would send them now.
    std::string StatusLetters() const;
    std::string AlarmLetters() const;

    // Puts a status letter into its group ("X" mutes, "Z" is remote lockout). False for a
    // letter this kind of device does not have.
    bool SetStatusLetter(char letter);

    // Alarm letters in either case. An alarm that goes away is latched under the latching
    // alarm style and forgotten under the fleeting one.
    bool RaiseAlarm(char letter);
    bool ClearAlarm(char letter);
    bool LatchAlarm(char letter);
    void ClearAllAlarms();

    // A fixed reply for one exact command text (nullopt: no reply), ahead of the device's own.
    void OverrideReply(const std::string& command, std::optional<std::string> reply);
    void IgnoreCommand(const std::string& command) { OverrideReply(command, std::nullopt); }
    void RemoveOverride(const std::string& command);
    void ClearOverrides();

    // The device declines every write of an item ("S", "U", "CS", "T1", "R03", "RT02",
    // "H+025"): it keeps what it holds and echoes that, as under remote lockout.
    void RefuseSetting(const std::string& item);
    void AcceptSetting(const std::string& item);
    void AcceptAllSettings();

    // One step of slow drift of the readings around the values at the first step.
    void Drift(std::mt19937& random);

private:
    std::optional<std::string> Query(const std::string& name) const;
    // Whether name is a setting of this device; applies value unless under remote lockout.
    bool Write(const std::string& name, const std::string& value, std::string& echoName);
    std::optional<std::string> TableQuery(const std::string& name) const;
    bool TableWrite(const std::string& name, const std::string& value, std::string& echoName);

    DeviceState state_;
    std::map<std::string, std::optional<std::string>> overrides_;
    std::set<std::string> refused_;
    std::optional<DeviceState> driftBase_;
};

} // namespace sim
