#pragma once

// A window the main console opens from inside its polling wait. The window's own watchdog may
// show it again modeless, and then the console goes on while it is still open: the console asks
// whether it is open before it opens another window or closes the line, so that two loops never
// talk to the device at once and none talks to a closed port.

namespace widgets {

class LaunchedWindow {
public:
    virtual ~LaunchedWindow() = default;

    // Opens the window modally. Returns when it has closed, or once its watchdog has shown it
    // again modeless and the code running in its handlers has returned.
    virtual void Launch() = 0;
    // Whether the window is shown, modal or modeless.
    virtual bool IsOpen() const = 0;
    // Brings an open window to the front.
    virtual void Raise() = 0;
    // Closes an open window as its close box does: a loop it runs ends after its current wait
    // and sends nothing more. Nothing for a closed window.
    virtual void CloseWindow() = 0;
};

} // namespace widgets
