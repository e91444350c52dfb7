// Enabling the controls, the alarm indicator and the windows the console opens.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "platform/SerialPort.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QPushButton>
#include <vector>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Applies the enable rules to the controls, drives the alarm indicator and opens the console's
// windows. SetControlsEnabled combines its argument with RemoteLockout and ControllerAuto, so it
// has to run again whenever one of them changes. The flasher timer calls UpdateAlarmIndicator, and
// each call is one phase of the blinking. The launchers go through ShowLaunched, which stops the
// timers around the window and opens none while another is still open.
void frmMain::SetControlsEnabled(bool Enable) {
    // Each condition includes the one before it. With Enable true and RemoteLockout set, the first
    // group is enabled and the other two are disabled, whatever the controller's mode.
    const bool free = Enable && !RemoteLockout;
    const bool selectable = free && !ControllerAuto;
    // These follow Enable alone, so alarms, temperatures and the RF level stay readable during a
    // remote lockout. optRLO and optMaint stand in none of the three groups, and this method
    // leaves them as they are.
    const std::initializer_list<QWidget*> always = {
        imgOk,       imgAlarm,    lblAlarm,    cmdViewAlarms, fraAlarms, lblMod1,
        lblTempMod1, lblMod2,     lblTempMod2, fraTemp,       fraRF,     lblRFLevel,
        lblRF,       fraSSPAMute, lblSSPAMute, fraZelmStatus};
    const std::initializer_list<QWidget*> unlessLockout = {optOnline,
                                                           optStandby,
                                                           fraState,
                                                           optLLO,
                                                           optREM,
                                                           fraCommsMode,
                                                           lblGainAdjust,
                                                           txtGainAdjust,
                                                           updwnGainAdjust,
                                                           fraUserMute,
                                                           optRFOn,
                                                           optRFMute,
                                                           optZelmAuto,
                                                           optZelmManual,
                                                           fraZelmMode,
                                                           lblZelmSSPA1,
                                                           lblZelmSSPA1State,
                                                           lblZelmSSPA2,
                                                           lblZelmSSPA2State,
                                                           lblZelmSSPA3,
                                                           lblZelmSSPA3State,
                                                           fraZelmSSPAStatus,
                                                           lblZelmPathBState,
                                                           lblZelmPathAState};
    // Paths can be chosen by hand only while the controller is not in automatic mode.
    const std::initializer_list<QWidget*> unlessAutomatic = {
        optZelmPathB3, optZelmPathB2, fraZelmPathBSelect,
        optZelmPathA1, optZelmPathA2, fraZelmPathASelect};

    // the focus leaves what is about to be disabled
    std::vector<QWidget*> disabling;
    const auto collect = [&disabling](std::initializer_list<QWidget*> group, bool enabled) {
        if (!enabled) {
            disabling.insert(disabling.end(), group);
        }
    };
    collect(always, Enable);
    collect(unlessLockout, free);
    collect(unlessAutomatic, selectable);
    // This has to come before the loops below, because Qt moves the focus on by itself when the
    // focused widget is disabled. cmdConnect is in none of the groups, so it cannot be disabled
    // here.
    ParkFocus(cmdConnect, disabling);

    for (QWidget* w : always) {
        SetEnabled(w, Enable);
    }
    mnuSSPASettings->setEnabled(Enable);
    mnuSnapshot->setEnabled(Enable);
    for (QWidget* w : unlessLockout) {
        SetEnabled(w, free);
    }
    for (QWidget* w : unlessAutomatic) {
        SetEnabled(w, selectable);
    }
}

void frmMain::UpdateAlarmIndicator() {
    bool anyAcknowledged = false;
    bool anyUnacknowledged = false;
    ScanAlarmTable(anyAcknowledged, anyUnacknowledged);
    // One unacknowledged alarm outweighs any number of acknowledged ones.
    if (anyUnacknowledged) {
        // The image's own hidden flag is the blink phase, so every call flips it and no counter is
        // needed. isHidden tells whether the image itself was hidden, while isVisible would also
        // depend on its parents.
        const bool show = imgAlarm->isHidden();
        SetShown(imgAlarm, show);
        SetBold(lblAlarm, show);
        SetShown(imgOk, false);
        // The beep sounds on each call, in both phases of the blinking.
        if (AudibleNotify) {
            widgets::Beep();
        }
    } else if (anyAcknowledged) {
        // Acknowledged alarms show the image steadily and without sound.
        SetShown(imgAlarm, true);
        SetShown(imgOk, false);
    } else {
        SetShown(imgAlarm, false);
        SetShown(imgOk, true);
    }
}

void frmMain::tmrFlasher_Timer() {
    UpdateAlarmIndicator();
}

// Opens a window modally with the console's timers paused. The flasher restarts only while
// polling: after a disconnect it would flash and beep on stale alarms. While a window that its
// watchdog showed again modeless is still open, every launcher only raises it.
bool frmMain::ShowLaunched(LaunchedWindow* window, bool pauseBefore, bool pauseAfter) {
    if (RaiseOpenWindow()) {
        // False tells the caller that nothing was launched. The timers have not been touched yet
        // at this point.
        return false;
    }
    {
        // The guard covers only the focus move and ends with this block, before any waiting or the
        // window's own loop.
        ProgrammaticChange guard;
        cmdConnect->setFocus(Qt::OtherFocusReason);
    }
    tmrFlasher.stop();
    tmrForcePollResume.stop();
    if (pauseBefore) {
        SpinWait(kLaunchPauseSeconds);
    }
    // Without a window the pauses and the timer restart still take place, and the result is still
    // true.
    if (window) {
        window->Launch();
    }
    if (pauseAfter) {
        SpinWait(kLaunchPauseSeconds);
    }
    if (PollingActive_) {
        tmrFlasher.start();
    }
    // This timer may restart without polling, since its handler returns at once while
    // PollingActive_ is false.
    tmrForcePollResume.start();
    return true;
}

bool frmMain::RaiseOpenWindow() {
    for (LaunchedWindow* window : {AlarmsWindow, SnapshotWindow, SettingsWindow, OptionsWindow}) {
        if (window && window->IsOpen()) {
            window->Raise();
            return true;
        }
    }
    return false;
}

// Before the line closes or the program ends: a window's loop must not outlive the connection.
void frmMain::CloseLaunchedWindows() {
    for (LaunchedWindow* window : {AlarmsWindow, SnapshotWindow, SettingsWindow, OptionsWindow}) {
        if (window) {
            window->CloseWindow();
        }
    }
}

void frmMain::cmdViewAlarms_Click() {
    // ShowLaunched makes the same check, but only after the message below. Checking first keeps
    // that message away when an open window is merely raised.
    if (RaiseOpenWindow()) {
        return;
    }
    if (DeviceType == RedundancyController && ControllerAuto) {
        widgets::ShowMessage(this, widgets::MessageIcon::None, ProgramTitle,
                             "To Clear Alarms Zelm must be in manual mode");
    }
    // The message does not stop the launch: the alarms window opens after it.
    ShowLaunched(AlarmsWindow, true, true);
}

void frmMain::mnuSnapshot_Click() {
    ShowLaunched(SnapshotWindow, false, true);
}

void frmMain::mnuSSPASettings_Click() {
    ShowLaunched(SettingsWindow, true, true);
}

void frmMain::mnuSWOpt_Click() {
    // ShowLaunched runs first, so RS232 and RS485Control are read after the options window has
    // returned. If another window was only raised, the line is left alone.
    if (ShowLaunched(OptionsWindow, false, false) && !RS232 && RS485Control == 0) {
        comConnect_->SetRTSEnable(true);
    }
}
