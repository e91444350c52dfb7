#pragma once

// The main console: the program's start-up window. It connects to one SSPA or the redundancy
// controller, polls it inside the Connect click, shows its state and lets the operator control
// it, and opens the other windows modally.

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

namespace console {
class EntryBox;
class Frame;
class OptionButton;
class SpinButton;
} // namespace console

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;

    // The start-up checks and stored options. False when the program cannot run (no
    // high-resolution counter): the window has then been closed.
    bool Form_Load();

    platform::SerialPort& comConnect() { return *comConnect_; }

    // The windows the console opens modally; each shows its window and returns when it has
    // closed. Empty opens nothing.
    std::function<void()> ShowAlarmsWindow;
    std::function<void()> ShowSnapshotWindow;
    std::function<void()> ShowSettingsWindow;
    std::function<void()> ShowOptionsWindow;

    bool PollingActive() const { return PollingActive_; }
    int PollCycleLength() const { return PollCycleLength_; }
    const QString& DeviceTypeText() const { return DeviceTypeText_; }

    // Controls, by the names the operator's manual and the tests use.
    QMenu* mnuFile;
    QAction* mnuSnapshot;
    QAction* mnuExit;
    QMenu* mnuOptions;
    QAction* mnuSSPASettings;
    QAction* mnuSWOpt;

    console::Frame* fraAlarms;
    QLabel* imgOk;
    QLabel* imgAlarm;
    QLabel* lblAlarm;
    QPushButton* cmdViewAlarms;

    console::Frame* fraState;
    console::OptionButton* optOnline;
    console::OptionButton* optStandby;
    console::OptionButton* optMaint;

    console::Frame* fraCommsMode;
    console::OptionButton* optREM;
    console::OptionButton* optLLO;
    console::OptionButton* optRLO;

    console::Frame* fraCommsConnect;
    QLabel* lblAddress;
    console::EntryBox* txtConnectAddress;
    console::SpinButton* updwnConnectAddress;
    QPushButton* cmdConnect;

    console::Frame* fraRF;
    QLabel* lblGainAdjust;
    console::EntryBox* txtGainAdjust;
    console::SpinButton* updwnGainAdjust;
    QLabel* lblRF;
    QLabel* lblRFLevel;
    console::Frame* fraUserMute;
    console::OptionButton* optRFOn;
    console::OptionButton* optRFMute;
    console::Frame* fraSSPAMute;
    QLabel* lblSSPAMute;

    console::Frame* fraTemp;
    QLabel* lblMod1;
    QLabel* lblMod2;
    QLabel* lblTempMod1;
    QLabel* lblTempMod2;

    console::Frame* fraZelmStatus;
    console::Frame* fraZelmMode;
    console::OptionButton* optZelmAuto;
    console::OptionButton* optZelmManual;
    console::Frame* fraZelmPathASelect;
    QLabel* lblZelmPathAState;
    console::OptionButton* optZelmPathA1;
    console::OptionButton* optZelmPathA2;
    console::Frame* fraZelmPathBSelect;
    QLabel* lblZelmPathBState;
    console::OptionButton* optZelmPathB3;
    console::OptionButton* optZelmPathB2;
    console::Frame* fraZelmSSPAStatus;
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
    void showEvent(QShowEvent* event) override;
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
    void SendAndReadState(const std::string& command);
    void ShowLaunched(const std::function<void()>& show, bool pauseBefore, bool pauseAfter);

    void updwnConnectAddress_Change();
    void txtConnectAddress_KeyDown(int KeyCode);
    void txtConnectAddress_KeyPress(int& KeyAscii);
    void updwnGainAdjust_Change();
    void txtGainAdjust_KeyDown(int KeyCode);
    void txtGainAdjust_KeyPress(int& KeyAscii);

    QString Title(const QString& suffix) const;
    void SetTitle(const QString& title);

    std::unique_ptr<platform::SerialPort> comConnect_;
    QString DeviceTypeText_;
    bool PollingActive_ = false;
    int PollCycleLength_ = 0;
    bool PollHeartbeat_ = false;
    bool loaded_ = false;
    bool placedOnShow_ = false;
};
