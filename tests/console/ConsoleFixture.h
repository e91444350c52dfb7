#pragma once

// The main window on the offscreen platform, talking to the simulated device on the scripted
// port in virtual time (whole polling runs in no real time), or over a pseudo-terminal through
// the real serial adapter for the end-to-end runs. Connect runs the polling loop inside its
// click, so a test hands its actions to Run() as steps: each runs inside the loop's waits once
// its condition holds, and the last one is followed by Disconnect.

#include "console/frmMain.h"
#include "link/SSPA_Public.h"
#include "platform/FakeSettingsStore.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialPort.h"
#include "sim/Simulator.h"
#include "tests/support/ScriptedDevice.h"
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
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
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

// Every port a main window makes from now on is on the scripted line to the device.
class ScriptedPorts {
public:
    explicit ScriptedPorts(std::function<sim::Simulator*()> device) : line_(std::move(device)) {
        platform::SetSerialPortFactoryForTest([this] { return line_.NewPort(); });
    }
    ~ScriptedPorts() { platform::SetSerialPortFactoryForTest({}); }
    ScriptedPorts(const ScriptedPorts&) = delete;
    ScriptedPorts& operator=(const ScriptedPorts&) = delete;

private:
    test::ScriptedDevice line_;
};

namespace test {

// A hook on the device's side of the line: it runs as each accepted command comes in, before
// the answer goes out, while the program waits for that answer without yielding (over a
// pseudo-terminal on the simulator's thread, on the scripted line inside the port's write).
// Input queued there (tests/support/QueuedInput.h) is input the operator gives while the
// program is busy.
class CommandHook {
public:
    // Runs for each command from now on until it returns true; an empty hook ends it.
    using Hook = std::function<bool(const std::string& command)>;

    void Set(Hook hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = std::move(hook);
    }

    void Run(const std::string& command) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (hook_ && hook_(command)) {
            hook_ = nullptr;
        }
    }

private:
    std::mutex mutex_;
    Hook hook_;
};

} // namespace test

using test::Do;
using test::Step;
using test::WaitFor;

// The count commands from index from on, fewer at the end.
inline std::vector<std::string> Slice(const std::vector<std::string>& all, size_t from,
                                      size_t count) {
    if (from >= all.size()) {
        return {};
    }
    return std::vector<std::string>(all.begin() + long(from),
                                    all.begin() + long(std::min(all.size(), from + count)));
}

class ConsoleTest : public ::testing::Test {
protected:
    // How the main window reaches the device; an end-to-end fixture sets PseudoTerminal.
    enum class Line { Scripted, PseudoTerminal };
    explicit ConsoleTest(Line line = Line::Scripted) : line_(line) {}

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
        hook.Set({});
        frm.reset();
        scripted_.reset();
        if (sim) {
            sim->Stop();
        }
        sim.reset();
        widgets::SetMessageHookForTest({});
        widgets::SetBeepHookForTest({});
        storeScope_.reset();
        SSPA_Public::ResetSharedState();
    }

    // The simulated device on port 1, before the main window is made: on the scripted line the
    // window's port is made on it.
    void StartDevice(const sim::DeviceIdentity& identity = {}) {
        sim = std::make_unique<sim::Simulator>(sim::DeviceModel(identity));
        sim->SetTrafficHandler(
            [this](bool received, const std::string&, const sim::ReceivedFrame& frame) {
                if (received && frame.Accepted) {
                    hook.Run(frame.Command);
                }
            });
        if (line_ == Line::Scripted) {
            ASSERT_FALSE(frm) << "the main window was made before its line";
            if (!scripted_) {
                scripted_ = std::make_unique<ScriptedPorts>([this] { return sim.get(); });
            }
            return;
        }
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        platform::StorePortDevice(1, QString::fromStdString(sim->PortPath()));
    }
    bool Scripted() const { return line_ == Line::Scripted; }
    // How often the steps are checked: in virtual time at each pass of the event loop, each
    // virtual millisecond, so that a step aimed inside a wait still lands in that wait.
    int StepIntervalMs() const { return Scripted() ? 0 : 5; }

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
            },
            StepIntervalMs());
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
    test::CommandHook hook; // on every device's line
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<frmMain> frm;
    std::vector<ShownMessage> messages;
    int beeps = 0;
    size_t stepsRun = 0;

private:
    Line line_;
    std::unique_ptr<ScriptedPorts> scripted_;
    std::optional<platform::ScopedSettingsStoreForTest> storeScope_;
};
