// The settings window's controls and its lifecycle: opening, the identification, the start
// timer, the watchdog and closing.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "widgets/BusyInput.h"
#include "widgets/CommandButtons.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Icons.h"
#include "widgets/Latin1.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"
#include "widgets/SpinButton.h"
#include "widgets/TabStrip.h"
#include "widgets/TextFit.h"
#include "widgets/Timing.h"
#include "widgets/Watchdog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace SSPA_Public;
using widgets::EntryBox;
using widgets::Frame;
using widgets::OptionButton;
using widgets::SpinButton;

namespace {

// A twip is 1/1440 inch, so 240 of them are 16 pixels at 96 dots per inch.
constexpr int kSpinWidthTwips = 240;
constexpr const char* kDesignTitle = "SSPA Settings: Connected to 120W C-BAND";

// Hands back the pointer it was given, with its own type, so a control can be created, named and
// assigned in one expression.
template <class Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(name);
    return control;
}

} // namespace

frmSettings::frmSettings(QWidget* owner, const QWidget* entryFontSource,
                         AddressMoved addressMoved)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner), entryFontSource_(entryFontSource), addressMoved_(std::move(addressMoved)) {
    setObjectName("frmSettings");
    setWindowIcon(widgets::ApplicationIcon());
    setSizeGripEnabled(false);
    widgets::UseInputRules();
    tmrStartLoad.setSingleShot(true);
    tmrStartLoad.setInterval(widgets::TimerInterval(widgets::kSettingsLoadStartSeconds));
    tmrForcePollResume.setInterval(widgets::TimerInterval(widgets::kWindowWatchdogSeconds));
    connect(&tmrStartLoad, &QTimer::timeout, this, [this] { tmrStartLoad_Timer(); });
    connect(&tmrForcePollResume, &QTimer::timeout, this, [this] { tmrForcePollResume_Timer(); });
}

frmSettings::~frmSettings() {
    // A window destroyed while open must still clear SettingsWindowOpen and the hourglass, which
    // reach beyond this object. After a normal close loaded_ is already false and the call does
    // nothing.
    Form_Unload();
}

// ---- Controls ----

// Every control in its design state: the frames enabled and shown but for the address frame,
// the controls inside them disabled but for the controller's configuration options, no value
// shown. The previous
// opening's controls go once the event loop is back: a handler of theirs may still be unwinding.
void frmSettings::BuildControls() {
    if (client_) {
        client_->hide();
        client_->deleteLater();
    }
    client_ = Named(new QWidget(this), "client");
    client_->setGeometry(rect());
    laidOut_ = QSize();
    setWindowTitle(kDesignTitle);
    QWidget* client = client_;

    const auto frame = [](QWidget* parent, const char* name, const char* caption) {
        return Named(new Frame(caption, parent), name);
    };
    const auto option = [](QWidget* parent, const char* name, const char* caption) {
        auto* button = Named(new OptionButton(caption, parent), name);
        button->setEnabled(false);
        // each shows the device's echo, never the operator's pick
        button->SetSelectedByCodeOnly(true);
        return button;
    };
    const auto caption = [](QWidget* parent, const char* name, const QString& text) {
        auto* label = Named(new QLabel(text, parent), name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setEnabled(false);
        return label;
    };
    const auto readout = [](QWidget* parent, const char* name, const QStringList& widest) {
        auto* label = Named(new QLabel(parent), name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setEnabled(false);
        widgets::SetWidestText(label, widest);
        return label;
    };
    const auto box = [](QWidget* parent, const char* name, int length, const QStringList& widest) {
        auto* entry = Named(new EntryBox(parent), name);
        entry->SetMaxTypedLength(length);
        entry->setEnabled(false);
        widgets::SetWidestText(entry, widest);
        return entry;
    };
    const auto counter = [](QWidget* parent, const char* name, const char* widest) {
        auto* entry = Named(new EntryBox(parent), name);
        entry->setReadOnly(true); // takes only the arrow keys
        entry->setEnabled(false);
        widgets::SetWidestText(entry, widest);
        return entry;
    };
    const auto spin = [](QWidget* parent, const char* name, int min, int max, int step) {
        auto* button = Named(new SpinButton(parent), name);
        button->SetMax(max);
        button->SetMin(min);
        button->SetIncrement(step);
        button->setEnabled(false);
        // the layout keeps this width and gives only a height
        button->resize(widgets::TwipsToPixels(kSpinWidthTwips, button->logicalDpiX()),
                       button->height());
        return button;
    };
    const auto page = [client](const char* name) {
        auto* pageFrame = Named(new QFrame(client), name);
        pageFrame->setFrameShape(QFrame::NoFrame); // the pages have no border
        pageFrame->setAutoFillBackground(true);    // a page in front hides the ones behind it
        return pageFrame;
    };

    // Creation order is the keyboard order.
    tabSettings = Named(new widgets::TabStrip({"&Standard", "Ad&vanced", "&Factory"}, client),
                        "tabSettings");
    tabSettings->Bar()->setObjectName("tabSettingsBar");

    fraStandard = page("fraStandard");
    fraTransceiver = frame(fraStandard, "fraTransceiver", "Conver&ter Connection");
    optTxMarvane = option(fraTransceiver, "optTxMarvane", "Marvane");
    optTxOther = option(fraTransceiver, "optTxOther", "Generic");
    fraThresholds = frame(fraStandard, "fraThresholds", "&RF Level Thresholds");
    lblRFMin = caption(fraThresholds, "lblRFMin", "Minimum (dBm):");
    txtRFMin = box(fraThresholds, "txtRFMin", 6, {"100.0", "D"});
    updwnRFMin = spin(fraThresholds, "updwnRFMin", -5, 1000, 5);
    lblRFMax = caption(fraThresholds, "lblRFMax", "Maximum (dBm):");
    txtRFMax = box(fraThresholds, "txtRFMax", 6, {"100.0", "D"});
    updwnRFMax = spin(fraThresholds, "updwnRFMax", -5, 1000, 5);
    fraReflectedThreshold =
        frame(fraStandard, "fraReflectedThreshold", "Reflected RF &Level Threshold");
    lblReflectedMax = caption(fraReflectedThreshold, "lblReflectedMax", "Maximum (dBm):");
    txtReflectedMax = box(fraReflectedThreshold, "txtReflectedMax", 6, {"100.0", "D"});
    updwnReflectedMax = spin(fraReflectedThreshold, "updwnReflectedMax", -5, 1000, 5);
    fraZelmConfig = frame(fraStandard, "fraZelmConfig", "C&onfiguration");
    optZelm_11 = option(fraZelmConfig, "optZelm_11", "1:1");
    optZelm_12 = option(fraZelmConfig, "optZelm_12", "1:2");
    optZelm_11->setEnabled(true); // the load leaves these as they are unless in remote lockout
    optZelm_12->setEnabled(true);
    fraZelmPriority = frame(fraStandard, "fraZelmPriority", "&Priority");
    optZelmNone = option(fraZelmPriority, "optZelmNone", "None");
    optZelmPathA = option(fraZelmPriority, "optZelmPathA", "Path A");
    optZelmPathB = option(fraZelmPriority, "optZelmPathB", "Path B");
    fraAddress = frame(fraStandard, "fraAddress", "SSPA &Address");
    fraAddress->setEnabled(false); // until the device has told its address
    lblSSPAAddress = caption(fraAddress, "lblSSPAAddress", "Address:");
    txtSSPAAddress = box(fraAddress, "txtSSPAAddress", 3, {"31", "20"});
    updwnSSPAAddress = spin(fraAddress, "updwnSSPAAddress", 0, 31, 1);

    fraAdvanced = page("fraAdvanced");
    fraShutdown = frame(fraAdvanced, "fraShutdown", "A&mplifier Shutdown");
    optAmpShutdownOn = option(fraShutdown, "optAmpShutdownOn", "On");
    optAmpShutdownOff = option(fraShutdown, "optAmpShutdownOff", "Off");
    fraBeeper = frame(fraAdvanced, "fraBeeper", "SSPA &Beeper");
    optBeeperOn = option(fraBeeper, "optBeeperOn", "On");
    optBeeperOff = option(fraBeeper, "optBeeperOff", "Off");
    fraTempComp = frame(fraAdvanced, "fraTempComp", "&Temperature Compensation");
    optTempCompOn = option(fraTempComp, "optTempCompOn", "On");
    optTempCompOff = option(fraTempComp, "optTempCompOff", "Off");
    optTempCompMin = option(fraTempComp, "optTempCompMin", "Min");
    optTempCompMax = option(fraTempComp, "optTempCompMax", "Max");
    fraAlarmStyle = frame(fraAdvanced, "fraAlarmStyle", "SSPA &Alarm Style");
    optAlarmLatching = option(fraAlarmStyle, "optAlarmLatching", "Latching");
    optAlarmFleeting = option(fraAlarmStyle, "optAlarmFleeting", "Fleeting");
    fraAuxSense = frame(fraAdvanced, "fraAuxSense", "A&uxiliary Alarm Sense");
    lblAuxSense = caption(fraAuxSense, "lblAuxSense", "Active:");
    optAuxHigh = option(fraAuxSense, "optAuxHigh", "High");
    optAuxLow = option(fraAuxSense, "optAuxLow", "Low");

    const QString degrees = QString("Temperature (") + QChar(0x00B0) + "C):";
    fraFactory = page("fraFactory");
    fraRFTable = frame(fraFactory, "fraRFTable", "&RF Level Table");
    lblRFLev = caption(fraRFTable, "lblRFLev", "Level (dBm):");
    lblRFLevel = readout(fraRFTable, "lblRFLevel", {"255", "D"});
    lblRFVolts = caption(fraRFTable, "lblRFVolts", "Sensor Level (V):");
    txtRFVolts = box(fraRFTable, "txtRFVolts", 5, {"15.00", "D"});
    lblScrollRFLevel = caption(fraRFTable, "lblScrollRFLevel", "Scroll Table:");
    updwnRFLevel = spin(fraRFTable, "updwnRFLevel", 0, settings::kRFLevelPoints - 1, 1);
    txtRFLevelPoint = counter(fraRFTable, "txtRFLevelPoint", "26 of 26");
    fraTCPoints = frame(fraFactory, "fraTCPoints", "S&ystem Temperature Comp Points");
    lblTCComp = caption(fraTCPoints, "lblTCComp", "Compensation (dBm):");
    txtTCComp = box(fraTCPoints, "txtTCComp", 6, {"-10.00", "10.00", "D"});
    lblTCTemp = caption(fraTCPoints, "lblTCTemp", degrees);
    txtTCTemp = box(fraTCPoints, "txtTCTemp", 5, {"-50", "125"});
    lblScrollTempComp = caption(fraTCPoints, "lblScrollTempComp", "Scroll Table:");
    updwnTempComp = spin(fraTCPoints, "updwnTempComp", 0, settings::kTempCompPoints - 1, 1);
    txtTempCompPoint = counter(fraTCPoints, "txtTempCompPoint", "8 of 8");
    fraPINTable = frame(fraFactory, "fraPINTable", "&PiN Diode Table");
    lblPiNLev = caption(fraPINTable, "lblPiNLev", "Atten Level (dBm):");
    lblPiNLevel = readout(fraPINTable, "lblPiNLevel", {"40"});
    lblPiNDAC = caption(fraPINTable, "lblPiNDAC", "DAC Value (0-255):");
    txtPiNDAC = box(fraPINTable, "txtPiNDAC", 3, {"255", "D"});
    lblScrollPiNLevel = caption(fraPINTable, "lblScrollPiNLevel", "Scroll Table:");
    updwnPiNLevel = spin(fraPINTable, "updwnPiNLevel", 0, settings::kPiNPoints - 1, 1);
    txtPiNLevelPoint = counter(fraPINTable, "txtPiNLevelPoint", "41 of 41");
    fraRFTCPoints = frame(fraFactory, "fraRFTCPoints", "RF &Level Temperature Comp Points");
    lblRFTCComp = caption(fraRFTCPoints, "lblRFTCComp", "Compensation (dBm):");
    txtRFTCComp = box(fraRFTCPoints, "txtRFTCComp", 6, {"-10.00", "10.00", "D"});
    lblRFTCTemp = caption(fraRFTCPoints, "lblRFTCTemp", degrees);
    txtRFTCTemp = box(fraRFTCPoints, "txtRFTCTemp", 5, {"-50", "125"});
    lblScrollRFTempComp = caption(fraRFTCPoints, "lblScrollRFTempComp", "Scroll Table:");
    updwnRFTempComp = spin(fraRFTCPoints, "updwnRFTempComp", 0, settings::kRFTempCompPoints - 1, 1);
    txtRFTempCompPoint = counter(fraRFTCPoints, "txtRFTempCompPoint", "3 of 3");
    fraMode = frame(fraFactory, "fraMode", "&Mode");
    optModeMaint = option(fraMode, "optModeMaint", "Maint");
    optModeStandby = option(fraMode, "optModeStandby", "Stby");
    optModeOnline = option(fraMode, "optModeOnline", "Online");
    fraFanCtrl = frame(fraFactory, "fraFanCtrl", "&Thermal Fan Control");
    optFanCtrlOn = option(fraFanCtrl, "optFanCtrlOn", "On");
    optFanCtrlOff = option(fraFanCtrl, "optFanCtrlOff", "Off");
    optFanCtrlOn->setToolTip("Fan is thermally controlled");
    optFanCtrlOff->setToolTip("Fan is fixed ON");

    const auto button = [client](const char* name, const char* text) {
        return Named(widgets::CommandButton(text, client), name);
    };
    cmdUnlock = button("cmdUnlock", "Unloc&k");
    cmdExit = button("cmdExit", "&Close");
    cmdQuickCal = button("cmdQuickCal", "&QCal");
    cmdQuickCal->hide();

    const auto header = [client](const char* name, const char* text, Qt::Alignment align) {
        auto* label = Named(new QLabel(text, client), name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(align | Qt::AlignVCenter);
        label->setEnabled(false);
        return label;
    };
    lblHWPlat = header("lblHWPlat", "Hardware Platform:", Qt::AlignRight);
    lblHWPlatform = header("lblHWPlatform", "", Qt::AlignLeft);
    lblFWVer = header("lblFWVer", "Firmware Version:", Qt::AlignRight);
    lblFirmwareVersion = header("lblFirmwareVersion", "", Qt::AlignLeft);
    // the sample the layout fits the font to
    widgets::SetWidestText(lblHWPlatform, "7734M-02 V6.0");
    widgets::SetWidestText(lblFirmwareVersion, "7734M-02 V6.0");

    ConnectHandlers();
    client_->show();
    emit ControlsBuilt();
}

// Runs once for each new set of controls. The connections of the previous set vanish with their
// senders, so a click is not handled twice after the window has been opened again.
void frmSettings::ConnectHandlers() {
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdUnlock, &QPushButton::clicked, this, [this] { cmdUnlock_Click(); });
    connect(tabSettings, &widgets::TabStrip::Click, this, [this] { tabSettings_Click(); });

    // The spin buttons show their value or table point.
    const struct {
        SpinButton* spin;
        void (frmSettings::*show)();
    } displays[] = {
        {updwnRFMin, &frmSettings::updwnRFMin_Change},
        {updwnRFMax, &frmSettings::updwnRFMax_Change},
        {updwnReflectedMax, &frmSettings::updwnReflectedMax_Change},
        {updwnSSPAAddress, &frmSettings::updwnSSPAAddress_Change},
        {updwnRFLevel, &frmSettings::updwnRFLevel_Change},
        {updwnPiNLevel, &frmSettings::updwnPiNLevel_Change},
        {updwnRFTempComp, &frmSettings::updwnRFTempComp_Change},
        {updwnTempComp, &frmSettings::updwnTempComp_Change},
    };
    for (const auto& d : displays) {
        // The member pointer is copied into the lambda, because the displays array is gone when
        // this method returns, long before a spin button changes.
        connect(d.spin, &SpinButton::Change, this, [this, show = d.show] { (this->*show)(); });
    }
    ConnectWriters();
    ConnectEntry();
}

// ---- Lifecycle ----

void frmSettings::Launch() {
    // A second launch while the window is open only brings it to the front. This also covers a
    // window that the watchdog has made modeless: loaded_ is still true then, although exec() has
    // returned.
    if (loaded_) {
        Raise();
        return;
    }
    if (inExec_) {
        return; // the last opening's modal display is still unwinding
    }
    // False means that the window was closed while the remote-lockout message was up. Form_Unload
    // has then already cleaned up, and showing the dialog would bring up a closed window.
    if (!Form_Load()) {
        return;
    }
    if (client_ && client_->size() != laidOut_) {
        Form_Resize(); // the first pass, before the window shows
    }
    // Tells a running exec() apart from an open window. A handler may close the window, which
    // clears loaded_, and a launch arriving before exec() has returned would otherwise build new
    // controls and enter exec() a second time.
    inExec_ = true;
    exec(); // returns when the window closes or its watchdog shows it modeless
    inExec_ = false;
}

bool frmSettings::IsOpen() const {
    return loaded_;
}

void frmSettings::Raise() {
    if (loaded_) {
        raise();
        activateWindow();
    }
}

void frmSettings::CloseWindow() {
    // May be called at any time: with no opening in progress it does nothing, so QDialog::done is
    // not run on a closed window.
    if (loaded_) {
        Unload();
    }
}

bool frmSettings::Form_Load() {
    ++opening_;
    BuildControls();
    loaded_ = true;
    SettingsWindowOpen = true;
    SettingsLocked = true;
    cmdUnlock->setText("Unloc&k");
    for (bool* flag : {&ShutdownLoaded, &AlarmStyleLoaded, &AuxSenseLoaded, &TempCompLoaded,
                       &ModeLoaded, &BeeperLoaded, &FanControlLoaded, &RFLevelTableLoaded,
                       &PiNTableLoaded, &TempCompTableLoaded, &RFTempCompTableLoaded}) {
        *flag = false;
    }
    widgets::SetHourglass(true);
    MoveToOwner();

    const bool controller = DeviceType == RedundancyController;
    if (RemoteLockout) {
        widgets::ShowMessage(owner_, widgets::MessageIcon::Information, ProgramTitle,
                             controller ? "View settings only, Redundancy Controller in RLO mode."
                                        : "View settings only, SSPA in RLO mode.");
        if (!loaded_) {
            return false; // closed from outside while the box was up
        }
    }

    // Not shown yet: what is given to the main window until the load returns is dropped.
    widgets::BusyInput opening(this);
    std::string reply;
    if (SendCommand(kTypeQuery, reply)) {
        const QString device = widgets::FromLatin1(ValueText(reply, 3));
        if (controller) {
            setWindowTitle("Redundancy Controller Settings: Connected to " + device);
            fraAddress->setTitle("Redundancy Controller &Address");
        } else {
            setWindowTitle("SSPA Settings: Connected to " + device);
            fraAddress->setTitle("SSPA &Address");
        }
        widgets::SetHourglass(false);
    }

    // Each of these gets the same value for Enabled and Visible.
    const std::vector<QWidget*> controllerFrames = {fraZelmConfig, fraZelmPriority};
    const std::vector<QWidget*> sspaControls = {
        lblHWPlat,   lblHWPlatform, fraTransceiver, fraThresholds, fraReflectedThreshold,
        fraShutdown, fraTempComp,   fraAlarmStyle,  fraAuxSense,   fraBeeper,
        fraRFTable,  fraPINTable,   fraTCPoints,    fraRFTCPoints, fraMode,
        fraFanCtrl};
    for (QWidget* w : controllerFrames) {
        widgets::SetEnabled(w, controller);
        widgets::SetShown(w, controller);
    }
    for (QWidget* w : sspaControls) {
        widgets::SetEnabled(w, !controller);
        widgets::SetShown(w, !controller);
    }

    // The first focus goes to the tab strip, which sends nothing.
    tabSettings->setFocus(Qt::OtherFocusReason);
    tmrStartLoad.start();
    return true;
}

// The window takes the main window's rectangle, frame included; without an owner, 640 by 480
// pixels in the middle of the screen.
void frmSettings::MoveToOwner() {
    placement_.Place([this](const QMargins&) {
        return owner_ ? widgets::OuterRect(*owner_) : widgets::CentredOnScreen(QSize(640, 480));
    });
}

void frmSettings::tmrStartLoad_Timer() {
    tmrStartLoad.stop();
    // Runs inside the event loop that exec() started, with the window already shown.
    LoadDeviceSettings();
}

void frmSettings::tmrForcePollResume_Timer() {
    if (!PollHeartbeat && loaded_) {
        widgets::ShowAgainModeless(*this); // the launcher goes on once the load has returned
    }
    PollHeartbeat = false;
}

void frmSettings::cmdExit_Click() {
    Unload();
}

void frmSettings::Unload() {
    // Goes through the virtual done(), the same path that QDialog takes for the close box by way
    // of reject().
    done(QDialog::Rejected);
}

// Every way out comes here: Close, the close box, the window's own code, the console.
void frmSettings::done(int result) {
    // The state is cleared first, so that whatever QDialog::done sets off, such as its finished
    // signal, already finds the window closed. Only then is the dialog hidden and exec() in Launch
    // allowed to return.
    Form_Unload();
    QDialog::done(result);
}

void frmSettings::Form_Unload() {
    // Reached from done() and from the destructor, possibly both for one opening, so only the
    // first call has an effect.
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    // A start timer still pending would otherwise load the device's settings into a window that is
    // closed.
    tmrStartLoad.stop();
    tmrForcePollResume.stop();
    SettingsWindowOpen = false;
    widgets::SetHourglass(false);
}

bool frmSettings::StillOpen(int opening) const {
    // The flags alone are not enough. If opening 3 is closed and the window opened again as 4
    // while code of opening 3 is waiting, loaded_ is true once more, but 3 differs from 4 and that
    // code learns that its window is gone.
    return loaded_ && SettingsWindowOpen && opening == opening_;
}

void frmSettings::keyPressEvent(QKeyEvent* event) {
    // No default button takes Enter, and Esc does not close the window: the close box and
    // Close are the ways out.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // QDialog's own handler would reject the dialog on Esc and click a default button on
        // Enter. Accepting the event also keeps the key from travelling on to a parent widget.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
