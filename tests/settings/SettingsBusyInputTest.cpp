// Input the operator gives while the settings window, opened from the real main window, waits
// for the device: queued through the platform during an exchange, it acts only on the window it
// was given to, as that window stood then.

#include "tests/settings/SettingsOverConsole.h"
#include "tests/support/QueuedInput.h"

#include <QPushButton>
#include <QTest>
#include <atomic>

namespace {

using Commands = std::vector<std::string>;

class SettingsWhileBusy : public SettingsOverConsole {
protected:
    void OpenMain() {
        StartDevice();
        SettingsOverConsole::OpenMain();
        frm->AlarmsWindow = &alarmsWindow;
    }
    Step Loaded() { return LoadEnded(1); }
    Step Closed() {
        return WaitFor("closed", [this] { return !settings->IsOpen(); });
    }
    // The main window polls on, connected, open and without having opened the alarm window.
    Step StillPolling() {
        return Do("still polling", [this] {
            EXPECT_TRUE(frm->PollingActive());
            EXPECT_TRUE(frm->isVisible());
            EXPECT_TRUE(frm->windowTitle().contains(" : Connected to "));
            EXPECT_EQ(alarmsWindow.Launched, 0);
        });
    }

    // What the operator gives the main window, which the settings window covers (or is about to):
    // Disconnect and View where they lie, View's access key and the close box.
    test::CommandHook::Hook GiveMain(std::function<bool(const std::string&)> when,
                                     std::vector<test::PlatformClick> more = {}) {
        std::vector<test::PlatformClick> clicks = {test::ClickAt(frm->cmdConnect),
                                                   test::ClickAt(frm->cmdViewAlarms)};
        clicks.insert(clicks.end(), more.begin(), more.end());
        QWindow* mainWindow = test::KeysTo(frm.get());
        return [this, when, clicks, mainWindow](const std::string& command) {
            if (!when(command)) {
                return false;
            }
            for (const test::PlatformClick& click : clicks) {
                test::Queue(click);
            }
            test::QueueKey(mainWindow, Qt::Key_V, Qt::AltModifier);
            test::QueueClose(mainWindow);
            queued = true;
            return true;
        };
    }

    // The settings commands sent from mark on: those that are no poll of the main window.
    Commands SettingsSentFrom(size_t mark) const {
        Commands settingsCommands;
        for (const std::string& c : SentFrom(mark)) {
            if (c != "VR?" && c != "S?" && c != "A?" && c != "VT?" && c != "G?") {
                settingsCommands.push_back(c);
            }
        }
        return settingsCommands;
    }

    TestWindow alarmsWindow;
    std::atomic<bool> queued = false;
};

// The identification runs before the window shows: what is given to the main window meanwhile
// is dropped, then and once the window has closed.
TEST_F(SettingsWhileBusy, NothingGivenToTheMainWindowDuringTheOpeningActs) {
    OpenMain();
    Run({AfterCommands(4),
         Do("aim",
            [&] {
                hook.Set(GiveMain([](const std::string& command) { return command == "CT?"; }));
            }),
         ChooseSettings(), Loaded(),
         Do("close", [&] { QTest::mouseClick(settings->cmdExit, Qt::LeftButton); }), Closed(),
         AfterCommands(4), StillPolling()});
    EXPECT_EQ(stepsRun, 8u);
    EXPECT_TRUE(queued);
}

// A writer whose device has gone silent closes the window after its last attempt. Clicks on the
// frozen window where the main window's Disconnect and View lie beneath, on the main window
// itself, and its keys, all given meanwhile, act on no window once it has closed.
TEST_F(SettingsWhileBusy, AWriterThatClosesTheWindowLetsNothingFallThrough) {
    OpenMain();
    size_t mark = 0;
    Run({AfterCommands(4), ChooseSettings(), Loaded(),
         Do("the device falls silent; Generic",
            [&] {
                const QWidget* over = settings.get();
                hook.Set(GiveMain([](const std::string& command) { return command == "TX=0"; },
                                  {test::ClickAt(frm->cmdConnect, over),
                                   test::ClickAt(frm->cmdViewAlarms, over)}));
                sim->SetFault(sim::Fault::Silence);
                mark = SentCount();
                QTest::mouseClick(settings->optTxOther, Qt::LeftButton, {},
                                  QPoint(8, settings->optTxOther->height() / 2));
            }),
         Closed(), Do("the device answers again", [&] { sim->ClearFaults(); }),
         WaitFor("connected title",
                 [&] { return frm->windowTitle().contains(" : Connected to "); }),
         AfterCommands(4), StillPolling()},
        30000);
    EXPECT_EQ(stepsRun, 9u);
    EXPECT_TRUE(queued);
    EXPECT_EQ(SettingsSentFrom(mark), (Commands{"TX=0", "TX=0", "TX=0"}));
    EXPECT_TRUE(messages.empty());
}

// A writer that succeeds keeps the window open: Up arrows auto-repeated while the first step is
// sent each step and send in turn afterwards; a click given to the main window meanwhile, which
// the window blocks, does nothing.
TEST_F(SettingsWhileBusy, AutoRepeatedArrowsEachStepAndSendInTurn) {
    OpenMain();
    size_t mark = 0;
    const auto thresholds = [&] {
        Commands sent;
        for (const std::string& c : SentFrom(mark)) {
            if (c.rfind("T1=", 0) == 0) {
                sent.push_back(c);
            }
        }
        return sent;
    };
    Run({AfterCommands(4), ChooseSettings(), Loaded(),
         Do("Up in the minimum's box",
            [&] {
                QTest::mouseClick(settings->txtRFMin, Qt::LeftButton);
                QWindow* window = test::KeysTo(settings.get());
                const test::PlatformClick disconnect = test::ClickAt(frm->cmdConnect);
                hook.Set([&, window, disconnect](const std::string& command) {
                    if (command.rfind("T1=", 0) != 0) {
                        return false;
                    }
                    for (int repeat = 0; repeat < 3; ++repeat) {
                        test::QueueKey(window, Qt::Key_Up, {}, {}, true);
                    }
                    test::Queue(disconnect);
                    queued = true;
                    return true;
                });
                mark = SentCount();
                QTest::keyClick(settings->txtRFMin, Qt::Key_Up);
                EXPECT_EQ(thresholds(), (Commands{"T1= 20.5"})) << "the rest comes afterwards";
            }),
         WaitFor("four steps", [&] { return thresholds().size() >= 4; }),
         Do("close", [&] { QTest::mouseClick(settings->cmdExit, Qt::LeftButton); }), Closed(),
         AfterCommands(4), StillPolling()},
        30000);
    EXPECT_EQ(stepsRun, 9u);
    EXPECT_TRUE(queued);
    EXPECT_EQ(thresholds(), (Commands{"T1= 20.5", "T1= 21", "T1= 21.5", "T1= 22"}));
    EXPECT_EQ(SettingsSentFrom(mark), thresholds());
}

} // namespace
