// The lamps through an alarm's life, acknowledging, Clear, the beeper and the Clear buttons'
// enabling, against the simulated device.

#include "AlarmsFixture.h"

#include "widgets/FocusRules.h"

#include <QLabel>

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

namespace {

enum class Shade { Green, Orange, Red };

Shade ShadeOf(const alarms::Lamp* lamp) {
    const Rgb c = lamp->Colour();
    if (c.red == StatusRed.red && c.green == StatusRed.green && c.blue == StatusRed.blue) {
        return Shade::Red;
    }
    if (c.red == StatusOrange.red && c.green == StatusOrange.green && c.blue == StatusOrange.blue) {
        return Shade::Orange;
    }
    EXPECT_TRUE(c.red == StatusGreen.red && c.green == StatusGreen.green &&
                c.blue == StatusGreen.blue);
    return Shade::Green;
}

} // namespace

// One alarm from raised to cleared: red, acknowledged by a click (caption "A", nothing sent),
// orange with its "A" once latched, green without it once cleared, and unacknowledged when it
// comes back. The hidden frame's lamp of the same letter follows too.
TEST_F(AlarmsTest, LampsFollowTheAlarmAndTheOperatorsClicks) {
    StartDevice();
    LoadWithAlarms();
    alarms::Lamp* lamp = nullptr;
    size_t before = 0;
    const auto expectLamp = [&](Shade shade, const char* caption) {
        EXPECT_EQ(ShadeOf(lamp), shade);
        EXPECT_EQ(lamp->text(), caption);
        EXPECT_EQ(ShadeOf(alarms->cmdZelmAlarms[23]), shade);
        EXPECT_EQ(alarms->cmdZelmAlarms[23]->text(), caption);
    };
    RunInAlarms({Do("all clear",
                    [&] {
                        lamp = alarms->cmdAlarms[23]; // X, "Auxiliary"
                        expectLamp(Shade::Green, "");
                        EXPECT_EQ(lamp->toolTip(), "Click to acknowledge");
                        before = SentCount();
                        QTest::mouseClick(lamp,
                                          Qt::LeftButton); // a green lamp: nothing to acknowledge
                        expectLamp(Shade::Green, "");
                        EXPECT_FALSE(AlarmTable[23].Acknowledged);
                        sim->WithDevice([](sim::DeviceModel& d) { d.RaiseAlarm('X'); });
                    }),
                 WaitFor("raised", [&] { return ShadeOf(lamp) == Shade::Red; }),
                 Do("acknowledge",
                    [&] {
                        expectLamp(Shade::Red, "");
                        QTest::mouseClick(lamp, Qt::LeftButton);
                        expectLamp(Shade::Red, "A");
                        EXPECT_TRUE(AlarmTable[23].Acknowledged);
                        QTest::mouseClick(lamp, Qt::LeftButton); // takes it back
                        expectLamp(Shade::Red, "");
                        QTest::mouseClick(lamp, Qt::LeftButton);
                        expectLamp(Shade::Red, "A");
                        sim->WithDevice([](sim::DeviceModel& d) { d.ClearAlarm('X'); }); // latches
                    }),
                 WaitFor("latched", [&] { return ShadeOf(lamp) == Shade::Orange; }),
                 Do("still acknowledged",
                    [&] {
                        expectLamp(Shade::Orange, "A");
                        sim->WithDevice([](sim::DeviceModel& d) { d.ClearAllAlarms(); });
                    }),
                 WaitFor("cleared", [&] { return ShadeOf(lamp) == Shade::Green; }),
                 Do("dropped",
                    [&] {
                        expectLamp(Shade::Green, "");
                        EXPECT_FALSE(AlarmTable[23].Acknowledged);
                        sim->WithDevice([](sim::DeviceModel& d) { d.RaiseAlarm('X'); });
                    }),
                 WaitFor("back", [&] { return ShadeOf(lamp) == Shade::Red; }),
                 Do("unacknowledged", [&] { expectLamp(Shade::Red, ""); })},
                30000);
    // The clicks sent nothing: only the schedule went out.
    const Commands after = SentFrom(before);
    for (const std::string& command : AlarmCommands()) {
        EXPECT_NE(command, "ZA");
    }
    EXPECT_EQ(std::count(after.begin(), after.end(), "ZA"), 0);
    EXPECT_EQ(stepsRun, 11u);
}

// Clear sends "ZA" and, when it was answered, reads the alarms again at once; a "ZA" that fails
// (no answer, or an answer without "A=") is followed by no read and changes no lamp.
TEST_F(AlarmsTest, ClearSendsZAAndReadsTheAlarmsAgain) {
    struct Case {
        const char* what;
        std::optional<std::string> reply; // nullopt: the device's own; "": no answer
        Commands clear;                   // what Clear sends
        Shade latchedAfter;
    };
    const Case cases[] = {
        {"answered", std::nullopt, {"ZA", "A?"}, Shade::Green},
        {"no answer", "", {"ZA", "ZA", "ZA"}, Shade::Orange},
        {"not an alarm reply", "S=OTCAR", {"ZA", "ZA", "ZA"}, Shade::Orange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSharedState();
        StartDevice();
        sim->WithDevice([&](sim::DeviceModel& d) {
            d.RaiseAlarm('T');
            d.LatchAlarm('p');
            if (c.reply && c.reply->empty()) {
                d.IgnoreCommand("ZA");
            } else if (c.reply) {
                d.OverrideReply("ZA", *c.reply);
            }
        });
        LoadWithAlarms();
        size_t before = 0;
        RunInAlarms({Do("clear",
                        [&] {
                            EXPECT_EQ(ShadeOf(alarms->cmdAlarms[15]), Shade::Orange);
                            EXPECT_EQ(alarms->cmdClear->text(), "  Clear &Alarms");
                            EXPECT_EQ(alarms->cmdClear->toolTip(), "Click to clear latched larms");
                            before = SentCount();
                            QTest::mouseClick(alarms->cmdClear, Qt::LeftButton);
                            const Commands sent = SentFrom(before);
                            EXPECT_EQ(sent, c.clear);
                            EXPECT_EQ(ShadeOf(alarms->cmdAlarms[15]), c.latchedAfter);
                            EXPECT_EQ(ShadeOf(alarms->cmdAlarms[19]),
                                      Shade::Red); // active alarms stay
                        })},
                    30000);
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}

// A beep a second while an alarm is unacknowledged and notification is on, also for a letter
// that has no lamp; none once everything is acknowledged, or with notification off. The
// beeper's ticks of three seconds are given here, as its timer of a second gives them.
TEST_F(AlarmsTest, BeeperSoundsWhileAnAlarmIsUnacknowledged) {
    StartDevice();
    sim->WithDevice([](sim::DeviceModel& d) { d.RaiseAlarm('P'); });
    LoadWithAlarms();
    struct Phase {
        const char* what;
        std::function<void()> set;
        bool beeps;
    };
    const std::vector<Phase> phases = {
        {"unacknowledged", [] {}, true},
        {"acknowledged", [&] { QTest::mouseClick(alarms->cmdAlarms[15], Qt::LeftButton); }, false},
        {"a letter without a lamp",
         [&] { sim->WithDevice([](sim::DeviceModel& d) { d.RaiseAlarm('V'); }); }, true},
        {"notification off", [] { AudibleNotify = false; }, false},
    };
    std::vector<int> counts(phases.size(), -1);
    std::vector<Step> steps;
    for (size_t i = 0; i < phases.size(); ++i) {
        steps.push_back(Do(phases[i].what, [&, i] { phases[i].set(); }));
        steps.push_back(AfterPasses(11)); // the alarms read since the change
        steps.push_back(Do("three seconds", [&, i] {
            EXPECT_TRUE(alarms->tmrAlarmBeeper.isActive());
            beeps = 0;
            for (int second = 0; second < 3; ++second) {
                alarms->tmrAlarmBeeper_Timer();
            }
            counts[i] = beeps;
        }));
    }
    ASSERT_TRUE(AudibleNotify); // the stored default
    RunInAlarms(steps, 30000);
    for (size_t i = 0; i < phases.size(); ++i) {
        SCOPED_TRACE(phases[i].what);
        EXPECT_EQ(counts[i], phases[i].beeps ? 3 : 0);
    }
    EXPECT_FALSE(AlarmTable[21].Acknowledged);
}

// Clear follows remote lockout and, for the controller, automatic mode; the lamps can be
// acknowledged all the same.
TEST_F(AlarmsTest, ClearIsLockedByRemoteLockoutAndAutomaticMode) {
    struct Case {
        const char* what;
        bool controller;
        char mode;  // the controller's
        char comms; // 'Z' remote lockout
        bool clearEnabled;
        bool advisory;
    };
    const Case cases[] = {
        {"SSPA", false, 0, 0, true, false},
        {"SSPA in remote lockout", false, 0, 'Z', false, false},
        {"controller in manual mode", true, 'M', 0, true, false},
        {"controller in automatic mode", true, 'A', 0, false, true},
        {"controller in manual mode and remote lockout", true, 'M', 'Z', false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSharedState();
        messages.clear();
        StartDevice(c.controller ? sim::DeviceIdentity::Controller() : sim::DeviceIdentity());
        sim->WithDevice([&](sim::DeviceModel& d) {
            d.State().ControllerMode = c.controller ? c.mode : 'A';
            d.State().CommsMode = c.comms;
            d.RaiseAlarm('X');
        });
        LoadWithAlarms();
        RunInAlarms({Do("look", [&] {
            QWidget* clear = c.controller ? static_cast<QWidget*>(alarms->cmdZelmClearAlarms)
                                          : static_cast<QWidget*>(alarms->cmdClear);
            EXPECT_EQ(widgets::OwnEnabled(clear), c.clearEnabled);
            EXPECT_TRUE(
                widgets::OwnEnabled(c.controller ? alarms->fraZelmAlarms : alarms->fraAlarms));
            alarms::Lamp* lamp = c.controller ? alarms->cmdZelmAlarms[23] : alarms->cmdAlarms[23];
            QTest::mouseClick(lamp, Qt::LeftButton);
            EXPECT_EQ(lamp->text(), "A");
        })});
        ASSERT_EQ(messages.size(), c.advisory ? 1u : 0u);
        if (c.advisory) {
            EXPECT_EQ(messages[0].icon, widgets::MessageIcon::None);
            EXPECT_EQ(messages[0].title, "Teroval v2.01");
            EXPECT_EQ(messages[0].text, "To Clear Alarms Zelm must be in manual mode");
        }
        EXPECT_EQ(observed->Launched, 1);
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}

// No button is a default button: Enter acts only on the button that has the focus, a lamp
// included, as a click does.
TEST_F(AlarmsTest, EnterPressesOnlyTheFocusedButton) {
    StartDevice();
    sim->WithDevice([](sim::DeviceModel& d) { d.RaiseAlarm('P'); });
    LoadWithAlarms();
    struct Case {
        const char* what;
        std::function<QWidget*()> focus; // none: the focus stays where it is
        std::function<QWidget*()> target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* lamp; // lamp 15's caption after it
        Commands sent;
    };
    const auto lamp = [&]() -> QWidget* { return alarms->cmdAlarms[15]; };
    const auto clear = [&]() -> QWidget* { return alarms->cmdClear; };
    const Case cases[] = {
        {"a lamp", lamp, lamp, Qt::Key_Return, {}, "A", {}},
        {"the lamp again", lamp, lamp, Qt::Key_Enter, Qt::KeypadModifier, "", {}},
        {"the window itself", {}, [&] { return alarms.get(); }, Qt::Key_Return, {}, "", {}},
        {"Clear", clear, clear, Qt::Key_Return, {}, "", {"ZA", "A?"}},
    };
    RunInAlarms({Do("Enter",
                    [&] {
                        for (QPushButton* button : alarms->findChildren<QPushButton*>()) {
                            EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
                            EXPECT_FALSE(button->autoDefault())
                                << button->objectName().toStdString();
                        }
                        for (const Case& c : cases) {
                            const size_t before = SentCount();
                            if (c.focus) {
                                c.focus()->setFocus(Qt::TabFocusReason);
                            }
                            QTest::keyClick(c.target(), c.key, c.modifiers);
                            EXPECT_EQ(alarms->cmdAlarms[15]->text(), c.lamp) << c.what;
                            EXPECT_EQ(SentFrom(before), c.sent) << c.what;
                            EXPECT_TRUE(alarms->IsOpen()) << c.what;
                        }
                        alarms->cmdExit->setFocus(Qt::TabFocusReason);
                        QTest::keyClick(alarms->cmdExit, Qt::Key_Return);
                    }),
                 WaitFor("closed by Close", [&] { return !alarms->IsOpen(); })});
    EXPECT_EQ(stepsRun, 4u);
}
