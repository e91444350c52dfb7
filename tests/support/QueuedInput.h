#pragma once

// The operator's clicks and keys queued as the window system queues them while the program is
// busy: they wait in Qt's queue and are read when the event loop next runs, by the windows as
// they stand then. A click is aimed on the GUI thread; queueing is safe from any thread (the
// simulator's, while the program waits for its reply). Needs Qt6::GuiPrivate.

#include <QInputDevice>
#include <QPointer>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace test {

// A click given to a top-level window at a point in it.
struct PlatformClick {
    QPointer<QWindow> window;
    QPointF local;
    QPointF global;
};

// Qt makes the default devices on first use, with the application as their parent: on the GUI
// thread, before anything is queued from another.
inline void MakeInputDevices() {
    QPointingDevice::primaryPointingDevice();
    QInputDevice::primaryKeyboard();
}

// A click on the spot at of target, given to window: target's own window, or a window that
// lies over it, as a click lands on the window on top.
inline PlatformClick ClickAt(const QWidget* target, QPoint at, const QWidget* window = nullptr) {
    MakeInputDevices();
    const QWidget* receiver = window ? window : target->window();
    const QPoint global = target->mapToGlobal(at);
    return {receiver->windowHandle(), QPointF(receiver->mapFromGlobal(global)), QPointF(global)};
}

// The same at target's centre.
inline PlatformClick ClickAt(const QWidget* target, const QWidget* window = nullptr) {
    return ClickAt(target, target->rect().center(), window);
}

inline void Queue(const PlatformClick& click) {
    using Input = QWindowSystemInterface;
    Input::handleMouseEvent<Input::AsynchronousDelivery>(click.window, click.local, click.global,
                                                         Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(click.window, click.local, click.global,
                                                         Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
}

// The window that keys are given to (its focus widget takes them).
inline QWindow* KeysTo(const QWidget* window) {
    MakeInputDevices();
    return window->windowHandle();
}

// A key pressed and released in window, auto-repeated or not.
inline void QueueKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                     const QString& text = {}, bool autoRepeat = false) {
    using Input = QWindowSystemInterface;
    Input::handleKeyEvent<Input::AsynchronousDelivery>(window, QEvent::KeyPress, key, modifiers,
                                                       text, autoRepeat);
    Input::handleKeyEvent<Input::AsynchronousDelivery>(window, QEvent::KeyRelease, key, modifiers,
                                                       text, autoRepeat);
}

// The close box in window's title bar, as the window manager asks the program to close it.
inline void QueueClose(QWindow* window) {
    using Input = QWindowSystemInterface;
    Input::handleCloseEvent<Input::AsynchronousDelivery>(window);
}

} // namespace test
