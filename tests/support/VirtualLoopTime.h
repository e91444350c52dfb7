#pragma once

// Virtual time for code that waits with the event loop running (WaitSeconds): while one lives,
// each time the event loop would block for more events the fake counter moves on a millisecond
// and the loop is woken, so a 0.05 s wait costs fifty passes of the loop and no real time, and
// whatever runs at each pass (posted events, a 0 ms step driver) runs once a virtual
// millisecond. Qt's own timers still run on real time: a 2 s watchdog does not fire in a wait
// that takes none.

#include "platform/FakeCounter.h"

#include <QAbstractEventDispatcher>
#include <QObject>

namespace test {

class VirtualLoopTime {
public:
    explicit VirtualLoopTime(platform::FakeCounter& counter) {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        const int64_t step = counter.CountsFor(0.001);
        connection_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                       [&counter, dispatcher, step] {
                                           counter.Advance(step);
                                           dispatcher->wakeUp();
                                       });
    }
    ~VirtualLoopTime() { QObject::disconnect(connection_); }
    VirtualLoopTime(const VirtualLoopTime&) = delete;
    VirtualLoopTime& operator=(const VirtualLoopTime&) = delete;

private:
    QMetaObject::Connection connection_;
};

} // namespace test
