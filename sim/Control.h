#pragma once

// The simulator's control lines, one per line on its standard input: raise or clear an alarm,
// set a status letter or a value, switch a fault on or off, quit.

#include "sim/Simulator.h"

#include <optional>
#include <string>

namespace sim {

struct ControlResult {
    bool Ok = true;
    bool Quit = false;
    std::optional<bool> LogFrames; // "log on" / "log off"
    std::string Message;           // one line for the person at the keyboard
};

ControlResult RunControlLine(Simulator& simulator, const std::string& line);

// Fault by its control name ("silence", "checksum", "address", "garbage", "slow", "drop",
// "truncate"); false for another name.
bool FaultByName(const std::string& name, Fault& fault);

// Every control line with what it does, as the "help" line and --help print it.
std::string ControlHelp();

} // namespace sim
