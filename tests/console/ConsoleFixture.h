#pragma once

// The main window on the offscreen platform, talking to the simulator over a pseudo-terminal
// through the real serial adapter. Connect runs the polling loop inside its click, so a test
// hands its actions to Run() as steps: each runs inside the loop's waits once its condition
// holds, and the last one is followed by Disconnect.

#include "console/frmMain.h"
#include "link/SSPA_Public.h"
#include "platform/FakeSettingsStore.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialPort.h"
#include "sim/Simulator.h"
#include "tests/support/Steps.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ShownMessage {
    widgets::MessageIcon icon;
    QString title;
    QString text;
};

// A launched window for the console's launchers: Launch runs OnLaunch, and the window stays
// open afterwards while StaysOpen is set (as after its watchdog showed it again modeless).
struct TestWindow : widgets::LaunchedWindow {
    explicit TestWindow(std::function<void()> onLaunch = {}) : OnLaunch(std::move(onLaunch)) {}
    void Launch() override {
        ++Launched;
        open = StaysOpen;
        if (OnLaunch) {
            OnLaunch();
        }
    }
    bool IsOpen() const override { return open; }
    void Raise() override { ++Raised; }
    void CloseWindow() override {
        if (open) {
            ++Closed;
            if (OnClose) {
                OnClose();
            }
        }
        open = false;
    }

    std::function<void()> OnLaunch;
    std::function<void()> OnClose;
    bool StaysOpen = false;
    int Launched = 0;
    int Raised = 0;
    int Closed = 0;
    bool open = false;
};

using test::Do;
using test::Step;
using test::WaitFor;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        SSPA_Public::ResetSharedState();
        storeScope_.emplace(store);
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon icon, const QString& title, const QString& text) {
                messages.push_back({icon, title, text});
            });
        widgets::SetBeepHookForTest([this] { ++beeps; });
    }

    void TearDown() override {
        frm.reset();
        if (sim) {
            sim->Stop();
        }
        sim.reset();
        widgets::SetMessageHookForTest({});
        widgets::SetBeepHookForTest({});
        storeScope_.reset();
        SSPA_Public::ResetSharedState();
    }

    // The simulated device on port 1.
    void StartDevice(const sim::DeviceIdentity& identity = {}) {
        sim = std::make_unique<sim::Simulator>(sim::DeviceModel(identity));
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        platform::StorePortDevice(1, QString::fromStdString(sim->PortPath()));
    }

    void Load() {
        frm = std::make_unique<frmMain>();
        ASSERT_TRUE(frm->Form_Load());
        frm->show();
    }

    // Clicks Connect and runs the steps inside the polling loop; returns when polling has
    // ended (at once when the connection failed). A step that waits longer than timeoutMs
    // fails the test and ends the run.
    void Run(std::vector<Step> steps, int timeoutMs = 15000) {
        bool done = false;
        stepsRun = test::RunSteps(
            steps, timeoutMs, [this] { frm->cmdConnect->click(); },
            [this, &done] {
                if (!done && frm->PollingActive()) {
                    done = true;
                    frm->cmdConnect->click();
                }
            });
    }

    std::vector<std::string> Sent() const { return sim->ReceivedCommandTexts(); }
    size_t SentCount() const { return Sent().size(); }

    // Waits until the device has received count more commands than it had when the step
    // began to wait.
    Step AfterCommands(size_t count) {
        auto start = std::make_shared<std::optional<size_t>>();
        return {"commands",
                [this, start, count] {
                    if (!*start) {
                        *start = SentCount();
                    }
                    return SentCount() >= **start + count;
                },
                {}};
    }

    // The commands sent from index from on.
    std::vector<std::string> SentFrom(size_t from) const {
        const auto all = Sent();
        return from < all.size() ? std::vector<std::string>(all.begin() + long(from), all.end())
                                 : std::vector<std::string>();
    }

    platform::FakeSettingsStore store;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<frmMain> frm;
    std::vector<ShownMessage> messages;
    int beeps = 0;
    size_t stepsRun = 0;

private:
    std::optional<platform::ScopedSettingsStoreForTest> storeScope_;
};
