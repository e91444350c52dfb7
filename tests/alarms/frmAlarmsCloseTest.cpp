// Closing the alarm window before its loop starts, its watchdog, and the console's launchers
// while it is open (closing while an exchange is on the line is an end-to-end run).

#include "AlarmsFixture.h"

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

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
                            // two of the watchdog's ticks, four seconds of its timer, while
                            // the loop waits below this step
                            alarms->tmrForcePollResume_Timer();
                            alarms->tmrForcePollResume_Timer();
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
