#pragma once

// Showing test windows as a window manager would: shown, activated and ready for input.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace test {

// (QTest::qWaitForWindowActive also accepts a window whose transient child, such as a message
// box, is active.)
[[nodiscard]] inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

// The offscreen platform keeps a hidden window active; another window takes the activation as a
// window manager would, so showing the window again re-activates it.
[[nodiscard]] inline bool ActivateOther() {
    QWidget other;
    return ShowActive(other);
}

} // namespace test
