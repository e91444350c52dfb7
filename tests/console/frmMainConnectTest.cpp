// Connect, identify, poll and disconnect, against the simulated device on the scripted port.

#include "ConsoleFixture.h"

#include "widgets/FocusRules.h"
#include "widgets/Frame.h"

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

// Runs two rounds against the simulated device: the values it starts with, then a changed set
// written straight into its state. No operator input takes part, so each readout checked here can
// have changed through polling alone.
TEST_F(ConsoleTest, ReadoutsFollowTheDevice) {
    StartDevice();
    Load();
    Run({WaitFor("first readings", [&] { return frm->lblTempMod1->text() != " "; }),
         Do("device changes",
            [&] {
                // The wait above ends on the temperature, so these checks also need the level,
                // gain, alarm and mute state to have been read by then.
                EXPECT_EQ(frm->lblRFLevel->text(), "35.2 dBm");
                EXPECT_EQ(frm->lblTempMod1->text(), QString("45") + QChar(0x00B0) + "C");
                EXPECT_EQ(frm->txtGainAdjust->text(), "-2.5");
                EXPECT_EQ(frm->lblAlarm->text(), "OK");
                EXPECT_TRUE(frm->optOnline->isChecked());
                EXPECT_TRUE(frm->optRFOn->isChecked());
                EXPECT_EQ(frm->lblSSPAMute->text(), "RF On");
                // Level, temperature, state, mute and alarm change in one call. The next step
                // waits until all five show, because different polling reads bring them in and
                // they do not appear together.
                sim->WithDevice([](sim::DeviceModel& d) {
                    d.State().RFLevel = 0.5;
                    d.State().Temp1 = 51;
                    d.State().OperatingState = 'S';
                    d.State().RFUserSetting = 'X';
                    d.State().MuteCause = 'D';
                    d.RaiseAlarm('P');
                });
            }),
         WaitFor("the new readings",
                 [&] {
                     // A level below one is shown without its leading zero: 0.5 gives ".5 dBm".
                     return frm->lblRFLevel->text() == ".5 dBm" &&
                            frm->lblTempMod1->text().startsWith("51") &&
                            frm->optStandby->isChecked() &&
                            frm->lblSSPAMute->text() == "RF Mute (Direct I/O)" &&
                            frm->lblAlarm->text() == "ALARM";
                 }),
         Do("mute cause locks the user setting", [&] {
             // The device reports both a user mute ('X') and a direct I/O cause ('D'). The option
             // follows the user setting while the label names the cause, and RF On is locked
             // because the mute does not come from the user alone.
             EXPECT_TRUE(frm->optRFMute->isChecked());
             EXPECT_FALSE(widgets::OwnEnabled(frm->optRFOn));
             EXPECT_FALSE(widgets::OwnEnabled(frm->fraUserMute));
             EXPECT_EQ(widgets::BackColour(frm->lblAlarm).red, StatusRed.red);
         })});
    // Checks inside a step that was not reached would be skipped without a failure, so the count
    // proves that the last step ran.
    EXPECT_EQ(stepsRun, 4u);
}

// Follows a controller from a 1:2 to a 1:1 configuration while it is polled, checking the window
// inside the steps and the order of commands from the log afterwards.
TEST_F(ConsoleTest, ControllerIsIdentifiedAndPolledByItsConfiguration) {
    StartDevice(sim::DeviceIdentity::Controller());
    Load();
    const Commands oneToTwo = {"A?", "S?", "CM?", "O?", "PA?", "PB?", "CP?"};
    size_t switched = 0;
    // Three identification commands and one full cycle of seven make ten, so the whole first cycle
    // is in the log when the checks run.
    Run({Step{"a 1:2 cycle", [&] { return SentCount() >= 3 + oneToTwo.size(); },
              [&] {
                  EXPECT_EQ(frm->windowTitle(), "Marvane Teroval v2.01 : Connected to Zelm RCU-12");
                  EXPECT_EQ(frm->mnuSSPASettings->text(), "Redundancy Controller &Settings");
                  EXPECT_EQ(frm->mnuSnapshot->text(), "&Save Snapshot (Redundancy Controller)");
                  EXPECT_TRUE(frm->fraRF->isHidden());
                  EXPECT_FALSE(frm->fraZelmStatus->isHidden());
                  EXPECT_FALSE(frm->fraZelmPathBSelect->isHidden());
                  EXPECT_EQ(frm->lblZelmSSPA1State->text(), "ONLINE");
                  EXPECT_EQ(frm->lblZelmSSPA2State->text(), "STBY/ALARM");
                  EXPECT_EQ(frm->lblZelmPathAState->text(), "SSPA1");
                  EXPECT_EQ(frm->lblZelmPathBState->text(), "SSPA3");
                  EXPECT_TRUE(frm->optZelmAuto->isChecked());
                  // Automatic mode: only the path selection is locked.
                  EXPECT_FALSE(widgets::OwnEnabled(frm->optZelmPathA1));
                  EXPECT_FALSE(widgets::OwnEnabled(frm->fraZelmPathBSelect));
                  EXPECT_TRUE(widgets::OwnEnabled(frm->optZelmManual));
                  // The configuration is changed at the device, so the console learns of it from
                  // its next CM? read, which then hides the path B frame.
                  sim->WithDevice([](sim::DeviceModel& d) {
                      d.State().Configuration = '1';
                      d.State().Priority = 'A';
                  });
              }},
         WaitFor("1:1 read", [&] { return frm->fraZelmPathBSelect->isHidden(); }),
         Do("mark", [&] { switched = SentCount(); }), AfterCommands(10)});
    // The log was not cleared, so index 0 is the first identification command and index 3 starts
    // the first cycle.
    const Commands sent = Sent();
    EXPECT_EQ(Slice(sent, 0, 3), (Commands{"CT?", "S?", "CM?"}));
    EXPECT_EQ(Slice(sent, 3, oneToTwo.size()), oneToTwo);
    // From the cycle after the switch on, no path B and no priority.
    const Commands after = Slice(sent, switched, 10);
    // The mark was taken once path B was hidden. Ten commands from there cover two cycles of five,
    // so a PB? or CP? still asked in either would be counted.
    EXPECT_EQ(std::count(after.begin(), after.end(), "PB?"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "CP?"), 0);
    // The seven reads of 1:2 without PB? and CP? leave A?, S?, CM?, O? and PA?.
    EXPECT_EQ(frm->PollCycleLength(), 5);
    EXPECT_TRUE(ConfigOneToOne);
    EXPECT_TRUE(frm->lblZelmSSPA3->isHidden());
}

// Silences the device in the middle of polling and lets it answer again without reconnecting. The
// polling loop itself must notice both changes.
TEST_F(ConsoleTest, LostLinkIsShownAndRecoveredWithAGainRead) {
    StartDevice();
    Load();
    size_t restored = 0;
    // Identifying this device takes six commands, so after eight the loop is already polling and
    // the silence falls on a polling read, not on Connect.
    Run({AfterCommands(8), Do("device goes silent", [&] { sim->SetFault(sim::Fault::Silence); }),
         WaitFor("lost-link title",
                 [&] {
                     return frm->windowTitle() ==
                            "Marvane Teroval v2.01 : Lost Connection to 120W C-BAND Retrying...";
                 }),
         Do("device answers again",
            [&] {
                // The controls are locked while the link is lost, yet polling stays active: its
                // retries are what finds the device again.
                EXPECT_FALSE(widgets::OwnEnabled(frm->cmdViewAlarms));
                EXPECT_FALSE(widgets::OwnEnabled(frm->optOnline));
                EXPECT_TRUE(frm->PollingActive());
                sim->ClearFaults();
                // With the log emptied here, index 0 below is the first command the device takes
                // after its silence.
                sim->ClearLog();
            }),
         WaitFor("connected title",
                 [&] {
                     return frm->windowTitle() ==
                            "Marvane Teroval v2.01 : Connected to 120W C-BAND";
                 }),
         Do("restored", [&] {
             // The count is taken as soon as the title is back, to show that the gain read had
             // already gone out by then.
             restored = SentCount();
             EXPECT_TRUE(widgets::OwnEnabled(frm->cmdViewAlarms));
             EXPECT_TRUE(widgets::OwnEnabled(frm->optOnline));
         })});
    const Commands sent = Sent();
    // Stops the test before sent[1] is read from a log that is too short.
    ASSERT_GE(restored, 2u);
    // The first answered read restores the title, then the gain is read.
    EXPECT_EQ(sent[1], "G?");
    // A lost link is reported in the title and must not raise a message box.
    EXPECT_TRUE(messages.empty());
}

// Calls the watchdog's tick handler directly inside one step, so no polling turn can come between
// the two ticks and the timer's period need not pass.
TEST_F(ConsoleTest, WatchdogReshowsAStalledWindow) {
    StartDevice();
    Load();
    int hides = 0;
    // Counts hide events, since a window that is hidden and shown again within one call looks
    // unchanged afterwards.
    struct HideCounter : QObject {
        int* count;
        explicit HideCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) {
                ++*count;
            }
            // Returning false passes the event on; true would keep it from the window.
            return false;
        }
    } counter(&hides);
    frm->installEventFilter(&counter);
    Run({AfterCommands(2), Do("ticks", [&] {
             frm->tmrForcePollResume_Timer(); // a turn ran since the last tick: nothing
             EXPECT_EQ(hides, 0);
             frm->tmrForcePollResume_Timer(); // no turn since: hidden and shown again
             EXPECT_EQ(hides, 1);
             EXPECT_TRUE(frm->isVisible());
         })});
    // The counter is local to this test while the window belongs to the fixture, so the filter is
    // taken off before the counter goes.
    frm->removeEventFilter(&counter);
}

// Its status and configuration unreadable, the controller is still connected and polled, with
// the five slots of 1:1 until a configuration is read.
TEST_F(ConsoleTest, AControllerWithoutAConfigurationIsPolledInFiveSlots) {
    StartDevice(sim::DeviceIdentity::Controller());
    sim->WithDevice([](sim::DeviceModel& d) {
        // Both overrides are set before Connect, so the identification meets the unreadable
        // replies as well as the polling.
        d.OverrideReply("S?", "XX=A"); // answered, but not a status reply
        d.OverrideReply("CM?", "XX=2");
    });
    Load();
    // The sum is 32: twelve commands allowed for the identification and its repeats, then two
    // cycles of ten.
    Run({WaitFor("two cycles", [&] { return SentCount() >= 3 * 3 + 3 + 2 * 10; })});
    EXPECT_TRUE(messages.empty());
    Commands polled;
    // The identification does not ask A?, so the first A? marks the start of the first polling
    // cycle and everything from there is kept.
    for (const std::string& c : Sent()) {
        if (polled.empty() && c != "A?") {
            continue; // the identification's attempts
        }
        polled.push_back(c);
    }
    // Each failed read loses the link and the next answered one restores it, with a gain read.
    const Commands cycle = {"A?", "S?", "S?", "S?", "CM?", "CM?", "CM?", "O?", "G?", "PA?"};
    // Five slots give ten commands: S? and CM? are tried three times each, and O?, the first
    // answered read after them, brings the extra G?. The second slice shows that the pattern
    // repeats from a restored link.
    EXPECT_EQ(Slice(polled, 0, cycle.size()), cycle);
    EXPECT_EQ(Slice(polled, cycle.size(), cycle.size()), cycle);
    EXPECT_EQ(frm->PollCycleLength(), 5);
}
