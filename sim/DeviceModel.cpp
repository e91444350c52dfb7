#include "sim/DeviceModel.h"

#include "link/Identification.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace sim {
namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "07" -> 7; -1 unless exactly two digits.
int TwoDigits(const std::string& text, size_t at) {
    if (text.size() < at + 2 || !IsDigit(text[at]) || !IsDigit(text[at + 1])) {
        return -1;
    }
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Rounds in scaled integers, so 9.314 at two decimals goes through 931 to 9.31. A value too large
// to scale becomes infinite, which DecimalText turns into 0.
double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

// Both cases of a letter give the same slot, 0 to 25, so "c" and "C" mean alarm 2. Anything else
// gives -1, which callers must test before indexing.
int AlarmIndex(char letter) {
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    return -1;
}

// The class-1 system table is addressed by temperature: "-050", "+000" ... "+125".
int FixedTempIndex(const std::string& name) {
    // The sign is required and exactly three digits must follow, which also means stoi below
    // always has a short, valid number.
    if (name.size() != 5 || name[0] != 'H' || (name[1] != '+' && name[1] != '-')) {
        return -1;
    }
    for (int i = 2; i < 5; ++i) {
        if (!IsDigit(name[i])) {
            return -1;
        }
    }
    const int magnitude = std::stoi(name.substr(2));
    const int temp = name[1] == '-' ? -magnitude : magnitude;
    // Rejects "H-000", since zero has just one spelling, and temperatures between the 25-degree
    // steps. "H-050" gives index 0 and "H+125" gives 175 / 25 = 7.
    if ((temp < 0) != (name[1] == '-') || (temp + 50) % 25 != 0) {
        return -1;
    }
    const int index = (temp + 50) / 25;
    // The step test alone lets "H+150" (index 8) and "H-075" (index -1) through, so the table
    // bounds are checked here.
    return index >= 0 && index < 8 ? index : -1;
}

// A point has three forms: without a temperature it reads "RT02=D", with a temperature but no
// compensation "RT02.25=D", and with both "RT02.25=0.5".
std::string TempCompText(const TempCompPoint& point, const std::string& pointName) {
    if (!point.Temp) {
        return pointName + "=D";
    }
    return pointName + "." + std::to_string(*point.Temp) + "=" +
           (point.Comp ? DecimalText(*point.Comp, 2, true) : std::string("D"));
}

// A compensation value: "D" anywhere switches the point off. False when it is neither.
bool ParseComp(const std::string& value, std::optional<double>& comp) {
    if (Contains(value, "D")) {
        comp.reset();
        return true;
    }
    double number = 0;
    if (!LeadingNumber(value, number)) {
        return false;
    }
    // Stored already rounded to the two decimals that replies show, so a later query gives back
    // exactly what is held.
    comp = RoundTo(number, 2);
    return true;
}

// Temperatures stay within three digits so every reply fits the program's reply limits.
constexpr int kLowestTemp = -99, kHighestTemp = 199;

} // namespace

// Platform and PIN diode texts stay empty because a controller does not answer "CH" and uses "CP"
// for its priority.
DeviceIdentity DeviceIdentity::Controller(int address) {
    DeviceIdentity identity;
    identity.Kind = DeviceKind::Controller;
    identity.TypeText = "Zelm RCU-12";
    identity.FirmwareLabel = "7740Z-01 V2.3";
    identity.PlatformText.clear();
    identity.PinDiodeText.clear();
    identity.Address = address;
    return identity;
}

// Writes the shortest fixed form, so trailing zeros are dropped: 9.30 becomes "9.3". With
// forceDecimal a whole number keeps a decimal place, so 7 becomes "7.0" instead of "7".
std::string DecimalText(double value, int maxDecimals, bool forceDecimal) {
    double rounded = RoundTo(value, maxDecimals);
    if (rounded == 0 || !std::isfinite(rounded)) {
        rounded = 0; // no "-0", and nothing the line cannot carry
    }
    // Fixed notation of the largest double needs 309 digits and a sign, so to_chars cannot run out
    // of room.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (forceDecimal && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Takes the number at the front of a text and ignores what follows, so "2.5 dB" gives 2.5. Leading
// spaces, a sign, ".5" and "5." are accepted. Without a digit it returns false and leaves value
// untouched, so callers can keep a default there.
bool LeadingNumber(const std::string& text, double& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A plus sign is skipped but not copied, because from_chars does not accept one.
        if (text[i] == '-') {
            number += '-';
        }
        ++i;
    }
    std::string whole, fraction;
    while (i < text.size() && IsDigit(text[i])) {
        whole += text[i++];
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            fraction += text[i++];
        }
    }
    if (whole.empty() && fraction.empty()) {
        return false;
    }
    // The number is rebuilt in a plain form, ".5" as "0.5", before conversion.
    number += whole.empty() ? "0" : whole;
    if (!fraction.empty()) {
        number += "." + fraction;
    }
    std::from_chars(number.data(), number.data() + number.size(), value);
    return true;
}

DeviceModel::DeviceModel(const DeviceIdentity& identity) {
    state_.Kind = identity.Kind;
    state_.TypeText = identity.TypeText;
    state_.FirmwareLabel = identity.FirmwareLabel;
    state_.PlatformText = identity.PlatformText;
    state_.PinDiodeText = identity.PinDiodeText;
    state_.Address = std::clamp(identity.Address, 0, 31);
    if (SSPA_Public::TypeIdentityOf(identity.TypeText).KBand) { // the 9.3 V rail
        state_.V11 = 9.31;
    }
    state_.RFTempComp = {{{-20, 0.5}, {25, 0.0}, {70, -0.8}}};
    constexpr double kSystemComp[8] = {1.2, 0.8, 0.4, 0.0, -0.3, -0.6, -0.9, -1.2};
    for (int i = 0; i < 8; ++i) {
        state_.SystemTempComp[i] = {-40 + 20 * i, kSystemComp[i]};
    }
    state_.SystemTempComp[7].Comp.reset();
    for (int i = 0; i < 26; ++i) {
        state_.RFLevelTable[i] = {20 + i, RoundTo(0.2 + 0.15 * i, 3), i < 24};
    }
    for (int i = 0; i < 41; ++i) {
        state_.PiNTable[i] = 255 - 6 * i;
    }
}

int DeviceModel::FirmwareClass() const {
    return SSPA_Public::FirmwareClassOf(state_.FirmwareLabel);
}

std::optional<std::string> DeviceModel::Handle(const std::string& command) {
    // Checked before all else, lockout included, and matched on the whole command text. A stored
    // nullopt is returned as it is, the same result an unknown command gives.
    if (const auto it = overrides_.find(command); it != overrides_.end()) {
        return it->second;
    }
    if (command == "LLO" || command == "REM") {
        // Under remote lockout both words still get the status reply, but the mode stays as it
        // was.
        if (!RemoteLockout()) {
            state_.CommsMode = command == "LLO" ? 'Y' : 0;
        }
        return "S=" + StatusLetters();
    }
    if (command == "ZA") {
        // The controller clears its alarms only in manual mode.
        const bool automatic =
            state_.Kind == DeviceKind::Controller && state_.ControllerMode == 'A';
        if (!RemoteLockout() && !automatic) {
            for (AlarmFlags& alarm : state_.Alarms) {
                // Alarms that are still active stay; just the latched mark goes. After this, "Ab"
                // reads "A".
                alarm.Latched = false;
            }
        }
        return "A=" + AlarmLetters();
    }
    const size_t mark = command.find_first_of("?=");
    if (mark == std::string::npos || mark == 0) {
        return std::nullopt;
    }
    const std::string name = command.substr(0, mark);
    if (command[mark] == '?') {
        // A query must end at its question mark, so "G?1" gets no reply.
        if (mark + 1 != command.size()) {
            return std::nullopt;
        }
        return Query(name);
    }
    // "RT02.25" and "H03.-10" write the points "RT02" and "H03"
    if (const std::string item = name.substr(0, name.find('.')); refused_.count(item) != 0) {
        // A refused item is answered with its present value and Write is never called, so the
        // sender sees that its setting did not take.
        return Query(item);
    }
    // TableWrite shortens this for "RT02.25" to "RT02", because a query knows the point just by
    // its bare name.
    std::string echoName = name;
    if (!Write(name, command.substr(mark + 1), echoName)) {
        return std::nullopt;
    }
    return Query(echoName);
}

// The order of the letters is fixed by the code, not by the order in which they were set. A field
// holding 0 adds nothing.
std::string DeviceModel::StatusLetters() const {
    std::string letters;
    auto add = [&letters](char letter) {
        if (letter != 0) {
            letters += letter;
        }
    };
    if (state_.Kind == DeviceKind::Controller) {
        add(state_.ControllerMode);
        add(state_.CommsMode);
        return letters;
    }
    for (char letter : {state_.CommsMode, state_.OperatingState, state_.RFUserSetting,
                        state_.MuteCause, state_.TempComp, state_.Beeper, state_.EEPROM}) {
        add(letter);
    }
    return letters;
}

std::string DeviceModel::AlarmLetters() const {
    std::string letters;
    for (int i = 0; i < 26; ++i) {
        // Active wins over latched, so an alarm with both marks shows just its capital letter.
        if (state_.Alarms[i].Active) {
            letters += static_cast<char>('A' + i);
        } else if (state_.Alarms[i].Latched) {
            letters += static_cast<char>('a' + i);
        }
    }
    return letters;
}

// Letters within a group replace each other, while other groups keep theirs: "X" replaces "T" but
// leaves "S". The same letter can mean different fields by device kind, such as "M", which sets
// the controller mode or the operating state.
bool DeviceModel::SetStatusLetter(char letter) {
    if (letter == 'Y' || letter == 'Z') {
        state_.CommsMode = letter;
        return true;
    }
    if (state_.Kind == DeviceKind::Controller) {
        if (letter == 'A' || letter == 'M') {
            state_.ControllerMode = letter;
            return true;
        }
        return false;
    }
    struct Group {
        const char* letters;
        char DeviceState::*field;
    };
    static constexpr Group kGroups[] = {
        {"OSM", &DeviceState::OperatingState}, {"TX", &DeviceState::RFUserSetting},
        {"DB", &DeviceState::MuteCause},       {"CUHL", &DeviceState::TempComp},
        {"AQ", &DeviceState::Beeper},          {"RF", &DeviceState::EEPROM},
    };
    for (const Group& group : kGroups) {
        // strchr also matches the terminating zero, so a zero letter has to be ruled out first.
        if (letter != 0 && std::strchr(group.letters, letter)) {
            state_.*group.field = letter;
            return true;
        }
    }
    return false;
}

bool DeviceModel::RaiseAlarm(char letter) {
    const int i = AlarmIndex(letter);
    if (i < 0) {
        return false;
    }
    // Leaves an earlier latched mark in place; it shows again once the alarm is cleared.
    state_.Alarms[i].Active = true;
    return true;
}

bool DeviceModel::ClearAlarm(char letter) {
    const int i = AlarmIndex(letter);
    if (i < 0) {
        return false;
    }
    AlarmFlags& alarm = state_.Alarms[i];
    // Just an alarm that was active latches. Clearing an inactive one neither creates nor removes
    // a latched mark.
    if (alarm.Active && state_.AlarmLatching) {
        alarm.Latched = true;
    }
    alarm.Active = false;
    return true;
}

bool DeviceModel::LatchAlarm(char letter) {
    const int i = AlarmIndex(letter);
    if (i < 0) {
        return false;
    }
    // Sets both flags at once and does not look at the AlarmLatching setting.
    state_.Alarms[i] = {false, true};
    return true;
}

void DeviceModel::ClearAllAlarms() {
    // Removes latched marks too, unlike ClearAlarm, and ignores the lockout, unlike "ZA".
    state_.Alarms = {};
}

void DeviceModel::OverrideReply(const std::string& command, std::optional<std::string> reply) {
    // A second override for the same command replaces the first.
    overrides_[command] = std::move(reply);
}

void DeviceModel::RemoveOverride(const std::string& command) {
    overrides_.erase(command);
}

void DeviceModel::ClearOverrides() {
    overrides_.clear();
}

void DeviceModel::RefuseSetting(const std::string& item) {
    // Items are compared without the part after a point, so "RT02" refuses writes to "RT02.25",
    // while "RT02.25" here would match nothing.
    refused_.insert(item);
}

void DeviceModel::AcceptSetting(const std::string& item) {
    refused_.erase(item);
}

void DeviceModel::AcceptAllSettings() {
    refused_.clear();
}

// Returns nullopt for a name the device kind does not know. The kind matters for shared names:
// "CP" is the priority on a controller and the PIN diode text on an amplifier.
std::optional<std::string> DeviceModel::Query(const std::string& name) const {
    const DeviceState& s = state_;
    const std::string echo = name + "=";
    if (name == "CT") {
        return echo + s.TypeText;
    }
    if (name == "CV") {
        return echo + s.FirmwareLabel;
    }
    if (name == "U") {
        // Address 5 reads as "E"; Write turns the letter back by subtracting "@".
        return echo + static_cast<char>(64 + s.Address);
    }
    if (name == "S") {
        return echo + StatusLetters();
    }
    if (name == "A") {
        return echo + AlarmLetters();
    }
    if (s.Kind == DeviceKind::Controller) {
        if (name == "CM") {
            return echo + s.Configuration;
        }
        if (name == "CP") {
            return echo + s.Priority;
        }
        if (name == "O") {
            std::string online;
            for (int i = 0; i < 3; ++i) {
                // Lists the online units by digit, so units 2 and 3 give "O=23" and none gives
                // "O=".
                if (s.Online[i]) {
                    online += static_cast<char>('1' + i);
                }
            }
            return echo + online;
        }
        if (name == "PA") {
            return echo + s.PathA;
        }
        if (name == "PB") {
            return echo + s.PathB;
        }
        if (name == "G") {
            return echo + "0.0"; // the controller has no gain but answers the gain query
        }
        return std::nullopt;
    }
    auto onOff = [&](bool on, const char* yes, const char* no) { return echo + (on ? yes : no); };
    auto threshold = [&](const std::optional<double>& value) {
        return echo + (value ? DecimalText(*value, 2, true) : std::string("D"));
    };
    if (name == "CH") {
        return echo + s.PlatformText;
    }
    if (name == "CP") {
        return echo + s.PinDiodeText;
    }
    if (name == "TX") {
        return onOff(s.MakerConverter, "1", "0");
    }
    if (name == "CS") {
        return onOff(s.AmpShutdown, "ON", "OFF");
    }
    if (name == "CA") {
        return onOff(s.AlarmLatching, "LATCHED", "FLEETING");
    }
    if (name == "CX") {
        return onOff(s.AuxActiveHigh, "HIGH", "LOW");
    }
    if (name == "CF") {
        return onOff(s.FanThermal, "ON", "OFF");
    }
    if (name == "T1") {
        return threshold(s.T1);
    }
    if (name == "T2") {
        return threshold(s.T2);
    }
    if (name == "T3") {
        return threshold(s.T3);
    }
    struct Reading {
        const char* name;
        double DeviceState::*field;
        int decimals;
        bool forceDecimal;
    };
    // Temperatures do not force a decimal, so 41 reads "41", while a supply of 5 reads "5.0".
    static constexpr Reading kReadings[] = {
        {"G", &DeviceState::Gain, 1, true},
        {"VR", &DeviceState::RFLevel, 1, true},
        {"VR2", &DeviceState::ReflectedLevel, 1, true},
        {"VT", &DeviceState::Temp1, 1, false},
        {"VT2", &DeviceState::Temp2, 1, false},
        {"V5", &DeviceState::V5, 2, true},
        {"V11", &DeviceState::V11, 2, true},
        {"V11LC", &DeviceState::V11LC, 2, true},
        {"V-10", &DeviceState::VMinus10, 2, true},
        {"V14", &DeviceState::V14, 2, true},
    };
    for (const Reading& reading : kReadings) {
        if (name == reading.name) {
            return echo + DecimalText(s.*reading.field, reading.decimals, reading.forceDecimal);
        }
    }
    return TableQuery(name);
}

// The result tells whether the item exists, not whether the value was stored. A known item with a
// bad value or under lockout returns true, and the reply then shows the old value; false means no
// reply.
bool DeviceModel::Write(const std::string& name, const std::string& value, std::string& echoName) {
    DeviceState& s = state_;
    const bool locked = RemoteLockout();
    const bool controller = s.Kind == DeviceKind::Controller;
    if (name == "S") {
        // Mute cause, EEPROM and lockout letters are missing from the amplifier's list, so a
        // command cannot set them although SetStatusLetter can.
        const char* accepted = controller ? "AM" : "OSMTXCUHLAQ";
        if (!locked && value.size() == 1 && std::strchr(accepted, value[0])) {
            SetStatusLetter(value[0]);
        }
        return true;
    }
    if (name == "U") {
        if (!locked && value.size() == 1 && value[0] >= '@' && value[0] <= '_') {
            s.Address = value[0] - '@';
        }
        return true;
    }
    // Settings with a fixed set of values: the value letter and what it stores.
    struct Choice {
        const char* name;
        bool controller;
        char DeviceState::*charField;
        bool DeviceState::*boolField;
        const char* values; // for a bool field: the "true" letter, then the "false" one
    };
    static constexpr Choice kChoices[] = {
        {"CS", false, nullptr, &DeviceState::AmpShutdown, "ED"},
        {"CF", false, nullptr, &DeviceState::FanThermal, "ED"},
        {"CX", false, nullptr, &DeviceState::AuxActiveHigh, "HL"},
        {"CA", false, nullptr, &DeviceState::AlarmLatching, "LF"},
        {"TX", false, nullptr, &DeviceState::MakerConverter, "10"},
        {"CM", true, &DeviceState::Configuration, nullptr, "12"},
        {"CP", true, &DeviceState::Priority, nullptr, "NAB"},
    };
    for (const Choice& choice : kChoices) {
        // An amplifier's "CP" matches no entry here and ends in TableWrite as unknown: it can be
        // read but not written.
        if (name != choice.name || choice.controller != controller) {
            continue;
        }
        const char* at = value.size() == 1 ? std::strchr(choice.values, value[0]) : nullptr;
        if (!locked && at != nullptr && value[0] != 0) {
            if (choice.boolField) {
                // The position in the list decides: "CA=L" hits the first letter and stores true,
                // "CA=F" stores false.
                s.*choice.boolField = at == choice.values;
            } else {
                s.*choice.charField = value[0];
            }
        }
        return true;
    }
    if (controller) {
        if (name != "PA" && name != "PB") {
            return false;
        }
        const bool pathA = name == "PA";
        const bool oneToOne = s.Configuration == '1';
        const char* allowed = pathA ? "12" : "23";
        char& path = pathA ? s.PathA : s.PathB;
        const char other = pathA ? s.PathB : s.PathA;
        // Manual selection only, and SSPA 2 cannot serve both paths.
        const bool takes = !locked && s.ControllerMode == 'M' && !(oneToOne && !pathA) &&
                           value.size() == 1 && value[0] != 0 && std::strchr(allowed, value[0]) &&
                           !(value[0] == '2' && other == '2' && !oneToOne);
        if (takes) {
            path = value[0];
            for (int i = 0; i < 3; ++i) {
                const char digit = static_cast<char>('1' + i);
                // The path is a reference, so the new choice is already seen here. With
                // configuration "2", path B on 3 and "PA=2", units 2 and 3 go online and unit 1
                // goes off.
                s.Online[i] = s.PathA == digit || (!oneToOne && s.PathB == digit);
            }
        }
        return true;
    }
    if (name == "G") {
        double gain = 0;
        if (!locked && LeadingNumber(value, gain)) {
            // Rounded before it is limited: "G=-3.26" stores -3.3, "G=5" stores 0 and "G=-30"
            // stores -20.
            s.Gain = std::clamp(RoundTo(gain, 1), -20.0, 0.0);
        }
        return true;
    }
    if (name == "T1" || name == "T2" || name == "T3") {
        std::optional<double>& threshold = name == "T1" ? s.T1 : name == "T2" ? s.T2 : s.T3;
        std::optional<double> parsed;
        // Parsed into a local first, so text that is neither a number nor "D" leaves the threshold
        // as it was.
        if (!locked && ParseComp(value, parsed)) {
            threshold = parsed;
        }
        return true;
    }
    return TableWrite(name, value, echoName);
}

std::optional<std::string> DeviceModel::TableQuery(const std::string& name) const {
    const DeviceState& s = state_;
    const bool classOne = FirmwareClass() == 1;
    if (name.rfind("RT", 0) == 0 && name.size() == 4) {
        const int n = TwoDigits(name, 2);
        // TwoDigits gives -1 for anything but two digits, and the range tests here and below turn
        // that into no reply.
        if (n >= 1 && n <= 3) {
            return TempCompText(s.RFTempComp[n - 1], name);
        }
        return std::nullopt;
    }
    if (name.size() == 3 && (name[0] == 'H' || name[0] == 'R' || name[0] == 'P')) {
        const int n = TwoDigits(name, 1);
        if (name[0] == 'H' && !classOne && n >= 1 && n <= 8) {
            return TempCompText(s.SystemTempComp[n - 1], name);
        }
        if (name[0] == 'R' && n >= 0 && n <= 25) {
            const RFLevelPoint& point = s.RFLevelTable[n];
            if (!point.Enabled) {
                return name + "=D";
            }
            return name + "=P" + std::to_string(point.Level) + "V" +
                   DecimalText(point.Volts, 3, true);
        }
        if (name[0] == 'P' && n >= 0 && n <= 40) {
            const auto& dac = s.PiNTable[n];
            return name + "=" + (dac ? std::to_string(*dac) : std::string("D"));
        }
        return std::nullopt;
    }
    if (classOne) {
        // These names have five characters, so the three-character branch above has not caught
        // them.
        const int index = FixedTempIndex(name);
        if (index >= 0) {
            const auto& comp = s.SystemTempComp[index].Comp;
            return name + "=" + (comp ? DecimalText(*comp, 2, true) : std::string("D"));
        }
    }
    return std::nullopt;
}

bool DeviceModel::TableWrite(const std::string& name, const std::string& value,
                             std::string& echoName) {
    DeviceState& s = state_;
    const bool locked = RemoteLockout();
    const bool classOne = FirmwareClass() == 1;

    // "RT02.25", "H03.-10" or a bare "RT02" / "H03".
    const bool rt = name.rfind("RT", 0) == 0;
    // Length of the bare point name, "RT02" or "H03". The two digits are its last two characters,
    // hence pointLength - 2 below.
    const size_t pointLength = rt ? 4 : 3;
    if ((rt || (name.rfind('H', 0) == 0 && !classOne)) && name.size() >= pointLength &&
        (name.size() == pointLength || name[pointLength] == '.')) {
        const int n = TwoDigits(name, pointLength - 2);
        const int points = rt ? 3 : 8;
        if (n < 1 || n > points) {
            return false;
        }
        // Set before the lockout test, so a locked write is still answered with the point's
        // present state.
        echoName = name.substr(0, pointLength);
        TempCompPoint& point = rt ? s.RFTempComp[n - 1] : s.SystemTempComp[n - 1];
        if (locked) {
            return true;
        }
        if (name.size() == pointLength) {
            if (Contains(value, "D")) {
                // A bare "RT02=D" drops the temperature as well and then reads "RT02=D", while
                // "RT02.25=D" keeps 25 and just switches the compensation off.
                point = {};
            }
            return true;
        }
        double temp = 0;
        std::optional<double> comp;
        // Both numbers must parse before either is stored, so a bad value cannot leave a new
        // temperature with an old compensation.
        if (LeadingNumber(name.substr(pointLength + 1), temp) && ParseComp(value, comp)) {
            point.Temp =
                std::clamp(static_cast<int>(std::nearbyint(temp)), kLowestTemp, kHighestTemp);
            point.Comp = comp;
        }
        return true;
    }
    if (classOne && FixedTempIndex(name) >= 0) {
        std::optional<double> comp;
        if (!locked && ParseComp(value, comp)) {
            // The stored temperature is not touched, because the name itself gives it for this
            // class.
            s.SystemTempComp[FixedTempIndex(name)].Comp = comp;
        }
        return true;
    }
    if (name.size() != 3 || (name[0] != 'R' && name[0] != 'P')) {
        return false;
    }
    const int n = TwoDigits(name, 1);
    if (n < 0 || n > (name[0] == 'R' ? 25 : 40)) {
        return false;
    }
    if (locked) {
        return true;
    }
    const bool off = Contains(value, "D");
    double number = 0;
    if (!off && !LeadingNumber(value, number)) {
        // The entry exists but the value is unreadable, so the old value is kept and reported.
        return true;
    }
    if (name[0] == 'R') {
        RFLevelPoint& point = s.RFLevelTable[n];
        // Switching off keeps the voltage in the table but hides it from queries. Writing a number
        // switches the entry on again: "R24=3.5" then reads "R24=P44V3.5".
        point.Enabled = !off;
        if (!off) {
            point.Volts = RoundTo(number, 3);
        }
    } else if (off) {
        s.PiNTable[n].reset();
    } else {
        // Limited while still a double, so a huge number becomes 255 before the conversion to int.
        s.PiNTable[n] = static_cast<int>(std::clamp(std::nearbyint(number), 0.0, 255.0));
    }
    return true;
}

// Moves each listed reading by one step down, none or one step up per call, within a range around
// its centre. The caller owns the random generator.
void DeviceModel::Drift(std::mt19937& random) {
    struct Walk {
        double DeviceState::*field;
        double step, range;
        int decimals;
    };
    static constexpr Walk kWalks[] = {
        {&DeviceState::RFLevel, 0.1, 0.6, 1}, {&DeviceState::ReflectedLevel, 0.1, 0.5, 1},
        {&DeviceState::Temp1, 1.0, 3.0, 0},   {&DeviceState::Temp2, 1.0, 3.0, 0},
        {&DeviceState::V5, 0.01, 0.04, 2},    {&DeviceState::V11, 0.01, 0.05, 2},
        {&DeviceState::V11LC, 0.01, 0.05, 2}, {&DeviceState::VMinus10, 0.01, 0.05, 2},
        {&DeviceState::V14, 0.01, 0.05, 2},
    };
    if (!driftBase_) {
        // The centres are taken at the first call, so readings set before it become centres
        // themselves. Just the fields in kWalks are used from this copy.
        driftBase_ = state_;
    }
    std::uniform_int_distribution<int> direction(-1, 1);
    for (const Walk& walk : kWalks) {
        double& value = state_.*walk.field;
        double& base = (*driftBase_).*walk.field;
        // A value set by hand beyond the walk's reach becomes the new centre.
        if (std::abs(value - base) > walk.range + walk.step) {
            base = value;
        }
        const double next = value + walk.step * direction(random);
        // Rounding each step keeps small binary errors from adding up over many calls.
        value = RoundTo(std::clamp(next, base - walk.range, base + walk.range), walk.decimals);
    }
}

} // namespace sim
