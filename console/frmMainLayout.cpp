// The main window's proportional layout.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "console/AlarmImages.h"
#include "platform/NumberText.h"
#include "widgets/EntryBox.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"
#include "widgets/SpinButton.h"
#include "widgets/TextFit.h"

#include <QEvent>
#include <QLocale>
#include <QPushButton>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// The client area is the central widget: the layout follows its size, the menu bar excluded.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Only the central widget's resize starts a layout. The event is still passed on to the base
    // class, so it is observed and not consumed.
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        Form_Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The base class handles the event first. Form_Resize returns early while the window is minimised,
// so the state change on restoring is what brings the layout up to date.
void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        Form_Resize();
    }
}

namespace {

// The RF level's fit sample; a level of 100 dBm and more is wider still in most faces.
const QString kRFLevelSample = "-99.9 dBm";

// The texts each readout and changing caption can show: its font is held down until the widest
// fits, so no reading is ever clipped, whatever the device reports next.
void GiveWidestTexts(frmMain& form) {
    // Which of the two samples is wider depends on the font face, so both are given.
    SetWidestText(form.lblRFLevel, QStringList{kRFLevelSample, "100.0 dBm"});
    for (QLabel* temperature : {form.lblTempMod1, form.lblTempMod2}) {
        SetWidestText(temperature, QStringList{"-99.9\u00B0C", "100.0\u00B0C"});
    }
    // These lists repeat the texts that ReadAlarms and ReadState write. A new text there needs an
    // entry here, or it may be too wide for its label.
    SetWidestText(form.lblAlarm, QStringList{"ALARM", "OK"});
    SetWidestText(form.lblSSPAMute, QStringList{"RF On", "RF Mute (User)", "RF Mute (Direct I/O)",
                                                "RF Mute (Amp Module Fail)"});
    // The lowest gain carries the minus sign and the most digits: a minimum of -200 is measured as
    // -20.0 with the locale's decimal sign.
    SetWidestText(form.txtGainAdjust,
                  platform::FormatTenths(form.updwnGainAdjust->Min(), QLocale().decimalPoint()));
    SetWidestText(form.txtConnectAddress, QString::number(form.updwnConnectAddress->Max()));
    SetWidestText(form.cmdConnect, QStringList{"Connect", "Disconnect"});
    for (QLabel* state : {form.lblZelmSSPA1State, form.lblZelmSSPA2State, form.lblZelmSSPA3State}) {
        SetWidestText(state, QStringList{"ONLINE", "STBY/ALARM"});
    }
    // The names match the choices in ReadPathSelection: path A has SSPA1 and SSPA2, path B has
    // SSPA3 and SSPA2.
    SetWidestText(form.lblZelmPathAState, QStringList{"SSPA1", "SSPA2", "UNKNOWN"});
    SetWidestText(form.lblZelmPathBState, QStringList{"SSPA3", "SSPA2", "UNKNOWN"});
    // The titles set in ReadPriority carry an ampersand before the path letter. It marks the
    // shortcut key and is not drawn as a character, so the samples leave it out.
    SetWidestText(form.fraZelmPathASelect,
                  QStringList{"Path A SSPA Selection", "Path A SSPA Selection [Priority]"});
    SetWidestText(form.fraZelmPathBSelect,
                  QStringList{"Path B SSPA Selection", "Path B SSPA Selection [Priority]"});
}

} // namespace

// Places every control from the size of the central widget. It sets all fonts small, moves the
// frames and their contents, fits one font size for captions and one for readouts on the way, and
// applies both at the end. Several steps read back sizes set by earlier ones, so the order
// matters.
void frmMain::Form_Resize() {
    // A minimised window has no useful client size, and before loaded_ is set there is nothing to
    // lay out yet.
    if (!loaded_ || ProportionalLayout::Minimised(this)) {
        return;
    }
    // The widest texts are registered before any font size is set below, so that they already
    // limit those sizes.
    GiveWidestTexts(*this);
    const ProportionalLayout lay(this);
    const int SW = lay.ScaleWidth(centralWidget());
    const int SH = lay.ScaleHeight(centralWidget());

    // The controls that take the caption size and those that take the readout size; both
    // start from 6 points.
    const std::vector<QWidget*> captions = {fraAlarms,
                                            fraState,
                                            fraCommsMode,
                                            fraCommsConnect,
                                            fraRF,
                                            fraTemp,
                                            fraUserMute,
                                            fraSSPAMute,
                                            cmdViewAlarms,
                                            optOnline,
                                            optStandby,
                                            optREM,
                                            optLLO,
                                            optRLO,
                                            lblAddress,
                                            cmdConnect,
                                            lblGainAdjust,
                                            lblRF,
                                            optRFOn,
                                            optRFMute,
                                            lblMod1,
                                            lblMod2,
                                            fraZelmStatus,
                                            fraZelmMode,
                                            fraZelmPathASelect,
                                            fraZelmPathBSelect,
                                            fraZelmSSPAStatus,
                                            lblZelmSSPA1,
                                            lblZelmSSPA2,
                                            lblZelmSSPA3,
                                            lblZelmSSPA1State,
                                            lblZelmSSPA2State,
                                            lblZelmSSPA3State,
                                            lblZelmPathAState,
                                            lblZelmPathBState,
                                            optZelmAuto,
                                            optZelmManual,
                                            optZelmPathA1,
                                            optZelmPathA2,
                                            optZelmPathB3,
                                            optZelmPathB2};
    // optMaint and lblRFLevel are in neither list. Each is the control on which a size is fitted,
    // and that size is then given to a whole list.
    const std::vector<QWidget*> readouts = {lblAlarm,      lblSSPAMute, txtConnectAddress,
                                            txtGainAdjust, lblTempMod1, lblTempMod2};
    SetFontSize(captions, kStartFontPoints);
    SetFontSize(readouts, kStartFontPoints);
    // The spin buttons keep a fixed width of 240 twips, a sixth of an inch, at any window size. It
    // is set early because the box widths below are what remains beside them.
    lay.SetWidth(updwnGainAdjust, 240);
    lay.SetWidth(updwnConnectAddress, 240);

    // The bases the rows share, in twips.
    const int a = Frac(0.03, SW);  // left edge of the left column
    // With SW at 10000, the left column runs from 300 to 4800 and the right one from 5200 to 9700,
    // which leaves equal margins of 300.
    const int c = Frac(0.52, SW);  // left edge of the right column
    const int W = Frac(0.45, SW);  // width of every top-level frame
    // With SH at 10000, the left frames span 300 to 2200, 2500 to 4400, 4700 to 6600 and 6900 to
    // 9700. A changed height needs new tops in the Move calls, which are separate fractions of SH.
    const int H1 = Frac(0.19, SH); // Alarms, Operating State, Communications Mode
    const int H2 = Frac(0.28, SH); // Communications Connection, Temperatures
    const int H3 = Frac(0.63, SH); // RF Output
    const int H4 = Frac(0.94, SH); // the controller's frame
    const int b = Frac(0.2, H1);   // option buttons of the left frames
    const int s = Frac(0.41, H1);  // side of the two alarm images
    const int h = Frac(0.35, H1);  // boxes, buttons and readouts
    const int w = Frac(0.275, W);  // their width
    // Boxes end at 0.625 + 0.275 = 0.9 of the frame's width, so a tenth stays free on the right.
    const int x = Frac(0.625, W);  // their left edge
    const int g = Frac(0.05, W);   // gap between a caption and its box

    lay.Move(fraState, a, Frac(0.25, SH), W, H1);
    // Positions inside a frame count from the frame's own corner, so they are fractions of W and
    // H1 without the column offset.
    lay.Move(optOnline, Frac(0.045, W), Frac(0.48, H1), Frac(0.21, W), b);
    lay.Move(optStandby, Frac(0.315, W), Frac(0.48, H1), Frac(0.255, W), b);
    lay.Move(optMaint, Frac(0.62, W), Frac(0.48, H1), Frac(0.34, W), b);

    // Only the height is tested, against the option button height b; the width function is empty.
    // The size found here is also the one used for all captions at the end.
    const double optionPoints =
        lay.FitFontSize({optMaint,
                         "Maintenence",
                         [b](const FontMeasure& m) { return m.TextHeight() < b; },
                         {},
                         [](double size) { return size - 1; }});
    SetFontSize({optMaint}, optionPoints);

    lay.Move(fraCommsMode, a, Frac(0.47, SH), W, H1);
    lay.Move(optREM, Frac(0.045, W), Frac(0.48, H1), Frac(0.2, W), b);
    lay.Move(optLLO, Frac(0.315, W), Frac(0.48, H1), Frac(0.2, W), b);
    lay.Move(optRLO, Frac(0.62, W), Frac(0.48, H1), Frac(0.2, W), b);

    lay.Move(fraAlarms, a, Frac(0.03, SH), W, H1);
    // Centres the image in the strip left of lblAlarm, and rounds once, after the division. With W
    // at 4500 and s at 779 this is (1237.5 - 779) / 2 = 229.25, so 229.
    const int imageLeft = ((Exact(0.275, W) - s) / 2).Whole();
    // Both images share one place, because UpdateAlarmIndicator never shows them together.
    lay.Move(imgOk, imageLeft, Frac(0.37, H1), s, s);
    lay.Move(imgAlarm, imageLeft, Frac(0.37, H1), s, s);
    lay.Move(lblAlarm, Frac(0.275, W), Frac(0.4, H1), w, h);
    lay.Move(cmdViewAlarms, x, Frac(0.4, H1), w, h);

    lay.Move(fraCommsConnect, a, Frac(0.69, SH), W, H2);
    lay.Move(cmdConnect, x, Frac(0.65, H2), w, h);
    // The box and its spin button together fill the width w. At w = 1200 and a spin button of 240,
    // the box takes 960 and the button starts at x + 960.
    const int addressBox = w - lay.Width(updwnConnectAddress);
    lay.Move(txtConnectAddress, x, Frac(0.3, H2), addressBox, h);
    lay.Move(updwnConnectAddress, x + addressBox, Frac(0.3, H2), lay.Width(updwnConnectAddress), h);
    // Captions are placed from the right: the left edge is x less the gap and the caption's own
    // width, so each one ends at x - g.
    lay.Move(lblAddress, x - g - Frac(0.5, W), Frac(0.32, H2), Frac(0.5, W), Frac(0.13, H2));
    // Read only after lblAddress has been moved, as that call sets the height the other captions
    // copy.
    const int L = lay.Height(lblAddress); // height of the other caption labels

    lay.Move(fraRF, c, Frac(0.03, SH), W, H3);
    const int gainBox = w - lay.Width(updwnGainAdjust);
    lay.Move(txtGainAdjust, x, Frac(0.1, H3), gainBox, h);
    lay.Move(updwnGainAdjust, x + gainBox, Frac(0.1, H3), lay.Width(updwnGainAdjust), h);
    lay.Move(lblRFLevel, x, Frac(0.26, H3), w, h);
    lay.Move(lblGainAdjust, x - g - Frac(0.38, W), Frac(0.12, H3), Frac(0.38, W), L);
    lay.Move(lblRF, x - g - Frac(0.21, W), Frac(0.28, H3), Frac(0.21, W), L);
    const int U = Frac(0.9, W);   // width of the two mute frames
    const int V = Frac(0.23, H3); // their height
    lay.Move(fraUserMute, Frac(0.05, W), Frac(0.44, H3), U, V);
    lay.Move(fraSSPAMute, Frac(0.05, W), Frac(0.71, H3), U, V);
    // The left edge is a twentieth of the label's width, not of the frame's. With U at 4000 the
    // label is 3600 wide and starts at 180.
    lay.Move(lblSSPAMute, Frac(0.05, Frac(0.9, U)), Frac(0.35, V), Frac(0.9, U), h);
    // The size is read back from the frame after its Move, and the two buttons are placed by what
    // the frame really has.
    const int Uf = lay.Width(fraUserMute);
    const int Vf = lay.Height(fraUserMute);
    lay.Move(optRFOn, Frac(0.15, Uf), Frac(0.45, Vf), Frac(0.3, Uf), Frac(0.3, Vf));
    lay.Move(optRFMute, Frac(0.6, Uf), Frac(0.45, Vf), Frac(0.3, Uf), Frac(0.3, Vf));

    // The level text is tested against the box height h and against 95 percent of the box width,
    // about 1140 when w is 1200.
    const double readoutPoints = lay.FitFontSize(
        {lblRFLevel, kRFLevelSample, [h](const FontMeasure& m) { return m.TextHeight() < h; },
         [w](const FontMeasure& m) {
             return double(0.95f * float(w)) < m.TextWidth(); // single precision, as designed
         },
         [](double size) { return size + 1; }});
    SetFontSize({lblRFLevel}, readoutPoints);

    lay.Move(fraTemp, c, Frac(0.69, SH), W, H2);
    lay.Move(lblTempMod1, x, Frac(0.3, H2), w, h);
    lay.Move(lblTempMod2, x, Frac(0.65, H2), w, h);
    lay.Move(lblMod1, x - g - Frac(0.32, W), Frac(0.32, H2), Frac(0.32, W), L);
    lay.Move(lblMod2, x - g - Frac(0.32, W), Frac(0.68, H2), Frac(0.32, W), L);

    // This frame starts at the same corner as fraRF and reaches down over the area of fraTemp. All
    // of them are laid out at every resize, whichever are shown.
    lay.Move(fraZelmStatus, c, Frac(0.03, SH), W, H4);
    const int Z = Frac(0.94, W);   // width of the controller's inner frames
    const int F = Frac(0.15, H4);  // height of its mode and path frames
    const int G = Frac(0.375, H4); // height of its SSPA status frame
    const int k = Frac(0.375, F);  // height of its state labels
    // The four inner frames end at 0.2, 0.385, 0.57 and 0.975 of H4, each above the top of the
    // next.
    lay.Move(fraZelmMode, Frac(0.03, W), Frac(0.05, H4), Z, F);
    lay.Move(fraZelmPathASelect, Frac(0.03, W), Frac(0.235, H4), Z, F);
    lay.Move(fraZelmPathBSelect, Frac(0.03, W), Frac(0.42, H4), Z, F);
    lay.Move(fraZelmSSPAStatus, Frac(0.03, W), Frac(0.6, H4), Z, G);
    // The first option column holds SSPA1 for path A but SSPA3 for path B. The second holds SSPA2
    // for both, so the shared SSPA lines up.
    for (QWidget* o : {optZelmAuto, optZelmPathA1, optZelmPathB3}) {
        lay.Move(o, Frac(0.45, Z), Frac(0.45, F), Frac(0.25, Z), Frac(0.3, F));
    }
    for (QWidget* o : {optZelmManual, optZelmPathA2, optZelmPathB2}) {
        lay.Move(o, Frac(0.725, Z), Frac(0.45, F), Frac(0.25, Z), Frac(0.3, F));
    }
    const std::pair<QLabel*, QLabel*> sspaRows[] = {{lblZelmSSPA1, lblZelmSSPA1State},
                                                    {lblZelmSSPA2, lblZelmSSPA2State},
                                                    {lblZelmSSPA3, lblZelmSSPA3State}};
    // Rows are 0.275 of G apart. With H4 at 9400 that is about 969, well over the label height k
    // of about 528.
    const int rowTops[] = {Frac(0.2, G), Frac(0.475, G), Frac(0.75, G)};
    // The third row is placed even while a one-to-one configuration hides it, so showing it again
    // needs no new layout.
    for (int i = 0; i < 3; ++i) {
        lay.Move(sspaRows[i].first, Frac(0.175, Z), rowTops[i], Frac(0.25, Z), k);
        lay.Move(sspaRows[i].second, Frac(0.45, Z), rowTops[i], Frac(0.5, Z), k);
    }
    for (QWidget* l : {lblZelmPathAState, lblZelmPathBState}) {
        lay.Move(l, Frac(0.1, Z), Frac(0.375, F), Frac(0.3, Z), k);
    }

    // The fitted sizes are applied only now, when each control has its final size and the widest
    // texts can be held to it.
    SetFontSize(readouts, readoutPoints);
    SetFontSize(captions, optionPoints);

    // The pictures are made for the images' new size, so this has to follow their Move calls.
    imgOk->setPixmap(OkImage(imgOk->size()));
    imgAlarm->setPixmap(AlarmImage(imgAlarm->size()));
}
