#pragma once

// The alarm window opened from the main window's View button over the simulated device, as the
// operator opens it: the console connects and polls, View opens the window from inside the
// console's wait, and the steps then run inside the alarm window's own waits. The run ends with
// Disconnect, which closes the window first. The line is the console fixture's: the scripted
// port in virtual time, or a pseudo-terminal for the end-to-end runs.

#include "alarms/Lamp.h"
#include "alarms/frmAlarms.h"
#include "tests/console/ConsoleFixture.h"

#include <QTest>

// Stands between the console and the window to note which commands the window sent: those
// from its opening until its Launch returned.
struct ObservedWindow : widgets::LaunchedWindow {
    ObservedWindow(widgets::LaunchedWindow& window, std::function<size_t()> sentCount)
        : window_(window), sentCount_(std::move(sentCount)) {}
    void Launch() override {
        ++Launched;
        LaunchedAt = sentCount_();
        ReturnedAt.reset();
        window_.Launch();
        ReturnedAt = sentCount_();
    }
    bool IsOpen() const override { return window_.IsOpen(); }
    void Raise() override {
        ++Raised;
        window_.Raise();
    }
    void CloseWindow() override { window_.CloseWindow(); }

    int Launched = 0;
    int Raised = 0;
    size_t LaunchedAt = 0;
    std::optional<size_t> ReturnedAt;

private:
    widgets::LaunchedWindow& window_;
    std::function<size_t()> sentCount_;
};

class AlarmsTest : public ConsoleTest {
protected:
    explicit AlarmsTest(Line line = Line::Scripted) : ConsoleTest(line) {}

    void TearDown() override {
        observed.reset();
        alarms.reset(); // before the main window that owns it
        ConsoleTest::TearDown();
    }

    void LoadWithAlarms() {
        Load();
        alarms = std::make_unique<frmAlarms>(frm.get());
        observed = std::make_unique<ObservedWindow>(*alarms, [this] { return SentCount(); });
        frm->AlarmsWindow = observed.get();
    }

    // Connects, opens the alarm window once the console polls, and runs the steps once its loop
    // has made its first pass. In virtual time the loop starts at once: the start timer's half
    // second is real time, which the steps here do not need (those that do use Run and Open).
    void RunInAlarms(std::vector<Step> steps, int timeoutMs = 15000) {
        std::vector<Step> all = {
            Open(), WaitFor("alarm loop", [this] { return alarms->PollPasses() > 0; })};
        all.insert(all.end(), steps.begin(), steps.end());
        // The start tick as soon as the window shows, from a timer of its own as the loop's.
        QTimer startAtOnce;
        startAtOnce.setInterval(0);
        QObject::connect(&startAtOnce, &QTimer::timeout, [this, &startAtOnce] {
            if (alarms->isVisible() && alarms->tmrStartPolling.isActive()) {
                startAtOnce.stop();
                alarms->tmrStartPolling_Timer();
            }
        });
        if (Scripted()) {
            startAtOnce.start();
        }
        Run(std::move(all), timeoutMs);
    }

    // Once the console has read the status, View is clicked from a timer of its own: the window's
    // modal loop must not run inside the step driver's tick, which Qt would not re-enter.
    Step Open() {
        return {"console polling", [this] { return SentCount() >= 8; },
                [this] {
                    QTimer::singleShot(0, frm.get(), [this] {
                        QTest::mouseClick(frm->cmdViewAlarms, Qt::LeftButton);
                    });
                }};
    }

    // The commands the alarm window sent at its last opening, "CT?" first.
    std::vector<std::string> AlarmCommands() const {
        const auto all = Sent();
        const size_t end = std::min(all.size(), observed->ReturnedAt.value_or(all.size()));
        const size_t from = std::min(observed->LaunchedAt, end);
        return std::vector<std::string>(all.begin() + long(from), all.begin() + long(end));
    }

    // Waits until the alarm loop has made passes more passes than when the step began.
    Step AfterPasses(int passes) {
        auto start = std::make_shared<std::optional<int>>();
        return {"passes",
                [this, start, passes] {
                    if (!*start) {
                        *start = alarms->PollPasses();
                    }
                    return alarms->PollPasses() >= **start + passes;
                },
                {}};
    }

    std::unique_ptr<frmAlarms> alarms;
    std::unique_ptr<ObservedWindow> observed;
};
