// The setting writers: each option group, threshold and the address change sends one setting and
// shows what the device echoes, never what was picked. A failed exchange closes the window
// without a message; the address change alone says so, and puts the old address back first.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "platform/SettingsStore.h"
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

bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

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
        {optZelm_11, &frmSettings::SendControllerConfig, '1'},
        {optZelm_12, &frmSettings::SendControllerConfig, '2'},
        {optZelmNone, &frmSettings::SendControllerPriority, 'N'},
        {optZelmPathA, &frmSettings::SendControllerPriority, 'A'},
        {optZelmPathB, &frmSettings::SendControllerPriority, 'B'},
        {optTxMarvane, &frmSettings::SendConverterType, '1'},
        {optTxOther, &frmSettings::SendConverterType, '0'},
        {optAmpShutdownOn, &frmSettings::SendAmpShutdown, 'E'},
        {optAmpShutdownOff, &frmSettings::SendAmpShutdown, 'D'},
        {optTempCompOn, &frmSettings::SendStatusSetting, 'C'},
        {optTempCompOff, &frmSettings::SendStatusSetting, 'U'},
        {optTempCompMax, &frmSettings::SendStatusSetting, 'H'},
        {optTempCompMin, &frmSettings::SendStatusSetting, 'L'},
        {optAlarmLatching, &frmSettings::SendAlarmStyle, 'L'},
        {optAlarmFleeting, &frmSettings::SendAlarmStyle, 'F'},
        {optAuxHigh, &frmSettings::SendAuxAlarmSense, 'H'},
        {optAuxLow, &frmSettings::SendAuxAlarmSense, 'L'},
        {optBeeperOn, &frmSettings::SendStatusSetting, 'A'},
        {optBeeperOff, &frmSettings::SendStatusSetting, 'Q'},
        {optModeOnline, &frmSettings::SendStatusSetting, 'O'},
        {optModeStandby, &frmSettings::SendStatusSetting, 'S'},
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
    SendStatusSetting('M');
    if (StillOpen(opening)) {
        updwnPiNLevel_Change(); // in maintenance mode the device is told the point on show
    }
}

// The pause before, and the exchange; false when it failed, which has closed the window.
bool frmSettings::SendSetting(const std::string& command, uint8_t longest,
                              const std::string& expected, std::string& reply) {
    widgets::BusyInput busy(this);
    SpinWait(widgets::kExchangeGapSeconds);
    if (SendCommand(command, reply, kCommandAttempts, longest, expected)) {
        return true;
    }
    Unload();
    return false;
}

// An option group read by one test of the echo: searched (the whole reply, or the value after
// the echoed prefix) holding word selects ifWord, anything else otherwise.
void frmSettings::SendChoice(const std::string& prefix, char letter, uint8_t longest,
                             bool wholeReply, const char* word, OptionButton* ifWord,
                             OptionButton* otherwise) {
    std::string reply;
    if (!SendSetting(prefix + letter, longest, prefix, reply)) {
        return;
    }
    const std::string_view searched =
        wholeReply ? std::string_view(reply) : ValueText(reply, prefix.size());
    Select(Has(searched, word) ? ifWord : otherwise);
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendConverterType(char Letter) {
    SendChoice("TX=", Letter, kShortReplyChars, false, "1", optTxMarvane, optTxOther);
}

// The echoed words follow the prefix ("CS=OFF"), which holds none of them.
void frmSettings::SendAmpShutdown(char Letter) {
    SendChoice("CS=", Letter, kReplyChars, true, "OFF", optAmpShutdownOff, optAmpShutdownOn);
}

void frmSettings::SendFanControl(char Letter) {
    SendChoice("CF=", Letter, kReplyChars, true, "OFF", optFanCtrlOff, optFanCtrlOn);
}

void frmSettings::SendAuxAlarmSense(char Letter) {
    SendChoice("CX=", Letter, kReplyChars, true, "LOW", optAuxLow, optAuxHigh);
}

// Read by "FLEETING" here but by "LATCHED" in the load: an unknown word shows Latching here
// and Fleeting there.
void frmSettings::SendAlarmStyle(char Letter) {
    SendChoice("CA=", Letter, kReplyChars, true, "FLEETING", optAlarmFleeting, optAlarmLatching);
}

void frmSettings::SendControllerPriority(char Letter) {
    std::string reply;
    if (!SendSetting(std::string("CP=") + Letter, kShortReplyChars, "CP=", reply)) {
        return;
    }
    // an echo that names no path shows None
    const std::string_view value = ValueText(reply, 3);
    Select(Has(value, "A") ? optZelmPathA : Has(value, "B") ? optZelmPathB : optZelmNone);
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendControllerConfig(char Letter) {
    const int opening = opening_;
    std::string reply;
    if (!SendSetting(std::string("CM=") + Letter, kShortReplyChars, "CM=", reply)) {
        return;
    }
    Select(Has(ValueText(reply, 3), "1") ? optZelm_11 : optZelm_12);
    if (optZelm_12->isChecked()) {
        SetControlsEnabled({fraZelmPriority}, !RemoteLockout);
        SetControlsShown({fraZelmPriority}, true);
        if (SendCommand("CP?", reply, kCommandAttempts, kReplyChars, "CP=")) {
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
    if (!SendSetting(std::string("S=") + Letter, kReplyChars, "S=", reply)) {
        return;
    }
    ShowStatusLetters(ValueText(reply, 2)); // the device's own choice, not the one picked
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmSettings::SendThreshold(const std::string& Which) {
    const struct {
        const char* which;
        widgets::SpinButton* spin;
        void (frmSettings::*show)();
    } thresholds[] = {
        {"T1", updwnRFMin, &frmSettings::updwnRFMin_Change},
        {"T2", updwnRFMax, &frmSettings::updwnRFMax_Change},
        {"T3", updwnReflectedMax, &frmSettings::updwnReflectedMax_Change},
    };
    for (const auto& t : thresholds) {
        if (Which != t.which) {
            continue;
        }
        const int tenths = t.spin->Value();
        const std::string command =
            Which + (tenths < 0 ? std::string("=D") : "=" + SignedNumberText(float(tenths) / 10));
        std::string reply;
        if (!SendSetting(command, kShortReplyChars, Which + "=", reply)) {
            return;
        }
        // an echo beyond the range is held within it, as the load holds it
        SetAndShow(t.spin, ThresholdTenths(ValueText(reply, 3)), t.show, this);
        SpinWait(widgets::kExchangeGapSeconds);
    }
}

void frmSettings::StoreConnectAddress(int address) {
    platform::ActiveSettingsStore().Write(ProgramTitle, "Properties", "ConnectAddress",
                                          QString::number(address));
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
    SendCommand(std::string("U=") + AddressChar(newAddress), reply, kAddressChangeAttempts,
                kReplyChars, "U=");
    DeviceAddress = uint8_t(newAddress);
    if (addressMoved_) {
        addressMoved_(newAddress);
    }
    StoreConnectAddress(newAddress);
    SpinWait(widgets::kExchangeGapSeconds);
    if (SendCommand("U?", reply, kCommandAttempts, kReplyChars, "U=") &&
        AddressFromReply(ValueText(reply, 2)) == newAddress) {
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
