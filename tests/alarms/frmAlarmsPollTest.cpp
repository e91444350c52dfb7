// The alarm window's opening and polling loop against the simulated device: the controller's
// schedule, the readouts' texts, the link's titles and a failed opening (the schedule of each
// kind of SSPA is an end-to-end run).

#include "AlarmsFixture.h"

#include "widgets/FocusRules.h"
#include "widgets/Frame.h"

#include <QLabel>
#include <QLocale>

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

namespace {

// Each test prepares the simulated device, loads the windows and hands over steps that run while
// the alarm window polls; the commands the device received are checked once the run has returned.
// Device state and replies are changed through WithDevice, before loading or from a step between
// passes. Tests with several cases destroy the windows and the device at the end of each and reset
// the shared state at the start of the next. This helper builds the text expected of a temperature
// readout.
QString Degrees(const char* text) {
    return QString::fromUtf8(text) + QChar(0x00B0) + "C";
}

} // namespace

TEST_F(AlarmsTest, ControllerReadsOnlyItsAlarmsOnEveryPass) {
    sim::DeviceIdentity identity = sim::DeviceIdentity::Controller();
    StartDevice(identity);
    sim->WithDevice([](sim::DeviceModel& d) {
        d.State().ControllerMode = 'M';
        d.RaiseAlarm('E');
    });
    LoadWithAlarms();
    RunInAlarms({AfterPasses(8), Do("look", [&] {
                     EXPECT_EQ(alarms->windowTitle(),
                               "Redundancy Controller Alarms: Connected to Zelm RCU-12");
                     EXPECT_TRUE(alarms->fraAlarms->isHidden());
                     EXPECT_FALSE(alarms->fraZelmAlarms->isHidden());
                     EXPECT_EQ(alarms->cmdZelmAlarms[4]->Colour().red, 255);
                     EXPECT_EQ(alarms->cmdZelmAlarms[4]->Colour().green, 0);
                 })});
    const Commands sent = AlarmCommands();
    // One "CT?" and at least one "A?" for each of the eight passes. It stops the test on a shorter
    // list, where the first element and the range after it might not exist.
    ASSERT_GE(sent.size(), 9u);
    EXPECT_EQ(sent[0], "CT?");
    // Every command after the first has to be "A?": with nine sent, the count must be eight.
    EXPECT_EQ(std::count(sent.begin() + 1, sent.end(), "A?"), long(sent.size() - 1));
    EXPECT_TRUE(messages.empty());
}

// Rails and RF levels read the number at the start of the value, temperatures the whole value;
// "." is the point in every locale, a zero has no "-", halves go away from zero.
TEST_F(AlarmsTest, ReadoutsShowTheRepliesInTheirFormats) {
    struct Case {
        const char* command;
        const char* reply;
        // A pointer to member, because the table is built before the window exists; it is applied
        // to the window when the readouts are compared.
        QLabel* frmAlarms::*readout;
        QString shown;
    };
    using F = frmAlarms;
    // Reading stops at the first character that cannot continue the number: "1,5" gives 1.00,
    // "1.2.3" gives 1.20 and "-12.5e3" gives -12.50, while "--3" holds no number and gives 0.00. A
    // temperature that is not a number as a whole is shown as it came. The nearest double to 5.005
    // lies just below it, so plainly formatting the double would give 5.00 and not the 5.01 asked
    // for. 12.25 and -2.5 tell halves away from zero from ties to even, which would give 12.2 and
    // -2.
    const std::vector<std::vector<Case>> rounds = {
        {{"VR?", "VR=12.34", &F::lblRF, "12.3 dBm"},
         {"VT?", "VT=41.6", &F::lblTemp1, Degrees("42")},
         {"VT2?", "VT2=OVER", &F::lblTemp2, Degrees("OVER")},
         {"V5?", "V5=5.005", &F::lbl5V, "5.01 V"},
         {"V11?", "V11=1,5", &F::lbl11V, "1.00 V"},
         {"V11LC?", "V11LC=+11.2", &F::lbl11VLC, "11.20 V"},
         {"V-10?", "V-10=-9.876", &F::lbl10V, "-9.88 V"},
         {"V14?", "V14=abc", &F::lbl14V, "0.00 V"}},
        {{"VR?", "VR=-0.04", &F::lblRF, "0.0 dBm"},
         {"VT?", "VT=-0.4", &F::lblTemp1, Degrees("0")},
         {"VT2?", "VT2=41.5", &F::lblTemp2, Degrees("42")},
         {"V5?", "V5=-0.004", &F::lbl5V, "0.00 V"},
         {"V11?", "V11= 11.05V", &F::lbl11V, "11.05 V"},
         {"V11LC?", "V11LC=1.2.3", &F::lbl11VLC, "1.20 V"},
         {"V-10?", "V-10=-9.875", &F::lbl10V, "-9.88 V"},
         {"V14?", "V14=--3", &F::lbl14V, "0.00 V"}},
        {{"VR?", "VR=12.25", &F::lblRF, "12.3 dBm"},
         {"VT?", "VT=1,5", &F::lblTemp1, Degrees("1,5")},
         {"VT2?", "VT2=-2.5", &F::lblTemp2, Degrees("-3")},
         {"V5?", "V5=", &F::lbl5V, "0.00 V"},
         {"V11?", "V11=.5", &F::lbl11V, "0.50 V"},
         {"V11LC?", "V11LC=-.005", &F::lbl11VLC, "-0.01 V"},
         {"V-10?", "V-10=-0", &F::lbl10V, "0.00 V"},
         {"V14?", "V14=14.999", &F::lbl14V, "15.00 V"}},
        {{"VR?", "VR=abc", &F::lblRF, "0.0 dBm"},
         {"VT?", "VT=1.2.3", &F::lblTemp1, Degrees("1.2.3")},
         {"VT2?", "VT2=", &F::lblTemp2, Degrees("")},
         {"V14?", "V14=-12.5e3", &F::lbl14V, "-12.50 V"}},
    };
    const QLocale saved;
    // German writes a decimal comma, so a readout formatted with the default locale would show
    // "12,3" and fail. It is set before the windows are made, and the old default is put back
    // after the run.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    sim::DeviceIdentity identity;
    identity.TypeText = "240W C-BAND";
    identity.PlatformText = "Tesk-2"; // platform 2 with two modules: every readout but VR2?
    StartDevice(identity);
    LoadWithAlarms();
    std::vector<Step> steps;
    for (size_t r = 0; r < rounds.size(); ++r) {
        // The round number is captured by value, because the steps run after this loop has ended;
        // the table outlives the run and can be captured by reference.
        steps.push_back(Do("replies", [&, r] {
            sim->WithDevice([&](sim::DeviceModel& d) {
                for (const Case& c : rounds[r]) {
                    d.OverrideReply(c.command, c.reply);
                }
            });
        }));
        // Eleven passes have to be enough for every command of the round to be sent and its reply
        // shown.
        steps.push_back(AfterPasses(11));
        steps.push_back(Do("readouts", [&, r] {
            for (const Case& c : rounds[r]) {
                EXPECT_EQ((alarms.get()->*c.readout)->text(), c.shown) << c.reply;
            }
        }));
    }
    RunInAlarms(steps, 30000);
    QLocale::setDefault(saved);
    // Four rounds of three steps and the two that RunInAlarms adds make 14. A run that ended early
    // would have skipped comparisons, and this count shows it.
    EXPECT_EQ(stepsRun, 2 + 3 * rounds.size());
}

// The title changes once when the link goes and once when it comes back; meanwhile the frames,
// labels, readouts and Clear are disabled, the lamps keep their colours, and the focus that Qt
// moves off Clear sends nothing.
TEST_F(AlarmsTest, LostAndRestoredLinkTitles) {
    struct Case {
        sim::DeviceIdentity identity;
        const char* lost;
        const char* restored;
    };
    const Case cases[] = {
        {sim::DeviceIdentity(), "SSPA Alarms: Lost Connection to 120W C-BAND Retrying...",
         "SSPA Alarms: Connected to 120W C-BAND"},
        {sim::DeviceIdentity::Controller(),
         "Redundancy Controller Alarms: Lost Connection to Zelm RCU-12 Retrying...",
         "Redundancy Controller Alarms: Connected to Zelm RCU-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        ResetSharedState();
        StartDevice(c.identity);
        sim->WithDevice([](sim::DeviceModel& d) {
            d.State().ControllerMode = 'M';
            d.RaiseAlarm('E'); // a lamp both kinds show
        });
        LoadWithAlarms();
        const bool controller = c.identity.Kind == sim::DeviceKind::Controller;
        // The two frames are reached through pointers of different types, and the conditional
        // needs one common type.
        QWidget* frame = controller ? static_cast<QWidget*>(alarms->fraZelmAlarms)
                                    : static_cast<QWidget*>(alarms->fraAlarms);
        QWidget* clear = controller ? static_cast<QWidget*>(alarms->cmdZelmClearAlarms)
                                    : static_cast<QWidget*>(alarms->cmdClear);
        alarms::Lamp* lamp = controller ? alarms->cmdZelmAlarms[4] : alarms->cmdAlarms[4];
        QStringList titles;
        // The list is filled during the run. The window is destroyed at the end of the case,
        // before the list goes out of scope, so the connection cannot outlive what it refers to.
        QObject::connect(alarms.get(), &QWidget::windowTitleChanged,
                         [&](const QString& title) { titles << title; });
        RunInAlarms({AfterPasses(controller ? 2 : 11),
                     Do("device goes silent for one exchange",
                        [&] {
                            // Drops the titles set while opening, so that only the loss and the
                            // return are counted.
                            titles.clear();
                            EXPECT_TRUE(widgets::OwnEnabled(clear));
                            clear->setFocus(Qt::TabFocusReason); // Qt moves it when disabled
                            // One exchange sends its command three times before it gives up, as
                            // the three "CT?" of a failed opening show. Three silent answers
                            // therefore lose the link once, and the next try finds the device
                            // again.
                            sim->SetFault(sim::Fault::Silence, 3);
                        }),
                     WaitFor("lost", [&] { return alarms->windowTitle() == c.lost; }),
                     Do("disabled",
                        [&] {
                            EXPECT_FALSE(widgets::OwnEnabled(frame));
                            EXPECT_FALSE(widgets::OwnEnabled(clear));
                            // Labels of both frames are checked for both kinds of device, so the
                            // hidden frame's controls have to be disabled too.
                            EXPECT_FALSE(widgets::OwnEnabled(alarms->lblZelmEEPROM));
                            EXPECT_FALSE(widgets::OwnEnabled(alarms->lblAlarmRows[4]));
                            EXPECT_FALSE(widgets::OwnEnabled(alarms->lbl5V));
                            EXPECT_FALSE(widgets::OwnEnabled(alarms->cmdExAck));
                            // Qt reports a child of a disabled parent as disabled, so it is the
                            // lamp's own flag that must still be set.
                            EXPECT_TRUE(widgets::OwnEnabled(lamp));
                            // Exit stays usable, so the window can be closed while the link is
                            // down.
                            EXPECT_TRUE(widgets::OwnEnabled(alarms->cmdExit));
                            // Still red on the screen inside the disabled frame.
                            const QImage shown = lamp->grab().toImage();
                            EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(255, 0, 0));
                        }),
                     WaitFor("restored", [&] { return alarms->windowTitle() == c.restored; }),
                     AfterPasses(3),
                     Do("enabled",
                        [&] {
                            EXPECT_TRUE(widgets::OwnEnabled(frame));
                            EXPECT_TRUE(widgets::OwnEnabled(clear));
                            EXPECT_TRUE(widgets::OwnEnabled(alarms->lbl5V));
                        })},
                    30000);
        // Exactly these two in this order: a different title in between, during the retries, would
        // make the list longer.
        EXPECT_EQ(titles, QStringList({c.lost, c.restored}));
        const Commands sent = AlarmCommands();
        // Clear had the focus when it was disabled, and losing it must not count as a press.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "ZA"), 0);
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}

// "CT?" fails: the title says so, nothing else is sent, and the window closes by itself half a
// second later without a message.
TEST_F(AlarmsTest, FailedOpeningClosesTheWindowWithoutPolling) {
    struct Case {
        sim::DeviceIdentity identity;
        const char* title;
    };
    const Case cases[] = {
        {sim::DeviceIdentity(), "SSPA Alarms: Lost Connection"},
        {sim::DeviceIdentity::Controller(), "Redundancy Controller Alarms: Lost Connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ResetSharedState();
        messages.clear();
        StartDevice(c.identity);
        sim->WithDevice([](sim::DeviceModel& d) { d.State().ControllerMode = 'M'; });
        LoadWithAlarms();
        QString shownTitle;
        QElapsedTimer shownFor;
        // Run and not RunInAlarms: the main window has to be connected and polling before "CT?"
        // goes unanswered, so the first step silences it and the next opens the alarm window.
        Run({Do("device stops answering its type",
                [&] { sim->WithDevice([](sim::DeviceModel& d) { d.IgnoreCommand("CT?"); }); }),
             Open(), WaitFor("opened", [&] { return alarms->isVisible(); }),
             Do("title",
                [&] {
                    shownTitle = alarms->windowTitle();
                    // The clock starts when a step first sees the window, somewhat after it
                    // opened, so the limit of 300 ms below is less than the half second the window
                    // stays.
                    shownFor.start();
                }),
             WaitFor("closed by itself", [&] { return observed->ReturnedAt.has_value(); }),
             Do("closed",
                [&] {
                    EXPECT_GT(shownFor.elapsed(), 300);
                    // The type is answered again, and the wait for three more commands that
                    // follows shows that the main window goes on polling after the failed opening.
                    sim->WithDevice([](sim::DeviceModel& d) { d.RemoveOverride("CT?"); });
                }),
             AfterCommands(3)},
            30000);
        EXPECT_EQ(shownTitle, c.title);
        // One exchange with its three tries and nothing after it, so no polling command was sent.
        EXPECT_EQ(AlarmCommands(), Commands({"CT?", "CT?", "CT?"}));
        EXPECT_EQ(alarms->PollPasses(), 0);
        EXPECT_FALSE(alarms->IsOpen());
        EXPECT_TRUE(messages.empty());
        // The busy pointer must not be left behind when the opening fails.
        EXPECT_FALSE(widgets::HourglassShown());
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}
