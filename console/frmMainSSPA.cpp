// The SSPA's status readers and the operator's controls that change it.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "link/CommandCatalogue.h"
#include "widgets/BusyInput.h"
#include "widgets/Controls.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Latin1.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <string_view>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Reads the SSPA's status, alarms, RF level, temperatures and gain into the form, and sends the
// operator's changes. ReadState is the centre: it updates RemoteLockout and ControllerAuto and so
// decides which controls are enabled. SendAndReadState calls it after a successful command, and
// the poll loops call it regularly. The gain has its own route, where ShowDeviceGain puts the
// value from the device's reply into the spin button.
void frmMain::ReadState() {
    std::string reply;
    if (!SendCommand(kStatusQuery, reply)) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    // RemoteLockout and ControllerAuto change only here; each change re-applies the enable rules.
    const auto follow = [this](bool& flag, bool reported) {
        // The flag is stored before SetControlsEnabled runs, because that method reads it.
        if (flag != reported) {
            flag = reported;
            SetControlsEnabled(true);
        }
    };
    const CommsMode comms = CommsModeOf(v);
    // Any mode other than LLO and RLO selects optREM.
    Select(comms == CommsMode::LLO ? optLLO : comms == CommsMode::RLO ? optRLO : optREM);
    follow(RemoteLockout, comms == CommsMode::RLO);

    if (DeviceType == RedundancyController) {
        // A reply without a controller mode keeps both the selected button and ControllerAuto.
        if (const auto mode = ControllerModeOf(v)) {
            Select(*mode == ControllerMode::Automatic ? optZelmAuto : optZelmManual);
            follow(ControllerAuto, *mode == ControllerMode::Automatic);
        }
        // The operating state and the RF mute below are read only for other device types.
        return;
    }

    if (const auto state = OperatingStateOf(v)) {
        Select(*state == OperatingStateCode::Online    ? optOnline
               : *state == OperatingStateCode::Standby ? optStandby
                                                       : optMaint);
    }

    const bool directMute = HasLetter(v, RFMuteCause::DirectIO);
    const bool moduleFail = HasLetter(v, RFMuteCause::ModuleFail);
    const auto rf = RFUserSettingOf(v);
    if (rf == RFUserSetting::On) {
        Select(optRFOn);
        lblSSPAMute->setText(moduleFail ? "RF Mute (Amp Module Fail)" : "RF On");
    } else if (rf == RFUserSetting::Muted) {
        Select(optRFMute); // runs its Click when it was not selected
        // When both causes are reported, the direct input is the one named.
        if (directMute) {
            lblSSPAMute->setText("RF Mute (Direct I/O)");
        } else if (moduleFail) {
            lblSSPAMute->setText("RF Mute (Amp Module Fail)");
        } else {
            lblSSPAMute->setText("RF Mute (User)");
        }
    }

    // This must follow the lockout handling above: SetControlsEnabled may just have enabled these
    // three controls, and a mute the user did not set has to disable them again.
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
    // An active alarm outranks a latched one: the text is the same and only the colour differs.
    if (anyActive) {
        SetBackColour(lblAlarm, StatusRed);
        lblAlarm->setText("ALARM");
    } else if (anyLatched) {
        SetBackColour(lblAlarm, StatusOrange);
        lblAlarm->setText("ALARM");
    } else {
        // The flasher may have stopped blinking in its bold phase, and UpdateAlarmIndicator does
        // not reset the font when no alarm is left.
        SetBold(lblAlarm, false);
        SetBackColour(lblAlarm, StatusGreen);
        lblAlarm->setText("OK");
    }
}

void frmMain::ReadRFLevel() {
    std::string reply;
    if (!SendCommand(kRFLevelQuery, reply)) {
        return;
    }
    const double level = LeadingNumber(ValueText(reply, 3));
    lblRFLevel->setText(FromLatin1(FormatNumber(level, 1, false)) + " dBm");
}

void frmMain::ReadTemperature(int Slot) {
    // Slot 12 reads the second module and any other slot the first; PollSSPA passes 6 and 12.
    const bool second = Slot == 12;
    std::string reply;
    if (!SendCommand(second ? kTemperature2Query : kTemperature1Query, reply)) {
        return;
    }
    (second ? lblTempMod2 : lblTempMod1)
        ->setText(FromLatin1(ValueText(reply, second ? 4 : 3)) + QChar(0x00B0) + "C");
}

// The gain box always shows the spin button's value afterwards, also when the device's value
// equals the one held: typed text or the start-up blank must not stay on screen.
void frmMain::ShowDeviceGain(const std::string& reply) {
    // Gain is held in tenths, with halves rounded to the even neighbour: -12.25 gives -122.5 and
    // becomes -122. The clamp works on 64 bits, before the value is narrowed to int.
    const int64_t tenths = SSPA_Public::NearestEven(LeadingNumber(ValueText(reply, 2)) * 10);
    updwnGainAdjust->SetValue(int(std::clamp<int64_t>(tenths, -200, 0)));
    updwnGainAdjust_Change();
}

void frmMain::ReadGainAdjust(bool& Ok) {
    SpinWait(kExchangeGapSeconds);
    std::string reply;
    // Ok reports whether the device answered; without an answer the box keeps its value.
    Ok = SendCommand(kGainQuery, reply);
    if (Ok) {
        ShowDeviceGain(reply);
    }
}

void frmMain::SendGainAdjust() {
    BusyInput busy(this);
    SpinWait(kExchangeGapSeconds);
    // The spin button's value, never the raw box text: "3" at 0 dB would go out of range.
    const std::string gain = SignedNumberText(float(updwnGainAdjust->Value()) / 10.0f);
    std::string reply;
    if (SendCommand(kGainSetting, gain, reply)) {
        // The box takes the gain from the reply, which may differ from the one sent.
        ShowDeviceGain(reply);
    }
    SpinWait(kExchangeGapSeconds);
}

// Sends one status-changing command and shows the status the device then reports.
void frmMain::SendAndReadState(const Exchange& command, const std::string& value) {
    // The object lives to the end of the method, so it spans both pauses, the command and the
    // status read.
    BusyInput busy(this);
    SpinWait(kSenderPauseSeconds);
    std::string reply;
    // After a failed command the status is not read here, and the controls wait for the next
    // ReadState.
    if (SendCommand(command, value, reply)) {
        SpinWait(kExchangeGapSeconds);
        ReadState();
    }
    SpinWait(kSenderPauseSeconds);
}

void frmMain::SendStateCommand(const std::string& Letter) {
    SendAndReadState(kStatusSetting, Letter);
}

void frmMain::SendCommsMode(const std::string& Mode) {
    // The ReadState that follows also picks up a change to or from RLO, and so applies or lifts
    // the lockout at once.
    SendAndReadState(kCommsModeCommand, Mode);
}
