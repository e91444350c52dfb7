#pragma once

// Showing test windows as a window manager would: shown, activated and ready for input.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace test {

// (QTest::qWaitForWindowActive also accepts a window whose transient child, such as a message
// box, is active.)
[[nodiscard]] inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

// Whether two icons hold the same images at a window icon's two sizes.
[[nodiscard]] inline bool SameIcon(const QIcon& shown, const QIcon& wanted) {
    if (shown.availableSizes() != wanted.availableSizes()) {
        return false;
    }
    for (int side : {16, 32}) {
        const auto image = [side](const QIcon& icon) {
            return icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        if (image(shown) != image(wanted)) {
            return false;
        }
    }
    return true;
}

// An Enter key, as tables of cases name them.
struct EnterKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
inline constexpr EnterKey kReturn{Qt::Key_Return, Qt::NoModifier};
inline constexpr EnterKey kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier};

// The operator tabs to control and presses the key.
inline void PressOn(QWidget* control, EnterKey enter) {
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, enter.key, enter.modifiers);
}

// The offscreen platform keeps a hidden window active; another window takes the activation as a
// window manager would, so showing the window again re-activates it.
[[nodiscard]] inline bool ActivateOther() {
    QWidget other;
    return ShowActive(other);
}

// Runs then once, as soon as window is the active modal window, from a timer of its own: the
// step that opened the window is still inside the window's modal loop, and Qt does not re-enter
// that step's timer.
class WhenActiveModal {
public:
    WhenActiveModal(QWidget& window, std::function<void()> then) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, &window, then = std::move(then)] {
            if (QApplication::activeModalWidget() != &window) {
                return;
            }
            if (QApplication::activeWindow() != &window) {
                window.activateWindow();
                return;
            }
            timer_.stop();
            then();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace test
