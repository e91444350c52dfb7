// The main console's construction, its controls and handlers, and the start-up with its stored
// options.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "link/StatusLetters.h"
#include "platform/Counter.h"
#include "platform/SerialPort.h"
#include "platform/StoredOptions.h"
#include "widgets/BusyInput.h"
#include "widgets/CommandButtons.h"
#include "widgets/Controls.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Icons.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Builds the console window and ties its controls to the commands sent to the device. Construction
// makes the menus and controls, connects their signals and attaches the window's own serial port
// as the shared one, without opening it. Form_Load is a separate second step that checks the
// counter, resets the shared link state, places the window and applies the stored options. After
// that, choosing an option button sends a letter or mode through one of the Send methods. Closing
// runs through Form_Unload, which ends polling by clearing a flag.
frmMain::frmMain() : comConnect_(platform::CreateSerialPort()) {
    setWindowIcon(widgets::ApplicationIcon());
    UseInputRules();
    BuildMenus();
    BuildControls();
    // Has to follow BuildControls, since connecting uses the control pointers made there.
    ConnectHandlers();
    tmrFlasher.setInterval(TimerInterval(kFlasherPeriodSeconds));
    tmrForcePollResume.setInterval(TimerInterval(kConsoleWatchdogSeconds));
    // Runs from construction on, connected or not, whereas tmrFlasher is started by Connect and
    // stopped by Disconnect.
    tmrForcePollResume.start();
    // Only a plain pointer is handed out; comConnect_ keeps the ownership, so the destructor has
    // to take the pointer back.
    AttachPort(comConnect_.get());
}

// Detaches the port before comConnect_ destroys it, which would leave the shared pointer dangling.
// If another port has been attached meanwhile, that one is left in place.
frmMain::~frmMain() {
    if (AttachedPort() == comConnect_.get()) {
        AttachPort(nullptr);
    }
}

// The snapshot and settings texts are only the starting wording: Connect rewrites both to suit the
// kind of device it finds.
void frmMain::BuildMenus() {
    mnuFile = menuBar()->addMenu("&File");
    mnuSnapshot = mnuFile->addAction("&Save Snapshot (SSPA)");
    mnuExit = mnuFile->addAction("E&xit");
    mnuOptions = menuBar()->addMenu("O&ptions");
    mnuSSPASettings = mnuOptions->addAction("SSPA &Settings");
    mnuSWOpt = mnuOptions->addAction("Software &Options");
}

// Creates each control as a child of the client area or of a frame, so Qt deletes them with the
// window. Texts, ranges and first states are set here, but no positions.
void frmMain::BuildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // Lets this window's eventFilter see the client area's events before the client area handles
    // them.
    client->installEventFilter(this);

    auto label = [](QWidget* parent, const QString& text) {
        auto* l = new QLabel(text, parent);
        // QLabel otherwise guesses whether a text is rich text; plain format shows characters such
        // as < as they are.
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
    // The buddy makes the label's mnemonic, Alt+O, move the focus to the address box.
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
    // With a top of 0 the spin button can only lower the adjustment, in steps of 2 down to -200.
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

    // Form_Load hides this whole frame. Connect shows it for a redundancy controller, and hides
    // the RF, state and temperature frames in exchange.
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
    // SSPA3 is made before SSPA2, so the keyboard reaches it first in path B. SSPA2 is the one
    // amplifier offered in both paths.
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

// Must run once only: a second call would connect each signal twice and so send each command
// twice. Most option buttons send when they get the focus, so reaching one by keyboard counts as
// choosing it. optMaint and optRLO have no handler because they only indicate.
void frmMain::ConnectHandlers() {
    connect(mnuSnapshot, &QAction::triggered, this, [this] { mnuSnapshot_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(mnuSSPASettings, &QAction::triggered, this, [this] { mnuSSPASettings_Click(); });
    connect(mnuSWOpt, &QAction::triggered, this, [this] { mnuSWOpt_Click(); });
    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(cmdViewAlarms, &QPushButton::clicked, this, [this] { cmdViewAlarms_Click(); });
    connect(&tmrFlasher, &QTimer::timeout, this, [this] { tmrFlasher_Timer(); });
    connect(&tmrForcePollResume, &QTimer::timeout, this, [this] { tmrForcePollResume_Timer(); });

    connect(optOnline, &OptionButton::GotFocus, this,
            [this] { SendStateCommand(LetterText(OperatingStateCode::Online)); });
    connect(optStandby, &OptionButton::GotFocus, this,
            [this] { SendStateCommand(LetterText(OperatingStateCode::Standby)); });
    connect(optRFOn, &OptionButton::GotFocus, this,
            [this] { SendStateCommand(LetterText(RFUserSetting::On)); });
    // Also raised when a status read selects it: the device is told "X" again and re-read.
    connect(optRFMute, &OptionButton::Click, this,
            [this] { SendStateCommand(LetterText(RFUserSetting::Muted)); });
    connect(optREM, &OptionButton::GotFocus, this, [this] { SendCommsMode("REM"); });
    connect(optLLO, &OptionButton::GotFocus, this, [this] { SendCommsMode("LLO"); });
    connect(optZelmAuto, &OptionButton::GotFocus, this,
            [this] { SendControllerMode(LetterText(ControllerMode::Automatic)); });
    connect(optZelmManual, &OptionButton::GotFocus, this,
            [this] { SendControllerMode(LetterText(ControllerMode::Manual)); });
    connect(optZelmPathA1, &OptionButton::GotFocus, this, [this] { SendPathSelection("A=1"); });
    connect(optZelmPathA2, &OptionButton::GotFocus, this, [this] { SendPathSelection("A=2"); });
    connect(optZelmPathB2, &OptionButton::GotFocus, this, [this] { SendPathSelection("B=2"); });
    connect(optZelmPathB3, &OptionButton::GotFocus, this, [this] { SendPathSelection("B=3"); });
    // Each of these shows the device's echo itself: the mouse release must not overwrite it.
    for (OptionButton* b :
         {optOnline, optStandby, optRFOn, optREM, optLLO, optZelmAuto, optZelmManual, optZelmPathA1,
          optZelmPathA2, optZelmPathB2, optZelmPathB3}) {
        // optRFMute, which sends on Click instead of GotFocus, is not in this list.
        b->SetSelectedByCodeOnly(true);
    }

    connect(updwnConnectAddress, &SpinButton::Change, this,
            [this] { updwnConnectAddress_Change(); });
    connect(txtConnectAddress, &EntryBox::KeyDown, this,
            [this](int keyCode) { txtConnectAddress_KeyDown(keyCode); });
    // The key code is passed by reference, so the handler can change the character before the box
    // takes it.
    connect(txtConnectAddress, &EntryBox::KeyPress, this,
            [this](int& keyAscii) { txtConnectAddress_KeyPress(keyAscii); });
    // Leaving the box runs the same handler as a change of the spin button, so both ways of
    // setting the address end in one place.
    connect(txtConnectAddress, &EntryBox::LostFocus, this,
            [this] { updwnConnectAddress_Change(); });
    connect(updwnGainAdjust, &SpinButton::Change, this, [this] { updwnGainAdjust_Change(); });
    // Tied to the mouse release and not to Change, so holding an arrow down does not send each
    // value it passes by this route.
    connect(updwnGainAdjust, &SpinButton::MouseUp, this, [this] { SendGainAdjust(); });
    connect(txtGainAdjust, &EntryBox::KeyDown, this,
            [this](int keyCode) { txtGainAdjust_KeyDown(keyCode); });
    connect(txtGainAdjust, &EntryBox::KeyPress, this,
            [this](int& keyAscii) { txtGainAdjust_KeyPress(keyAscii); });
    connect(txtGainAdjust, &EntryBox::LostFocus, this, [this] { updwnGainAdjust_Change(); });
}

// ---- Start-up and stored options ----

bool frmMain::Form_Load() {
    // The window starts in its SSPA form; the controller's frame waits until Connect has
    // identified a controller.
    SetShown(fraZelmStatus, false);
    SetEnabled(fraZelmStatus, false);

    int64_t frequency = 0;
    int64_t reading = 0;
    // The tests stop at the first failure: no frequency, a frequency of zero or less, or no
    // reading. Any of them ends the start-up before the stored options are read.
    if (!platform::ActiveCounter().Frequency(frequency) || frequency <= 0 ||
        !platform::ActiveCounter().Read(reading)) {
        widgets::ShowMessage(this, widgets::MessageIcon::Critical, "Teroval",
                             "PC does not support high performance counters needed!");
        // This goes through closeEvent and Form_Unload although start-up is not finished; loaded_
        // is still false then.
        close();
        return false;
    }
    // Stored in the shared variable only once it is known to be positive.
    CounterFrequency = frequency;

    ClearAlarmTable();
    // The controls stay disabled until Connect has identified a device and enables them.
    SetControlsEnabled(false);
    SettingsWindowOpen = false;
    LinkFailed = false;

    PlaceCentred();

    QApplication::setApplicationName(ProgramTitle);
    ShowLink(LinkShown::NotConnected);

    SetShown(imgAlarm, false);
    SetShown(imgOk, false);
    for (QLabel* l : {lblTempMod1, lblTempMod2, lblRFLevel, lblAlarm}) {
        l->setText(" ");
    }
    txtGainAdjust->setText(" ");

    ReadStoredOptions();
    // Set before the first Form_Resize, which therefore runs with loaded_ already true. The
    // failure path above never gets here.
    loaded_ = true;
    Form_Resize();
    return true;
}

// Each option may be missing, and a missing one leaves the present value alone. A corrupt one is
// reported in a message box of its own, and start-up carries on.
void frmMain::ReadStoredOptions() {
    const platform::StartupOptions options =
        platform::ReadStoredOptions(ProgramTitle, *comConnect_);
    for (const QString& message : options.Corrupt) {
        ShowBox(this, widgets::MessageIcon::Exclamation, message);
    }
    if (options.ConnectAddress) {
        updwnConnectAddress->SetValue(*options.ConnectAddress); // its Change stores it again
    }
    // Taken from the spin button and not from the stored option, so it is also right when no
    // address was stored. The button's range of 0 to 31 fits the 8 bits.
    DeviceAddress = uint8_t(updwnConnectAddress->Value());
    if (options.AudibleNotify) {
        AudibleNotify = *options.AudibleNotify;
    }
    if (options.RS232) {
        RS232 = *options.RS232;
    }
    if (options.RS485Control) {
        // Together with RS232 this decides in Connect whether RTS is held: only with RS232 false
        // and a value of 0 here.
        RS485Control = *options.RS485Control;
    }
}

// 640 by 480 pixels with its frame, in the middle of the screen.
void frmMain::PlaceCentred() {
    // The margins offered to the function go unused because the size already includes the frame.
    placement_.Place([](const QMargins&) { return widgets::CentredOnScreen(QSize(640, 480)); });
}

// Takes the same way out as the window's close button, so closeEvent does the cleaning up for
// both.
void frmMain::mnuExit_Click() {
    close();
}

// The clean-up comes first and the base class then accepts the event, so closing is not refused
// while a device is being polled.
void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QMainWindow::closeEvent(event);
}

// The polling loop runs inside the Connect click and may still be on the call stack here, so it
// can only be asked to end. The windows opened from the console are closed first.
void frmMain::Form_Unload() {
    CloseLaunchedWindows();
    // A polling loop that is waiting ends at its next check.
    PollingActive_ = false;
}

QString frmMain::Title(const QString& suffix) const {
    return kTitlePrefix + suffix;
}

// The title shows the link's state; the polling loop reads the state, never the title.
void frmMain::ShowLink(LinkShown shown) {
    // Setting the state and the title in one place keeps them in step.
    LinkShown_ = shown;
    switch (shown) {
    case LinkShown::NotConnected:
        setWindowTitle(Title(" : No Connection"));
        break;
    case LinkShown::Connected:
        // Uses the stored type text, so Connect must fill DeviceTypeText_ before it calls this. A
        // type text of ABC gives a title ending in "Connected to ABC".
        setWindowTitle(Title(" : Connected to ") + DeviceTypeText_);
        break;
    case LinkShown::Lost:
        // The type text is still that of the device last connected, so the title can name it
        // during the retries.
        setWindowTitle(Title(" : Lost Connection to ") + DeviceTypeText_ + " Retrying...");
        break;
    }
}
