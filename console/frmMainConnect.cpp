// Connect, identify and disconnect.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "link/CommandCatalogue.h"
#include "platform/SerialPort.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QPushButton>
#include <string_view>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

void frmMain::cmdConnect_Click() {
    if (cmdConnect->text() == "&Connect") {
        Connect();
    } else {
        Disconnect();
    }
}

void frmMain::Connect() {
    platform::SerialPort& port = *comConnect_;
    bool opened = port.PortOpen() || port.SetPortOpen(true);
    if (opened) {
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
    if (!SendCommand("CT?", reply, kCommandAttempts, kReplyChars, "CT=")) {
        ConnectionFailed();
        return;
    }
    widgets::SetHourglass(false);
    cmdConnect->setText("Dis&connect");
    const std::string type(ValueText(reply, 3));
    DeviceTypeText_ = Latin1(type);
    ShowLink(LinkShown::Connected);

    IdentifyType(type);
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
        PollingActive_ = true;
        tmrFlasher.start();
        PollController();
        return;
    }

    mnuSSPASettings->setText("SSPA &Settings");
    mnuSnapshot->setText("&Save Snapshot (SSPA)");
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

// The device kind from its type text; the first rule that matches wins, so "240W C-BAND" is
// not taken for a 40 W band-K SSPA.
void frmMain::IdentifyType(const std::string& type) {
    const auto has = [&](const char* text) { return type.find(text) != std::string::npos; };
    if (has("Zelm")) {
        DeviceType = RedundancyController;
        return;
    }
    struct Rule {
        const char* band;
        const char* power;
        DeviceTypeCode code;
        bool singleModule;
    };
    static constexpr Rule rules[] = {{"C", "60", CBand60W, true},
                                     {"C", "120", CBand120W, true},
                                     {"C", "240", CBand240W, false},
                                     {"K", "40", KBand40W, true},
                                     {"K", "80", KBand80W, false}};
    for (const Rule& rule : rules) {
        if (has(rule.band) && has(rule.power)) {
            DeviceType = rule.code;
            SingleModule = rule.singleModule;
            KBand = rule.band[0] == 'K';
            return;
        }
    }
    DeviceType = UnknownSSPA;
    SingleModule = false;
    KBand = false;
    ShowBox(this, widgets::MessageIcon::Exclamation, "Unknown SSPA Type");
}

// Firmware class, platform and gain of an SSPA; false when an exchange failed.
bool frmMain::IdentifySSPA() {
    std::string reply;
    if (!SendCommand("CV?", reply, kCommandAttempts, kReplyChars, "CV=")) {
        return false;
    }
    // The version is read from the digit before the first "." of the label.
    const std::string_view version = ValueText(reply, 3);
    const size_t point = version.find('.');
    double number = 0;
    if (point != std::string::npos && point > 0) {
        number = LeadingNumber(version.substr(point - 1, 4));
    }
    if (number == 6) {
        FirmwareClass = 2;
    } else if (number > 6) {
        FirmwareClass = 3;
    } else {
        FirmwareClass = 1;
        HardwarePlatform = 1;
    }

    if (FirmwareClass >= 2) {
        SpinWait(kExchangeGapSeconds);
        if (!SendCommand("CP?", reply, kCommandAttempts, kReplyChars, "CP=")) {
            return false;
        }
        SpinWait(kExchangeGapSeconds);
        if (!SendCommand("CH?", reply, kCommandAttempts, kReplyChars, "CH=")) {
            return false;
        }
        if (reply.find("Tesk") != std::string::npos) {
            HardwarePlatform = 2;
        } else if (reply.find("Vorlix") != std::string::npos) {
            HardwarePlatform = 4;
        } else if (reply.find("Vorl") != std::string::npos) {
            HardwarePlatform = 3;
        } else {
            HardwarePlatform = 1;
        }
    }

    bool ok = false;
    ReadGainAdjust(ok);
    return ok;
}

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

void frmMain::Disconnect() {
    CloseLaunchedWindows();
    if (comConnect_->PortOpen()) {
        comConnect_->SetPortOpen(false);
    }
    comConnect_->DiscardInput();
    cmdConnect->setText("&Connect");
    SetControlsEnabled(false);
    ShowLink(LinkShown::NotConnected);
    SetAddressControlsEnabled(true);
    PollingActive_ = false;
    tmrFlasher.stop();
}
