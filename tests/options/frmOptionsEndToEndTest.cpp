// End to end: the program's main window with its options window, the real serial port and the
// real settings store (in the tests' private folder), and the simulated device on a
// pseudo-terminal. Options chosen in the window are in force at once and after a restart.

#include "console/frmMain.h"
#include "link/SSPA_Public.h"
#include "options/frmOptions.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "sim/Simulator.h"
#include "widgets/Dialogs.h"
#include "widgets/OptionButton.h"
#include "widgets/TabStrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace SSPA_Public;

// Only a hang waits this long.
constexpr int kTimeoutMs = 20000;

QString Stored(const char* key) {
    return platform::ActiveSettingsStore().Read(ProgramTitle, "Properties", key, QString());
}

void Store(const char* key, const QString& value) {
    platform::ActiveSettingsStore().Write(ProgramTitle, "Properties", key, value);
}

void Choose(QComboBox* list, const QString& item) {
    list->setCurrentIndex(list->findText(item));
}

// The program as main() builds it.
struct Program {
    frmMain main;
    frmOptions options{&main};
    Program() { main.OptionsWindow = &options; }
};

class OptionsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        widgets::SetMessageHookForTest([this](widgets::MessageIcon, const QString&,
                                              const QString& text) { messages << text; });
        // Every option start-up reads, as an earlier run left them: port 1, which leads
        // nowhere.
        Store("Settings", "9600,n,8,1");
        Store("CommPort", "1");
        Store("Handshaking", "0");
        Store("ConnectAddress", "0");
        Store("AudibleNotify", "True");
        Store("RS232", "True");
        Store("RS485Control", "0");
        platform::StorePortDevice(1, "/nonexistent/teroval-options-test");
        for (int port : {2, 3}) {
            auto& device = port == 2 ? deviceOn2 : deviceOn3;
            device = std::make_unique<sim::Simulator>();
            std::string error;
            ASSERT_TRUE(device->Start(&error)) << error;
            platform::StorePortDevice(port, QString::fromStdString(device->PortPath()));
        }
    }

    void TearDown() override {
        program.reset();
        for (auto* device : {&deviceOn2, &deviceOn3}) {
            if (*device) {
                (*device)->Stop();
            }
        }
        widgets::SetMessageHookForTest({});
        ResetSharedState();
    }

    // Starts the program as the operator does.
    void Start() {
        program.reset();
        ResetSharedState();
        program = std::make_unique<Program>();
        ASSERT_TRUE(program->main.Form_Load());
        program->main.show();
    }

    // Opens Options > Software Options and, once the window is up, lets act do the operator's
    // part in it; returns when the launcher has.
    void InOptionsWindow(const std::function<void(frmOptions&)>& act) {
        frmOptions& options = program->options;
        bool acted = false;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (!acted && options.isVisible() && QApplication::activeModalWidget() == &options) {
                acted = true;
                act(options);
            }
        });
        driver.start();
        program->main.mnuSWOpt->trigger();
        driver.stop();
        EXPECT_TRUE(acted) << "the options window did not open";
        EXPECT_FALSE(options.isVisible());
    }

    // Clicks Connect and, while the polling runs, waits until done holds (with the events of
    // the polling loop running); then disconnects. False when it timed out.
    bool WhileConnected(const std::function<bool()>& done, const std::function<void()>& then = {}) {
        frmMain& main = program->main;
        bool finished = false;
        bool didThen = false;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (!main.PollingActive()) {
                return;
            }
            if (then && !didThen && main.windowTitle().contains("Connected to")) {
                didThen = true;
                clock.restart();
                then();
                return;
            }
            if ((!then || didThen) && done()) {
                finished = true;
            }
            if (finished || clock.elapsed() > kTimeoutMs) {
                driver.stop();
                main.cmdConnect->click(); // disconnect
            }
        });
        driver.start();
        main.cmdConnect->click();
        driver.stop();
        return finished;
    }

    std::unique_ptr<sim::Simulator> deviceOn2;
    std::unique_ptr<sim::Simulator> deviceOn3;
    std::unique_ptr<Program> program;
    QStringList messages;
};

TEST_F(OptionsEndToEnd, OptionsChosenInTheWindowAreInForceAfterARestart) {
    Start();
    ASSERT_EQ(program->main.comConnect().CommPort(), 1);

    InOptionsWindow([](frmOptions& w) {
        Choose(w.cboPort, "Com2");
        Choose(w.cboSpeed, "2400");
        Choose(w.cboDataBits, "7");
        Choose(w.cboParity, "Even");
        Choose(w.cboStopBits, "2");
        w.optRS4xx->click();
        w.opt485Control[1]->click();
        QTabBar* tabs = w.tabOptions->Bar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        w.optAudibleOff->click();
        w.cmdOk->click();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    // In force at once, and stored.
    EXPECT_EQ(program->main.comConnect().CommPort(), 2);
    EXPECT_EQ(program->main.comConnect().Settings(), "2400,e,7,2");
    EXPECT_FALSE(RS232);
    EXPECT_EQ(RS485Control, 1);
    EXPECT_FALSE(AudibleNotify);
    EXPECT_EQ(Stored("Settings"), "2400,e,7,2");
    EXPECT_EQ(Stored("CommPort"), "2");
    EXPECT_EQ(Stored("RS232"), "False");

    // The program restarted: its port opens with the new options and reaches the device.
    Start();
    platform::SerialPort& port = program->main.comConnect();
    EXPECT_EQ(port.CommPort(), 2);
    EXPECT_EQ(port.Settings(), "2400,e,7,2");
    EXPECT_EQ(port.Handshaking(), 0);
    EXPECT_FALSE(RS232);
    EXPECT_EQ(RS485Control, 1);
    EXPECT_FALSE(AudibleNotify);
    EXPECT_TRUE(WhileConnected([this] { return deviceOn2->ReceivedCommandTexts().size() >= 8; }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    const auto sent = deviceOn2->ReceivedCommandTexts();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "CT?");

    // And the window shows them when it opens again.
    InOptionsWindow([](frmOptions& w) {
        EXPECT_EQ(w.cboPort->currentText(), "Com2");
        EXPECT_EQ(w.cboSpeed->currentText(), "2400");
        EXPECT_EQ(w.cboDataBits->currentText(), "7");
        EXPECT_EQ(w.cboParity->currentText(), "Even");
        EXPECT_EQ(w.cboStopBits->currentText(), "2");
        EXPECT_TRUE(w.optRS4xx->isChecked());
        EXPECT_TRUE(w.opt485Control[1]->isChecked());
        EXPECT_TRUE(w.optAudibleOff->isChecked());
        w.cmdCancel->click();
    });
}

// While connected, the port is closed, renumbered and reopened, and the polling goes on on the
// new port once the window has closed.
TEST_F(OptionsEndToEnd, AConnectedPortMovesToTheNewNumber) {
    Store("CommPort", "2");
    Start();
    size_t on2 = 0;
    EXPECT_TRUE(WhileConnected([&] { return deviceOn3->ReceivedCommandTexts().size() >= 4; },
                               [&] {
                                   InOptionsWindow([](frmOptions& w) {
                                       Choose(w.cboPort, "Com3");
                                       w.cmdOk->click();
                                   });
                                   on2 = deviceOn2->ReceivedCommandTexts().size();
                               }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_GT(on2, 0u);
    EXPECT_EQ(deviceOn2->ReceivedCommandTexts().size(), on2); // nothing more on the old line
    EXPECT_EQ(program->main.comConnect().CommPort(), 3);
    EXPECT_EQ(Stored("CommPort"), "3");
}

// A port that cannot be opened leaves the open port as it was: the polling goes on on it.
TEST_F(OptionsEndToEnd, AnUnusablePortLeavesTheConnectionAsItWas) {
    Store("CommPort", "2");
    Start();
    size_t on2 = 0;
    EXPECT_TRUE(WhileConnected([&] { return deviceOn2->ReceivedCommandTexts().size() >= on2 + 4; },
                               [&] {
                                   InOptionsWindow([this](frmOptions& w) {
                                       Choose(w.cboPort, "Com1"); // leads nowhere
                                       w.cmdOk->click();
                                       EXPECT_EQ(messages, QStringList{"Unable to use COM1"});
                                       w.cmdCancel->click();
                                   });
                                   on2 = deviceOn2->ReceivedCommandTexts().size();
                               }));
    EXPECT_EQ(program->main.comConnect().CommPort(), 2);
    EXPECT_EQ(Stored("CommPort"), "2");
    EXPECT_TRUE(deviceOn3->ReceivedCommandTexts().empty());
}

} // namespace
