// Connect, identify and disconnect.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "link/CommandCatalogue.h"
#include "link/Identification.h"
#include "platform/SerialPort.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Latin1.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QPushButton>
#include <string_view>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Takes the Connect button from opening the port to polling, and back again. The button's caption
// is the state that decides which way a click goes. Connect asks for the type, identifies the
// device into shared link variables, fits the window to it and then polls within the same click.
// An exchange that fails on the way leads to ConnectionFailed, which puts the caption, title and
// port back. Disconnect only clears the polling flag, and the loop ends by itself.
void frmMain::cmdConnect_Click() {
    if (cmdConnect->text() == "&Connect") {
        Connect();
    } else {
        Disconnect();
    }
}

void frmMain::Connect() {
    platform::SerialPort& port = *comConnect_;
    // A port that is already open is used as it is; only a closed one is opened.
    bool opened = port.PortOpen() || port.SetPortOpen(true);
    if (opened) {
        // A refused input mode counts as a failed opening, so CloseConnection may find the port
        // open and has to close it.
        opened = port.SetInputMode(1);
    }
    if (!opened) {
        ShowBox(this, widgets::MessageIcon::Information,
                QString("Unable to open COM%1").arg(port.CommPort()));
        CloseConnection();
        return;
    }
    if (!RS232 && RS485Control == 0) {
        port.SetRTSEnable(true); // held for the whole connection
    }

    widgets::SetHourglass(true);
    std::string reply;
    if (!SendCommand(kTypeQuery, reply)) {
        ConnectionFailed();
        return;
    }
    widgets::SetHourglass(false);
    // From here a click means disconnect, which is how the operator can stop the polling that runs
    // inside this one.
    cmdConnect->setText("Dis&connect");
    const std::string type(ValueText(reply, 3));
    DeviceTypeText_ = FromLatin1(type);
    ShowLink(LinkShown::Connected);

    IdentifyType(type);
    // Keeps the gap after the type query, because both branches below go on to talk to the device.
    SpinWait(kExchangeGapSeconds);

    if (DeviceType == RedundancyController) {
        mnuSSPASettings->setText("Redundancy Controller &Settings");
        mnuSnapshot->setText("&Save Snapshot (Redundancy Controller)");
        ReadState();
        SetControlsEnabled(true);
        SetAddressControlsEnabled(false);
        ReadConfiguration();
        for (QWidget* w : {fraRF, fraState, fraTemp}) {
            SetEnabled(w, false);
            SetShown(w, false);
        }
        SetEnabled(fraZelmStatus, true);
        SetShown(fraZelmStatus, true);
        ClearAlarmTable();
        // Must be set before polling starts, as the loop ends once it finds the flag cleared.
        PollingActive_ = true;
        tmrFlasher.start();
        // Stays in the polling loop until it ends, so the window has to be fully set up above.
        PollController();
        return;
    }

    mnuSSPASettings->setText("SSPA &Settings");
    mnuSnapshot->setText("&Save Snapshot (SSPA)");
    // Fails before the controls are enabled and the address is locked, so ConnectionFailed has
    // neither to undo.
    if (!IdentifySSPA()) {
        ConnectionFailed();
        return;
    }
    SetControlsEnabled(true);
    SetAddressControlsEnabled(false);
    SetEnabled(fraZelmStatus, false);
    SetShown(fraZelmStatus, false);
    for (QWidget* w : {fraRF, fraState, fraTemp}) {
        SetEnabled(w, true);
        SetShown(w, true);
    }
    for (QLabel* w : {lblMod2, lblTempMod2}) {
        SetEnabled(w, !SingleModule);
        SetShown(w, !SingleModule);
    }
    PollCycleLength_ = SingleModule ? 6 : 12;
    ClearAlarmTable();
    PollingActive_ = true;
    tmrFlasher.start();
    PollSSPA();
}

// The device kind from its type text. The controller's rule leaves the module count and band
// as they were.
void frmMain::IdentifyType(const std::string& type) {
    const TypeIdentity identity = TypeIdentityOf(type);
    DeviceType = identity.Type;
    if (identity.Type == RedundancyController) {
        return;
    }
    SingleModule = identity.SingleModule;
    KBand = identity.KBand;
    // An unknown type is only reported; Connect goes on to treat the device as an SSPA.
    if (identity.Type == UnknownSSPA) {
        ShowBox(this, widgets::MessageIcon::Exclamation, "Unknown SSPA Type");
    }
}

// Firmware class, platform and gain of an SSPA; false when an exchange failed.
bool frmMain::IdentifySSPA() {
    std::string reply;
    if (!SendCommand(kFirmwareQuery, reply)) {
        return false;
    }
    FirmwareClass = FirmwareClassOf(ValueText(reply, 3));
    if (FirmwareClass == 1) {
        HardwarePlatform = HardwarePlatformOf(FirmwareClass, {}); // not asked
    } else {
        SpinWait(kExchangeGapSeconds);
        // This reply is not used here, and the next query reuses the string; only a failure
        // matters to this method.
        if (!SendCommand(kPinDiodeQuery, reply)) {
            return false;
        }
        SpinWait(kExchangeGapSeconds);
        if (!SendCommand(kPlatformQuery, reply)) {
            return false;
        }
        HardwarePlatform = HardwarePlatformOf(FirmwareClass, reply);
    }

    // Starts false, so the identification succeeds only if ReadGainAdjust reports success through
    // it.
    bool ok = false;
    ReadGainAdjust(ok);
    return ok;
}

// After a failed type query the hourglass is still showing during the message; CloseConnection
// then removes it.
void frmMain::ConnectionFailed() {
    ShowBox(this, widgets::MessageIcon::Exclamation, "Connection Failed");
    ShowLink(LinkShown::NotConnected);
    CloseConnection();
}

void frmMain::CloseConnection() {
    if (comConnect_->PortOpen()) {
        comConnect_->SetPortOpen(false);
    }
    cmdConnect->setText("&Connect");
    widgets::SetHourglass(false);
}

// The address can be changed only while no device is connected.
void frmMain::SetAddressControlsEnabled(bool enabled) {
    SetEnabled(lblAddress, enabled);
    SetEnabled(txtConnectAddress, enabled);
    SetEnabled(updwnConnectAddress, enabled);
}

// Closes the console's other windows before the port goes away beneath them, and unlocks the
// address for the next connection.
void frmMain::Disconnect() {
    CloseLaunchedWindows();
    if (comConnect_->PortOpen()) {
        comConnect_->SetPortOpen(false);
    }
    // Drops bytes still waiting from this device, so the next connection does not take them for a
    // reply.
    comConnect_->DiscardInput();
    cmdConnect->setText("&Connect");
    SetControlsEnabled(false);
    ShowLink(LinkShown::NotConnected);
    SetAddressControlsEnabled(true);
    PollingActive_ = false;
    tmrFlasher.stop();
}
