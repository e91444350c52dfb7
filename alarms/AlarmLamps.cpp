// The alarm window's lamps and their acknowledgement, clearing latched alarms, the beeper and
// which controls the link enables.

#include "alarms/Lamp.h"
#include "alarms/frmAlarms.h"
#include "link/CommandCatalogue.h"
#include "widgets/BusyInput.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/Timing.h"

#include <QLabel>

using namespace SSPA_Public;
using widgets::SetEnabled;

void frmAlarms::RefreshAlarmLamps() {
    for (std::size_t i = 0; i < AlarmTable.size(); ++i) {
        const AlarmEntry& entry = AlarmTable[i];
        const Rgb colour = entry.Active ? StatusRed : entry.Latched ? StatusOrange : StatusGreen;
        const QString caption = entry.Acknowledged ? "A" : "";
        // Both arrays, so the hidden frame's lamps follow the table too.
        for (alarms::Lamp* lamp : {cmdAlarms[i], cmdZelmAlarms[i]}) {
            if (lamp) {
                lamp->SetColour(colour);
                lamp->setText(caption);
            }
        }
    }
}

// Acknowledging exists only here: nothing is sent. A green lamp has nothing to acknowledge.
void frmAlarms::cmdAlarms_Click(int Index) {
    if (Index < 0 || Index >= kAlarmCount) {
        return;
    }
    AlarmEntry& entry = AlarmTable[std::size_t(Index)];
    if (entry.Acknowledged) {
        entry.Acknowledged = false;
    } else if (entry.Active || entry.Latched) {
        entry.Acknowledged = true;
    }
    RefreshAlarmLamps();
}

void frmAlarms::cmdZelmAlarms_Click(int Index) {
    cmdAlarms_Click(Index);
}

// What the device cleared shows through a fresh alarm read; the reply to "ZA" only has to be one.
void frmAlarms::cmdClear_Click() {
    if (!IsOpen()) {
        return;
    }
    widgets::BusyInput busy(this);
    SpinWait(widgets::kExchangeGapSeconds);
    std::string reply;
    if (!SendCommand(kClearLatchedCommand, reply)) {
        return;
    }
    SpinWait(widgets::kClearSettleSeconds);
    ReadAlarmTable();
    RefreshAlarmLamps();
    SpinWait(widgets::kExchangeGapSeconds);
}

void frmAlarms::cmdZelmClearAlarms_Click() {
    cmdClear_Click();
}

void frmAlarms::tmrAlarmBeeper_Timer() {
    SoundAlarmBeep();
}

// Also for a letter without a lamp, which can never be acknowledged here.
void frmAlarms::SoundAlarmBeep() {
    if (!AudibleNotify) {
        return;
    }
    bool anyAcknowledged = false;
    bool anyUnacknowledged = false;
    ScanAlarmTable(anyAcknowledged, anyUnacknowledged);
    if (anyUnacknowledged) {
        widgets::Beep();
    }
}

std::vector<QWidget*> frmAlarms::ControllerControls() const {
    return {fraZelmAlarms,  fraZelmLegend,  lblZelmEEPROM, lblZelmSystem,
            lblZelmWGuide1, lblZelmWGuide2, lblZelmExOk,   lblZelmExAck,
            lblZelmExAct,   cmdZelmExOk,    cmdZelmExAct,  cmdZelmExAck};
}

std::vector<QWidget*> frmAlarms::SSPAControls() const {
    std::vector<QWidget*> controls = {fraAlarms, fraLegend};
    for (QLabel* label : lblAlarmRows) {
        if (label) {
            controls.push_back(label);
        }
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             lblExOk, lblExAck, lblExLatch, lblExAct, cmdExOk, cmdExAct, cmdExLatch, cmdExAck,
             lbl5V, lbl11V, lbl11VLC, lbl14V, lbl10V, lblTemp1, lblTemp2, lblRF, lblReflected}) {
        controls.push_back(control);
    }
    return controls;
}

// The lamps keep their own Enabled flag: inside a disabled frame they cannot be clicked but
// keep their colours. Close is never disabled.
void frmAlarms::EnableAlarmControls(bool Enable) {
    SetEnabled(cmdZelmClearAlarms, Enable && !RemoteLockout && !ControllerAuto);
    for (QWidget* control : ControllerControls()) {
        SetEnabled(control, Enable);
    }
    SetEnabled(cmdClear, Enable && !RemoteLockout);
    for (QWidget* control : SSPAControls()) {
        SetEnabled(control, Enable);
    }
}
