#pragma once

// The main console: the program's start-up window. It connects to one SSPA or the redundancy
// controller, polls it inside the Connect click, shows its state and lets the operator control
// it, and opens the other windows modally.

#include "widgets/LinkState.h"
#include "widgets/WindowPlacement.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace platform {
class SerialPort;
}

namespace SSPA_Public {
struct Exchange;
}

namespace widgets {
class EntryBox;
class LaunchedWindow;
class Frame;
class OptionButton;
class SpinButton;
} // namespace widgets

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;

    // The start-up checks and stored options. False when the program cannot run (no
    // high-resolution counter): the window has then been closed.
    bool Form_Load();

    platform::SerialPort& comConnect() { return *comConnect_; }

    // The windows the console opens; null opens nothing. Owned by the caller, and they must
    // outlive this window's use of them.
    widgets::LaunchedWindow* AlarmsWindow = nullptr;
    widgets::LaunchedWindow* SnapshotWindow = nullptr;
    widgets::LaunchedWindow* SettingsWindow = nullptr;
    widgets::LaunchedWindow* OptionsWindow = nullptr;

    // The connection address moved by the settings window: shown, applied and stored as every
    // change of the address is.
    void SetConnectAddress(int address);

    bool PollingActive() const { return PollingActive_; }
    int PollCycleLength() const { return PollCycleLength_; }

    // Controls, by the names the operator sees.
    QMenu* mnuFile;
    QAction* mnuSnapshot;
    QAction* mnuExit;
    QMenu* mnuOptions;
    QAction* mnuSSPASettings;
    QAction* mnuSWOpt;

    widgets::Frame* fraAlarms;
    QLabel* imgOk;
    QLabel* imgAlarm;
    QLabel* lblAlarm;
    QPushButton* cmdViewAlarms;

    widgets::Frame* fraState;
    widgets::OptionButton* optOnline;
    widgets::OptionButton* optStandby;
    widgets::OptionButton* optMaint;

    widgets::Frame* fraCommsMode;
    widgets::OptionButton* optREM;
    widgets::OptionButton* optLLO;
    widgets::OptionButton* optRLO;

    widgets::Frame* fraCommsConnect;
    QLabel* lblAddress;
    widgets::EntryBox* txtConnectAddress;
    widgets::SpinButton* updwnConnectAddress;
    QPushButton* cmdConnect;

    widgets::Frame* fraRF;
    QLabel* lblGainAdjust;
    widgets::EntryBox* txtGainAdjust;
    widgets::SpinButton* updwnGainAdjust;
    QLabel* lblRF;
    QLabel* lblRFLevel;
    widgets::Frame* fraUserMute;
    widgets::OptionButton* optRFOn;
    widgets::OptionButton* optRFMute;
    widgets::Frame* fraSSPAMute;
    QLabel* lblSSPAMute;

    widgets::Frame* fraTemp;
    QLabel* lblMod1;
    QLabel* lblMod2;
    QLabel* lblTempMod1;
    QLabel* lblTempMod2;

    widgets::Frame* fraZelmStatus;
    widgets::Frame* fraZelmMode;
    widgets::OptionButton* optZelmAuto;
    widgets::OptionButton* optZelmManual;
    widgets::Frame* fraZelmPathASelect;
    QLabel* lblZelmPathAState;
    widgets::OptionButton* optZelmPathA1;
    widgets::OptionButton* optZelmPathA2;
    widgets::Frame* fraZelmPathBSelect;
    QLabel* lblZelmPathBState;
    widgets::OptionButton* optZelmPathB3;
    widgets::OptionButton* optZelmPathB2;
    widgets::Frame* fraZelmSSPAStatus;
    QLabel* lblZelmSSPA1;
    QLabel* lblZelmSSPA2;
    QLabel* lblZelmSSPA3;
    QLabel* lblZelmSSPA1State;
    QLabel* lblZelmSSPA2State;
    QLabel* lblZelmSSPA3State;

    QTimer tmrFlasher;
    QTimer tmrForcePollResume;

    // Handlers and procedures the menus, buttons and timers run.
    void cmdConnect_Click();
    void cmdViewAlarms_Click();
    void mnuSnapshot_Click();
    void mnuSSPASettings_Click();
    void mnuSWOpt_Click();
    void mnuExit_Click();
    void tmrFlasher_Timer();
    void tmrForcePollResume_Timer();
    void UpdateAlarmIndicator();
    void SetControlsEnabled(bool Enable);

    void ReadState();
    void ReadAlarms();
    void ReadRFLevel();
    void ReadTemperature(int Slot);
    void ReadGainAdjust(bool& Ok);
    void SendGainAdjust();
    void SendStateCommand(const std::string& Letter);
    void SendCommsMode(const std::string& Mode);
    void ReadConfiguration();
    void ReadPriority();
    void ReadSSPAStates();
    void ReadPathSelection(int Slot);
    void SendControllerMode(const std::string& Letter);
    void SendPathSelection(const std::string& Choice);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void ConnectHandlers();
    void ReadStoredOptions();
    void PlaceCentred();
    void Form_Unload();
    void Form_Resize();

    void Connect();
    void ConnectionFailed();
    void CloseConnection();
    void Disconnect();
    void SetAddressControlsEnabled(bool enabled);
    void IdentifyType(const std::string& type);
    bool IdentifySSPA();
    void PollSSPA();
    void PollController();
    void RunPollLoop(const std::function<void(int)>& readSlot);
    void ShowDeviceGain(const std::string& reply);
    void SendAndReadState(const SSPA_Public::Exchange& command, const std::string& value);
    // False when it only raised a window that was still open.
    bool ShowLaunched(widgets::LaunchedWindow* window, bool pauseBefore, bool pauseAfter);
    bool RaiseOpenWindow();
    void CloseLaunchedWindows();

    void updwnConnectAddress_Change();
    void txtConnectAddress_KeyDown(int KeyCode);
    void txtConnectAddress_KeyPress(int& KeyAscii);
    void updwnGainAdjust_Change();
    void txtGainAdjust_KeyDown(int KeyCode);
    void txtGainAdjust_KeyPress(int& KeyAscii);

    QString Title(const QString& suffix) const;
    void ShowLink(widgets::LinkShown shown);

    std::unique_ptr<platform::SerialPort> comConnect_;
    QString DeviceTypeText_;
    widgets::LinkShown LinkShown_ = widgets::LinkShown::NotConnected;
    bool PollingActive_ = false;
    int PollCycleLength_ = 0;
    bool PollHeartbeat_ = false;
    bool loaded_ = false;
    widgets::WindowPlacement placement_{*this, widgets::Sizing::Free};
};
