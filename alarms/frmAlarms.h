#pragma once

// The alarm window: every alarm of the connected SSPA or redundancy controller as a lamp, and for
// an SSPA its supply rails, temperatures and RF levels, kept current by a polling loop of its own
// while the window is open. The operator acknowledges lamps and clears latched alarms here.
// The object lives for the whole run; each opening sets up its controls again.

#include "link/SSPA_Public.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/LinkState.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <vector>

class QLabel;

namespace widgets {
class Frame;
}

namespace alarms {
class Lamp;
class WindowButton;
} // namespace alarms

class frmAlarms : public QDialog, public widgets::LaunchedWindow {
    Q_OBJECT

public:
    // Opens over owner's rectangle (the main window).
    explicit frmAlarms(QWidget* owner);
    ~frmAlarms() override;

    // The launcher's side: a modal opening that returns once the window has closed, or once its
    // watchdog has shown it again modeless and its handlers have returned.
    void Launch() override;
    bool IsOpen() const override;
    void Raise() override;
    // As the close box: the loop ends after its current wait. Nothing for a closed window.
    void CloseWindow() override;

    // Passes of the polling loop since it last started (for the benchmark and the tests).
    int PollPasses() const { return PollPasses_; }

    // Controls, by the names the operator sees. Lamp and label arrays are indexed by alarm
    // index; an index without a lamp holds nullptr.
    widgets::Frame* fraAlarms;
    std::array<alarms::Lamp*, SSPA_Public::kAlarmCount> cmdAlarms{};
    std::array<QLabel*, SSPA_Public::kAlarmCount> lblAlarmRows{}; // lbl5L ... lblAux
    QLabel* lbl5V;
    QLabel* lbl11V;
    QLabel* lbl14V;
    QLabel* lbl10V;
    QLabel* lbl11VLC;
    QLabel* lblRF;
    QLabel* lblReflected;
    QLabel* lblTemp1;
    QLabel* lblTemp2;
    widgets::Frame* fraLegend;
    alarms::Lamp* cmdExOk;
    alarms::Lamp* cmdExLatch;
    alarms::Lamp* cmdExAct;
    alarms::Lamp* cmdExAck;
    QLabel* lblExOk;
    QLabel* lblExLatch;
    QLabel* lblExAct;
    QLabel* lblExAck;
    alarms::WindowButton* cmdClear;

    widgets::Frame* fraZelmAlarms;
    std::array<alarms::Lamp*, SSPA_Public::kAlarmCount> cmdZelmAlarms{};
    QLabel* lblZelmEEPROM;
    QLabel* lblZelmSystem;
    QLabel* lblZelmWGuide1;
    QLabel* lblZelmWGuide2;
    widgets::Frame* fraZelmLegend;
    alarms::Lamp* cmdZelmExOk;
    alarms::Lamp* cmdZelmExAct;
    alarms::Lamp* cmdZelmExAck;
    QLabel* lblZelmExOk;
    QLabel* lblZelmExAct;
    QLabel* lblZelmExAck;
    alarms::WindowButton* cmdZelmClearAlarms;

    alarms::WindowButton* cmdExit;

    QTimer tmrStartPolling;
    QTimer tmrAlarmBeeper;
    QTimer tmrForcePollResume;

    // Handlers and procedures the buttons, timers and loop run.
    void tmrStartPolling_Timer();
    void tmrAlarmBeeper_Timer();
    void tmrForcePollResume_Timer();
    void cmdAlarms_Click(int Index);
    void cmdZelmAlarms_Click(int Index);
    void cmdClear_Click();
    void cmdZelmClearAlarms_Click();
    void cmdExit_Click();
    void PollAlarms();
    void ReadAlarmTable();
    void ReadRFLevelReadout();
    void ReadReflectedReadout();
    void ReadTemperatureReadout(const int& Slot);
    void ReadRailReadout(const int& Slot);
    void RefreshAlarmLamps();
    void EnableAlarmControls(bool Enable);
    void SoundAlarmBeep();

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void PlaceOverOwner();
    void SetUpForDevice();
    void RestoreDesignState();
    void Unload();
    // The controls that follow the link, Clear buttons apart (lamps stay enabled).
    std::vector<QWidget*> SSPAControls() const;
    std::vector<QWidget*> ControllerControls() const;
    void ShowLink(widgets::LinkShown shown);

    QWidget* owner_;
    bool loaded_ = false;
    bool StopPolling = true;
    bool PollHeartbeat = false;
    QString DeviceTypeText;
    widgets::LinkShown LinkShown_ = widgets::LinkShown::NotConnected;
    int PollPasses_ = 0;
    widgets::WindowPlacement placement_{*this, widgets::Sizing::Fixed};
};
