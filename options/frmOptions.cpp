/*
 * Shows the communication and alarm settings in a modal window and applies them on OK. Launch has
 * Form_Load build fresh controls, connect them, place the window and fill it from the attached
 * port and the shared state, then runs the dialog. Choices stay in the controls and in
 * RS485ControlChoice_ until cmdOk_Click, which changes the port first, then the shared state, then
 * the store. A refused port step puts back the PortState taken at the start and keeps the window
 * open; Cancel and closing apply nothing.
 */
#include "options/frmOptions.h"

#include "link/SSPA_Public.h"
#include "options/OptionsIcon.h"
#include "platform/SerialPort.h"
#include "platform/StoredOptions.h"
#include "widgets/BusyInput.h"
#include "widgets/CommandButtons.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"
#include "widgets/TabStrip.h"
#include "widgets/TextFit.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

using namespace SSPA_Public;
using widgets::ProgrammaticChange;
using widgets::Select;
using widgets::SetEnabled;
using widgets::SetShown;

namespace {

// The position is the port number less one, which LoadOptions and cmdOk_Click rely on, so a new
// port belongs at the end and none may be left out.
const QStringList kPorts = {"Com1", "Com2", "Com3", "Com4"};
const QStringList kSpeeds = {"300", "1200", "2400", "9600"};
const QStringList kDataBits = {"7", "8"};
const QStringList kParities = {"None", "Even", "Odd"};
const QStringList kStopBits = {"1", "2"};

template <class Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(name);
    return control;
}

// A list's text is one of its items: its font is held down to the widest, whichever is shown.
void HoldToWidestItem(QComboBox* list, const QStringList& items) {
    const QFontMetricsF metrics(list->font(), list);
    QString widest;
    for (const QString& item : items) {
        if (metrics.horizontalAdvance(item) > metrics.horizontalAdvance(widest)) {
            widest = item;
        }
    }
    widgets::SetWidestText(list, widest);
}

// Adds the items; Qt selects the first item added to an empty list, which no one chose.
void Fill(QComboBox* list, const QStringList& items) {
    list->addItems(items);
    list->setCurrentIndex(-1);
}

// An index out of range changes nothing. That covers the -1 findText gives for a missing item:
// "4800" is not in kSpeeds, so the rate list stays as Fill left it, without a selection.
void SelectIndex(QComboBox* list, int index) {
    if (index >= 0 && index < list->count()) {
        list->setCurrentIndex(index);
    }
}

void SelectItem(QComboBox* list, const QString& text) {
    SelectIndex(list, list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Puts the port back as it was at the start of OK: number, settings text, handshaking and
// whether it was open, so that the port always agrees with the store.
struct PortState {
    int CommPort;
    std::string Settings;
    int Handshaking;
    bool Open;

    static PortState Of(const platform::SerialPort& port) {
        return {port.CommPort(), port.Settings(), port.Handshaking(), port.PortOpen()};
    }

    void PutBack(platform::SerialPort& port) const {
        // The port is closed before its number changes, as in cmdOk_Click, and reopened last, once
        // number, settings and handshaking are back.
        if (port.CommPort() != CommPort) {
            if (port.PortOpen()) {
                port.SetPortOpen(false);
            }
            port.SetCommPort(CommPort);
        }
        if (port.Settings() != Settings) {
            port.SetSettings(Settings);
        }
        if (port.Handshaking() != Handshaking) {
            port.SetHandshaking(Handshaking);
        }
        // A port found closed at the start is not opened, and the input mode is set only once the
        // opening has succeeded.
        if (Open && !port.PortOpen() && port.SetPortOpen(true)) {
            port.SetInputMode(1);
        }
    }
};

} // namespace

// Makes the bare window only; its controls come from BuildControls at each opening.
frmOptions::frmOptions(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(options::ComputerIcon());
    setSizeGripEnabled(false);
    widgets::UseInputRules();
}

frmOptions::~frmOptions() = default;

// ---- Opening and closing ----

void frmOptions::Launch() {
    // exec is still running for an open window; loading again would delete the controls in use, so
    // it is only raised.
    if (IsOpen()) {
        Raise();
        return;
    }
    Form_Load();
    exec();
}

bool frmOptions::IsOpen() const {
    return isVisible();
}

void frmOptions::Raise() {
    raise();
    activateWindow();
}

void frmOptions::CloseWindow() {
    if (IsOpen()) {
        reject(); // as the close box: nothing applied
    }
}

// The order counts: handlers are connected before LoadOptions, because its selections rely on
// them, for instance to set RS485ControlChoice_ and to force flow control to "None"; the tab order
// and the layout need the controls to exist.
void frmOptions::Form_Load() {
    BuildControls();
    ConnectHandlers();
    SetTabOrder();
    PlaceOverOwner();
    setWindowTitle(QString("Software Options: ") + ProgramTitle);
    LoadOptions();
    ProgrammaticChange change;
    cmdOk->setFocus(Qt::OtherFocusReason);
}

// Closing a window destroys its controls: every opening starts from the design state, so
// nothing chosen at an earlier opening carries over.
void frmOptions::BuildControls() {
    // Deleting these five takes the controls inside them along, as their children. Signal
    // connections go too, so ConnectHandlers can connect anew without a click being handled twice.
    // At the first opening the pointers must be null, which delete ignores.
    for (QWidget* control : std::initializer_list<QWidget*>{tabOptions, fraCommunications,
                                                            fraGeneral, cmdOk, cmdCancel}) {
        delete control;
    }
    auto page = [this](const char* name) {
        auto* frame = Named(new QFrame(this), name);
        frame->setFrameShape(QFrame::NoFrame); // the strip's panel shows through
        // Stays so until ShowSelectedPage brings the page to the front, so the access keys and tab
        // stops of a page behind are dead.
        frame->setEnabled(false);
        return frame;
    };
    auto option = [](QWidget* frame, const QString& caption, const char* name) {
        return Named(new widgets::OptionButton(caption, frame), name);
    };
    auto list = [](QWidget* frame, const QStringList& items, const char* name) {
        auto* box = Named(new QComboBox(frame), name);
        box->setEditable(false);
        HoldToWidestItem(box, items);
        return box;
    };
    auto label = [](QWidget* frame, const QString& caption, const char* name) {
        auto* l = Named(new QLabel(caption, frame), name);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    // Made before the pages, which are its siblings rather than its children: Qt stacks later
    // siblings on top, so they lie over its panel.
    tabOptions = Named(new widgets::TabStrip({"Co&mmunications", "&General"}, this), "tabOptions");

    fraCommunications = page("fraCommunications");
    fraPort = Named(new widgets::Frame("&Port", fraCommunications), "fraPort");
    cboPort = list(fraPort, kPorts, "cboPort");
    optRS232 = option(fraPort, "RS232", "optRS232");
    optRS4xx = option(fraPort, "RS422/485", "optRS4xx");
    fraBaud = Named(new widgets::Frame("&Data Rate", fraCommunications), "fraBaud");
    cboSpeed = list(fraBaud, kSpeeds, "cboSpeed");
    fraConnection = Named(new widgets::Frame("Data Forma&t", fraCommunications), "fraConnection");
    lblDataBits = label(fraConnection, "Data Bits:", "lblDataBits");
    cboDataBits = list(fraConnection, kDataBits, "cboDataBits");
    lblParity = label(fraConnection, "Parity:", "lblParity");
    cboParity = list(fraConnection, kParities, "cboParity");
    lblStopBits = label(fraConnection, "Stop Bits:", "lblStopBits");
    cboStopBits = list(fraConnection, kStopBits, "cboStopBits");
    fraFlow = Named(new widgets::Frame("RS232 &Flow Control", fraCommunications), "fraFlow");
    fraFlow->setEnabled(false);
    optFlow[0] = option(fraFlow, "None", "optFlow(0)");
    optFlow[1] = option(fraFlow, "RTS/CTS", "optFlow(1)");
    for (QWidget* o : optFlow) {
        o->setEnabled(false);
    }
    fraRS485 = Named(new widgets::Frame("&RS485 Half Duplex Ctrl", fraCommunications), "fraRS485");
    opt485Control[0] = option(fraRS485, "None/Auto", "opt485Control(0)");
    opt485Control[1] = option(fraRS485, "RTS", "opt485Control(1)");

    fraGeneral = page("fraGeneral");
    fraGeneral->setVisible(false); // out of sight until its tab is selected
    fraAlarm = Named(new widgets::Frame("&Audible Alarm Notification", fraGeneral), "fraAlarm");
    optAudibleOn = option(fraAlarm, "On", "optAudibleOn");
    optAudibleOff = option(fraAlarm, "Off", "optAudibleOff");
    optAudibleOn->setChecked(true);
    // Never shown nor enabled: the level units stay as they are.
    fraLevels = Named(new widgets::Frame("&Levels", fraGeneral), "fraLevels");
    optEngineer = option(fraLevels, "Engineer", "optEngineer");
    optUnits = option(fraLevels, "Units", "optUnits");
    for (QWidget* control : std::initializer_list<QWidget*>{fraLevels, optEngineer, optUnits}) {
        control->setEnabled(false);
        control->setVisible(false);
    }

    cmdOk = Named(widgets::CommandButton("&OK", this), "cmdOk");
    cmdCancel = Named(widgets::CommandButton("&Cancel", this), "cmdCancel");
}

void frmOptions::ConnectHandlers() {
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(optRS232, &widgets::OptionButton::Click, this, [this] { optRS232_Click(); });
    connect(optRS4xx, &widgets::OptionButton::Click, this, [this] { optRS4xx_Click(); });
    for (int index = 0; index < int(opt485Control.size()); ++index) {
        // The index is captured by value, as the loop variable is gone when a click comes.
        connect(opt485Control[index], &widgets::OptionButton::Click, this,
                [this, index] { opt485Control_Click(index); });
    }
    connect(tabOptions, &widgets::TabStrip::Click, this, [this] { tabOptions_Click(); });
    fraPort->installEventFilter(this);
}

void frmOptions::SetTabOrder() {
    const std::vector<QWidget*> order = {
        cmdOk,        cmdCancel,  tabOptions->Bar(), cboPort,          optRS232,
        optRS4xx,     cboSpeed,   cboDataBits,       cboParity,        cboStopBits,
        optFlow[0],   optFlow[1], opt485Control[0],  opt485Control[1], optAudibleOn,
        optAudibleOff};
    // Each call links one pair, so 16 controls take 15 calls, and the chain holds only if it is
    // made in this order.
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// 75 % of the owner's outer size, centred over it.
void frmOptions::PlaceOverOwner() {
    placement_.Place([this](const QMargins&) {
        const QWidget* owner = parentWidget();
        const QScreen* shownOn = screen();
        // Falls back to the screen's free area without an owner, and to 640 by 480 without a
        // screen.
        const QRect outer = owner     ? widgets::OuterRect(*owner)
                            : shownOn ? shownOn->availableGeometry()
                                      : QRect(0, 0, 640, 480);
        const int dpi = widgets::ProportionalLayout(this).Dpi();
        // Whole twips held within 16 bits, as the window's measures are: a huge owner gives at
        // most 32767 twips.
        auto threeQuarters = [dpi](int pixels) {
            // At 96 dpi an owner 800 pixels wide is 12000 twips, three quarters of it 9000 twips,
            // so 600 pixels. One of 3000 pixels gives 33750, which is held at 32767. The product
            // is taken in 64 bits so that it cannot overflow.
            const int64_t twips =
                widgets::NearestEven(int64_t(pixels) * widgets::kTwipsPerInch, dpi);
            return int(widgets::Hold16(widgets::NearestEven(3 * twips, 4)));
        };
        const int W = threeQuarters(outer.width());
        const int H = threeQuarters(outer.height());
        const int width = widgets::TwipsToPixels(W, dpi);
        const int height = widgets::TwipsToPixels(H, dpi);
        return QRect(outer.left() + int(std::lround((outer.width() - width) / 2.0)),
                     outer.top() + int(std::lround((outer.height() - height) / 2.0)), width,
                     height);
    });
    // Called directly because Qt puts off the resize event of a hidden window until it is shown,
    // and sends none when the size is unchanged.
    Form_Resize();
}

void frmOptions::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    // "&Port" goes to the port list, the first control of its frame.
    if (watched == fraPort && event->type() == QEvent::Shortcut && cboPort->isEnabled()) {
        // Returning true keeps the frame from handling the key as well; with the list disabled the
        // event takes its normal way.
        cboPort->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Showing the live options ----

void frmOptions::LoadOptions() {
    ProgrammaticChange change;
    Fill(cboPort, kPorts);
    Fill(cboSpeed, kSpeeds);
    Fill(cboDataBits, kDataBits);
    Fill(cboParity, kParities);
    Fill(cboStopBits, kStopBits);

    // A value the lists cannot show leaves its list without a selection.
    const platform::SerialPort* port = AttachedPort();
    // The fields are rate, parity, data bits and stop bits. Without a port the empty text splits
    // into one empty field, so the test for 4 fails and these lists stay unselected.
    const QStringList fields = QString::fromLatin1(port ? port->Settings().c_str() : "").split(',');
    if (fields.size() == 4) {
        SelectItem(cboSpeed, fields[0]);
        const QString& parity = fields[1];
        // Parity text of another kind becomes "", which matches no item.
        SelectItem(cboParity, parity == "n"   ? "None"
                              : parity == "e" ? "Even"
                              : parity == "o" ? "Odd"
                                              : "");
        SelectItem(cboDataBits, fields[2]);
        SelectItem(cboStopBits, fields[3]);
    }
    if (port) {
        // Port numbers start at 1, list positions at 0: COM2 is index 1, while COM5 gives 4, which
        // is out of range and shows no selection.
        SelectIndex(cboPort, port->CommPort() - 1);
    }
    // Selected before the interface, so a stored RTS/CTS survives for RS-232 while optRS4xx_Click
    // has the last word for RS-422/485.
    Select(optFlow[port && port->Handshaking() == 2 ? 1 : 0]);
    // Any other stored value shows as "None/Auto", the choice OK then gives.
    Select(opt485Control[RS485Control == 1 ? 1 : 0]);
    Select(AudibleNotify ? optAudibleOn : optAudibleOff);
    if (RS232) {
        Select(optRS232);
        EnableInterfaceGroups(true);
    } else {
        Select(optRS4xx); // its handler selects flow control "None"
        EnableInterfaceGroups(false);
    }
}

// ---- The operator's choices ----

void frmOptions::optRS232_Click() {
    EnableInterfaceGroups(true); // the flow-control choice stays as it was
}

// RS-422/485 has no flow control: it always leaves with "None".
void frmOptions::optRS4xx_Click() {
    // Really selected, not just greyed out: cmdOk_Click reads this button even when it is
    // disabled.
    Select(optFlow[0]);
    EnableInterfaceGroups(false);
}

// Flow control belongs to RS-232, the transmitter control to RS-422/485.
void frmOptions::EnableInterfaceGroups(bool rs232) {
    for (QWidget* control : std::initializer_list<QWidget*>{fraFlow, optFlow[0], optFlow[1]}) {
        SetEnabled(control, rs232);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{fraRS485, opt485Control[0], opt485Control[1]}) {
        SetEnabled(control, !rs232);
    }
}

// The index is the value itself: 1, "RTS", is what HalfDuplexControl tests for. It is only
// remembered here; exchanges go by the old setting until OK.
void frmOptions::opt485Control_Click(int Index) {
    RS485ControlChoice_ = Index;
}

void frmOptions::tabOptions_Click() {
    ShowSelectedPage();
}

void frmOptions::ShowSelectedPage() {
    const bool general = tabOptions->SelectedIndex() == 2;
    QFrame* shown = general ? fraGeneral : fraCommunications;
    QFrame* other = general ? fraCommunications : fraGeneral;
    ProgrammaticChange change;
    SetEnabled(shown, true);
    shown->move(pageOrigin_);
    SetShown(shown, true);
    shown->raise();
    // the pages let the panel show through, so the one behind is hidden as well
    SetEnabled(other, false);
    SetShown(other, false);
}

// ---- OK and Cancel ----

void frmOptions::cmdOk_Click() {
    const int NewPort = cboPort->currentIndex() + 1; // 0 without a selection
    platform::SerialPort* port = AttachedPort();
    auto inform = [this](const QString& text) {
        widgets::ShowMessage(this, widgets::MessageIcon::Information, ProgramTitle, text);
    };
    if (!port) {
        inform(QString("Unable to use COM%1").arg(NewPort));
        return;
    }
    // Taken before the first change, so any later refusal can undo all earlier steps.
    const PortState start = PortState::Of(*port);

    if (NewPort != start.CommPort) {
        bool failed = false;
        if (start.Open) {
            failed = !port->SetPortOpen(false);
        }
        // The short-circuit stops at the first refused step, so a port that would not close is not
        // renumbered.
        failed = failed || !port->SetCommPort(NewPort);
        if (!failed) {
            if (start.Open) {
                failed = !port->SetPortOpen(true) || !port->SetInputMode(1);
            } else {
                // open and close at once: a test that the port can be used
                failed = !port->SetPortOpen(true) || !port->SetPortOpen(false);
            }
        }
        if (failed) {
            // the number the port was left with, which a refused number never became
            const int standing = port->CommPort();
            // The standing number had to be read first, as this call returns the port to its old
            // one.
            start.PutBack(*port);
            inform(QString("Unable to use COM%1").arg(standing));
            return;
        }
    }

    // Same field order as LoadOptions splits. A list without a selection leaves its field empty,
    // and SetSettings decides whether the text will do.
    const std::string settings = cboSpeed->currentText().trimmed().toStdString() + "," +
                                 cboParity->currentText().left(1).toStdString() + "," +
                                 cboDataBits->currentText().trimmed().toStdString() + "," +
                                 cboStopBits->currentText().trimmed().toStdString();
    if (!port->SetSettings(settings)) {
        // Also undoes a change of port number that had already succeeded.
        start.PutBack(*port);
        inform("Unable to use data format or data rate");
        return;
    }
    // 2 is the RTS/CTS value for which Attempt tests the clear-to-send line. For RS-422/485 "None"
    // is selected, so 0 is set.
    if (!port->SetHandshaking(optFlow[0]->isChecked() ? 0 : 2)) {
        start.PutBack(*port);
        inform("Unable to use handshaking");
        return;
    }

    // Written only after the port took everything, so a refusal leaves these as they were, in step
    // with the port.
    AudibleNotify = optAudibleOn->isChecked();
    Engineer = optEngineer->isChecked();
    RS232 = optRS232->isChecked();
    RS485Control = int16_t(RS485ControlChoice_);

    // Comes after the assignments, whose new values it stores along with the port's.
    platform::WriteStoredOptions(ProgramTitle, *port,
                                 {AudibleNotify, Engineer, RS232, RS485Control});
    accept();
}

// Nothing needs undoing: neither the port nor the shared state changes before OK.
void frmOptions::cmdCancel_Click() {
    reject();
}
