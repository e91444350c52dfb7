// The alarm window's controls, its opening and closing, and its polling loop with the readouts.

#include "alarms/frmAlarms.h"

#include "alarms/Lamp.h"
#include "link/AlarmCatalogue.h"
#include "link/CommandCatalogue.h"
#include "widgets/BusyInput.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Icons.h"
#include "widgets/Latin1.h"
#include "widgets/TextFit.h"
#include "widgets/Timing.h"
#include "widgets/Watchdog.h"

#include <QLabel>

using namespace SSPA_Public;
using alarms::Lamp;
using alarms::WindowButton;
using widgets::LinkChange;
using widgets::LinkShown;
using widgets::SetEnabled;
using widgets::SetShown;

namespace {

// The steps run from 1 to this one. It has to equal the highest slot in kReadouts, and
// ReadRailReadout takes it as its upper bound.
constexpr int kLastPollStep = 10;

// A readout and the query that feeds it. The value is the reply after its echoed prefix.
struct ReadoutQuery {
    int slot; // the poll step
    // A pointer to member, so that one table serves both BuildControls, which creates the label,
    // and ReadReadout, which fills it.
    QLabel* frmAlarms::*label;
    const char* name;
    // The length of its Expected text also tells ReadReadout how many characters to drop from the
    // front of the reply.
    Exchange exchange;
    int decimals;
    bool wholeText; // a temperature: a text that is no number is shown as sent
    const char* suffix;
    const char* widest; // the widest text the readout must show
};

// Step 1 has no row because it reads the alarm table. Slots must stay unique, since ReadoutOfSlot
// returns the first match, and must agree with the switch in PollAlarms, which decides whether a
// slot is queried at all.
const ReadoutQuery kReadouts[] = {
    {2, &frmAlarms::lblRF, "lblRF", kRFLevelQuery, 1, false, " dBm", "-99.9 dBm"},
    {3, &frmAlarms::lblReflected, "lblReflected", kReflectedLevelQuery, 1, false, " dBm",
     "-99.9 dBm"},
    {4, &frmAlarms::lblTemp1, "lblTemp1", kTemperature1Query, 0, true, "\u00B0C", "-199\u00B0C"},
    {5, &frmAlarms::lblTemp2, "lblTemp2", kTemperature2Query, 0, true, "\u00B0C", "-199\u00B0C"},
    {6, &frmAlarms::lbl5V, "lbl5V", kAlarmWindowRail5Query, 2, false, " V", "-99.99 V"},
    {7, &frmAlarms::lbl11V, "lbl11V", kAlarmWindowRail11Query, 2, false, " V", "-99.99 V"},
    {8, &frmAlarms::lbl11VLC, "lbl11VLC", kAlarmWindowRail11LCQuery, 2, false, " V", "-99.99 V"},
    {9, &frmAlarms::lbl10V, "lbl10V", kAlarmWindowRailMinus10Query, 2, false, " V", "-99.99 V"},
    {10, &frmAlarms::lbl14V, "lbl14V", kAlarmWindowRail14Query, 2, false, " V", "-99.99 V"},
};

const ReadoutQuery* ReadoutOfSlot(int slot) {
    for (const ReadoutQuery& query : kReadouts) {
        if (query.slot == slot) {
            return &query;
        }
    }
    // Not an error: ReadReadout takes null to mean that there is nothing to read.
    return nullptr;
}

// "#0", "#0.0" or "#0.00" with the suffix; a temperature that is no number as sent.
QString ReadoutText(const ReadoutQuery& query, std::string_view value) {
    double number = 0;
    // Only a temperature can fall back to the text as sent. A rail has two decimals, so "5.1" is
    // shown as "5.10 V"; a temperature has none, so "41" stays "41" before its suffix.
    if (query.wholeText) {
        if (!WholeTextNumber(value, number)) {
            return widgets::FromLatin1(value) + QString::fromUtf8(query.suffix);
        }
    } else {
        number = LeadingNumber(value);
    }
    return widgets::FromLatin1(FormatNumber(number, query.decimals, true)) +
           QString::fromUtf8(query.suffix);
}

// Runs one exchange and writes its label. If the exchange fails the label keeps its last value,
// and the title and the disabled controls are what tell the operator that the link is lost.
void ReadReadout(frmAlarms& window, const ReadoutQuery* query) {
    if (!query) {
        return;
    }
    std::string reply;
    if (!SendCommand(query->exchange, reply)) {
        return;
    }
    (window.*query->label)
        ->setText(ReadoutText(*query, ValueText(reply, query->exchange.Expected.size())));
}

QLabel* NewLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    // Some labels show text that came from the device; plain format keeps Qt from interpreting it
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

QLabel* NewReadout(QWidget* parent, const char* name, const char* widest) {
    QLabel* readout = NewLabel(parent, QString(), name);
    readout->setAlignment(Qt::AlignCenter);
    readout->setFrameShape(QFrame::Panel);
    readout->setFrameShadow(QFrame::Sunken);
    QPalette colours = readout->palette();
    // QLabel fills its background with the Window role, so that role takes the Base colour. Each
    // group is set from its own Base, which keeps a disabled readout distinct wherever the style's
    // palette makes it so.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, colours.color(group, QPalette::Base));
    }
    readout->setPalette(colours);
    readout->setAutoFillBackground(true);
    widgets::SetWidestText(readout, QString::fromUtf8(widest));
    return readout;
}

// NewSwatch builds on this as well, so whatever is set here also shows on the legend's swatches.
Lamp* NewLamp(QWidget* parent, const QString& name) {
    auto* lamp = new Lamp(parent);
    lamp->setObjectName(name);
    lamp->setToolTip("Click to acknowledge");
    return lamp;
}

// A legend's swatch: a lamp of fixed colour that does nothing.
Lamp* NewSwatch(QWidget* parent, const char* name, Rgb colour, bool acknowledged = false) {
    Lamp* swatch = NewLamp(parent, name);
    swatch->SetColour(colour);
    swatch->setText(acknowledged ? "A" : "");
    return swatch;
}

// Each frame has one of these with the same Alt+A mnemonic. They do not compete, because
// SetUpForDevice hides one of the two frames.
WindowButton* NewClearButton(QWidget* parent, const char* name) {
    auto* button = new WindowButton("  Clear &Alarms", parent);
    button->setObjectName(name);
    button->setToolTip("Click to clear latched larms");
    return button;
}

} // namespace

// Runs once for all openings; whatever differs from one opening to the next belongs in Form_Load.
// BuildControls has to come before ConnectHandlers, which uses the controls, and the timers get
// only their intervals here.
frmAlarms::frmAlarms(QWidget* owner) : QDialog(owner), owner_(owner) {
    setObjectName("frmAlarms");
    // A fixed single border with neither a minimise nor a maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(widgets::ApplicationIcon());
    setSizeGripEnabled(false);
    widgets::UseInputRules();
    BuildControls();
    ConnectHandlers();
    tmrStartPolling.setInterval(widgets::TimerInterval(widgets::kAlarmPollStartSeconds));
    tmrAlarmBeeper.setInterval(widgets::TimerInterval(widgets::kBeeperPeriodSeconds));
    tmrForcePollResume.setInterval(widgets::TimerInterval(widgets::kWindowWatchdogSeconds));
}

frmAlarms::~frmAlarms() {
    Form_Unload();
}

void frmAlarms::BuildControls() {
    // Creation order is the keyboard order.
    fraZelmAlarms = new widgets::Frame("&Zelm Alarms", this);
    fraZelmAlarms->setObjectName("fraZelmAlarms");
    // A lamp and its label for each alarm of the catalogue that the device kind shows.
    const auto addRows = [](QWidget* frame, const char* array, auto& lamps, auto& labels,
                            const char* AlarmRow::*labelName, const char* AlarmRow::*labelText) {
        for (const AlarmRow& row : AlarmCatalogue) {
            if (row.*labelName) {
                // A row without a label name for this device kind leaves nullptr at its index. The
                // arrays stay indexed by alarm number, and whoever walks them has to test each
                // entry.
                const auto i = std::size_t(row.Index);
                lamps[i] = NewLamp(frame, QString("%1(%2)").arg(array).arg(row.Index));
                labels[i] = NewLabel(frame, row.*labelText, row.*labelName);
            }
        }
    };
    std::array<QLabel*, kAlarmCount> zelmLabels{};
    addRows(fraZelmAlarms, "cmdZelmAlarms", cmdZelmAlarms, zelmLabels,
            &AlarmRow::ControllerLabelName, &AlarmRow::ControllerLabelText);
    // Only these four controller labels are kept as members, picked by alarm index. The array
    // itself is local; the labels live on as children of the frame.
    lblZelmEEPROM = zelmLabels[4];
    lblZelmSystem = zelmLabels[18];
    lblZelmWGuide1 = zelmLabels[22];
    lblZelmWGuide2 = zelmLabels[23];
    fraZelmLegend = new widgets::Frame("Legend", fraZelmAlarms);
    fraZelmLegend->setObjectName("fraZelmLegend");
    cmdZelmExOk = NewSwatch(fraZelmLegend, "cmdZelmExOk", StatusGreen);
    cmdZelmExAct = NewSwatch(fraZelmLegend, "cmdZelmExAct", StatusRed);
    cmdZelmExAck = NewSwatch(fraZelmLegend, "cmdZelmExAck", StatusRed, true);
    lblZelmExOk = NewLabel(fraZelmLegend, "OK", "lblZelmExOk");
    lblZelmExAct = NewLabel(fraZelmLegend, "Active", "lblZelmExAct");
    lblZelmExAck = NewLabel(fraZelmLegend, "Acknowledged", "lblZelmExAck");
    cmdZelmClearAlarms = NewClearButton(fraZelmAlarms, "cmdZelmClearAlarms");

    fraAlarms = new widgets::Frame("&SSPA Alarms", this);
    fraAlarms->setObjectName("fraAlarms");
    addRows(fraAlarms, "cmdAlarms", cmdAlarms, lblAlarmRows, &AlarmRow::SSPALabelName,
            &AlarmRow::SSPALabelText);
    // The readout members have no value until this loop has run, so nothing may touch them
    // earlier.
    for (const ReadoutQuery& query : kReadouts) {
        this->*query.label = NewReadout(fraAlarms, query.name, query.widest);
    }
    fraLegend = new widgets::Frame("Legend", fraAlarms);
    fraLegend->setObjectName("fraLegend");
    cmdExOk = NewSwatch(fraLegend, "cmdExOk", StatusGreen);
    cmdExLatch = NewSwatch(fraLegend, "cmdExLatch", StatusOrange);
    cmdExAct = NewSwatch(fraLegend, "cmdExAct", StatusRed);
    cmdExAck = NewSwatch(fraLegend, "cmdExAck", StatusRed, true);
    lblExOk = NewLabel(fraLegend, "OK", "lblExOk");
    lblExLatch = NewLabel(fraLegend, "Latched", "lblExLatch");
    lblExAct = NewLabel(fraLegend, "Active", "lblExAct");
    lblExAck = NewLabel(fraLegend, "Acknowledged", "lblExAck");
    cmdClear = NewClearButton(fraAlarms, "cmdClear");

    cmdExit = new WindowButton("&Close", this);
    cmdExit->setObjectName("cmdExit");
}

void frmAlarms::ConnectHandlers() {
    for (int i = 0; i < kAlarmCount; ++i) {
        if (Lamp* lamp = cmdAlarms[std::size_t(i)]) {
            // The index is captured by value, so each lamp keeps its own alarm number after the
            // loop has moved on.
            connect(lamp, &QPushButton::clicked, this, [this, i] { cmdAlarms_Click(i); });
        }
        if (Lamp* lamp = cmdZelmAlarms[std::size_t(i)]) {
            connect(lamp, &QPushButton::clicked, this, [this, i] { cmdZelmAlarms_Click(i); });
        }
    }
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdZelmClearAlarms, &QPushButton::clicked, this,
            [this] { cmdZelmClearAlarms_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(&tmrStartPolling, &QTimer::timeout, this, [this] { tmrStartPolling_Timer(); });
    connect(&tmrAlarmBeeper, &QTimer::timeout, this, [this] { tmrAlarmBeeper_Timer(); });
    connect(&tmrForcePollResume, &QTimer::timeout, this, [this] { tmrForcePollResume_Timer(); });
}

// ---- Launching ----

void frmAlarms::Launch() {
    // A second launch only brings the window forward. Loading again would reset the state that the
    // running loop works with.
    if (loaded_) {
        Raise();
        return;
    }
    // Form_Load arms the start timer, but its tick is delivered inside exec, so polling begins
    // only when the dialog's event loop is running.
    Form_Load();
    exec();
}

// True from the start of Form_Load until Form_Unload, thus already while the window is being
// prepared and is not yet visible.
bool frmAlarms::IsOpen() const {
    return loaded_;
}

void frmAlarms::Raise() {
    if (!loaded_) {
        return;
    }
    show();
    raise();
    activateWindow();
}

void frmAlarms::CloseWindow() {
    if (loaded_) {
        close(); // the close box's road: closeEvent, reject, done
    }
}

// ---- Opening and closing ----

void frmAlarms::Form_Load() {
    loaded_ = true;
    PollPasses_ = 0;
    PollHeartbeat = false;
    // Set at each opening, because the watchdog may have left the window modeless the last time.
    setWindowModality(Qt::ApplicationModal);
    PlaceOverOwner();
    // Has to come before SetUpForDevice: this enables the controls of both device kinds, and that
    // then picks the one frame to show.
    RestoreDesignState();
    // Until the first pass reads the device, the lamps show what AlarmTable already holds.
    RefreshAlarmLamps();
    SetUpForDevice();

    // Not shown yet: what is given to the main window until the load returns is dropped.
    widgets::BusyInput opening(this);
    widgets::SetHourglass(true);
    SpinWait(widgets::kExchangeGapSeconds);
    std::string reply;
    if (SendCommand(kTypeQuery, reply)) {
        StopPolling = false;
        // Stored before ShowLink, which puts it into the title. It is kept for the whole opening,
        // so the title can still name the device after the link is lost.
        DeviceTypeText = widgets::FromLatin1(ValueText(reply, 3));
        ShowLink(LinkShown::Connected);
        EnableAlarmControls(true);
    } else {
        ShowLink(LinkShown::NotConnected);
        StopPolling = true;
    }
    // Also started when the identification failed: with StopPolling set, its tick skips the loop
    // and unloads the window.
    tmrStartPolling.start();
    tmrAlarmBeeper.start();
    widgets::SetHourglass(false);
}

// One unload for the close box, Esc, Close and the start tick: every timer stops and a running
// loop ends at its next test; a second unload does nothing.
void frmAlarms::Form_Unload() {
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    tmrStartPolling.stop();
    tmrAlarmBeeper.stop();
    tmrForcePollResume.stop();
    // The loop may be waiting further down the call stack and cannot be cut short here; it tests
    // this flag when its wait returns.
    StopPolling = true;
}

void frmAlarms::done(int result) {
    // Taken before Form_Unload clears it. A repeated call for a window that is neither loaded nor
    // visible then stops short of QDialog::done, so the dialog does not finish twice.
    const bool wasLoaded = loaded_;
    Form_Unload();
    if (wasLoaded || isVisible()) {
        QDialog::done(result);
    }
}

void frmAlarms::Unload() {
    if (loaded_) {
        done(QDialog::Rejected);
    }
}

// The main window's rectangle, frame to frame.
void frmAlarms::PlaceOverOwner() {
    if (!owner_) {
        return;
    }
    placement_.Place([this](const QMargins&) { return widgets::OuterRect(*owner_); });
    Form_Resize();
}

// Closing destroys the controls of the design, so every opening starts from them again.
void frmAlarms::RestoreDesignState() {
    // Without this, values from the previous opening would stand there until their steps came
    // round again.
    for (const ReadoutQuery& query : kReadouts) {
        (this->*query.label)->clear();
    }
    for (QWidget* control : SSPAControls()) {
        SetEnabled(control, true);
    }
    for (QWidget* control : ControllerControls()) {
        SetEnabled(control, true);
    }
    // The Clear buttons are in neither list, because EnableAlarmControls gives them conditions of
    // their own; they have to be restored one by one.
    SetEnabled(cmdClear, true);
    SetEnabled(cmdZelmClearAlarms, true);
}

void frmAlarms::SetUpForDevice() {
    const bool controller = DeviceType == RedundancyController;
    SetEnabled(fraAlarms, !controller);
    SetShown(fraAlarms, !controller);
    SetEnabled(fraZelmAlarms, controller);
    SetShown(fraZelmAlarms, controller);
    // The rest concerns only the SSPA's rows and readouts, which are hidden with their frame for a
    // controller.
    if (controller) {
        return;
    }
    const AlarmConditions conditions = CurrentAlarmConditions();
    for (int i = 0; i < kAlarmCount; ++i) {
        QLabel* label = lblAlarmRows[std::size_t(i)];
        // addRows creates lamp and label in pairs, so a missing label also means that there is no
        // lamp at this index.
        if (!label) {
            continue;
        }
        label->setText(QString::fromStdString(SSPALabelText(i, conditions)));
        const bool shown = SSPARowShown(i, conditions);
        SetShown(cmdAlarms[std::size_t(i)], shown);
        SetShown(label, shown);
    }
    // Three readouts belong to alarm rows that not every SSPA has.
    SetShown(lbl11VLC, SSPARowShown(17, conditions));
    SetShown(lblReflected, SSPARowShown(13, conditions));
    SetShown(lblTemp2, SSPARowShown(16, conditions));
}

// The title shows the link's state; the loop reads the state, never the title.
void frmAlarms::ShowLink(LinkShown shown) {
    // PollAlarms compares this state with LinkFailed on each pass, so it must be stored with every
    // change of title.
    LinkShown_ = shown;
    const QString start =
        DeviceType == RedundancyController ? "Redundancy Controller Alarms: " : "SSPA Alarms: ";
    switch (shown) {
    case LinkShown::NotConnected: // the identification failed: the loop does not start
        setWindowTitle(start + "Lost Connection");
        break;
    case LinkShown::Connected:
        setWindowTitle(start + "Connected to " + DeviceTypeText);
        break;
    case LinkShown::Lost:
        setWindowTitle(start + "Lost Connection to " + DeviceTypeText + " Retrying...");
        break;
    }
}

void frmAlarms::tmrStartPolling_Timer() {
    // A QTimer repeats by default; this one is meant to tick once per opening.
    tmrStartPolling.stop();
    // StopPolling is already set if the identification failed or Close was pressed before this
    // tick. Otherwise PollAlarms returns only when polling ends, so this handler stays on the call
    // stack all that time.
    if (!StopPolling) {
        PollAlarms();
    }
    // Closes the window after Close or a failed identification. After the close box it does
    // nothing, as the window is already unloaded.
    Unload();
}

// Only raises the flag. The loop ends after its current wait, and tmrStartPolling_Timer then
// unloads the window, so no exchange is cut off halfway.
void frmAlarms::cmdExit_Click() {
    StopPolling = true;
}

// ---- The loop ----

void frmAlarms::PollAlarms() {
    // The watchdog runs only alongside the loop; outside it no pass would set the heartbeat.
    tmrForcePollResume.start();
    PollPasses_ = 0;
    int PollStep = 0;
    do {
        ++PollStep;
        switch (PollStep) {
        case 1:
            ReadAlarmTable();
            RefreshAlarmLamps(); // also after a failed read
            break;
        case 2:
            ReadRFLevelReadout();
            break;
        case 3:
            // A step whose condition fails sends nothing but still takes its pass and its wait.
            // With platform 2 and a single module, steps 3 and 5 are such passes, so eight of the
            // ten steps query the device.
            if (HardwarePlatform == 4) {
                ReadReflectedReadout();
            }
            break;
        case 4:
            ReadTemperatureReadout(PollStep);
            break;
        case 5:
            if (!SingleModule) {
                ReadTemperatureReadout(PollStep);
            }
            break;
        case 8:
            if (HardwarePlatform == 2) {
                ReadRailReadout(PollStep);
            }
            break;
        // Steps 6, 7, 9 and 10 come here: the rails that are read without a condition.
        default:
            ReadRailReadout(PollStep);
            break;
        }
        // The controller reads its alarms on every pass.
        if (PollStep == kLastPollStep || DeviceType == RedundancyController) {
            PollStep = 0;
        }

        // Comes after the step's exchange, so a lost or restored link shows in the same pass.
        // Title and controls are touched only on a change.
        switch (LinkChangeOf(LinkShown_, LinkFailed)) {
        case LinkChange::Lost:
            ShowLink(LinkShown::Lost);
            EnableAlarmControls(false);
            break;
        case LinkChange::Restored:
            ShowLink(LinkShown::Connected);
            EnableAlarmControls(true);
            break;
        case LinkChange::None:
            break;
        }
        PollHeartbeat = true;
        ++PollPasses_;
        // Clicks and timers get their turn during this wait. StopPolling is tested right after it,
        // so a close during the wait is followed by no further query.
        WaitSeconds(widgets::kLoopWaitSeconds);
    } while (!StopPolling);
    tmrForcePollResume.stop();
}

// The two flags are dropped here; lamps and beeper go by the entries of AlarmTable instead.
void frmAlarms::ReadAlarmTable() {
    bool anyActive = false;
    bool anyLatched = false;
    ReadAlarmReply(anyActive, anyLatched);
}

void frmAlarms::ReadRFLevelReadout() {
    ReadReadout(*this, ReadoutOfSlot(2));
}

void frmAlarms::ReadReflectedReadout() {
    ReadReadout(*this, ReadoutOfSlot(3));
}

void frmAlarms::ReadTemperatureReadout(const int& Slot) {
    // Both temperatures share this method, and the step number selects the label; any other step
    // is ignored.
    if (Slot == 4 || Slot == 5) {
        ReadReadout(*this, ReadoutOfSlot(Slot));
    }
}

void frmAlarms::ReadRailReadout(const int& Slot) {
    // The bounds keep out the slots of the levels and temperatures, which have methods of their
    // own.
    if (Slot >= 6 && Slot <= kLastPollStep) {
        ReadReadout(*this, ReadoutOfSlot(Slot));
    }
}

// A pass that found no heartbeat since the last tick: the window is shown again, modeless.
void frmAlarms::tmrForcePollResume_Timer() {
    // The loop has been told to end, so a missing heartbeat no longer means that it is held up.
    if (StopPolling) {
        return;
    }
    if (!PollHeartbeat) {
        widgets::ShowAgainModeless(*this);
    }
    // Each pass sets the flag and each tick clears it. A tick that finds it still clear therefore
    // knows that no pass got that far for a whole interval.
    PollHeartbeat = false;
}
