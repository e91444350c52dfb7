#pragma once

// The software options window: the serial port, its data rate and format, RS-232 flow control,
// the interface type, the RS-485 transmitter control and audible alarm notification. It shows
// the live port and options when it opens; OK applies them to the port and stores them, and
// Cancel changes nothing.

#include "widgets/LaunchedWindow.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace widgets {
class Frame;
class OptionButton;
class TabStrip;
} // namespace widgets

class frmOptions : public QDialog, public widgets::LaunchedWindow {
    Q_OBJECT

public:
    // owner: the main window, which the window is centred over and takes its size from.
    explicit frmOptions(QWidget* owner);
    ~frmOptions() override;

    // LaunchedWindow: modal; the window has no loop of its own.
    void Launch() override;
    bool IsOpen() const override;
    void Raise() override;
    void CloseWindow() override;

    // Loads the controls afresh, sizes and centres the window over its owner and shows the
    // live port and options; the window is not shown yet.
    void Form_Load();
    // Fills the lists and sets every control from the port and the shared options.
    void LoadOptions();

    void cmdOk_Click();
    void cmdCancel_Click();
    void optRS232_Click();
    void optRS4xx_Click();
    void opt485Control_Click(int Index);
    void tabOptions_Click();

    // The RS-485 choice OK gives RS485Control: the button last selected.
    int RS485ControlChoice() const { return RS485ControlChoice_; }

    // Controls, by the names the operator sees; rebuilt at every opening.
    widgets::TabStrip* tabOptions = nullptr;
    QFrame* fraCommunications = nullptr;
    QFrame* fraGeneral = nullptr;
    widgets::Frame* fraPort = nullptr;
    QComboBox* cboPort = nullptr;
    widgets::OptionButton* optRS232 = nullptr;
    widgets::OptionButton* optRS4xx = nullptr;
    widgets::Frame* fraBaud = nullptr;
    QComboBox* cboSpeed = nullptr;
    widgets::Frame* fraConnection = nullptr;
    QLabel* lblDataBits = nullptr;
    QComboBox* cboDataBits = nullptr;
    QLabel* lblParity = nullptr;
    QComboBox* cboParity = nullptr;
    QLabel* lblStopBits = nullptr;
    QComboBox* cboStopBits = nullptr;
    widgets::Frame* fraFlow = nullptr;
    std::array<widgets::OptionButton*, 2> optFlow{};
    widgets::Frame* fraRS485 = nullptr;
    std::array<widgets::OptionButton*, 2> opt485Control{};
    widgets::Frame* fraAlarm = nullptr;
    widgets::OptionButton* optAudibleOn = nullptr;
    widgets::OptionButton* optAudibleOff = nullptr;
    widgets::Frame* fraLevels = nullptr;
    widgets::OptionButton* optEngineer = nullptr;
    widgets::OptionButton* optUnits = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void SetTabOrder();
    void PlaceOverOwner();
    void Form_Resize();
    void EnableInterfaceGroups(bool rs232);
    // Enables and shows the selected tab's page at the client area's origin, in front, and
    // disables and hides the other.
    void ShowSelectedPage();

    int RS485ControlChoice_ = 0;
    QPoint pageOrigin_; // the client area's origin at the last layout, in pixels
    widgets::WindowPlacement placement_{*this, widgets::Sizing::Fixed};
};
