// The windows' timer periods and the pauses they keep around their exchanges, each as its window
// names it. The pauses are measured on the scripted port and virtual time: a busy wait costs no
// real time, and a yielding one moves the time by exactly its length.

#include "alarms/frmAlarms.h"
#include "console/frmMain.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "platform/FakeSettingsStore.h"
#include "settings/frmSettings.h"
#include "sim/DeviceModel.h"
#include "tests/support/Windows.h"
#include "widgets/Dialogs.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/OptionButton.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::FakeSerialPort;

TEST(WindowTimers, EachTimerHasThePeriodItsWindowNames) {
    frmMain main;
    QWidget owner;
    frmAlarms alarms(&owner);
    frmSettings settings(&owner);
    const struct Case {
        const char* what;
        const QTimer& timer;
        int milliseconds;
    } cases[] = {
        {"main tmrFlasher", main.tmrFlasher, 750},
        {"main tmrForcePollResume", main.tmrForcePollResume, 4000},
        {"alarms tmrStartPolling", alarms.tmrStartPolling, 500},
        {"alarms tmrAlarmBeeper", alarms.tmrAlarmBeeper, 1000},
        {"alarms tmrForcePollResume", alarms.tmrForcePollResume, 2000},
        {"settings tmrStartLoad", settings.tmrStartLoad, 100},
        {"settings tmrForcePollResume", settings.tmrForcePollResume, 2000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.timer.interval(), c.milliseconds) << c.what;
    }
}

// A simulated device behind the scripted port, on virtual time.
class VirtualDevice {
public:
    explicit VirtualDevice(const sim::DeviceIdentity& identity) : model_(identity) {
        SSPA_Public::ResetSharedState();
        widgets::SetMessageHookForTest([](widgets::MessageIcon, const QString&, const QString&) {});
        widgets::SetBeepHookForTest([] {});
    }
    ~VirtualDevice() {
        platform::SetSerialPortFactoryForTest({});
        SSPA_Public::AttachPort(nullptr);
        SSPA_Public::ResetSharedState();
        widgets::SetMessageHookForTest({});
        widgets::SetBeepHookForTest({});
    }
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    // A port that the device answers.
    std::unique_ptr<FakeSerialPort> NewPort() {
        auto port = std::make_unique<FakeSerialPort>(Counter);
        port->SetResponder([this](const std::string& written) {
            if (written.size() < 4 || written.front() != '{') {
                return std::string();
            }
            const auto reply = model_.Handle(written.substr(2, written.size() - 4));
            return reply ? SSPA_Public::BuildFrame(model_.Address(), *reply) : std::string();
        });
        return port;
    }

    // The port the link uses, open: a redundancy controller connected as the main window leaves
    // it for the windows it opens.
    FakeSerialPort& ConnectController() {
        attached_ = NewPort();
        attached_->SetPortOpen(true);
        SSPA_Public::AttachPort(attached_.get());
        SSPA_Public::CounterFrequency = Counter.FrequencyValue();
        SSPA_Public::DeviceType = SSPA_Public::RedundancyController;
        return *attached_;
    }

    // The time at which the last frame's transmit time ended, as SendCommand waits it out (the
    // reply arrives at once).
    double EndOfFrame(const FakeSerialPort::Write& write, const FakeSerialPort& port) const {
        return Counter.SecondsAt(write.Time) + Transmit(write, port) - kBeforeFrameSeconds;
    }

    // The command of each frame written from index from on, with the pause before it beyond the
    // frame before it (the first one's measured from start): the time between the two frames
    // that is not the previous one's transmit time.
    struct Pause {
        std::string before;
        double seconds;
    };
    std::vector<Pause> PausesFrom(const FakeSerialPort& port, std::size_t from,
                                  double start) const {
        std::vector<Pause> pauses;
        const auto& writes = port.Writes();
        for (std::size_t i = from; i < writes.size(); ++i) {
            const double previousEnd = i == from ? start : EndOfFrame(writes[i - 1], port);
            pauses.push_back({Command(writes[i]), Counter.SecondsAt(writes[i].Time) -
                                                      kBeforeFrameSeconds - previousEnd});
        }
        return pauses;
    }

    double Now() const { return Counter.SecondsAt(Counter.Now()); }

    platform::FakeCounter Counter{1'000'000'000, 1'000};

private:
    // The link's own short wait before a frame goes out, part of its transmit time.
    static constexpr double kBeforeFrameSeconds = 0.002;

    static std::string Command(const FakeSerialPort::Write& write) {
        return write.Bytes.size() < 4 ? write.Bytes : write.Bytes.substr(2, write.Bytes.size() - 4);
    }
    static double Transmit(const FakeSerialPort::Write& write, const FakeSerialPort& port) {
        return SSPA_Public::TransmitSeconds(port.Settings(), int(write.Bytes.size()));
    }

    platform::ScopedTestCounter installed_{Counter};
    sim::DeviceModel model_;
    std::unique_ptr<FakeSerialPort> attached_;
};

using Pause = VirtualDevice::Pause;

// Each pause as expected: the usual one but where a command names its own.
void ExpectPauses(const std::vector<Pause>& pauses, double usual,
                  const std::vector<std::optional<double>>& exceptions) {
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        const double expected = i < exceptions.size() && exceptions[i] ? *exceptions[i] : usual;
        EXPECT_NEAR(pauses[i].seconds, expected, 1e-6)
            << "before " << pauses[i].before << " (#" << i << ")";
    }
}

// A window the console opens that only notes the time it was opened at.
struct TimedWindow : widgets::LaunchedWindow {
    explicit TimedWindow(const VirtualDevice& device) : device_(device) {}
    void Launch() override { LaunchedAt = device_.Now(); }
    bool IsOpen() const override { return false; }
    void Raise() override {}
    void CloseWindow() override {}
    std::optional<double> LaunchedAt;

private:
    const VirtualDevice& device_;
};

// Connect and identify with a gap before each exchange but the first, the polling loop's turns
// with their yielding wait, a sender's longer pauses and a launcher's pauses around its window.
TEST(WindowPauses, TheMainWindowsConnectPollingSendersAndLaunchers) {
    platform::FakeSettingsStore store;
    platform::ScopedSettingsStoreForTest storeScope(store);
    VirtualDevice device({}); // 120 W C band, firmware 6.0: CP? and CH? are asked
    FakeSerialPort* port = nullptr;
    platform::SetSerialPortFactoryForTest([&] {
        auto made = device.NewPort();
        port = made.get();
        return made;
    });
    frmMain main;
    ASSERT_TRUE(main.Form_Load());
    main.show();
    TimedWindow settings(device);
    main.SettingsWindow = &settings;

    // Once the loop polls: Standby as the operator gives it, then the settings launcher, then
    // Disconnect, each from the loop's wait.
    enum class Next { Sender, Launcher, Disconnect, Done } next = Next::Sender;
    std::size_t senderAt = 0;
    std::size_t launchedAt = 0;
    double launcherStart = 0;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const std::size_t written = port->Writes().size();
        if (next == Next::Sender && written >= 8) {
            senderAt = written;
            main.SendStateCommand("S");
            next = Next::Launcher;
        } else if (next == Next::Launcher && written >= senderAt + 4) {
            launchedAt = written;
            launcherStart = device.EndOfFrame(port->Writes().back(), *port);
            main.mnuSSPASettings_Click();
            next = Next::Disconnect;
        } else if (next == Next::Disconnect && written >= launchedAt + 2) {
            main.cmdConnect->click();
            next = Next::Done;
        }
    });
    driver.start();
    QTimer::singleShot(20000, &main, [&] {
        if (main.PollingActive()) {
            ADD_FAILURE() << "the steps did not run";
            main.cmdConnect->click();
        }
    });
    const double start = device.Now();
    main.cmdConnect->click();
    ASSERT_EQ(next, Next::Done);
    ASSERT_NE(port, nullptr);

    const std::vector<Pause> pauses = device.PausesFrom(*port, 0, start);
    ASSERT_GE(pauses.size(), launchedAt + 2);
    const std::vector<std::string> identification = {"CT?", "CV?", "CP?", "CH?", "G?", "VR?"};
    for (std::size_t i = 0; i < identification.size(); ++i) {
        EXPECT_EQ(pauses[i].before, identification[i]);
    }
    EXPECT_EQ(pauses[senderAt].before, "S=S");
    EXPECT_EQ(pauses[senderAt + 1].before, "S?");
    std::vector<std::optional<double>> exceptions(pauses.size());
    exceptions[0] = 0.0;            // Connect asks at once
    exceptions[senderAt] = 0.1;     // the sender's pause before its command
    exceptions[senderAt + 2] = 0.1; // and after its re-read, before the loop's next turn
    exceptions[launchedAt] = 0.1;   // the launcher's pauses before and after the window
    ExpectPauses(pauses, 0.05, exceptions);
    ASSERT_TRUE(settings.LaunchedAt);
    EXPECT_NEAR(*settings.LaunchedAt - launcherStart, 0.05, 1e-6);
}

// A redundancy controller connected as the main window leaves it for the window it opens over
// its owner.
class ControllerWindowPauses : public ::testing::Test {
protected:
    void SetUp() override { owner.setGeometry(100, 100, 640, 480); }

    VirtualDevice device{sim::DeviceIdentity::Controller()};
    FakeSerialPort* port = &device.ConnectController();
    QWidget owner;
};

// The identification after a gap, Clear with the device's time to clear before the re-read, and
// the loop's turns with their yielding wait (a controller reads its alarms on every turn).
TEST_F(ControllerWindowPauses, TheAlarmWindowsOpeningClearAndLoop) {
    frmAlarms alarms(&owner);

    std::size_t clearAt = 0;
    QTimer::singleShot(0, &alarms, [&] {
        clearAt = port->Writes().size();
        alarms.cmdZelmClearAlarms_Click();
    });
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (alarms.PollPasses() >= 4) {
            alarms.CloseWindow();
        }
    });
    driver.start();
    QTimer::singleShot(20000, &alarms, [&] { alarms.CloseWindow(); });
    const double start = device.Now();
    alarms.Launch();

    const std::vector<Pause> pauses = device.PausesFrom(*port, 0, start);
    ASSERT_EQ(clearAt, 1u);
    ASSERT_GE(pauses.size(), 7u);
    const std::vector<std::string> commands = {"CT?", "ZA", "A?", "A?", "A?", "A?", "A?"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(pauses[i].before, commands[i]);
    }
    // Clear's closing gap stands before the loop's first turn, which asks at once.
    ExpectPauses(pauses, 0.05, {std::nullopt, std::nullopt, 0.1});
}

// The load's steps with their yielding wait (the identification asks at once), and a writer's
// gaps before and after its exchange.
TEST_F(ControllerWindowPauses, TheSettingsWindowsLoadAndWriters) {
    frmSettings settings(&owner);
    bool loaded = false;
    QObject::connect(&settings, &frmSettings::LoadEnded, [&] { loaded = true; });

    std::size_t writerAt = 0;
    std::optional<double> writerEnd;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!loaded || writerEnd) {
            return;
        }
        if (QApplication::activeWindow() != &settings) {
            settings.activateWindow();
            return;
        }
        writerAt = port->Writes().size();
        widgets::OptionButton* oneToOne = settings.optZelm_11;
        QTest::mouseClick(oneToOne, Qt::LeftButton, {}, QPoint(8, oneToOne->height() / 2));
        writerEnd = device.Now();
        settings.CloseWindow();
    });
    driver.start();
    QTimer::singleShot(20000, &settings, [&] { settings.CloseWindow(); });
    const double start = device.Now();
    settings.Launch();

    ASSERT_TRUE(writerEnd) << "the load did not end";
    const std::vector<Pause> pauses = device.PausesFrom(*port, 0, start);
    ASSERT_EQ(pauses.size(), writerAt + 1);
    EXPECT_EQ(pauses.front().before, "CT?");
    EXPECT_EQ(pauses.back().before, "CM=1");
    std::vector<std::optional<double>> exceptions(pauses.size());
    exceptions[0] = 0.0;        // the identification asks at once
    exceptions[writerAt] = 0.1; // the load's closing wait, then the writer's gap
    ExpectPauses(pauses, 0.05, exceptions);
    EXPECT_NEAR(*writerEnd - device.EndOfFrame(port->Writes().back(), *port), 0.05, 1e-6);
}

} // namespace
