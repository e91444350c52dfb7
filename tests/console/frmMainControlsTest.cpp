// The operator's controls: each sends its command and shows the device's answer; nothing is
// sent that the operator did not ask for.

#include "ConsoleFixture.h"

#include "tests/support/Windows.h"
#include "widgets/Controls.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"

#include <QTest>
#include <algorithm>

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

namespace {

// Compares the whole text against a fixed list. A read missing from the list would be counted as a
// write, so a new polling command has to be added here or the tests that expect no writes fail.
bool IsPollingRead(const std::string& command) {
    static const Commands reads = {"CT?",  "CV?", "CH?", "VR?", "S?",  "A?",  "VT?",
                                   "VT2?", "G?",  "CM?", "O?",  "PA?", "PB?", "CP?"};
    return std::find(reads.begin(), reads.end(), command) != reads.end();
}

// Keeps the order and any repeats, so comparing the result with a full list also catches a command
// sent twice or one nobody asked for.
Commands Writes(const Commands& sent) {
    Commands writes;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(writes),
                 [](const std::string& c) { return !IsPollingRead(c); });
    return writes;
}

// Replaces the box's text without committing it; the caller presses Return or Escape afterwards.
// The cast is unchecked, so box must be an EntryBox. Selecting everything first makes the typed
// keys replace the held value instead of adding to it.
void Type(QWidget* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    static_cast<widgets::EntryBox*>(box)->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Clicks each option during polling and waits for the readout before the next click, so every
// change shown has come back from the device. One command is refused on purpose, to show that a
// click alone does not move the selection.
TEST_F(ConsoleTest, OperatingStateAndMuteFollowTheDeviceEcho) {
    StartDevice();
    Load();
    Run({AfterCommands(4),
         Do("standby", [&] { QTest::mouseClick(frm->optStandby, Qt::LeftButton); }),
         WaitFor("standby shown", [&] { return frm->optStandby->isChecked(); }),
         Do("a refused online",
            [&] {
                // Confirms that the device itself went to standby, not just the option on the
                // screen.
                EXPECT_EQ(
                    sim->WithDevice([](sim::DeviceModel& d) { return d.State().OperatingState; }),
                    'S');
                // The override must be in place before the click, because the command and its
                // reply are exchanged while the click is handled.
                sim->WithDevice([](sim::DeviceModel& d) { d.OverrideReply("S=O", "S=STCAR"); });
                QTest::mouseClick(frm->optOnline, Qt::LeftButton);
                // The release must not select what the device refused.
                EXPECT_TRUE(frm->optStandby->isChecked());
                EXPECT_FALSE(frm->optOnline->isChecked());
            }),
         Do("mute", [&] { QTest::mouseClick(frm->optRFMute, Qt::LeftButton); }),
         WaitFor("mute shown", [&] { return frm->lblSSPAMute->text() == "RF Mute (User)"; }),
         Do("rf on", [&] { QTest::mouseClick(frm->optRFOn, Qt::LeftButton); }),
         WaitFor("rf on shown", [&] { return frm->lblSSPAMute->text() == "RF On"; }),
         Do("local lockout", [&] { QTest::mouseClick(frm->optLLO, Qt::LeftButton); }),
         WaitFor("llo shown", [&] { return frm->optLLO->isChecked(); })});
    const Commands writes = Writes(Sent());
    // S=O is in the list although it was refused: the command did go out, and the device's answer
    // decided what was shown.
    EXPECT_EQ(writes, (Commands{"S=S", "S=O", "S=X", "S=T", "LLO"}));
    // Each sender re-reads the status right after its command.
    const Commands sent = Sent();
    // The list above shows that each of these was sent once, so the first match is the right one.
    // The second assertion keeps at + 1 inside the log.
    for (const char* write : {"S=S", "S=X", "S=T", "LLO"}) {
        const auto at = std::find(sent.begin(), sent.end(), write);
        ASSERT_NE(at, sent.end());
        ASSERT_NE(at + 1, sent.end());
        EXPECT_EQ(*(at + 1), "S?") << write;
    }
}

// Here the mute is set at the device and not by a click. Selecting the option from a status read
// sends S=X, and exactly one is expected although later status reads report the same mute.
TEST_F(ConsoleTest, AStatusReadThatSelectsMuteSendsTheMuteAgain) {
    StartDevice();
    Load();
    Run({AfterCommands(4),
         Do("muted at the device",
            [&] { sim->WithDevice([](sim::DeviceModel& d) { d.State().RFUserSetting = 'X'; }); }),
         WaitFor("mute shown", [&] { return frm->optRFMute->isChecked(); }), AfterCommands(2)});
    EXPECT_EQ(Writes(Sent()), (Commands{"S=X"}));
}

// Builds its steps from a table and plays them in a single connection. The steps depend on their
// order: the last case leaves -1.5, which the rejected text must bring back and from which the
// arrow key and the spin button step.
TEST_F(ConsoleTest, GainEntrySendsTheHeldValueAndShowsTheEcho) {
    struct Case {
        const char* typed;
        const char* command;
        const char* shown;
    };
    // Entries are held between -20 and 0, so 3 becomes 0 and -25 becomes -20. A comma serves as
    // the decimal sign too. The command drops the zero before the point and puts a space where a
    // minus would stand, as in "G=-.2" and "G= 0", while the box shows one decimal, "-0.2" and
    // "0.0". A half goes to the even tenth: -2.45 gives -2.4, but -1.15 gives -1.2.
    const Case cases[] = {
        {"-12.5", "G=-12.5", "-12.5"},
        {"3", "G= 0", "0.0"},
        {"-25", "G=-20", "-20.0"},
        {"-0.15", "G=-.2", "-0.2"},
        // halves typed with two decimals go to the even tenth
        {"-2.45", "G=-2.4", "-2.4"},
        {"-1,15", "G=-1.2", "-1.2"},
        {"-0.05", "G= 0", "0.0"},
        {"-0,35", "G=-.4", "-0.4"},
        {"-19.95", "G=-20", "-20.0"},
        {"-1,5", "G=-1.5", "-1.5"},
    };
    StartDevice();
    Load();
    std::vector<Step> steps{AfterCommands(4)};
    for (const Case& c : cases) {
        // The step runs later, when Run plays the list, so it carries its own copy of the case.
        steps.push_back(Do(c.typed, [this, c] {
            // Clearing the log first leaves just this entry's command to compare with.
            sim->ClearLog();
            Type(frm->txtGainAdjust, c.typed);
            QTest::keyClick(frm->txtGainAdjust, Qt::Key_Return);
            // Checked right after the key press without a wait, so the command must have been sent
            // and answered by the time the key is handled.
            EXPECT_EQ(Writes(Sent()), (Commands{c.command})) << c.typed;
            EXPECT_EQ(frm->txtGainAdjust->text(), c.shown) << c.typed;
        }));
    }
    // A lone minus cannot be converted: nothing is sent and the box returns to the -1.5 of the
    // last case. In "1a2" the letter is dropped as it is typed, and the 12, though out of range,
    // stays until the entry ends; Escape then discards it.
    steps.push_back(Do("rejected text", [this] {
        sim->ClearLog();
        Type(frm->txtGainAdjust, "-");
        QTest::keyClick(frm->txtGainAdjust, Qt::Key_Return);
        EXPECT_TRUE(Writes(Sent()).empty());
        EXPECT_EQ(frm->txtGainAdjust->text(), "-1.5");
        Type(frm->txtGainAdjust, "1a2");
        EXPECT_EQ(frm->txtGainAdjust->text(), "12"); // letters are discarded
        QTest::keyClick(frm->txtGainAdjust, Qt::Key_Escape);
        EXPECT_EQ(frm->txtGainAdjust->text(), "-1.5");
    }));
    // One step is 0.2, so Up takes -1.5 to -1.3 and sends at once, without Return.
    steps.push_back(Do("arrow keys step and send", [this] {
        sim->ClearLog();
        QTest::keyClick(frm->txtGainAdjust, Qt::Key_Up);
        EXPECT_EQ(Writes(Sent()), (Commands{"G=-1.3"}));
        EXPECT_EQ(frm->txtGainAdjust->text(), "-1.3");
    }));
    steps.push_back(Do("spin button sends on release", [this] {
        sim->ClearLog();
        // Two pixels above the lower edge lies the down half, which takes -1.3 back to -1.5. The
        // click is a press and a release, and one command is expected for the pair.
        QTest::mouseClick(
            frm->updwnGainAdjust, Qt::LeftButton, {},
            QPoint(frm->updwnGainAdjust->width() / 2, frm->updwnGainAdjust->height() - 2));
        EXPECT_EQ(Writes(Sent()), (Commands{"G=-1.5"}));
    }));
    Run(steps);
    // Fourteen in all: the opening wait, ten table cases and three single steps.
    EXPECT_EQ(stepsRun, steps.size());
    // Reads the gain from the device's own state, so the last command was not merely echoed but
    // took effect.
    EXPECT_DOUBLE_EQ(sim->WithDevice([](sim::DeviceModel& d) { return d.State().Gain; }), -1.5);
}

// Works without a device or a connection. Each accepted entry must reach three places: the box,
// the shared DeviceAddress and the settings store.
TEST_F(ConsoleTest, AddressEntryIsHeldInRangeAndStored) {
    Load();
    widgets::EntryBox* box = frm->txtConnectAddress;
    // The fallback "missing" tells a value that was not stored apart from one that was.
    auto stored = [&] {
        return store.Read(ProgramTitle, "Properties", "ConnectAddress", "missing");
    };
    // 31 is the highest address, so 45 is held to it before it is stored.
    Type(box, "45");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), "31");
    EXPECT_EQ(DeviceAddress, 31);
    EXPECT_EQ(stored(), "31");

    // Escape gives up the typed 7, and neither the box nor the address keeps it.
    Type(box, "7");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), "31");
    EXPECT_EQ(DeviceAddress, 31);

    // The earlier writes are dropped so that a repeated store of 31 would be seen. At the top, Up
    // changes nothing and must not write.
    store.ClearWrites();
    QTest::keyClick(box, Qt::Key_Up); // already at the top
    EXPECT_TRUE(store.Writes().empty());
    // An arrow key commits by itself: 30 is in use and stored without Return.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), "30");
    EXPECT_EQ(DeviceAddress, 30);
    EXPECT_EQ(stored(), "30");

    Type(box, "x5y");
    EXPECT_EQ(box->text(), "5");
    // Emptied by Backspace, the box has no number to hold, which is a different case from a number
    // out of range.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), "30"); // nothing to convert: the held address again
    EXPECT_EQ(stored(), "30");
}

// Switches the lockout on and off at the device, so the window has to follow the status reads in
// both directions without sending a command of its own.
TEST_F(ConsoleTest, RemoteLockoutDisablesOnlyTheControlsThatChangeTheDevice) {
    StartDevice();
    Load();
    Run({AfterCommands(4),
         Do("remote lockout",
            [&] { sim->WithDevice([](sim::DeviceModel& d) { d.State().CommsMode = 'Z'; }); }),
         WaitFor("lockout shown", [&] { return frm->optRLO->isChecked(); }),
         Do("locked",
            [&] {
                EXPECT_TRUE(RemoteLockout);
                // The element type is spelled out because pointers to different widget classes do
                // not give a common type by themselves.
                for (QWidget* w : std::initializer_list<QWidget*>{
                         frm->optOnline, frm->optStandby, frm->optLLO, frm->optREM,
                         frm->txtGainAdjust, frm->updwnGainAdjust, frm->optRFOn, frm->optRFMute,
                         frm->fraUserMute}) {
                    EXPECT_FALSE(widgets::OwnEnabled(w)) << w->objectName().toStdString();
                }
                // Readouts and the way to the alarm window stay usable, as they do not change the
                // device.
                for (QWidget* w : std::initializer_list<QWidget*>{
                         frm->lblRFLevel, frm->lblSSPAMute, frm->lblTempMod1, frm->cmdViewAlarms,
                         frm->fraAlarms}) {
                    EXPECT_TRUE(widgets::OwnEnabled(w));
                }
                // The lockout is lifted at the device, since the operator's own options for it are
                // disabled in this state.
                sim->WithDevice([](sim::DeviceModel& d) { d.State().CommsMode = 0; });
            }),
         WaitFor("remote again", [&] { return frm->optREM->isChecked(); }), Do("unlocked", [&] {
             EXPECT_FALSE(RemoteLockout);
             EXPECT_TRUE(widgets::OwnEnabled(frm->optOnline));
             EXPECT_TRUE(widgets::OwnEnabled(frm->optRFOn));
         })});
    EXPECT_EQ(stepsRun, 6u);
    // Selecting the remote and lockout options from a status read must not send their commands
    // back.
    EXPECT_TRUE(Writes(Sent()).empty());
}

// With the focus on Online, nothing Qt or the device does may send "S=O" again.
TEST_F(ConsoleTest, FocusMovedByTheToolkitSendsNothing) {
    StartDevice();
    Load();
    Run({AfterCommands(4),
         Do("operator picks online", [&] { QTest::mouseClick(frm->optOnline, Qt::LeftButton); }),
         AfterCommands(2),
         Do("device goes silent",
            [&] {
                EXPECT_EQ(QApplication::focusWidget(), frm->optOnline);
                // The operator's own click sent S=O. Clearing the log after it makes any later S=O
                // one that nobody asked for.
                sim->ClearLog();
                sim->SetFault(sim::Fault::Silence);
            }),
         WaitFor("lost", [&] { return frm->windowTitle().contains("Lost Connection"); }),
         Do("back", [&] { sim->ClearFaults(); }),
         WaitFor("restored", [&] { return frm->windowTitle().contains("Connected to"); }),
         Do("lockout",
            [&] { sim->WithDevice([](sim::DeviceModel& d) { d.State().CommsMode = 'Z'; }); }),
         WaitFor("locked", [&] { return frm->optRLO->isChecked(); }),
         Do("unlock and standby at the device",
            [&] {
                // Unlocking and standby arrive together, so Online is enabled again while the
                // device is in standby. An S=O sent now would undo the state set at the device.
                sim->WithDevice([](sim::DeviceModel& d) {
                    d.State().CommsMode = 0;
                    d.State().OperatingState = 'S';
                });
            }),
         WaitFor("standby shown", [&] { return frm->optStandby->isChecked(); }),
         Do("focus set by code, window deactivated and shown again",
            [&] {
                frm->optOnline->setFocus();
                frm->hide();
                frm->show();
                frm->activateWindow();
            }),
         AfterCommands(4)});
    // The final check is for an empty list, which a run that stopped early would pass as well, so
    // all thirteen steps are counted.
    EXPECT_EQ(stepsRun, 13u);
    // The text after << is evaluated when the check fails, and the list then has a first element.
    EXPECT_TRUE(Writes(Sent()).empty()) << Writes(Sent()).front();
}

// The controller starts in automatic mode with its path options locked. The click on path A
// therefore waits until Manual has been read back, as a disabled option would ignore it.
TEST_F(ConsoleTest, ControllerModeAndPathSelection) {
    StartDevice(sim::DeviceIdentity::Controller());
    Load();
    Run({AfterCommands(8),
         Do("manual", [&] { QTest::mouseClick(frm->optZelmManual, Qt::LeftButton); }),
         WaitFor("path selection unlocked",
                 [&] { return widgets::OwnEnabled(frm->optZelmPathA2); }),
         Do("path A to SSPA2", [&] { QTest::mouseClick(frm->optZelmPathA2, Qt::LeftButton); }),
         WaitFor("path A shown", [&] { return frm->lblZelmPathAState->text() == "SSPA2"; }),
         Do("priority B at the device",
            [&] {
                EXPECT_TRUE(frm->optZelmPathA2->isChecked());
                // The priority is moved at the device, so its mark in the titles must follow the
                // reads: path B gains "[Priority]" and path A has none.
                sim->WithDevice([](sim::DeviceModel& d) { d.State().Priority = 'B'; });
            }),
         WaitFor("priority shown",
                 [&] {
                     return frm->fraZelmPathBSelect->title() == "Path &B SSPA Selection [Priority]";
                 }),
         Do("priority",
            [&] { EXPECT_EQ(frm->fraZelmPathASelect->title(), "Path &A SSPA Selection"); })});
    // The list holds the two clicks and nothing for the priority, which was merely read.
    EXPECT_EQ(Writes(Sent()), (Commands{"S=M", "PA=2"}));
    EXPECT_FALSE(ControllerAuto);
}

// Calls the flasher's update directly instead of waiting for its timer, so each phase and beep can
// be checked one call at a time.
TEST_F(ConsoleTest, AlarmIndicatorFlashesAndBeepsWhileUnacknowledged) {
    StartDevice();
    Load();
    Run({AfterCommands(4),
         Do("alarm", [&] { sim->WithDevice([](sim::DeviceModel& d) { d.RaiseAlarm('P'); }); }),
         WaitFor("alarm read", [&] { return frm->lblAlarm->text() == "ALARM"; }),
         Do("flash",
            [&] {
                EXPECT_TRUE(frm->tmrFlasher.isActive());
                // The flasher has been free to run since the alarm was read, so the count starts
                // afresh here.
                beeps = 0;
                // The first call gives the lit phase, image and bold text, and the second the dark
                // one. Both beep, hence two.
                frm->UpdateAlarmIndicator();
                EXPECT_FALSE(frm->imgAlarm->isHidden());
                EXPECT_TRUE(frm->lblAlarm->font().bold());
                frm->UpdateAlarmIndicator();
                EXPECT_TRUE(frm->imgAlarm->isHidden());
                EXPECT_FALSE(frm->lblAlarm->font().bold());
                EXPECT_TRUE(frm->imgOk->isHidden());
                EXPECT_EQ(beeps, 2);
                AudibleNotify = false;
                frm->UpdateAlarmIndicator();
                EXPECT_EQ(beeps, 2);
                // Acknowledged: steady, silent.
                AlarmTable[15].Acknowledged = true;
                // Sound is switched on again first, so that the silence below comes from the
                // acknowledgement and not from the setting.
                AudibleNotify = true;
                frm->UpdateAlarmIndicator();
                frm->UpdateAlarmIndicator();
                EXPECT_FALSE(frm->imgAlarm->isHidden());
                EXPECT_EQ(beeps, 2);
                sim->WithDevice([](sim::DeviceModel& d) { d.ClearAllAlarms(); });
            }),
         WaitFor("clear read", [&] { return frm->lblAlarm->text() == "OK"; }), Do("ok", [&] {
             frm->UpdateAlarmIndicator();
             EXPECT_TRUE(frm->imgAlarm->isHidden());
             EXPECT_FALSE(frm->imgOk->isHidden());
             // The acknowledgement ends with its alarm, so the same alarm raised again would flash
             // and beep anew.
             EXPECT_FALSE(AlarmTable[15].Acknowledged);
             EXPECT_EQ(widgets::BackColour(frm->lblAlarm).green, StatusGreen.green);
         })});
    EXPECT_EQ(stepsRun, 6u);
}

TEST_F(ConsoleTest, LaunchersPauseTheTimersAroundTheirWindow) {
    StartDevice();
    Load();
    int opened = 0;
    TestWindow window([&] {
        ++opened;
        // The same state is expected whichever launcher opens the window: focus on Connect and
        // both timers stopped.
        EXPECT_EQ(QApplication::focusWidget(), frm->cmdConnect);
        EXPECT_FALSE(frm->tmrFlasher.isActive());
        EXPECT_FALSE(frm->tmrForcePollResume.isActive());
    });
    frm->AlarmsWindow = &window;
    frm->SnapshotWindow = &window;
    frm->SettingsWindow = &window;
    frm->OptionsWindow = &window;
    Run({AfterCommands(4), Do("open each", [&] {
             QTest::mouseClick(frm->cmdViewAlarms, Qt::LeftButton);
             frm->mnuSnapshot->trigger();
             frm->mnuSSPASettings->trigger();
             frm->mnuSWOpt->trigger();
             // The loop is still polling after the last window, so both timers must be running
             // again.
             EXPECT_TRUE(frm->tmrFlasher.isActive());
             EXPECT_TRUE(frm->tmrForcePollResume.isActive());
         })});
    // Four openings also prove that the step ran, along with the checks inside the window.
    EXPECT_EQ(opened, 4);
    // Not polling: the options window leaves the flasher off.
    frm->mnuSWOpt->trigger();
    // The watchdog timer, in contrast, runs after the window even without polling.
    EXPECT_EQ(opened, 5);
    EXPECT_FALSE(frm->tmrFlasher.isActive());
    EXPECT_TRUE(frm->tmrForcePollResume.isActive());
}

// A window its watchdog showed again modeless is still open when the console goes on polling:
// every launcher then only raises it, and Disconnect closes it before it closes the line.
TEST_F(ConsoleTest, AWindowLeftOpenIsRaisedAndClosedBeforeTheLine) {
    StartDevice();
    Load();
    TestWindow alarms;
    alarms.StaysOpen = true;
    TestWindow other;
    frm->AlarmsWindow = &alarms;
    frm->SnapshotWindow = &other;
    frm->SettingsWindow = &other;
    frm->OptionsWindow = &other;
    bool portOpenWhenClosed = false;
    // Whether the port is open is noted at the moment of closing. After Disconnect it is closed in
    // either order, so a later look could not tell which came first.
    alarms.OnClose = [&] { portOpenWhenClosed = frm->comConnect().PortOpen(); };
    Run({AfterCommands(4), Do("open the alarms", [&] {
             QTest::mouseClick(frm->cmdViewAlarms, Qt::LeftButton);
             // A failed assertion leaves this step's function but not the test, so the checks
             // after the run still take place.
             ASSERT_TRUE(alarms.IsOpen());
             QTest::mouseClick(frm->cmdViewAlarms, Qt::LeftButton);
             frm->mnuSnapshot->trigger();
             frm->mnuSSPASettings->trigger();
             frm->mnuSWOpt->trigger();
             // The first click launches. The second click and the three menu entries each raise
             // the window that is already open, which makes four.
             EXPECT_EQ(alarms.Launched, 1);
             EXPECT_EQ(alarms.Raised, 4);
             EXPECT_EQ(other.Launched, 0);
         })});
    // The run ends with a disconnect, which is what closed the window.
    EXPECT_EQ(alarms.Closed, 1);
    EXPECT_TRUE(portOpenWhenClosed);
    EXPECT_FALSE(frm->comConnect().PortOpen());

    // Exit closes it too.
    alarms.Launch();
    frm->mnuExit->trigger();
    EXPECT_EQ(alarms.Closed, 2);
}

// Enter presses the focused button as a click does: Connect starts polling, and each case runs
// inside the polling loop.
TEST_F(ConsoleTest, EnterPressesTheFocusedButton) {
    StartDevice();
    Load();
    // Key presses depend on the focus, so the test stops here if the window cannot be made active.
    ASSERT_TRUE(test::ShowActive(*frm));
    TestWindow alarms;
    frm->AlarmsWindow = &alarms;
    struct Case {
        const char* what;
        QPushButton* frmMain::*button;
        test::EnterKey enter;
        int launched;
        bool polling;
    };
    // The launched column is a running total: View brings it to 1 and then 2, and Disconnect
    // leaves it at 2 while it ends the polling.
    const Case cases[] = {
        {"View", &frmMain::cmdViewAlarms, test::kKeypadEnter, 1, true},
        {"View again", &frmMain::cmdViewAlarms, test::kReturn, 2, true},
        {"Disconnect", &frmMain::cmdConnect, test::kReturn, 2, false},
    };
    std::vector<Step> steps = {AfterCommands(4)};
    for (const Case& c : cases) {
        // The case is copied because the step outlives the loop that builds it; the window and
        // counter are shared by reference.
        steps.push_back(Do(c.what, [&, c] {
            test::PressOn(frm.get()->*c.button, c.enter);
            EXPECT_EQ(alarms.Launched, c.launched) << c.what;
            EXPECT_EQ(frm->PollingActive(), c.polling) << c.what;
        }));
    }
    // The steps are run directly so that Return on Connect can start them. The Disconnect case
    // ends the polling loop, which lets that key press return.
    stepsRun =
        test::RunSteps(steps, 15000, [&] { test::PressOn(frm->cmdConnect, test::kReturn); }, {});
    // One opening wait and three cases.
    EXPECT_EQ(stepsRun, 4u);
    EXPECT_FALSE(frm->PollingActive());
    EXPECT_FALSE(frm->comConnect().PortOpen());
    // The same button connects and disconnects, so its caption must be back to Connect once the
    // line is closed.
    EXPECT_EQ(frm->cmdConnect->text(), "&Connect");
}
