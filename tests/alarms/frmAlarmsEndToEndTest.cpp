// End to end over a pseudo-terminal and the real serial adapter: the alarm window's schedule for
// each kind of device as the frames the device received, a close given from another thread
// while an exchange is on the line, and input given to the main window while the alarm window
// identifies the device.

#include "AlarmsFixture.h"

#include "link/AlarmCatalogue.h"
#include "link/Frame.h"
#include "tests/support/QueuedInput.h"

#include <QKeyEvent>
#include <QLabel>
#include <atomic>
#include <thread>

using namespace SSPA_Public;
using Commands = std::vector<std::string>;

namespace {

class AlarmsEndToEnd : public AlarmsTest {
protected:
    AlarmsEndToEnd() : AlarmsTest(Line::PseudoTerminal) {}
};

// The letters whose lamp and label an SSPA shows, from "A" to "Z".
QString ShownLetters(const frmAlarms& window) {
    QString letters;
    for (int i = 0; i < kAlarmCount; ++i) {
        const auto* lamp = window.cmdAlarms[std::size_t(i)];
        const auto* label = window.lblAlarmRows[std::size_t(i)];
        if (lamp && !lamp->isHidden()) {
            EXPECT_FALSE(label->isHidden()) << i;
            letters += QChar('A' + i);
        } else if (label) {
            EXPECT_TRUE(label->isHidden()) << i;
        }
    }
    return letters;
}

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

TEST_F(AlarmsEndToEnd, SchedulePerDeviceKindPlatformAndModules) {
    struct Case {
        const char* type;
        const char* firmware;
        const char* platform;
        int address;
        Commands cycle; // after "CT?"
        const char* shownLetters;
        const char* lblC;
        const char* lblH;
        bool reflectedShown, lcShown, temp2Shown;
        const char* reflectedText; // read also where it is hidden
    };
    const Case cases[] = {
        // 120 W C band, firmware 6.0, platform 2: one module.
        {"120W C-BAND",
         "7734M-02 V6.0",
         "Tesk-2",
         0,
         {"A?", "VR?", "VT?", "V5?", "V11?", "V11LC?", "V-10?", "V14?"},
         "ABCDEFGHIJKLMOPRSTXYZ",
         "11V rail low",
         "Power Supply Thermal",
         false,
         true,
         false,
         ""},
        // 240 W C band above 6.0 on platform 4, at address 5: two modules and the reflected level.
        {"240W C-BAND",
         "7734M-02 V6.10",
         "Vorlix-B",
         5,
         {"A?", "VR?", "VR2?", "VT?", "VT2?", "V5?", "V11?", "V-10?", "V14?"},
         "ABCDEFGHIJKLMNOPQTUXYZ",
         "11V rail low",
         "Fan Alarm",
         true,
         false,
         true,
         "12.4 dBm"},
        // Firmware below 6.0 is platform 1 without asking.
        {"80W K-BAND",
         "7734M-02 V5.12",
         "Tesk-2",
         0,
         {"A?", "VR?", "VT?", "VT2?", "V5?", "V11?", "V-10?", "V14?"},
         "ABCDEFGIJKLMOPQTUXZ",
         "9.3V rail low",
         "Power Supply Thermal",
         false,
         false,
         true,
         ""},
        // Band K on platform 4: "VR2?" goes out though its row is hidden.
        {"40W K-BAND",
         "7734M-02 V6.0",
         "Vorlix",
         0,
         {"A?", "VR?", "VR2?", "VT?", "V5?", "V11?", "V-10?", "V14?"},
         "ABCDEFGHIJKLMOPTXYZ",
         "9.3V rail low",
         "Fan Alarm",
         false,
         false,
         false,
         "12.4 dBm"},
        // An SSPA of unknown type on platform 3.
        {"Mystery amplifier",
         "7734M-02 V6.0",
         "Vorl",
         0,
         {"A?", "VR?", "VT?", "VT2?", "V5?", "V11?", "V-10?", "V14?"},
         "ABCDEFGIJKLMOPQTUXYZ",
         "11V rail low",
         "Power Supply Thermal",
         false,
         false,
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ResetSharedState();
        sim::DeviceIdentity identity;
        identity.TypeText = c.type;
        identity.FirmwareLabel = c.firmware;
        identity.PlatformText = c.platform;
        identity.Address = c.address;
        store.Preset(ProgramTitle, "Properties", "ConnectAddress", QString::number(c.address));
        StartDevice(identity);
        LoadWithAlarms();
        const size_t wanted = 1 + c.cycle.size() + c.cycle.size() / 2;
        RunInAlarms(
            {WaitFor("a cycle and a half", [&] { return AlarmCommands().size() >= wanted; }),
             Do("look", [&] {
                 EXPECT_EQ(alarms->windowTitle(), QString("SSPA Alarms: Connected to ") + c.type);
                 EXPECT_FALSE(alarms->fraAlarms->isHidden());
                 EXPECT_TRUE(alarms->fraZelmAlarms->isHidden());
                 EXPECT_EQ(ShownLetters(*alarms), c.shownLetters);
                 EXPECT_EQ(alarms->lblAlarmRows[2]->text(), c.lblC);
                 EXPECT_EQ(alarms->lblAlarmRows[7]->text(), c.lblH);
                 EXPECT_EQ(!alarms->lblReflected->isHidden(), c.reflectedShown);
                 EXPECT_EQ(!alarms->lbl11VLC->isHidden(), c.lcShown);
                 EXPECT_EQ(!alarms->lblTemp2->isHidden(), c.temp2Shown);
                 EXPECT_EQ(alarms->lblReflected->text(), c.reflectedText);
                 if (!c.lcShown) {
                     EXPECT_EQ(alarms->lbl11VLC->text(), "");
                 }
                 EXPECT_EQ(alarms->lblRF->text(), "35.2 dBm");
             })});
        Commands expected = {"CT?"};
        expected.insert(expected.end(), c.cycle.begin(), c.cycle.end());
        expected.insert(expected.end(), c.cycle.begin(),
                        c.cycle.begin() + long(c.cycle.size() / 2));
        const Commands sent = AlarmCommands();
        ASSERT_GE(sent.size(), expected.size());
        EXPECT_EQ(Commands(sent.begin(), sent.begin() + long(expected.size())), expected);
        // Each as its exact frame at the device's address.
        const auto frames = sim->ReceivedCommands();
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(frames[observed->LaunchedAt + i].Raw, BuildFrame(c.address, expected[i]));
        }
        alarms.reset();
        frm.reset();
        sim.reset();
    }
}

// Close, Esc, the close box and the console's CloseWindow each end the loop after the exchange
// in flight and its wait: nothing more goes out, every timer stops, and closing again does
// nothing.
TEST_F(AlarmsEndToEnd, EveryWayOfClosingEndsTheLoopAfterItsWait) {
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

// While the alarm window identifies the device, before it shows, the operator clicks the main
// window's Disconnect and View and presses View's access key and the main window's close box:
// none of it acts, then or once the alarm window has closed.
TEST_F(AlarmsEndToEnd, NothingGivenToTheMainWindowDuringTheOpeningActs) {
    StartDevice();
    LoadWithAlarms();
    std::atomic<bool> queued = false;
    Run({Do("aim",
            [&] {
                const test::PlatformClick disconnect = test::ClickAt(frm->cmdConnect);
                const test::PlatformClick view = test::ClickAt(frm->cmdViewAlarms);
                QWindow* mainWindow = test::KeysTo(frm.get());
                hook.Set([&queued, disconnect, view, mainWindow](const std::string& command) {
                    if (command != "CT?") {
                        return false;
                    }
                    test::Queue(disconnect);
                    test::Queue(view);
                    test::QueueKey(mainWindow, Qt::Key_V, Qt::AltModifier);
                    test::QueueClose(mainWindow);
                    queued = true;
                    return true;
                });
            }),
         Open(), WaitFor("alarm loop", [this] { return alarms->PollPasses() > 0; }), AfterPasses(2),
         Do("close", [this] { QTest::mouseClick(alarms->cmdExit, Qt::LeftButton); }),
         WaitFor("closed", [this] { return !alarms->IsOpen(); }), AfterCommands(4),
         Do("still polling", [this] {
             EXPECT_TRUE(frm->PollingActive());
             EXPECT_TRUE(frm->isVisible());
             EXPECT_TRUE(frm->windowTitle().contains(" : Connected to "));
         })});
    EXPECT_EQ(stepsRun, 8u);
    EXPECT_TRUE(queued);
    EXPECT_EQ(observed->Launched, 1);
    EXPECT_EQ(AlarmCommands().front(), "CT?");
}
