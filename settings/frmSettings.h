#pragma once

// The settings window: reads the connected device's whole configuration and its four
// calibration tables when it opens, and shows them on three tab pages under the edit lock and
// the remote-lockout rule. One object lives for the run; its controls are built anew at every
// opening, while the lock's flags, the heartbeat and the tables are the object's own.
//
// The class is split by concern: frmSettings.cpp (controls and lifecycle), frmSettingsLoad.cpp
// (the load sequence), frmSettingsEnable.cpp (edit lock, tab pages, group enabling),
// frmSettingsLayout.cpp (layout), frmSettingsWriters.cpp (the option groups, thresholds and
// address change), frmSettingsTables.cpp (the tables' display and point writers),
// frmSettingsEntry.cpp (numeric entry in the boxes and spin buttons).

#include "settings/SettingsReplies.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QFrame;
class QPushButton;

namespace SSPA_Public {
struct Exchange;
}

namespace widgets {
class EntryBox;
class Frame;
class OptionButton;
class SpinButton;
class TabStrip;
} // namespace widgets

class frmSettings : public QDialog, public widgets::LaunchedWindow {
    Q_OBJECT

public:
    // Called when the address change has moved the device to address, and again with the old
    // address when the move failed: the main window's connection address follows it.
    using AddressMoved = std::function<void(int address)>;

    // owner: the main window, whose rectangle the window takes. entryFontSource: the control
    // whose font size the threshold and address boxes take (the main window's RF-level
    // readout); without one they take the fitted size.
    explicit frmSettings(QWidget* owner, const QWidget* entryFontSource = nullptr,
                         AddressMoved addressMoved = {});
    ~frmSettings() override;

    // widgets::LaunchedWindow
    void Launch() override;
    bool IsOpen() const override;
    void Raise() override;
    void CloseWindow() override;

    // Whether the load sequence is running (from the start timer's tick to its end).
    bool LoadRunning() const { return loadRunning_; }

    // State kept by the window object from one opening to the next.
    bool SettingsLocked = true;
    bool ShutdownLoaded = false;
    bool AlarmStyleLoaded = false;
    bool AuxSenseLoaded = false;
    bool TempCompLoaded = false;
    bool ModeLoaded = false;
    bool BeeperLoaded = false;
    bool FanControlLoaded = false;
    bool RFLevelTableLoaded = false;
    bool PiNTableLoaded = false;
    bool TempCompTableLoaded = false;
    bool RFTempCompTableLoaded = false;
    bool PollHeartbeat = false;
    settings::RFLevelPoints RFLevelTable{};
    settings::PiNPoints PiNTable{};
    settings::TempCompPoints TempCompTable{};
    settings::RFTempCompPoints RFTempCompTable{};

    // Controls, by the names the operator sees. Rebuilt at every opening.
    widgets::TabStrip* tabSettings = nullptr;
    QFrame* fraStandard = nullptr;
    QFrame* fraAdvanced = nullptr;
    QFrame* fraFactory = nullptr;
    QPushButton* cmdUnlock = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdQuickCal = nullptr; // never shown
    QLabel* lblHWPlat = nullptr;
    QLabel* lblHWPlatform = nullptr;
    QLabel* lblFWVer = nullptr;
    QLabel* lblFirmwareVersion = nullptr;

    // Standard page.
    widgets::Frame* fraTransceiver = nullptr;
    widgets::OptionButton* optTxMarvane = nullptr;
    widgets::OptionButton* optTxOther = nullptr;
    widgets::Frame* fraThresholds = nullptr;
    QLabel* lblRFMin = nullptr;
    widgets::EntryBox* txtRFMin = nullptr;
    widgets::SpinButton* updwnRFMin = nullptr;
    QLabel* lblRFMax = nullptr;
    widgets::EntryBox* txtRFMax = nullptr;
    widgets::SpinButton* updwnRFMax = nullptr;
    widgets::Frame* fraReflectedThreshold = nullptr;
    QLabel* lblReflectedMax = nullptr;
    widgets::EntryBox* txtReflectedMax = nullptr;
    widgets::SpinButton* updwnReflectedMax = nullptr;
    widgets::Frame* fraAddress = nullptr;
    QLabel* lblSSPAAddress = nullptr;
    widgets::EntryBox* txtSSPAAddress = nullptr;
    widgets::SpinButton* updwnSSPAAddress = nullptr;
    widgets::Frame* fraZelmConfig = nullptr;
    widgets::OptionButton* optZelm_11 = nullptr;
    widgets::OptionButton* optZelm_12 = nullptr;
    widgets::Frame* fraZelmPriority = nullptr;
    widgets::OptionButton* optZelmNone = nullptr;
    widgets::OptionButton* optZelmPathA = nullptr;
    widgets::OptionButton* optZelmPathB = nullptr;

    // Advanced page.
    widgets::Frame* fraShutdown = nullptr;
    widgets::OptionButton* optAmpShutdownOn = nullptr;
    widgets::OptionButton* optAmpShutdownOff = nullptr;
    widgets::Frame* fraBeeper = nullptr;
    widgets::OptionButton* optBeeperOn = nullptr;
    widgets::OptionButton* optBeeperOff = nullptr;
    widgets::Frame* fraTempComp = nullptr;
    widgets::OptionButton* optTempCompOn = nullptr;
    widgets::OptionButton* optTempCompOff = nullptr;
    widgets::OptionButton* optTempCompMin = nullptr;
    widgets::OptionButton* optTempCompMax = nullptr;
    widgets::Frame* fraAlarmStyle = nullptr;
    widgets::OptionButton* optAlarmLatching = nullptr;
    widgets::OptionButton* optAlarmFleeting = nullptr;
    widgets::Frame* fraAuxSense = nullptr;
    QLabel* lblAuxSense = nullptr;
    widgets::OptionButton* optAuxHigh = nullptr;
    widgets::OptionButton* optAuxLow = nullptr;

    // Factory page.
    widgets::Frame* fraRFTable = nullptr;
    QLabel* lblRFLev = nullptr;
    QLabel* lblRFLevel = nullptr;
    QLabel* lblRFVolts = nullptr;
    widgets::EntryBox* txtRFVolts = nullptr;
    widgets::EntryBox* txtRFLevelPoint = nullptr;
    widgets::SpinButton* updwnRFLevel = nullptr;
    QLabel* lblScrollRFLevel = nullptr;
    widgets::Frame* fraTCPoints = nullptr;
    QLabel* lblTCComp = nullptr;
    widgets::EntryBox* txtTCComp = nullptr;
    QLabel* lblTCTemp = nullptr;
    widgets::EntryBox* txtTCTemp = nullptr;
    widgets::EntryBox* txtTempCompPoint = nullptr;
    widgets::SpinButton* updwnTempComp = nullptr;
    QLabel* lblScrollTempComp = nullptr;
    widgets::Frame* fraPINTable = nullptr;
    QLabel* lblPiNLev = nullptr;
    QLabel* lblPiNLevel = nullptr;
    QLabel* lblPiNDAC = nullptr;
    widgets::EntryBox* txtPiNDAC = nullptr;
    widgets::EntryBox* txtPiNLevelPoint = nullptr;
    widgets::SpinButton* updwnPiNLevel = nullptr;
    QLabel* lblScrollPiNLevel = nullptr;
    widgets::Frame* fraRFTCPoints = nullptr;
    QLabel* lblRFTCComp = nullptr;
    widgets::EntryBox* txtRFTCComp = nullptr;
    QLabel* lblRFTCTemp = nullptr;
    widgets::EntryBox* txtRFTCTemp = nullptr;
    widgets::EntryBox* txtRFTempCompPoint = nullptr;
    widgets::SpinButton* updwnRFTempComp = nullptr;
    QLabel* lblScrollRFTempComp = nullptr;
    widgets::Frame* fraMode = nullptr;
    widgets::OptionButton* optModeMaint = nullptr;
    widgets::OptionButton* optModeStandby = nullptr;
    widgets::OptionButton* optModeOnline = nullptr;
    widgets::Frame* fraFanCtrl = nullptr;
    widgets::OptionButton* optFanCtrlOn = nullptr;
    widgets::OptionButton* optFanCtrlOff = nullptr;

    QTimer tmrStartLoad;
    QTimer tmrForcePollResume;

    // Handlers the buttons, tabs and timers run.
    void tmrStartLoad_Timer();
    void tmrForcePollResume_Timer();
    void cmdExit_Click();
    void cmdUnlock_Click();
    void tabSettings_Click();

    // Display procedures: each shows its spin button's value or table point in its boxes.
    void updwnRFMin_Change();
    void updwnRFMax_Change();
    void updwnReflectedMax_Change();
    void updwnSSPAAddress_Change();
    void updwnRFLevel_Change();
    void updwnPiNLevel_Change(); // in maintenance mode it also queries the point on show
    void updwnRFTempComp_Change();
    void updwnTempComp_Change();

signals:
    // The controls of a new opening exist, before the window shows (for the tests).
    void ControlsBuilt();
    // Around the load sequence, for the benchmark and the tests.
    void LoadStarted();
    void LoadEnded();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The groups of controls that the load, the edit lock and the tab pages enable together.
    enum class Group {
        FirmwareVersion,
        HardwarePlatform,
        Address,
        ZelmConfig,
        ZelmPriority,
        Transceiver,
        MinimumRF,
        MaximumRF,
        ReflectedRF,
        Shutdown,
        TempComp,
        AlarmStyle,
        AuxSense,
        Beeper,
        Mode,
        ModeMaint,
        FanControl,
        RFLevelTable,
        PiNTable,
        TempCompPoints,
        TempCompTemperature,
        RFTempCompPoints,
    };

    // Lifecycle (frmSettings.cpp).
    void BuildControls();
    void ConnectHandlers();
    bool Form_Load();
    void Form_Unload();
    void Unload();
    void MoveToOwner();
    // Whether the opening that started a loop is still the one on the screen: false once the
    // window has closed, also when it has been opened again meanwhile.
    bool StillOpen(int opening) const;

    // Load sequence (frmSettingsLoad.cpp).
    void LoadDeviceSettings();
    bool StepClose(int opening);
    bool LoadController(int opening);
    bool LoadSSPA(int opening);
    bool LoadPoints(int opening, int count, const std::function<void(int)>& ask);
    bool LoadRFTempCompTable(int opening);
    bool LoadTempCompTable(int opening);
    bool LoadRFLevelTable(int opening);
    bool LoadPiNTable(int opening);
    // The choices the status letters and the priority letter name, as the load and the
    // writers show them; a group the letters name nothing of stays as it is (but the beeper).
    void ShowStatusLetters(std::string_view letters);
    void SelectPriority(std::string_view value);
    // Sets a spin button and shows its box, also when the value did not change.
    static void SetAndShow(widgets::SpinButton* spin, int value, void (frmSettings::*show)(),
                           frmSettings* window);

    // Edit lock, tab pages and group enabling (frmSettingsEnable.cpp).
    std::vector<QWidget*> GroupControls(Group group) const;
    bool GroupEnabled(Group group) const;
    void EnableGroup(Group group);
    void SetControlsEnabled(const std::vector<QWidget*>& controls, bool enabled);
    void SetControlsShown(std::initializer_list<QWidget*> controls, bool shown);
    void ShowPage(QFrame* page);

    // Layout (frmSettingsLayout.cpp).
    void Form_Resize();

    // Setting writers (frmSettingsWriters.cpp). Each sends one setting and shows the device's
    // echo; a failed exchange closes the window. None yields but SendControllerConfig's 1:2
    // course.
    void ConnectWriters();
    bool SendSetting(const SSPA_Public::Exchange& setting, std::string_view value,
                     std::string& reply);
    void SendChoice(const SSPA_Public::Exchange& setting, char letter, bool wholeReply,
                    std::string_view word, widgets::OptionButton* ifWord,
                    widgets::OptionButton* otherwise);
    void SendControllerConfig(char Letter);
    void SendControllerPriority(char Letter);
    void SendStatusSetting(char Letter);
    void SendConverterType(char Letter);
    void SendAmpShutdown(char Letter);
    void SendFanControl(char Letter);
    void SendAuxAlarmSense(char Letter);
    void SendAlarmStyle(char Letter);
    void SendThreshold(const std::string& Which);
    void SendAddressChange();
    void StoreConnectAddress(int address);
    void optModeMaint_GotFocus();

    // Table writers (frmSettingsTables.cpp), for the point on show. False when the window has
    // closed, the echo could not be read (nothing stored; the caller shows the point again) or
    // the point is not read and the operator has typed only one of its values.
    bool SendRFLevelPoint(float Volts);
    bool SendPiNPoint();
    bool SendRFTempCompPoint();
    bool SendTempCompPoint();
    // The compensation part of a temperature-compensation command from its box, which may
    // still show the point's held value: "=D" or "=" and the number; none when the box holds no
    // number.
    static std::optional<std::string> CompensationPart(const widgets::EntryBox* box,
                                                       const settings::TempCompPoint& held);
    // What the operator has entered so far into the boxes of a temperature-compensation point
    // that is not read: such a point goes out only with both values, and the boxes show these
    // until then.
    struct EnteredPoint {
        int Index = -1; // the point, none
        QString Comp;
        QString Temp;
    };
    void ShowTempCompPoint(const settings::TempCompPoint& point, const EnteredPoint& entered,
                           int index, widgets::EntryBox* comp, widgets::EntryBox* temp,
                           bool fixedTemp);
    static bool EnteredInFull(const settings::TempCompPoint& point, int index,
                              const widgets::EntryBox* comp, const widgets::EntryBox* temp,
                              bool fixedTemp, EnteredPoint& entered);
    // "D" for a field that is off, else the value with the given decimals ("#0.0", "#0.00") and
    // the user's decimal point.
    static QString FieldText(float value, int decimals);

    // Numeric entry (frmSettingsEntry.cpp).
    void ConnectEntry();
    void ShowThreshold(widgets::SpinButton* spin, widgets::EntryBox* box);
    void EnterThreshold(widgets::SpinButton* spin, widgets::EntryBox* box, const char* which,
                        void (frmSettings::*showValue)());
    void txtSSPAAddress_Enter();
    void txtPiNDAC_Enter();
    void txtRFVolts_Enter();
    void EnterCompensation(widgets::EntryBox* box, bool (frmSettings::*writer)(),
                           void (frmSettings::*showValue)());
    void EnterTemperature(widgets::EntryBox* box, bool (frmSettings::*writer)(),
                          void (frmSettings::*showValue)());

    QWidget* owner_;
    const QWidget* entryFontSource_;
    AddressMoved addressMoved_;
    QPointer<QWidget> client_; // holds every control of the opening
    QSize laidOut_;            // the client size of the last layout pass
    QPoint pageOrigin_;        // the tab strip's client area as the layout read it
    bool loaded_ = false;      // between Form_Load and Form_Unload
    bool inExec_ = false;      // the modal display has not returned yet
    bool loadRunning_ = false;
    int opening_ = 0; // counts the openings
    EnteredPoint enteredRFTempComp_;
    EnteredPoint enteredTempComp_;
    widgets::WindowPlacement placement_{*this, widgets::Sizing::Fixed};
};
