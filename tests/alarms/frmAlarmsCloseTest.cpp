// Closing the alarm window by each of its ways, its watchdog, and the console's launchers while
// it is open.

#include "AlarmsFixture.h"

#include <QKeyEvent>
#include <atomic>
#include <thread>

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

namespace {

// Runs action on the window's thread as soon as the device has received count frames: it is
// handled in the wait that follows the exchange in flight.
class DuringExchange {
public:
    DuringExchange(sim::Simulator& device, size_t count, QObject* context,
                   std::function<void()> action)
        : thread_([&device, count, context, action = std::move(action), this] {
              while (!stop_ && !device.WaitForCommands(count, 50)) {
              }
              if (!stop_) {
                  QMetaObject::invokeMethod(context, action, Qt::QueuedConnection);
              }
          }) {}
    ~DuringExchange() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

// Close, Esc, the close box and the console's CloseWindow each end the loop after the exchange
// in flight and its wait: nothing more goes out, every timer stops, and closing again does
// nothing.
TEST_F(AlarmsTest, EveryWayOfClosingEndsTheLoopAfterItsWait) {
    struct Case {
        const char* what;
        std::function<void(frmAlarms&)> close;
    };
    const Case cases[] = {
        {"Close", [](frmAlarms& w) { w.cmdExit->click(); }},
        {"Esc",
         [](frmAlarms& w) {
             QWidget* focus = w.focusWidget() ? w.focusWidget() : &w;
             QTest::keyClick(focus, Qt::Key_Escape);
         }},
        {"close box", [](frmAlarms& w) { w.close(); }},
        {"CloseWindow", [](frmAlarms& w) { w.CloseWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSharedState();
        StartDevice();
        LoadWithAlarms();
        std::unique_ptr<DuringExchange> trigger;
        const size_t closeAfter = 6; // "CT?" and five of the schedule
        Run({Open(), WaitFor("opened", [&] { return alarms->isVisible(); }),
             Do("arm",
                [&] {
                    trigger =
                        std::make_unique<DuringExchange>(*sim, observed->LaunchedAt + closeAfter,
                                                         alarms.get(), [&] { c.close(*alarms); });
                }),
             WaitFor("closed", [&] { return observed->ReturnedAt.has_value(); }),
             Do("closed",
                [&] {
                    EXPECT_FALSE(alarms->IsOpen());
                    EXPECT_FALSE(alarms->isVisible());
                    EXPECT_FALSE(alarms->tmrStartPolling.isActive());
                    EXPECT_FALSE(alarms->tmrAlarmBeeper.isActive());
                    EXPECT_FALSE(alarms->tmrForcePollResume.isActive());
                    alarms->CloseWindow();
                    alarms->cmdExit->click();
                }),
             AfterCommands(4)},
            30000);
        trigger.reset();
        EXPECT_EQ(AlarmCommands().size(), closeAfter);
        const Commands all = Sent();
        EXPECT_EQ(std::count(all.begin(), all.end(), "CT?"), 2); // the console's and the window's
        EXPECT_EQ(observed->Launched, 1);
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}

// Close within half a second of the opening: no query after "CT?", and the window unloads on
// the start tick.
TEST_F(AlarmsTest, CloseBeforeTheLoopStartsSendsNothingMore) {
    StartDevice();
    LoadWithAlarms();
    Run({Open(), WaitFor("opened", [&] { return alarms->isVisible(); }),
         Do("Close",
            [&] {
                EXPECT_TRUE(alarms->tmrStartPolling.isActive());
                alarms->cmdExit->click();
            }),
         WaitFor("closed", [&] { return observed->ReturnedAt.has_value(); }), AfterCommands(2)});
    EXPECT_EQ(AlarmCommands(), Commands({"CT?"}));
    EXPECT_EQ(alarms->PollPasses(), 0);
}

// A loop held up for longer than two watchdog ticks: the window is shown again modeless and the
// main window takes input. Its launchers then only raise the window; Disconnect and Exit close
// it before the line, and it sends nothing more.
TEST_F(AlarmsTest, WatchdogShowsItModelessAndTheConsoleRaisesAndClosesIt) {
    struct Case {
        const char* what;
        std::function<void(frmMain&)> leave;
        bool closesPort;
    };
    const Case cases[] = {
        {"Disconnect", [](frmMain& m) { QTest::mouseClick(m.cmdConnect, Qt::LeftButton); }, true},
        {"Exit", [](frmMain& m) { m.mnuExit->trigger(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSharedState();
        StartDevice();
        LoadWithAlarms();
        TestWindow other;
        frm->SnapshotWindow = &other;
        frm->SettingsWindow = &other;
        size_t sentAtLeave = 0;
        int passesAtLeave = 0;
        RunInAlarms({AfterPasses(3),
                     Do("hold the loop up",
                        [&] {
                            EXPECT_TRUE(alarms->isModal());
                            QTest::qWait(4500); // the loop waits below this step
                        }),
                     AfterPasses(1),
                     Do("modeless",
                        [&] {
                            EXPECT_TRUE(alarms->isVisible());
                            EXPECT_FALSE(alarms->isModal());
                            EXPECT_EQ(alarms->windowModality(), Qt::NonModal);
                            QTest::mouseClick(frm->cmdViewAlarms, Qt::LeftButton);
                            frm->mnuSSPASettings->trigger();
                            EXPECT_EQ(observed->Launched, 1);
                            EXPECT_EQ(observed->Raised, 2);
                            EXPECT_EQ(other.Launched, 0);
                            EXPECT_TRUE(frm->comConnect().PortOpen());
                            sentAtLeave = SentCount();
                            passesAtLeave = alarms->PollPasses();
                            c.leave(*frm);
                            EXPECT_FALSE(alarms->IsOpen());
                            EXPECT_EQ(frm->comConnect().PortOpen(), !c.closesPort);
                        })},
                    30000);
        EXPECT_EQ(SentCount(), sentAtLeave);
        EXPECT_EQ(alarms->PollPasses(), passesAtLeave);
        EXPECT_FALSE(alarms->tmrForcePollResume.isActive());
        EXPECT_EQ(observed->ReturnedAt, sentAtLeave);
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}
