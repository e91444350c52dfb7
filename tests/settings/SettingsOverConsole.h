// The settings window opened from the real main window, as the program wires the two.

#pragma once

#include "tests/console/ConsoleFixture.h"

#include "settings/frmSettings.h"

class SettingsOverConsole : public ConsoleTest {
protected:
    void OpenMain() {
        Load();
        settings = std::make_unique<frmSettings>(
            frm.get(), frm->lblRFLevel, [this](int address) { frm->SetConnectAddress(address); });
        frm->SettingsWindow = settings.get();
        QObject::connect(settings.get(), &frmSettings::LoadEnded, [this] { ++loadsEnded; });
    }
    void TearDown() override {
        settings.reset(); // before its owner
        ConsoleTest::TearDown();
    }

    // Chooses Options > SSPA Settings once the current step has returned, as the operator
    // would from the polling loop's wait.
    Step ChooseSettings() {
        return Do("settings", [this] {
            QTimer::singleShot(0, frm.get(), [this] { frm->mnuSSPASettings->trigger(); });
        });
    }
    Step LoadEnded(int count) {
        return WaitFor("the load", [this, count] { return loadsEnded >= count; });
    }

    std::unique_ptr<frmSettings> settings;
    int loadsEnded = 0;
};
