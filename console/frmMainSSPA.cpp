// The SSPA's status readers and the operator's controls that change it.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "link/CommandCatalogue.h"
#include "widgets/BusyInput.h"
#include "widgets/Controls.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <string_view>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

void frmMain::ReadState() {
    std::string reply;
    if (!SendCommand("S?", reply, kCommandAttempts, kReplyChars, "S=")) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    // RemoteLockout and ControllerAuto change only here; each change re-applies the enable rules.
    const auto follow = [this](bool& flag, bool reported) {
        if (flag != reported) {
            flag = reported;
            SetControlsEnabled(true);
        }
    };
    const CommsMode comms = CommsModeOf(v);
    Select(comms == CommsMode::LocalLockout    ? optLLO
           : comms == CommsMode::RemoteLockout ? optRLO
                                               : optREM);
    follow(RemoteLockout, comms == CommsMode::RemoteLockout);

    if (DeviceType == RedundancyController) {
        if (const ControllerMode mode = ControllerModeOf(v); mode != ControllerMode::Unknown) {
            Select(mode == ControllerMode::Automatic ? optZelmAuto : optZelmManual);
            follow(ControllerAuto, mode == ControllerMode::Automatic);
        }
        return;
    }

    if (HasStatusLetter(v, 'O')) {
        Select(optOnline);
    } else if (HasStatusLetter(v, 'S')) {
        Select(optStandby);
    } else if (HasStatusLetter(v, 'M')) {
        Select(optMaint);
    }

    const bool directMute = HasStatusLetter(v, 'D');
    const bool moduleFail = HasStatusLetter(v, 'B');
    if (HasStatusLetter(v, 'T')) {
        Select(optRFOn);
        lblSSPAMute->setText(moduleFail ? "RF Mute (Amp Module Fail)" : "RF On");
    } else if (HasStatusLetter(v, 'X')) {
        Select(optRFMute); // runs its Click when it was not selected
        if (directMute) {
            lblSSPAMute->setText("RF Mute (Direct I/O)");
        } else if (moduleFail) {
            lblSSPAMute->setText("RF Mute (Amp Module Fail)");
        } else {
            lblSSPAMute->setText("RF Mute (User)");
        }
    }

    if (directMute || moduleFail) {
        for (QWidget* w : {static_cast<QWidget*>(optRFOn), static_cast<QWidget*>(optRFMute),
                           static_cast<QWidget*>(fraUserMute)}) {
            SetEnabled(w, false);
        }
    } else if (!RemoteLockout) {
        for (QWidget* w : {static_cast<QWidget*>(optRFOn), static_cast<QWidget*>(optRFMute),
                           static_cast<QWidget*>(fraUserMute)}) {
            SetEnabled(w, true);
        }
    }
}

void frmMain::ReadAlarms() {
    bool anyActive = false;
    bool anyLatched = false;
    if (!ReadAlarmReply(anyActive, anyLatched)) {
        return;
    }
    if (anyActive) {
        SetBackColour(lblAlarm, StatusRed);
        lblAlarm->setText("ALARM");
    } else if (anyLatched) {
        SetBackColour(lblAlarm, StatusOrange);
        lblAlarm->setText("ALARM");
    } else {
        SetBold(lblAlarm, false);
        SetBackColour(lblAlarm, StatusGreen);
        lblAlarm->setText("OK");
    }
}

void frmMain::ReadRFLevel() {
    std::string reply;
    if (!SendCommand("VR?", reply, kCommandAttempts, kShortReplyChars, "VR=")) {
        return;
    }
    const double level = LeadingNumber(ValueText(reply, 3));
    lblRFLevel->setText(Latin1(FormatNumber(level, 1, false)) + " dBm");
}

void frmMain::ReadTemperature(int Slot) {
    const bool second = Slot == 12;
    std::string reply;
    if (!SendCommand(second ? "VT2?" : "VT?", reply, kCommandAttempts, kShortReplyChars,
                     second ? "VT2=" : "VT=")) {
        return;
    }
    (second ? lblTempMod2 : lblTempMod1)
        ->setText(Latin1(ValueText(reply, second ? 4 : 3)) + QChar(0x00B0) + "C");
}

// The gain box always shows the spin button's value afterwards, also when the device's value
// equals the one held: typed text or the start-up blank must not stay on screen.
void frmMain::ShowDeviceGain(const std::string& reply) {
    const int64_t tenths = SSPA_Public::NearestEven(LeadingNumber(ValueText(reply, 2)) * 10);
    updwnGainAdjust->SetValue(int(std::clamp<int64_t>(tenths, -200, 0)));
    updwnGainAdjust_Change();
}

void frmMain::ReadGainAdjust(bool& Ok) {
    SpinWait(kExchangeGapSeconds);
    std::string reply;
    Ok = SendCommand("G?", reply, kCommandAttempts, kShortReplyChars, "G=");
    if (Ok) {
        ShowDeviceGain(reply);
    }
}

void frmMain::SendGainAdjust() {
    BusyInput busy(this);
    SpinWait(kExchangeGapSeconds);
    // The spin button's value, never the raw box text: "3" at 0 dB would go out of range.
    const std::string command = "G=" + SignedNumberText(float(updwnGainAdjust->Value()) / 10.0f);
    std::string reply;
    if (SendCommand(command, reply, kCommandAttempts, kShortReplyChars, "G=")) {
        ShowDeviceGain(reply);
    }
    SpinWait(kExchangeGapSeconds);
}

// Sends one status-changing command and shows the status the device then reports.
void frmMain::SendAndReadState(const std::string& command) {
    BusyInput busy(this);
    SpinWait(kSenderPauseSeconds);
    std::string reply;
    if (SendCommand(command, reply, kCommandAttempts, kReplyChars, "S=")) {
        SpinWait(kExchangeGapSeconds);
        ReadState();
    }
    SpinWait(kSenderPauseSeconds);
}

void frmMain::SendStateCommand(const std::string& Letter) {
    SendAndReadState("S=" + Letter);
}

void frmMain::SendCommsMode(const std::string& Mode) {
    SendAndReadState(Mode);
}
