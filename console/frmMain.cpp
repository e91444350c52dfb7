#include "console/frmMain.h"

#include "console/AlarmImages.h"
#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "platform/Counter.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/StoredValues.h"
#include "widgets/BusyInput.h"
#include "widgets/CommandButtons.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Icons.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/NumberText.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"
#include "widgets/SpinButton.h"
#include "widgets/TextFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;

namespace {

const QString kTitlePrefix = QString("Marvane ") + ProgramTitle;
constexpr const char* kSection = "Properties";

// The alarm indicator's flash and the polling watchdog.
constexpr std::chrono::milliseconds kFlasherPeriod{750};
constexpr std::chrono::milliseconds kWatchdogPeriod{4000};
// Busy waits between two exchanges, and around a command the operator asked for.
constexpr double kExchangeGapSeconds = 0.05;
constexpr double kSenderPauseSeconds = 0.1;
// The polling loop's wait, in which the event loop runs.
constexpr double kPollWaitSeconds = 0.05;
// The busy waits before a window opens and after it closes.
constexpr double kLaunchPauseSeconds = 0.05;

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString ReadOption(const char* key) {
    return platform::ActiveSettingsStore().Read(ProgramTitle, kSection, key, QString());
}

void WriteOption(const char* key, const QString& value) {
    platform::ActiveSettingsStore().Write(ProgramTitle, kSection, key, value);
}

void ShowBox(QWidget* parent, widgets::MessageIcon icon, const QString& text) {
    widgets::ShowMessage(parent, icon, ProgramTitle, text);
}

void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

frmMain::frmMain() : comConnect_(platform::CreateSerialPort()) {
    setWindowIcon(widgets::ApplicationIcon());
    UseInputRules();
    BuildMenus();
    BuildControls();
    ConnectHandlers();
    tmrFlasher.setInterval(kFlasherPeriod);
    tmrForcePollResume.setInterval(kWatchdogPeriod);
    tmrForcePollResume.start();
    AttachPort(comConnect_.get());
}

frmMain::~frmMain() {
    if (AttachedPort() == comConnect_.get()) {
        AttachPort(nullptr);
    }
}

void frmMain::BuildMenus() {
    mnuFile = menuBar()->addMenu("&File");
    mnuSnapshot = mnuFile->addAction("&Save Snapshot (SSPA)");
    mnuExit = mnuFile->addAction("E&xit");
    mnuOptions = menuBar()->addMenu("O&ptions");
    mnuSSPASettings = mnuOptions->addAction("SSPA &Settings");
    mnuSWOpt = mnuOptions->addAction("Software &Options");
}

void frmMain::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);

    auto label = [](QWidget* parent, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto readout = [&](QWidget* parent) {
        QLabel* l = label(parent, QString());
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    auto option = [](QWidget* parent, const QString& text) {
        return new OptionButton(text, parent);
    };

    // Creation order is the keyboard order.
    fraAlarms = new Frame("Alarms", client);
    imgOk = new QLabel(fraAlarms);
    imgAlarm = new QLabel(fraAlarms);
    imgOk->setScaledContents(true);
    imgAlarm->setScaledContents(true);
    lblAlarm = readout(fraAlarms);
    cmdViewAlarms = widgets::CommandButton("&View", fraAlarms);

    fraState = new Frame("Operating &State", client);
    optOnline = option(fraState, "Online");
    optStandby = option(fraState, "Standby");
    optMaint = option(fraState, "Maintenance");
    optMaint->setEnabled(false); // an indicator only

    fraCommsMode = new Frame("Communications Mo&de", client);
    optREM = option(fraCommsMode, "REM");
    optLLO = option(fraCommsMode, "LLO");
    optRLO = option(fraCommsMode, "RLO");
    optREM->setToolTip("Remote (normal)");
    optLLO->setToolTip("Local Lockout");
    optRLO->setToolTip("Remote Lockout");
    optRLO->setEnabled(false); // an indicator only

    fraCommsConnect = new Frame("Communications Connection", client);
    lblAddress = new QLabel("C&onnection Address:", fraCommsConnect);
    lblAddress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtConnectAddress = new EntryBox(fraCommsConnect);
    txtConnectAddress->SetMaxTypedLength(3);
    txtConnectAddress->setText("0");
    lblAddress->setBuddy(txtConnectAddress);
    updwnConnectAddress = new SpinButton(fraCommsConnect);
    updwnConnectAddress->SetMin(0);
    updwnConnectAddress->SetMax(31);
    updwnConnectAddress->SetIncrement(1);
    cmdConnect = widgets::CommandButton("&Connect", fraCommsConnect);

    fraRF = new Frame("&RF Output", client);
    lblGainAdjust = label(fraRF, "Gain Adjust (dB):");
    lblGainAdjust->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtGainAdjust = new EntryBox(fraRF);
    txtGainAdjust->SetMaxTypedLength(6);
    updwnGainAdjust = new SpinButton(fraRF);
    updwnGainAdjust->SetMin(-200);
    updwnGainAdjust->SetMax(0);
    updwnGainAdjust->SetIncrement(2);
    lblRF = label(fraRF, "RF Level:");
    lblRF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRFLevel = readout(fraRF);
    fraUserMute = new Frame("&User Setting", fraRF);
    optRFOn = option(fraUserMute, "RF On");
    optRFMute = option(fraUserMute, "RF Mute");
    fraSSPAMute = new Frame("SSPA Mute State", fraRF);
    lblSSPAMute = readout(fraSSPAMute);

    fraTemp = new Frame("Temperatures", client);
    lblMod1 = label(fraTemp, "PA Module 1:");
    lblMod2 = label(fraTemp, "PA Module 2:");
    lblMod1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMod2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTempMod1 = readout(fraTemp);
    lblTempMod2 = readout(fraTemp);

    fraZelmStatus = new Frame("Redundancy Controller Status", client);
    fraZelmMode = new Frame("&Mode", fraZelmStatus);
    optZelmAuto = option(fraZelmMode, "Auto");
    optZelmManual = option(fraZelmMode, "Manual");
    fraZelmPathASelect = new Frame("Path &A SSPA Selection", fraZelmStatus);
    lblZelmPathAState = readout(fraZelmPathASelect);
    optZelmPathA1 = option(fraZelmPathASelect, "SSPA1");
    optZelmPathA2 = option(fraZelmPathASelect, "SSPA2");
    fraZelmPathBSelect = new Frame("Path &B SSPA Selection", fraZelmStatus);
    lblZelmPathBState = readout(fraZelmPathBSelect);
    optZelmPathB3 = option(fraZelmPathBSelect, "SSPA3");
    optZelmPathB2 = option(fraZelmPathBSelect, "SSPA2");
    fraZelmSSPAStatus = new Frame("SSPA Status", fraZelmStatus);
    lblZelmSSPA1 = label(fraZelmSSPAStatus, "SSPA1:");
    lblZelmSSPA1State = readout(fraZelmSSPAStatus);
    lblZelmSSPA2 = label(fraZelmSSPAStatus, "SSPA2:");
    lblZelmSSPA2State = readout(fraZelmSSPAStatus);
    lblZelmSSPA3 = label(fraZelmSSPAStatus, "SSPA3:");
    lblZelmSSPA3State = readout(fraZelmSSPAStatus);
    for (QLabel* state : {lblZelmSSPA1State, lblZelmSSPA2State, lblZelmSSPA3State}) {
        state->setEnabled(false);
    }
    // They stay enabled while automatic mode disables their frames.
    KeepColoursInDisabledFrame(lblZelmPathAState);
    KeepColoursInDisabledFrame(lblZelmPathBState);
}

void frmMain::ConnectHandlers() {
    connect(mnuSnapshot, &QAction::triggered, this, [this] { mnuSnapshot_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(mnuSSPASettings, &QAction::triggered, this, [this] { mnuSSPASettings_Click(); });
    connect(mnuSWOpt, &QAction::triggered, this, [this] { mnuSWOpt_Click(); });
    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(cmdViewAlarms, &QPushButton::clicked, this, [this] { cmdViewAlarms_Click(); });
    connect(&tmrFlasher, &QTimer::timeout, this, [this] { tmrFlasher_Timer(); });
    connect(&tmrForcePollResume, &QTimer::timeout, this, [this] { tmrForcePollResume_Timer(); });

    connect(optOnline, &OptionButton::GotFocus, this, [this] { SendStateCommand("O"); });
    connect(optStandby, &OptionButton::GotFocus, this, [this] { SendStateCommand("S"); });
    connect(optRFOn, &OptionButton::GotFocus, this, [this] { SendStateCommand("T"); });
    // Also raised when a status read selects it: the device is told "X" again and re-read.
    connect(optRFMute, &OptionButton::Click, this, [this] { SendStateCommand("X"); });
    connect(optREM, &OptionButton::GotFocus, this, [this] { SendCommsMode("REM"); });
    connect(optLLO, &OptionButton::GotFocus, this, [this] { SendCommsMode("LLO"); });
    connect(optZelmAuto, &OptionButton::GotFocus, this, [this] { SendControllerMode("A"); });
    connect(optZelmManual, &OptionButton::GotFocus, this, [this] { SendControllerMode("M"); });
    connect(optZelmPathA1, &OptionButton::GotFocus, this, [this] { SendPathSelection("A=1"); });
    connect(optZelmPathA2, &OptionButton::GotFocus, this, [this] { SendPathSelection("A=2"); });
    connect(optZelmPathB2, &OptionButton::GotFocus, this, [this] { SendPathSelection("B=2"); });
    connect(optZelmPathB3, &OptionButton::GotFocus, this, [this] { SendPathSelection("B=3"); });
    // Each of these shows the device's echo itself: the mouse release must not overwrite it.
    for (OptionButton* b :
         {optOnline, optStandby, optRFOn, optREM, optLLO, optZelmAuto, optZelmManual, optZelmPathA1,
          optZelmPathA2, optZelmPathB2, optZelmPathB3}) {
        b->SetSelectedByCodeOnly(true);
    }

    connect(updwnConnectAddress, &SpinButton::Change, this,
            [this] { updwnConnectAddress_Change(); });
    connect(txtConnectAddress, &EntryBox::KeyDown, this,
            [this](int keyCode) { txtConnectAddress_KeyDown(keyCode); });
    connect(txtConnectAddress, &EntryBox::KeyPress, this,
            [this](int& keyAscii) { txtConnectAddress_KeyPress(keyAscii); });
    connect(txtConnectAddress, &EntryBox::LostFocus, this,
            [this] { updwnConnectAddress_Change(); });
    connect(updwnGainAdjust, &SpinButton::Change, this, [this] { updwnGainAdjust_Change(); });
    connect(updwnGainAdjust, &SpinButton::MouseUp, this, [this] { SendGainAdjust(); });
    connect(txtGainAdjust, &EntryBox::KeyDown, this,
            [this](int keyCode) { txtGainAdjust_KeyDown(keyCode); });
    connect(txtGainAdjust, &EntryBox::KeyPress, this,
            [this](int& keyAscii) { txtGainAdjust_KeyPress(keyAscii); });
    connect(txtGainAdjust, &EntryBox::LostFocus, this, [this] { updwnGainAdjust_Change(); });
}

// ---- Start-up and stored options ----

bool frmMain::Form_Load() {
    SetShown(fraZelmStatus, false);
    SetEnabled(fraZelmStatus, false);

    int64_t frequency = 0;
    int64_t reading = 0;
    if (!platform::ActiveCounter().Frequency(frequency) || frequency <= 0 ||
        !platform::ActiveCounter().Read(reading)) {
        widgets::ShowMessage(this, widgets::MessageIcon::Critical, "Teroval",
                             "PC does not support high performance counters needed!");
        close();
        return false;
    }
    CounterFrequency = frequency;

    ClearAlarmTable();
    SetControlsEnabled(false);
    SettingsWindowOpen = false;
    LinkFailed = false;

    PlaceCentred();

    QApplication::setApplicationName(ProgramTitle);
    SetTitle(Title(" : No Connection"));

    SetShown(imgAlarm, false);
    SetShown(imgOk, false);
    for (QLabel* l : {lblTempMod1, lblTempMod2, lblRFLevel, lblAlarm}) {
        l->setText(" ");
    }
    txtGainAdjust->setText(" ");

    ReadStoredOptions();
    loaded_ = true;
    Form_Resize();
    return true;
}

void frmMain::ReadStoredOptions() {
    using widgets::MessageIcon;
    platform::SerialPort& port = *comConnect_;

    const QString settings = ReadOption("Settings");
    if (!settings.isEmpty() && !port.SetSettings(settings.toStdString())) {
        ShowBox(this, MessageIcon::Exclamation,
                "Corrupted Registry entry for data format or baud rate, using default.");
    }

    const QString commPort = ReadOption("CommPort");
    if (!commPort.isEmpty()) {
        if (const auto number =
                platform::ParseStoredWhole(commPort, std::numeric_limits<int16_t>::min(),
                                           std::numeric_limits<int16_t>::max())) {
            port.SetCommPort(int(*number));
        }
    }

    const QString handshaking = ReadOption("Handshaking");
    if (!handshaking.isEmpty()) {
        const auto number = platform::ParseStoredWhole(
            handshaking, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!number || !port.SetHandshaking(int(*number))) {
            ShowBox(this, MessageIcon::Exclamation,
                    "Corrupted Registry entry for handshaking, using default.");
        }
    }

    const QString address = ReadOption("ConnectAddress");
    if (!address.isEmpty()) {
        if (const auto number = platform::ParseStoredWhole(address, 0, 31)) {
            updwnConnectAddress->SetValue(int(*number));
        } else {
            ShowBox(this, MessageIcon::Exclamation,
                    "Corrupted Registry entry for address, using default.");
            updwnConnectAddress->SetValue(0);
        }
    }
    DeviceAddress = uint8_t(updwnConnectAddress->Value());

    const QString audible = ReadOption("AudibleNotify");
    if (audible.isEmpty()) {
        AudibleNotify = true;
    } else if (const auto value = ParseStoredBoolean(audible)) {
        AudibleNotify = *value;
    }

    const QString rs232 = ReadOption("RS232");
    if (rs232.isEmpty()) {
        RS232 = true;
    } else if (const auto value = ParseStoredBoolean(rs232)) {
        RS232 = *value;
    }

    const QString rs485 = ReadOption("RS485Control");
    if (rs485.isEmpty()) {
        RS485Control = 0;
    } else if (const auto number =
                   platform::ParseStoredWhole(rs485, std::numeric_limits<int16_t>::min(),
                                              std::numeric_limits<int16_t>::max())) {
        RS485Control = int16_t(*number);
    }
}

// 640 by 480 pixels with its frame, in the middle of the screen.
void frmMain::PlaceCentred() {
    placement_.Place([](const QMargins&) { return widgets::CentredOnScreen(QSize(640, 480)); });
}

void frmMain::mnuExit_Click() {
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void frmMain::Form_Unload() {
    CloseLaunchedWindows();
    // A polling loop that is waiting ends at its next check.
    PollingActive_ = false;
}

QString frmMain::Title(const QString& suffix) const {
    return kTitlePrefix + suffix;
}

void frmMain::SetTitle(const QString& title) {
    setWindowTitle(title);
}

// ---- Connect, identify and disconnect ----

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
    SetTitle(Title(" : Connected to ") + DeviceTypeText_);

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
    SetTitle(Title(" : No Connection"));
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
    SetTitle(Title(" : No Connection"));
    SetAddressControlsEnabled(true);
    PollingActive_ = false;
    tmrFlasher.stop();
}

// ---- Polling loops and watchdog ----

void frmMain::RunPollLoop(const std::function<void(int)>& readSlot) {
    ClearAlarmTable();
    int slot = 0;
    SpinWait(kExchangeGapSeconds);
    do {
        ++slot;
        readSlot(slot);
        if (slot >= PollCycleLength_) {
            slot = 0;
        }
        if (LinkFailed) {
            if (windowTitle().contains("Connected to")) {
                SetTitle(Title(" : Lost Connection to ") + DeviceTypeText_ + " Retrying...");
                SetControlsEnabled(false);
            }
        } else if (windowTitle().contains("Lost Connection to")) {
            SetTitle(Title(" : Connected to ") + DeviceTypeText_);
            bool ok = false;
            ReadGainAdjust(ok);
            SetControlsEnabled(true);
        }
        PollHeartbeat_ = true;
        WaitSeconds(kPollWaitSeconds);
    } while (PollingActive_);
}

void frmMain::PollSSPA() {
    RunPollLoop([this](int slot) {
        switch (slot) {
        case 2:
        case 8:
            ReadState();
            break;
        case 4:
        case 10:
            ReadAlarms();
            break;
        case 6:
        case 12:
            ReadTemperature(slot);
            break;
        default: // the odd slots
            ReadRFLevel();
            break;
        }
    });
}

void frmMain::PollController() {
    // A controller whose configuration was never read has no cycle length of its own yet.
    if (PollCycleLength_ != 5 && PollCycleLength_ != 7) {
        PollCycleLength_ = 5;
    }
    RunPollLoop([this](int slot) {
        switch (slot) {
        case 1:
            ReadAlarms();
            break;
        case 2:
            ReadState();
            break;
        case 3:
            ReadConfiguration();
            break;
        case 4:
            ReadSSPAStates();
            break;
        case 5:
        case 6:
            ReadPathSelection(slot);
            break;
        case 7:
            ReadPriority();
            break;
        default:
            break;
        }
    });
}

void frmMain::tmrForcePollResume_Timer() {
    if (!PollingActive_) {
        return;
    }
    if (!PollHeartbeat_) {
        hide();
        show();
    }
    PollHeartbeat_ = false;
}

// ---- SSPA readers and senders ----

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

// ---- Redundancy-controller readers and senders ----

void frmMain::ReadConfiguration() {
    std::string reply;
    if (!SendCommand("CM?", reply, kCommandAttempts, kReplyChars, "CM=")) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    const std::initializer_list<QWidget*> pathB = {lblZelmSSPA3,      lblZelmSSPA3State,
                                                   lblZelmPathBState, optZelmPathB3,
                                                   optZelmPathB2,     fraZelmPathBSelect};
    if (HasLetter(v, '1')) {
        if (!ConfigOneToOne) {
            ConfigOneToOne = true;
            for (QWidget* w : pathB) {
                SetEnabled(w, false);
                SetShown(w, false);
            }
            SetControlsEnabled(true);
            fraZelmPathASelect->setTitle("Path &A SSPA Selection");
        }
    } else if (HasLetter(v, '2')) {
        if (ConfigOneToOne) {
            ConfigOneToOne = false;
            for (QWidget* w : pathB) {
                SetShown(w, true);
            }
            SetControlsEnabled(true);
        }
    }
    PollCycleLength_ = ConfigOneToOne ? 5 : 7;
}

void frmMain::ReadPriority() {
    std::string reply;
    if (!SendCommand("CP?", reply, kCommandAttempts, kReplyChars, "CP=")) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    const bool markA = HasLetter(v, 'A');
    const bool markB = !markA && HasLetter(v, 'B');
    const auto mark = [](Frame* frame, bool marked, const char* plain) {
        if (frame->title().contains("[Priority]") != marked) {
            frame->setTitle(marked ? QString(plain) + " [Priority]" : QString(plain));
        }
    };
    mark(fraZelmPathASelect, markA, "Path &A SSPA Selection");
    mark(fraZelmPathBSelect, markB, "Path &B SSPA Selection");
}

void frmMain::ReadSSPAStates() {
    std::string reply;
    if (!SendCommand("O?", reply, kCommandAttempts, kReplyChars, "O=")) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    QLabel* states[] = {lblZelmSSPA1State, lblZelmSSPA2State, lblZelmSSPA3State};
    const int count = ConfigOneToOne ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const bool online = SSPAOnline(v, i + 1);
        states[i]->setText(online ? "ONLINE" : "STBY/ALARM");
        SetBackColour(states[i], online ? StatusGreen : StatusOrange);
    }
}

void frmMain::ReadPathSelection(int Slot) {
    const bool pathA = Slot == 5;
    std::string reply;
    if (!SendCommand(pathA ? "PA?" : "PB?", reply, kCommandAttempts, kReplyChars,
                     pathA ? "PA=" : "PB=")) {
        return;
    }
    const std::string_view v = ValueText(reply, 2);
    QLabel* state = pathA ? lblZelmPathAState : lblZelmPathBState;
    struct Choice {
        const char* name;
        char digit;
        OptionButton* button;
    };
    const Choice first =
        pathA ? Choice{"SSPA1", '1', optZelmPathA1} : Choice{"SSPA3", '3', optZelmPathB3};
    const Choice second = {"SSPA2", '2', pathA ? optZelmPathA2 : optZelmPathB2};
    // The buttons follow only when the reported SSPA differs from what the label shows.
    bool chosen = false;
    for (const Choice& c : {first, second}) {
        if (!state->text().contains(c.name) && HasLetter(v, c.digit)) {
            state->setText(c.name);
            Select(c.button);
            chosen = true;
            break;
        }
    }
    if (!chosen && HasLetter(v, '?')) {
        state->setText("UNKNOWN");
    }
}

void frmMain::SendControllerMode(const std::string& Letter) {
    SendAndReadState("S=" + Letter);
}

void frmMain::SendPathSelection(const std::string& Choice) {
    BusyInput busy(this);
    SpinWait(kSenderPauseSeconds);
    std::string reply;
    if (SendCommand("P" + Choice, reply, kCommandAttempts, kReplyChars,
                    "P" + Choice.substr(0, 2))) {
        SpinWait(kExchangeGapSeconds);
        ReadPathSelection(Choice.find("A=") != std::string::npos ? 5 : 6);
    }
    SpinWait(kSenderPauseSeconds);
}

// ---- Enabling, alarm indicator and launchers ----

void frmMain::SetControlsEnabled(bool Enable) {
    const bool free = Enable && !RemoteLockout;
    const bool selectable = free && !ControllerAuto;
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
    const std::initializer_list<QWidget*> unlessAutomatic = {
        optZelmPathB3, optZelmPathB2, fraZelmPathBSelect,
        optZelmPathA1, optZelmPathA2, fraZelmPathASelect};

    // Park the focus before its control is disabled, so Qt does not hand it to a button
    // that would take it as the operator's choice.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != cmdConnect) {
        const auto disabling = [&](std::initializer_list<QWidget*> group, bool enabled) {
            if (enabled) {
                return false;
            }
            for (QWidget* w : group) {
                if (w == focus || w->isAncestorOf(focus)) {
                    return true;
                }
            }
            return false;
        };
        if (disabling(always, Enable) || disabling(unlessLockout, free) ||
            disabling(unlessAutomatic, selectable)) {
            ProgrammaticChange guard;
            cmdConnect->setFocus(Qt::OtherFocusReason);
        }
    }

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
    if (anyUnacknowledged) {
        const bool show = imgAlarm->isHidden();
        SetShown(imgAlarm, show);
        SetBold(lblAlarm, show);
        SetShown(imgOk, false);
        if (AudibleNotify) {
            widgets::Beep();
        }
    } else if (anyAcknowledged) {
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
        return false;
    }
    {
        ProgrammaticChange guard;
        cmdConnect->setFocus(Qt::OtherFocusReason);
    }
    tmrFlasher.stop();
    tmrForcePollResume.stop();
    if (pauseBefore) {
        SpinWait(kLaunchPauseSeconds);
    }
    if (window) {
        window->Launch();
    }
    if (pauseAfter) {
        SpinWait(kLaunchPauseSeconds);
    }
    if (PollingActive_) {
        tmrFlasher.start();
    }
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
    if (RaiseOpenWindow()) {
        return;
    }
    if (DeviceType == RedundancyController && ControllerAuto) {
        widgets::ShowMessage(this, widgets::MessageIcon::None, ProgramTitle,
                             "To Clear Alarms Zelm must be in manual mode");
    }
    ShowLaunched(AlarmsWindow, true, true);
}

void frmMain::mnuSnapshot_Click() {
    ShowLaunched(SnapshotWindow, false, true);
}

void frmMain::mnuSSPASettings_Click() {
    ShowLaunched(SettingsWindow, true, true);
}

void frmMain::mnuSWOpt_Click() {
    if (ShowLaunched(OptionsWindow, false, false) && !RS232 && RS485Control == 0) {
        comConnect_->SetRTSEnable(true);
    }
}

// ---- Address and gain entry ----

void frmMain::updwnConnectAddress_Change() {
    const QString text = QString::number(updwnConnectAddress->Value());
    txtConnectAddress->setText(text);
    DeviceAddress = uint8_t(updwnConnectAddress->Value());
    WriteOption("ConnectAddress", text);
}

void frmMain::txtConnectAddress_KeyDown(int KeyCode) {
    widgets::StepByArrowKey(*updwnConnectAddress, KeyCode);
}

void frmMain::txtConnectAddress_KeyPress(int& KeyAscii) {
    if (KeyAscii == kKeyEscape) {
        updwnConnectAddress_Change();
        KeyAscii = 0;
    } else if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        const auto number = ParseStoredNumber(txtConnectAddress->text());
        if (!number) {
            txtConnectAddress->setText(QString::number(updwnConnectAddress->Value()));
            return;
        }
        const double whole = std::nearbyint(*number);
        const int value = whole < updwnConnectAddress->Min()   ? updwnConnectAddress->Min()
                          : whole > updwnConnectAddress->Max() ? updwnConnectAddress->Max()
                                                               : int(whole);
        if (value == updwnConnectAddress->Value()) {
            updwnConnectAddress_Change(); // shows the held value over the typed text
        } else {
            updwnConnectAddress->SetValue(value);
        }
    } else {
        widgets::AcceptOnly(KeyAscii, "0123456789");
    }
}

void frmMain::updwnGainAdjust_Change() {
    txtGainAdjust->setText(FormatTenths(updwnGainAdjust->Value(), QLocale().decimalPoint()));
}

void frmMain::txtGainAdjust_KeyDown(int KeyCode) {
    if (widgets::StepByArrowKey(*updwnGainAdjust, KeyCode)) {
        SendGainAdjust();
    }
}

void frmMain::txtGainAdjust_KeyPress(int& KeyAscii) {
    if (KeyAscii == kKeyEscape) {
        updwnGainAdjust_Change();
        KeyAscii = 0;
    } else if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        const auto tenths = TypedTenths(txtGainAdjust->text());
        if (!tenths) {
            updwnGainAdjust_Change();
            return;
        }
        updwnGainAdjust->SetValue(std::clamp(*tenths, -200, 0));
        updwnGainAdjust_Change();
        SendGainAdjust();
    } else {
        widgets::AcceptOnly(KeyAscii, "0123456789.,-");
    }
}

// ---- Layout ----

// The client area is the central widget: the layout follows its size, the menu bar excluded.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        Form_Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        Form_Resize();
    }
}

namespace {

// The RF level's fit sample; a level of 100 dBm and more is wider still in most faces.
const QString kRFLevelSample = "-99.9 dBm";

// The texts each readout and changing caption can show: its font is held down until the widest
// fits, so no reading is ever clipped, whatever the device reports next.
void GiveWidestTexts(frmMain& form) {
    SetWidestText(form.lblRFLevel, QStringList{kRFLevelSample, "100.0 dBm"});
    for (QLabel* temperature : {form.lblTempMod1, form.lblTempMod2}) {
        SetWidestText(temperature, QStringList{"-99.9\u00B0C", "100.0\u00B0C"});
    }
    SetWidestText(form.lblAlarm, QStringList{"ALARM", "OK"});
    SetWidestText(form.lblSSPAMute, QStringList{"RF On", "RF Mute (User)", "RF Mute (Direct I/O)",
                                                "RF Mute (Amp Module Fail)"});
    SetWidestText(form.txtGainAdjust,
                  FormatTenths(form.updwnGainAdjust->Min(), QLocale().decimalPoint()));
    SetWidestText(form.txtConnectAddress, QString::number(form.updwnConnectAddress->Max()));
    SetWidestText(form.cmdConnect, QStringList{"Connect", "Disconnect"});
    for (QLabel* state : {form.lblZelmSSPA1State, form.lblZelmSSPA2State, form.lblZelmSSPA3State}) {
        SetWidestText(state, QStringList{"ONLINE", "STBY/ALARM"});
    }
    SetWidestText(form.lblZelmPathAState, QStringList{"SSPA1", "SSPA2", "UNKNOWN"});
    SetWidestText(form.lblZelmPathBState, QStringList{"SSPA3", "SSPA2", "UNKNOWN"});
    SetWidestText(form.fraZelmPathASelect,
                  QStringList{"Path A SSPA Selection", "Path A SSPA Selection [Priority]"});
    SetWidestText(form.fraZelmPathBSelect,
                  QStringList{"Path B SSPA Selection", "Path B SSPA Selection [Priority]"});
}

} // namespace

void frmMain::Form_Resize() {
    if (!loaded_ || ProportionalLayout::Minimised(this)) {
        return;
    }
    GiveWidestTexts(*this);
    const ProportionalLayout lay(this);
    const int SW = lay.ScaleWidth(centralWidget());
    const int SH = lay.ScaleHeight(centralWidget());

    // The controls that take the caption size and those that take the readout size; both
    // start from 6 points.
    const std::vector<QWidget*> captions = {fraAlarms,
                                            fraState,
                                            fraCommsMode,
                                            fraCommsConnect,
                                            fraRF,
                                            fraTemp,
                                            fraUserMute,
                                            fraSSPAMute,
                                            cmdViewAlarms,
                                            optOnline,
                                            optStandby,
                                            optREM,
                                            optLLO,
                                            optRLO,
                                            lblAddress,
                                            cmdConnect,
                                            lblGainAdjust,
                                            lblRF,
                                            optRFOn,
                                            optRFMute,
                                            lblMod1,
                                            lblMod2,
                                            fraZelmStatus,
                                            fraZelmMode,
                                            fraZelmPathASelect,
                                            fraZelmPathBSelect,
                                            fraZelmSSPAStatus,
                                            lblZelmSSPA1,
                                            lblZelmSSPA2,
                                            lblZelmSSPA3,
                                            lblZelmSSPA1State,
                                            lblZelmSSPA2State,
                                            lblZelmSSPA3State,
                                            lblZelmPathAState,
                                            lblZelmPathBState,
                                            optZelmAuto,
                                            optZelmManual,
                                            optZelmPathA1,
                                            optZelmPathA2,
                                            optZelmPathB3,
                                            optZelmPathB2};
    const std::vector<QWidget*> readouts = {lblAlarm,      lblSSPAMute, txtConnectAddress,
                                            txtGainAdjust, lblTempMod1, lblTempMod2};
    SetFontSize(captions, kStartFontPoints);
    SetFontSize(readouts, kStartFontPoints);
    lay.SetWidth(updwnGainAdjust, 240);
    lay.SetWidth(updwnConnectAddress, 240);

    // The bases the rows share, in twips.
    const int a = Frac(0.03, SW);  // left edge of the left column
    const int c = Frac(0.52, SW);  // left edge of the right column
    const int W = Frac(0.45, SW);  // width of every top-level frame
    const int H1 = Frac(0.19, SH); // Alarms, Operating State, Communications Mode
    const int H2 = Frac(0.28, SH); // Communications Connection, Temperatures
    const int H3 = Frac(0.63, SH); // RF Output
    const int H4 = Frac(0.94, SH); // the controller's frame
    const int b = Frac(0.2, H1);   // option buttons of the left frames
    const int s = Frac(0.41, H1);  // side of the two alarm images
    const int h = Frac(0.35, H1);  // boxes, buttons and readouts
    const int w = Frac(0.275, W);  // their width
    const int x = Frac(0.625, W);  // their left edge
    const int g = Frac(0.05, W);   // gap between a caption and its box

    lay.Move(fraState, a, Frac(0.25, SH), W, H1);
    lay.Move(optOnline, Frac(0.045, W), Frac(0.48, H1), Frac(0.21, W), b);
    lay.Move(optStandby, Frac(0.315, W), Frac(0.48, H1), Frac(0.255, W), b);
    lay.Move(optMaint, Frac(0.62, W), Frac(0.48, H1), Frac(0.34, W), b);

    const double optionPoints =
        lay.FitFontSize({optMaint,
                         "Maintenence",
                         [b](const FontMeasure& m) { return m.TextHeight() < b; },
                         {},
                         [](double size) { return size - 1; }});
    SetFontSize({optMaint}, optionPoints);

    lay.Move(fraCommsMode, a, Frac(0.47, SH), W, H1);
    lay.Move(optREM, Frac(0.045, W), Frac(0.48, H1), Frac(0.2, W), b);
    lay.Move(optLLO, Frac(0.315, W), Frac(0.48, H1), Frac(0.2, W), b);
    lay.Move(optRLO, Frac(0.62, W), Frac(0.48, H1), Frac(0.2, W), b);

    lay.Move(fraAlarms, a, Frac(0.03, SH), W, H1);
    const int imageLeft = ((Exact(0.275, W) - s) / 2).Whole();
    lay.Move(imgOk, imageLeft, Frac(0.37, H1), s, s);
    lay.Move(imgAlarm, imageLeft, Frac(0.37, H1), s, s);
    lay.Move(lblAlarm, Frac(0.275, W), Frac(0.4, H1), w, h);
    lay.Move(cmdViewAlarms, x, Frac(0.4, H1), w, h);

    lay.Move(fraCommsConnect, a, Frac(0.69, SH), W, H2);
    lay.Move(cmdConnect, x, Frac(0.65, H2), w, h);
    const int addressBox = w - lay.Width(updwnConnectAddress);
    lay.Move(txtConnectAddress, x, Frac(0.3, H2), addressBox, h);
    lay.Move(updwnConnectAddress, x + addressBox, Frac(0.3, H2), lay.Width(updwnConnectAddress), h);
    lay.Move(lblAddress, x - g - Frac(0.5, W), Frac(0.32, H2), Frac(0.5, W), Frac(0.13, H2));
    const int L = lay.Height(lblAddress); // height of the other caption labels

    lay.Move(fraRF, c, Frac(0.03, SH), W, H3);
    const int gainBox = w - lay.Width(updwnGainAdjust);
    lay.Move(txtGainAdjust, x, Frac(0.1, H3), gainBox, h);
    lay.Move(updwnGainAdjust, x + gainBox, Frac(0.1, H3), lay.Width(updwnGainAdjust), h);
    lay.Move(lblRFLevel, x, Frac(0.26, H3), w, h);
    lay.Move(lblGainAdjust, x - g - Frac(0.38, W), Frac(0.12, H3), Frac(0.38, W), L);
    lay.Move(lblRF, x - g - Frac(0.21, W), Frac(0.28, H3), Frac(0.21, W), L);
    const int U = Frac(0.9, W);   // width of the two mute frames
    const int V = Frac(0.23, H3); // their height
    lay.Move(fraUserMute, Frac(0.05, W), Frac(0.44, H3), U, V);
    lay.Move(fraSSPAMute, Frac(0.05, W), Frac(0.71, H3), U, V);
    lay.Move(lblSSPAMute, Frac(0.05, Frac(0.9, U)), Frac(0.35, V), Frac(0.9, U), h);
    const int Uf = lay.Width(fraUserMute);
    const int Vf = lay.Height(fraUserMute);
    lay.Move(optRFOn, Frac(0.15, Uf), Frac(0.45, Vf), Frac(0.3, Uf), Frac(0.3, Vf));
    lay.Move(optRFMute, Frac(0.6, Uf), Frac(0.45, Vf), Frac(0.3, Uf), Frac(0.3, Vf));

    const double readoutPoints = lay.FitFontSize(
        {lblRFLevel, kRFLevelSample, [h](const FontMeasure& m) { return m.TextHeight() < h; },
         [w](const FontMeasure& m) {
             return double(0.95f * float(w)) < m.TextWidth(); // single precision, as designed
         },
         [](double size) { return size + 1; }});
    SetFontSize({lblRFLevel}, readoutPoints);

    lay.Move(fraTemp, c, Frac(0.69, SH), W, H2);
    lay.Move(lblTempMod1, x, Frac(0.3, H2), w, h);
    lay.Move(lblTempMod2, x, Frac(0.65, H2), w, h);
    lay.Move(lblMod1, x - g - Frac(0.32, W), Frac(0.32, H2), Frac(0.32, W), L);
    lay.Move(lblMod2, x - g - Frac(0.32, W), Frac(0.68, H2), Frac(0.32, W), L);

    lay.Move(fraZelmStatus, c, Frac(0.03, SH), W, H4);
    const int Z = Frac(0.94, W);   // width of the controller's inner frames
    const int F = Frac(0.15, H4);  // height of its mode and path frames
    const int G = Frac(0.375, H4); // height of its SSPA status frame
    const int k = Frac(0.375, F);  // height of its state labels
    lay.Move(fraZelmMode, Frac(0.03, W), Frac(0.05, H4), Z, F);
    lay.Move(fraZelmPathASelect, Frac(0.03, W), Frac(0.235, H4), Z, F);
    lay.Move(fraZelmPathBSelect, Frac(0.03, W), Frac(0.42, H4), Z, F);
    lay.Move(fraZelmSSPAStatus, Frac(0.03, W), Frac(0.6, H4), Z, G);
    for (QWidget* o : {optZelmAuto, optZelmPathA1, optZelmPathB3}) {
        lay.Move(o, Frac(0.45, Z), Frac(0.45, F), Frac(0.25, Z), Frac(0.3, F));
    }
    for (QWidget* o : {optZelmManual, optZelmPathA2, optZelmPathB2}) {
        lay.Move(o, Frac(0.725, Z), Frac(0.45, F), Frac(0.25, Z), Frac(0.3, F));
    }
    const std::pair<QLabel*, QLabel*> sspaRows[] = {{lblZelmSSPA1, lblZelmSSPA1State},
                                                    {lblZelmSSPA2, lblZelmSSPA2State},
                                                    {lblZelmSSPA3, lblZelmSSPA3State}};
    const int rowTops[] = {Frac(0.2, G), Frac(0.475, G), Frac(0.75, G)};
    for (int i = 0; i < 3; ++i) {
        lay.Move(sspaRows[i].first, Frac(0.175, Z), rowTops[i], Frac(0.25, Z), k);
        lay.Move(sspaRows[i].second, Frac(0.45, Z), rowTops[i], Frac(0.5, Z), k);
    }
    for (QWidget* l : {lblZelmPathAState, lblZelmPathBState}) {
        lay.Move(l, Frac(0.1, Z), Frac(0.375, F), Frac(0.3, Z), k);
    }

    SetFontSize(readouts, readoutPoints);
    SetFontSize(captions, optionPoints);

    imgOk->setPixmap(OkImage(imgOk->size()));
    imgAlarm->setPixmap(AlarmImage(imgAlarm->size()));
}
