#pragma once

// The polling watchdog's remedy, for the main window and the windows it opens: when no pass of
// a window's loop has run since the watchdog's last tick, the window is hidden and shown again
// modeless. A dialog in exec() then returns once the code running in its handlers has unwound,
// so its launcher goes on, and the window stays open for the operator.

class QWidget;

namespace widgets {

void ShowAgainModeless(QWidget& window);

} // namespace widgets
