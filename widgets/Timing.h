#pragma once

// The pauses the windows keep around their exchanges and the periods of their timers, in
// seconds as the counter waits take them. One name for each purpose: two pauses of the same
// length kept for different reasons have a name each. The link's own waits (the retry pause,
// the clear-to-send wait) belong to the exchange and stay there.

#include <chrono>

namespace widgets {

// Busy waits (SpinWait).
// The gap the windows keep before and after most exchanges.
inline constexpr double kExchangeGapSeconds = 0.05;
// The main window's senders: before a command the operator asked for, and after the command
// and its re-read.
inline constexpr double kSenderPauseSeconds = 0.1;
// The alarm window's Clear: between clearing latched alarms and reading them again.
inline constexpr double kClearSettleSeconds = 0.1;
// The main window's launchers: before a window opens and after it has closed.
inline constexpr double kLaunchPauseSeconds = 0.05;

// The yielding wait (WaitSeconds) of a loop that talks to the device: the polling loops' turn
// and each step of the settings load. The operator's input and the timers run only here.
inline constexpr double kLoopWaitSeconds = 0.05;

// Timer periods.
inline constexpr double kFlasherPeriodSeconds = 0.75;    // the main window's alarm indicator
inline constexpr double kBeeperPeriodSeconds = 1;        // the alarm window's audible notification
inline constexpr double kConsoleWatchdogSeconds = 4;     // the main window's polling watchdog
inline constexpr double kWindowWatchdogSeconds = 2;      // the alarm and settings windows' own
inline constexpr double kAlarmPollStartSeconds = 0.5;    // opening to the alarm window's loop
inline constexpr double kSettingsLoadStartSeconds = 0.1; // opening to the settings load

// A period in seconds as a timer's interval, to the nearest millisecond.
constexpr std::chrono::milliseconds TimerInterval(double seconds) {
    return std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

} // namespace widgets
