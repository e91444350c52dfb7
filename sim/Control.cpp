#include "sim/Control.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// One table serves both directions: FaultByName reads the word an operator typed, and Describe
// prints the same word back.
struct FaultName {
    const char* name;
    Fault fault;
};
// The row order is the order in which Describe lists active faults. The word "off" cannot be used
// as a name, because the fault command takes it first to mean every fault.
constexpr FaultName kFaultNames[] = {
    {"silence", Fault::Silence},         {"checksum", Fault::WrongChecksum},
    {"address", Fault::WrongAddress},    {"garbage", Fault::Garbage},
    {"slow", Fault::SlowReply},          {"drop", Fault::DropFrame},
    {"truncate", Fault::TruncatedReply},
};

// The empty optional means that this line leaves logging as it was; the second flag stays false
// because only quit and exit set it.
ControlResult Done(std::string message = "ok") {
    return {true, false, std::nullopt, message};
}

// Refused says that the line was not carried out in full, not that nothing changed: letters
// handled before a bad one keep their effect.
ControlResult Refused(std::string message) {
    return {false, false, std::nullopt, std::move(message)};
}

// First word of text, and the rest after the blanks that follow it.
std::string TakeWord(std::string& text) {
    // Only the blank separates words, so a tab stays part of the word it touches.
    const size_t start = text.find_first_not_of(' ');
    // Clearing the text here lets callers test for surplus words with empty(), even when only
    // blanks were left.
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    // For the last word end is npos; the length is then larger than what remains, and substr stops
    // at the end of the text.
    const size_t end = text.find(' ', start);
    std::string word = text.substr(start, end - start);
    const size_t rest =
        end == std::string::npos ? std::string::npos : text.find_first_not_of(' ', end);
    text = rest == std::string::npos ? std::string() : text.substr(rest);
    return word;
}

// Accepts digits alone, without sign or blanks, and leaves value untouched on failure. Nine digits
// at most keep stoi from throwing: 999999999 still fits a 32-bit int, while ten digits might not.
bool WholeNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

// One letter at a time through an alarm operation; refuses the line at a non-letter.
template <class Op>
ControlResult EachLetter(Simulator& simulator, const std::string& letters, Op op) {
    if (letters.empty()) {
        return Refused("which alarm letters?");
    }
    // All letters go through one WithDevice call, in the order typed. At a refused letter the loop
    // stops: earlier letters have already taken effect and later ones are not tried. Blanks are
    // skipped, so "T U" works like "TU".
    return simulator.WithDevice([&](DeviceModel& device) {
        for (char letter : letters) {
            if (letter != ' ' && !op(device, letter)) {
                return Refused(std::string("not an alarm letter: ") + letter);
            }
        }
        return Done();
    });
}

// Tries each family of names in turn and returns at the first match. A value is checked before its
// field is written, so a refused line leaves the device as it was. The value is the whole rest of
// the line, blanks included, which the text settings need.
ControlResult SetValue(DeviceModel& device, const std::string& name, const std::string& value) {
    DeviceState& s = device.State();
    struct Number {
        const char* name;
        // A pointer to member lets one loop write whichever field the name selects; "gain 52"
        // finds the first row and stores 52 in Gain.
        double DeviceState::*field;
    };
    static constexpr Number kNumbers[] = {
        {"gain", &DeviceState::Gain},
        {"rf", &DeviceState::RFLevel},
        {"reflected", &DeviceState::ReflectedLevel},
        {"temp1", &DeviceState::Temp1},
        {"temp2", &DeviceState::Temp2},
        {"v5", &DeviceState::V5},
        {"v11", &DeviceState::V11},
        {"v11lc", &DeviceState::V11LC},
        {"v-10", &DeviceState::VMinus10},
        {"v14", &DeviceState::V14},
    };
    for (const Number& number : kNumbers) {
        if (name == number.name) {
            double parsed = 0;
            if (!LeadingNumber(value, parsed)) {
                return Refused("not a number: " + value);
            }
            s.*number.field = parsed;
            return Done();
        }
    }
    if (name == "t1" || name == "t2" || name == "t3") {
        // The reference picks the threshold once, so the code below can empty or fill it without
        // knowing which of the three it is.
        std::optional<double>& threshold = name == "t1" ? s.T1 : name == "t2" ? s.T2 : s.T3;
        double parsed = 0;
        // An empty optional stands for a threshold switched off. Only the capital D counts.
        if (value == "D") {
            threshold.reset();
        } else if (LeadingNumber(value, parsed)) {
            threshold = parsed;
        } else {
            return Refused("not a number or D: " + value);
        }
        return Done();
    }
    struct Text {
        const char* name;
        std::string DeviceState::*field;
    };
    static constexpr Text kTexts[] = {{"type", &DeviceState::TypeText},
                                      {"firmware", &DeviceState::FirmwareLabel},
                                      {"platform", &DeviceState::PlatformText},
                                      {"pin", &DeviceState::PinDiodeText}};
    for (const Text& text : kTexts) {
        if (name == text.name) {
            // Text is stored unchecked, and an empty value is allowed: "set pin" with nothing
            // after it empties the text.
            s.*text.field = value;
            return Done();
        }
    }
    struct Word {
        const char* name;
        bool DeviceState::*field;
        // The word in yes stores true and the one in no stores false, so "style latching" sets
        // AlarmLatching and "style fleeting" resets it.
        const char* yes;
        const char* no;
    };
    static constexpr Word kWords[] = {
        {"shutdown", &DeviceState::AmpShutdown, "on", "off"},
        {"style", &DeviceState::AlarmLatching, "latching", "fleeting"},
        {"aux", &DeviceState::AuxActiveHigh, "high", "low"},
        {"fan", &DeviceState::FanThermal, "on", "off"},
        {"converter", &DeviceState::MakerConverter, "1", "0"},
        {"zero", &DeviceState::AnswersAddressZero, "on", "off"}};
    for (const Word& word : kWords) {
        if (name == word.name) {
            // Both words are compared, so a misspelt one is refused instead of being read as the
            // false choice.
            if (value != word.yes && value != word.no) {
                return Refused(std::string(word.yes) + " or " + word.no + "?");
            }
            s.*word.field = value == word.yes;
            return Done();
        }
    }
    struct Letter {
        const char* name;
        char DeviceState::*field;
        const char* letters;
    };
    static constexpr Letter kLetters[] = {{"mode", &DeviceState::ControllerMode, "AM"},
                                          {"config", &DeviceState::Configuration, "12"},
                                          {"priority", &DeviceState::Priority, "NAB"},
                                          {"patha", &DeviceState::PathA, "12?"},
                                          {"pathb", &DeviceState::PathB, "32?"}};
    for (const Letter& letter : kLetters) {
        if (name == letter.name) {
            // The test for a zero character is needed because strchr also finds the terminating
            // zero of the list, which would let such a character pass. The size test comes first,
            // so value[0] is read only when it exists.
            if (value.size() != 1 || value[0] == 0 || !std::strchr(letter.letters, value[0])) {
                return Refused(std::string("one of ") + letter.letters + "?");
            }
            // The character itself is stored: "config 2" keeps '2', not the number 2.
            s.*letter.field = value[0];
            return Done();
        }
    }
    if (name == "online") {
        // An empty value passes as well, since it holds no wrong character, and acts like "none".
        if (value != "none" && value.find_first_not_of("123") != std::string::npos) {
            return Refused("digits 1 to 3, or none");
        }
        for (int i = 0; i < 3; ++i) {
            // Every flag is set anew, not added to: "13" gives on, off, on, and "none" holds no
            // digit and so turns all three off.
            s.Online[i] = value.find(static_cast<char>('1' + i)) != std::string::npos;
        }
        return Done();
    }
    if (name == "address") {
        int address = 0;
        // WholeNumber takes no minus sign, so only the upper limit needs a test.
        if (!WholeNumber(value, address) || address > 31) {
            return Refused("an address from 0 to 31?");
        }
        s.Address = address;
        return Done();
    }
    return Refused("no such value: " + name + " (try help)");
}

// A whole number with an optional "-": "-10", "25".
bool SignedWhole(const std::string& text, int& value) {
    // The sign is cut off before the digits are read, so "-" alone, "--5" and "+5" are all
    // refused.
    const bool negative = !text.empty() && text[0] == '-';
    if (!WholeNumber(negative ? text.substr(1) : text, value)) {
        return false;
    }
    value = negative ? -value : value;
    return true;
}

// A compensation: a number, or D for switched off.
bool Compensation(const std::string& text, std::optional<double>& comp) {
    double number = 0;
    // D has to be tested before the number. The character test in the next branch turns away
    // trailing text and exponents, such as "1.5x" or "1e3". On failure comp keeps its value.
    if (text == "D") {
        comp.reset();
    } else if (!text.empty() && LeadingNumber(text, number) &&
               text.find_first_not_of("-.0123456789") == std::string::npos) {
        comp = number;
    } else {
        return false;
    }
    return true;
}

// "R05 35 2.115", "P07 D", "RT02 25 -1.5", "H03 off", "H03 0.4".
ControlResult SetPoint(DeviceModel& device, const std::string& name, std::string values) {
    DeviceState& s = device.State();
    // RT has to be told apart from R first, because both names begin with the same letter.
    const bool rt = name.rfind("RT", 0) == 0;
    const size_t digits = rt ? 2 : 1;
    int number = -1;
    // The number must have exactly two digits: "R05" has 1 + 2 characters and "RT02" has 2 + 2,
    // while "R5" is refused. This also guarantees that name[0] exists for the tests below.
    if (name.size() != digits + 2 || !WholeNumber(name.substr(digits), number)) {
        return Refused("which point? R00-R25, P00-P40, RT01-RT03, H01-H08");
    }
    const std::string first = TakeWord(values);
    const std::string second = TakeWord(values);
    // Two words have been taken by now, so anything still left is a third value and refuses the
    // line.
    if (first.empty() || !values.empty()) {
        return Refused("which values? (try help)");
    }
    // "off" counts only when it stands alone; "R05 off 2" goes on to the number test and is
    // refused there.
    const bool off = first == "off" && second.empty();
    if (name[0] == 'R' && !rt && number <= 25) {
        RFLevelPoint& point = s.RFLevelTable[size_t(number)];
        int level = 0;
        double volts = 0;
        if (off) {
            // The level and volts stay stored; only the flag changes. Writing values to the point
            // later enables it again.
            point.Enabled = false;
        } else if (WholeNumber(first, level) && level <= 255 && LeadingNumber(second, volts)) {
            point = {level, volts, true};
        } else {
            return Refused("a level from 0 to 255 and the volts, or off?");
        }
        return Done();
    }
    if (name[0] == 'P' && number <= 40) {
        int dac = 0;
        if (off || first == "D") {
            // A DAC switched off is an empty entry, so "off" and "D" come to the same thing for
            // these points.
            s.PiNTable[size_t(number)].reset();
        } else if (second.empty() && WholeNumber(first, dac) && dac <= 255) {
            s.PiNTable[size_t(number)] = dac;
        } else {
            return Refused("a DAC value from 0 to 255, or D?");
        }
        return Done();
    }
    const bool system = name[0] == 'H' && number >= 1 && number <= 8;
    if ((rt && number >= 1 && number <= 3) || system) {
        // These two tables are numbered from 1, unlike R and P, so RT01 and H01 are both at index
        // 0.
        TempCompPoint& point =
            rt ? s.RFTempComp[size_t(number - 1)] : s.SystemTempComp[size_t(number - 1)];
        // The edits go into a copy, which replaces the point only after every value has been
        // accepted.
        TempCompPoint changed = point;
        int temp = 0;
        if (off) {
            // The point goes back to its default state, so its earlier temperature is dropped
            // along with the compensation.
            changed = {};
        } else if (second.empty() && system) {
            if (!Compensation(first, changed.Comp)) {
                return Refused("a compensation or D?");
            }
        } else if (SignedWhole(first, temp) && temp >= -99 && temp <= 199 &&
                   Compensation(second, changed.Comp)) {
            changed.Temp = temp;
        } else {
            return Refused("a temperature from -99 to 199 and a compensation or D, or off?");
        }
        point = changed;
        return Done();
    }
    // Names of the right shape but out of range end here, such as R26, P41, RT04 or H00, and so do
    // other first letters.
    return Refused("which point? R00-R25, P00-P40, RT01-RT03, H01-H08");
}

std::string Describe(Simulator& simulator) {
    std::string text = simulator.WithDevice([](DeviceModel& device) {
        return "S=" + device.StatusLetters() + "  A=" + device.AlarmLetters() + "  address " +
               std::to_string(device.Address());
    });
    std::string faults;
    for (const FaultName& entry : kFaultNames) {
        // Zero means the fault is idle and is left out. A positive count is shown, as in
        // "slow(3)", and a negative one gives the name without a count.
        const int left = simulator.FaultFramesLeft(entry.fault);
        if (left != 0) {
            faults += std::string(" ") + entry.name;
            if (left > 0) {
                faults += "(" + std::to_string(left) + ")";
            }
        }
    }
    return text + "  faults:" + (faults.empty() ? std::string(" none") : faults);
}

} // namespace

// The match is exact and case-sensitive, and fault is left unchanged when no name fits.
bool FaultByName(const std::string& name, Fault& fault) {
    for (const FaultName& entry : kFaultNames) {
        if (name == entry.name) {
            fault = entry.fault;
            return true;
        }
    }
    return false;
}

namespace {

// Runs one control line from the rest after its verb; nullopt for a line that is not one of
// the verb's ("alarms some").
using ControlRun = std::optional<ControlResult> (*)(Simulator& simulator, const std::string& verb,
                                                    std::string& rest);

template <bool (DeviceModel::*Operation)(char)>
std::optional<ControlResult> AlarmLetters(Simulator& simulator, const std::string&,
                                          std::string& rest) {
    return EachLetter(simulator, rest,
                      [](DeviceModel& d, char letter) { return (d.*Operation)(letter); });
}

std::optional<ControlResult> NoAlarms(Simulator& simulator, const std::string&, std::string& rest) {
    if (rest != "none") {
        return std::nullopt;
    }
    simulator.WithDevice([](DeviceModel& d) { d.ClearAllAlarms(); });
    return Done();
}

std::optional<ControlResult> StatusLetters(Simulator& simulator, const std::string&,
                                           std::string& rest) {
    if (rest.empty()) {
        return Refused("which status letters?");
    }
    return simulator.WithDevice([&](DeviceModel& device) {
        for (char letter : rest) {
            if (letter != ' ' && !device.SetStatusLetter(letter)) {
                return Refused(std::string("not a status letter of this device: ") + letter);
            }
        }
        return Done();
    });
}

// "comms" and "cause": three names, each for a letter of its group (none for the first).
std::optional<ControlResult> StatusGroup(Simulator& simulator, const std::string& verb,
                                         std::string& rest) {
    const bool comms = verb == "comms";
    const char* names[] = {comms ? "REM" : "none", comms ? "LLO" : "D", comms ? "RLO" : "B"};
    const char letters[] = {0, comms ? 'Y' : 'D', comms ? 'Z' : 'B'};
    for (int i = 0; i < 3; ++i) {
        if (rest == names[i]) {
            simulator.WithDevice([&](DeviceModel& d) {
                (comms ? d.State().CommsMode : d.State().MuteCause) = letters[i];
            });
            return Done();
        }
    }
    return Refused(std::string(names[0]) + ", " + names[1] + " or " + names[2] + "?");
}

std::optional<ControlResult> Set(Simulator& simulator, const std::string&, std::string& rest) {
    const std::string name = TakeWord(rest);
    return simulator.WithDevice([&](DeviceModel& d) { return SetValue(d, name, rest); });
}

std::optional<ControlResult> Point(Simulator& simulator, const std::string&, std::string& rest) {
    const std::string name = TakeWord(rest);
    return simulator.WithDevice([&](DeviceModel& d) { return SetPoint(d, name, rest); });
}

// "refuse" and "accept".
std::optional<ControlResult> Refusal(Simulator& simulator, const std::string& verb,
                                     std::string& rest) {
    const std::string item = TakeWord(rest);
    if (item.empty() || !rest.empty()) {
        return Refused("which setting?");
    }
    simulator.WithDevice([&](DeviceModel& d) {
        if (verb == "refuse") {
            d.RefuseSetting(item);
        } else if (item == "*") {
            d.AcceptAllSettings();
        } else {
            d.AcceptSetting(item);
        }
    });
    return Done();
}

// "reply", "ignore" and "answer".
std::optional<ControlResult> ReplyOverride(Simulator& simulator, const std::string& verb,
                                           std::string& rest) {
    const std::string command = TakeWord(rest);
    if (command.empty()) {
        return Refused("which command?");
    }
    simulator.WithDevice([&](DeviceModel& d) {
        if (verb == "reply") {
            d.OverrideReply(command, rest);
        } else if (verb == "ignore") {
            d.IgnoreCommand(command);
        } else if (command == "*") {
            d.ClearOverrides();
        } else {
            d.RemoveOverride(command);
        }
    });
    return Done();
}

std::optional<ControlResult> FaultLine(Simulator& simulator, const std::string&,
                                       std::string& rest) {
    const std::string name = TakeWord(rest);
    if (name == "off") {
        simulator.ClearFaults();
        return Done();
    }
    Fault fault{};
    if (!FaultByName(name, fault)) {
        return Refused("no such fault: " + name + " (try help)");
    }
    int frames = kUntilCleared;
    if (rest == "off") {
        frames = 0;
    } else if (!rest.empty() && !WholeNumber(rest, frames)) {
        return Refused("a number of frames, or off?");
    }
    simulator.SetFault(fault, frames);
    return Done();
}

std::optional<ControlResult> Delay(Simulator& simulator, const std::string&, std::string& rest) {
    int ms = 0;
    if (!WholeNumber(rest, ms)) {
        return Refused("milliseconds?");
    }
    simulator.SetSlowReplyDelay(std::chrono::milliseconds(ms));
    return Done();
}

std::optional<ControlResult> Show(Simulator& simulator, const std::string&, std::string&) {
    return Done(Describe(simulator));
}

std::optional<ControlResult> Log(Simulator&, const std::string&, std::string& rest) {
    if (rest != "on" && rest != "off") {
        return std::nullopt;
    }
    return ControlResult{true, false, rest == "on", "ok"};
}

std::optional<ControlResult> Help(Simulator&, const std::string&, std::string&) {
    return Done(ControlHelp());
}

std::optional<ControlResult> Quit(Simulator&, const std::string&, std::string&) {
    return ControlResult{true, true, std::nullopt, {}};
}

struct ControlLine {
    const char* synopsis;    // the verb, then what follows it
    const char* description; // its lines, each after the first under it; nullptr: not listed
    ControlRun run;
};

// Every control line, in the order the help lists them.
const ControlLine kControlLines[] = {
    {"alarm LETTERS", "raise alarms, e.g. \"alarm P\" or \"alarm TU\"",
     AlarmLetters<&DeviceModel::RaiseAlarm>},
    {"clear LETTERS", "the alarm conditions go away (latched under the latching style)",
     AlarmLetters<&DeviceModel::ClearAlarm>},
    {"latch LETTERS", "show alarms as latched", AlarmLetters<&DeviceModel::LatchAlarm>},
    {"alarms none", "no alarm at all, active or latched", NoAlarms},
    {"status LETTERS",
     "put status letters into their groups: Y Z (comms), O S M, T X,\n"
     "D B (mute cause), C U H L, A Q, R F; controller A M",
     StatusLetters},
    {"comms REM|LLO|RLO", "communications mode (RLO is remote lockout)", StatusGroup},
    {"cause none|D|B", "RF mute cause (direct I/O, amplifier module failure)", StatusGroup},
    {"set NAME VALUE",
     "a value or text:\n"
     "  gain rf reflected temp1 temp2 v5 v11 v11lc v-10 v14 (numbers)\n"
     "  t1 t2 t3 (number or D)  address (0-31)\n"
     "  type firmware platform pin (text, may be empty)\n"
     "  shutdown on|off  style latching|fleeting  aux high|low\n"
     "  fan on|off  converter 1|0\n"
     "  zero on|off (also answer frames sent to address 0)\n"
     "  mode A|M  config 1|2  priority N|A|B  online DIGITS|none\n"
     "  patha 1|2|?  pathb 3|2|?",
     Set},
    {"point NAME VALUES",
     "a calibration-table point: R05 LEVEL VOLTS, P07 DAC, RT02 TEMP COMP,\n"
     "H03 TEMP COMP (H03 COMP leaves the temperature, as firmware below 6.0\n"
     "has); D for a DAC or compensation switched off, \"off\" for the whole\n"
     "point (RT and H points then without a temperature)",
     Point},
    {"refuse NAME",
     "decline every write of NAME (S U CS T1 R03 RT02 H+025 ...): the\n"
     "device keeps its value and echoes it",
     Refusal},
    {"accept NAME", "undo refuse for NAME (\"accept *\" for all)", Refusal},
    {"reply CMD TEXT", "answer CMD with TEXT from now on (e.g. \"reply CM? CM=7\")", ReplyOverride},
    {"ignore CMD", "never answer CMD", ReplyOverride},
    {"answer CMD", "undo reply/ignore for CMD (\"answer *\" for all)", ReplyOverride},
    {"fault NAME [N|off]",
     "silence checksum address garbage slow drop truncate: the next N\n"
     "frames, or until \"fault NAME off\"; \"fault off\" clears every fault",
     FaultLine},
    {"delay MS", "how late the slow fault answers (default 2500)", Delay},
    {"show", "the status, alarm and address the device reports, and the faults", Show},
    {"log on|off", "print each frame on standard output", Log},
    {"help", "this text", Help},
    {"quit", "stop the simulator", Quit},
    {"exit", nullptr, Quit},
};

std::string VerbOf(const ControlLine& control) {
    const std::string synopsis = control.synopsis;
    return synopsis.substr(0, synopsis.find(' '));
}

} // namespace

std::string ControlHelp() {
    // the descriptions start in this column, two blanks and the widest synopsis after it
    constexpr size_t kColumn = 23;
    std::string help = "Control lines (one per line on standard input):";
    for (const ControlLine& control : kControlLines) {
        if (!control.description) {
            continue;
        }
        std::string line = std::string("  ") + control.synopsis;
        line.resize(std::max(kColumn, line.size() + 1), ' ');
        for (const char* c = control.description; *c; ++c) {
            line += *c;
            if (*c == '\n') {
                line.append(kColumn, ' ');
            }
        }
        help += "\n" + line;
    }
    return help;
}

ControlResult RunControlLine(Simulator& simulator, const std::string& line) {
    std::string rest = line;
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) {
        rest.pop_back();
    }
    const std::string verb = TakeWord(rest);
    if (verb.empty() || verb[0] == '#') {
        return {true, false, std::nullopt, {}};
    }
    for (const ControlLine& control : kControlLines) {
        if (verb == VerbOf(control)) {
            if (const std::optional<ControlResult> result = control.run(simulator, verb, rest)) {
                return *result;
            }
            break;
        }
    }
    return Refused("unknown control line: " + line + " (try help)");
}

} // namespace sim
