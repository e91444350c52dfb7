// The setting writers: each option group, threshold and the address change sends one setting and
// shows what the device echoes, never what was picked. A failed exchange closes the window
// without a message; the address change alone says so, and puts the old address back first.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "platform/StoredOptions.h"
#include "widgets/BusyInput.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

using namespace SSPA_Public;
using namespace settings;
using widgets::OptionButton;
using widgets::Select;

namespace {


} // namespace

// Each option button sends its group's command with its own letter when the operator gives it
// the focus (a click, Tab into the group, an arrow key, an access key); a click on the button
// that already has the focus sends nothing.
void frmSettings::ConnectWriters() {
    const struct {
        OptionButton* button;
        void (frmSettings::*writer)(char);
        char letter;
    } senders[] = {
        {optZelm_11, &frmSettings::SendControllerConfig, LetterOf(ControllerConfig::OneToOne)},
        {optZelm_12, &frmSettings::SendControllerConfig, LetterOf(ControllerConfig::OneToTwo)},
        {optZelmNone, &frmSettings::SendControllerPriority, LetterOf(PathPriority::None)},
        {optZelmPathA, &frmSettings::SendControllerPriority, LetterOf(PathPriority::PathA)},
        {optZelmPathB, &frmSettings::SendControllerPriority, LetterOf(PathPriority::PathB)},
        {optTxMarvane, &frmSettings::SendConverterType, LetterOf(ConverterType::Maker)},
        {optTxOther, &frmSettings::SendConverterType, LetterOf(ConverterType::Generic)},
        {optAmpShutdownOn, &frmSettings::SendAmpShutdown, 'E'},
        {optAmpShutdownOff, &frmSettings::SendAmpShutdown, 'D'},
        {optTempCompOn, &frmSettings::SendStatusSetting, LetterOf(TempCompMode::On)},
        {optTempCompOff, &frmSettings::SendStatusSetting, LetterOf(TempCompMode::Off)},
        {optTempCompMax, &frmSettings::SendStatusSetting, LetterOf(TempCompMode::Max)},
        {optTempCompMin, &frmSettings::SendStatusSetting, LetterOf(TempCompMode::Min)},
        {optAlarmLatching, &frmSettings::SendAlarmStyle, 'L'},
        {optAlarmFleeting, &frmSettings::SendAlarmStyle, 'F'},
        {optAuxHigh, &frmSettings::SendAuxAlarmSense, 'H'},
        {optAuxLow, &frmSettings::SendAuxAlarmSense, 'L'},
        {optBeeperOn, &frmSettings::SendStatusSetting, LetterOf(BeeperSetting::On)},
        {optBeeperOff, &frmSettings::SendStatusSetting, LetterOf(BeeperSetting::Off)},
        {optModeOnline, &frmSettings::SendStatusSetting, LetterOf(OperatingStateCode::Online)},
        {optModeStandby, &frmSettings::SendStatusSetting, LetterOf(OperatingStateCode::Standby)},
        {optFanCtrlOn, &frmSettings::SendFanControl, 'E'},
        {optFanCtrlOff, &frmSettings::SendFanControl, 'D'},
    };
    for (const auto& s : senders) {
        connect(s.button, &OptionButton::GotFocus, this,
                [this, writer = s.writer, letter = s.letter] {
                    if (StillOpen(opening_)) {
                        (this->*writer)(letter);
                    }
                });
    }
    connect(optModeMaint, &OptionButton::GotFocus, this, [this] {
        if (StillOpen(opening_)) {
            optModeMaint_GotFocus();
        }
    });
}

void frmSettings::optModeMaint_GotFocus() {
    const int opening = opening_;
    SendStatusSetting(LetterOf(OperatingStateCode::Maintenance));
    if (StillOpen(opening)) {
        updwnPiNLevel_Change(); // in maintenance mode the device is told the point on show
    }
}

// The pause before, and the exchange; false when it failed, which has closed the window.
bool frmSettings::SendSetting(const Exchange& setting, std::string_view value, std::string& reply) {
    widgets::BusyInput busy(this);
    SpinWait(widgets::kExchangeGapSeconds);
    if (SendCommand(setting, value, reply)) {
        return true;
    }
    Unload();
    return false;
}

// An option group read by one test of the echo: searched (the whole reply, or the value after
// the echoed prefix) holding word selects ifWord, anything else otherwise.
void frmSettings::SendChoice(const Exchange& setting, char letter, bool wholeReply,
                             std::string_view word, OptionButton* ifWord, OptionButton* otherwise) {
    std::string reply;
    if (!SendSetting(setting, std::string(1, letter), reply)) {
        return;
    }
    const std::string_view searched =
        wholeReply ? std::string_view(reply) : ValueText(reply, setting.Expected.size());
    Select(HasWord(searched, word) ? ifWord : otherwise);
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendConverterType(char Letter) {
    SendChoice(kConverterSetting, Letter, false, LetterText(ConverterType::Maker), optTxMarvane,
               optTxOther);
}

// The echoed words follow the prefix ("CS=OFF"), which holds none of them.
void frmSettings::SendAmpShutdown(char Letter) {
    SendChoice(kShutdownSetting, Letter, true, kAmpShutdownOffWord, optAmpShutdownOff,
               optAmpShutdownOn);
}

void frmSettings::SendFanControl(char Letter) {
    SendChoice(kFanControlSetting, Letter, true, kFanControlOffWord, optFanCtrlOff, optFanCtrlOn);
}

void frmSettings::SendAuxAlarmSense(char Letter) {
    SendChoice(kAuxSenseSetting, Letter, true, kAuxAlarmSenseLowWord, optAuxLow, optAuxHigh);
}

// Read by "FLEETING" here but by "LATCHED" in the load: an unknown word shows Latching here
// and Fleeting there.
void frmSettings::SendAlarmStyle(char Letter) {
    SendChoice(kAlarmStyleSetting, Letter, true, kAlarmStyleFleetingWord, optAlarmFleeting,
               optAlarmLatching);
}

void frmSettings::SendControllerPriority(char Letter) {
    std::string reply;
    if (!SendSetting(kPrioritySetting, std::string(1, Letter), reply)) {
        return;
    }
    // an echo that names no path shows None
    const auto priority = FirstOf(ValueText(reply, 3), {PathPriority::PathA, PathPriority::PathB});
    Select(priority == PathPriority::PathA   ? optZelmPathA
           : priority == PathPriority::PathB ? optZelmPathB
                                             : optZelmNone);
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendControllerConfig(char Letter) {
    const int opening = opening_;
    std::string reply;
    if (!SendSetting(kConfigSetting, std::string(1, Letter), reply)) {
        return;
    }
    Select(HasLetter(ValueText(reply, 3), ControllerConfig::OneToOne) ? optZelm_11 : optZelm_12);
    if (optZelm_12->isChecked()) {
        SetControlsEnabled({fraZelmPriority}, !RemoteLockout);
        SetControlsShown({fraZelmPriority}, true);
        if (SendCommand(kPriorityQuery, reply)) {
            SelectPriority(ValueText(reply, 2)); // a reply that names none changes nothing
        }
        // the event loop runs here: the operator may close the window meanwhile
        if (!StepClose(opening)) {
            return;
        }
    } else {
        SetControlsEnabled({fraZelmPriority}, false);
        SetControlsShown({fraZelmPriority}, false);
    }
    EnableGroup(Group::ZelmPriority);
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendStatusSetting(char Letter) {
    std::string reply;
    if (!SendSetting(kStatusSetting, std::string(1, Letter), reply)) {
        return;
    }
    ShowStatusLetters(ValueText(reply, 2)); // the device's own choice, not the one picked
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendThreshold(const std::string& Which) {
    const struct {
        const char* which;
        Exchange setting;
        widgets::SpinButton* spin;
        void (frmSettings::*show)();
    } thresholds[] = {
        {"T1", kRFMinSetting, updwnRFMin, &frmSettings::updwnRFMin_Change},
        {"T2", kRFMaxSetting, updwnRFMax, &frmSettings::updwnRFMax_Change},
        {"T3", kReflectedMaxSetting, updwnReflectedMax, &frmSettings::updwnReflectedMax_Change},
    };
    for (const auto& t : thresholds) {
        if (Which != t.which) {
            continue;
        }
        const int tenths = t.spin->Value();
        const std::string value =
            tenths < 0 ? std::string(1, DisabledMark) : SignedNumberText(float(tenths) / 10);
        std::string reply;
        if (!SendSetting(t.setting, value, reply)) {
            return;
        }
        // an echo beyond the range is held within it, as the load holds it
        SetAndShow(t.spin, ThresholdTenths(ValueText(reply, 3)), t.show, this);
        SpinWait(widgets::kExchangeGapSeconds);
    }
}

void frmSettings::StoreConnectAddress(int address) {
    platform::WriteConnectAddress(ProgramTitle, address);
}

// Moves the device to the address in updwnSSPAAddress. Only the device's answer at the new
// address, naming that address, proves the move: the "U=" echo may be lost, and at address 0
// any device's reply would pass the frame check.
void frmSettings::SendAddressChange() {
    widgets::BusyInput busy(this);
    const int opening = opening_;
    SpinWait(widgets::kExchangeGapSeconds);
    const int oldAddress = DeviceAddress;
    const int newAddress = updwnSSPAAddress->Value();
    std::string reply;
    SendCommand(kAddressSetting, std::string(1, AddressChar(newAddress)), reply);
    DeviceAddress = uint8_t(newAddress);
    if (addressMoved_) {
        addressMoved_(newAddress);
    }
    StoreConnectAddress(newAddress);
    SpinWait(widgets::kExchangeGapSeconds);
    if (SendCommand(kAddressQuery, reply) && AddressFromReply(ValueText(reply, 2)) == newAddress) {
        return;
    }

    widgets::ShowMessage(this, widgets::MessageIcon::Exclamation, ProgramTitle,
                         "Address Change Failed");
    // The link goes back to the old address even when the window was closed meanwhile.
    DeviceAddress = uint8_t(oldAddress);
    if (addressMoved_) {
        addressMoved_(oldAddress);
    }
    if (StillOpen(opening)) {
        SetAndShow(updwnSSPAAddress, oldAddress, &frmSettings::updwnSSPAAddress_Change, this);
    }
    StoreConnectAddress(oldAddress);
    if (StillOpen(opening)) {
        Unload();
    }
}
