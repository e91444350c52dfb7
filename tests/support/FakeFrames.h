#pragma once

// A window manager's frames on the offscreen platform, whose own frame is known before a window
// shows. Here a window has no frame until Frame() gives it one, and then only while it is shown
// (a window manager lets go of a hidden window); Frame() lets the window hear of it as a mapped
// window does, by an expose.

#include "widgets/WindowPlacement.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QWidget>
#include <QWindow>
#include <map>

namespace test {

class FakeFrames {
public:
    FakeFrames() {
        widgets::SetFrameMarginsHookForTest([this](const QWidget& window) {
            const auto framed = frames_.find(&window);
            return framed != frames_.end() && window.isVisible() ? framed->second : QMargins();
        });
    }
    ~FakeFrames() { widgets::SetFrameMarginsHookForTest({}); }
    FakeFrames(const FakeFrames&) = delete;
    FakeFrames& operator=(const FakeFrames&) = delete;

    // The window manager frames the window: from now on it has these margins whenever it shows.
    void Frame(QWidget& window, const QMargins& margins) {
        frames_[&window] = margins;
        if (QWindow* handle = window.windowHandle(); handle && window.isVisible()) {
            QExposeEvent expose(QRegion(QRect(QPoint(), handle->size())));
            QCoreApplication::sendEvent(handle, &expose);
        }
    }

private:
    std::map<const QWidget*, QMargins> frames_;
};

} // namespace test
