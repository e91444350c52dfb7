// The alarm window's proportional layout: both frames are placed on every pass, whichever is
// shown, and every control then takes one fitted font size.

#include "alarms/Lamp.h"
#include "alarms/frmAlarms.h"
#include "widgets/Frame.h"
#include "widgets/ProportionalLayout.h"

#include <QEvent>
#include <QLabel>

using namespace widgets;

namespace {

// The index is the alarm index, the subscript into the lamp arrays, so a table can list its rows
// in the order they stand on the screen. Both tops are fractions of the height of the frame that
// holds the row.
struct LampRow {
    int index;
    Fraction lampTop;
    Fraction labelTop;
};

// The SSPA frame's two columns of lamps, each with its label beside it.
constexpr LampRow kFirstColumn[] = {
    {0, 0.0575, 0.0625},  {1, 0.1075, 0.1125},  {2, 0.1775, 0.1825},  {3, 0.2275, 0.2325},
    {5, 0.2975, 0.3025},  {6, 0.3475, 0.3525},  {9, 0.4175, 0.4225},  {10, 0.4675, 0.4725},
    {17, 0.5375, 0.5425}, {18, 0.5875, 0.5925}, {11, 0.6575, 0.6625}, {12, 0.7075, 0.7125},
    {13, 0.7575, 0.7625}, {19, 0.8425, 0.8525}, {20, 0.9125, 0.9225},
};
// Steps of 0.05 keep the rows of a group together and a step of 0.08 sets groups apart: 0.1575 to
// 0.2375 is such a gap. The order is that of the screen, so 24 stands between 7 and 8.
constexpr LampRow kSecondColumn[] = {
    {14, 0.0575, 0.0625}, {15, 0.1075, 0.1125}, {16, 0.1575, 0.1625},
    {7, 0.2375, 0.2425},  {24, 0.2875, 0.2925}, {8, 0.3375, 0.3425},
    {4, 0.3875, 0.3925},  {25, 0.4375, 0.4425}, {23, 0.5175, 0.5225},
};
// Form_Resize pairs these rows with its zelmLabels by position, not by index. A row added or moved
// here needs the same change there.
constexpr LampRow kControllerRows[] = {
    {4, 0.15, 0.175}, {18, 0.35, 0.375}, {22, 0.55, 0.575}, {23, 0.75, 0.775}};

// A legend: swatches and their labels one step apart, the step a fraction of the outer frame.
struct Legend {
    // Both lists run from top to bottom and have to name the same states in the same order, since
    // nothing else ties a swatch to its label.
    std::vector<QWidget*> swatches;
    std::vector<QWidget*> labels;
    // Positions are relative to the legend's own frame and already computed; PlaceLegend does no
    // scaling.
    int swatchLeft, swatchTop, swatchWidth, swatchHeight;
    int labelLeft, labelTop, labelWidth, labelHeight;
    int step;
};

// Swatches and labels are walked separately, each from its own top but with the same step, so a
// label keeps its offset from its swatch all the way down.
void PlaceLegend(const ProportionalLayout& lay, const Legend& legend) {
    int top = legend.swatchTop;
    for (QWidget* swatch : legend.swatches) {
        lay.Move(swatch, legend.swatchLeft, top, legend.swatchWidth, legend.swatchHeight);
        // The sum is made in 64 bits, so the addition itself cannot overflow before Hold16 takes
        // it.
        top = Hold16(int64_t(top) + legend.step);
    }
    top = legend.labelTop;
    for (QWidget* label : legend.labels) {
        lay.Move(label, legend.labelLeft, top, legend.labelWidth, legend.labelHeight);
        top = Hold16(int64_t(top) + legend.step);
    }
}

} // namespace

void frmAlarms::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

// A pass over a minimised window places nothing, so the change back has to bring a pass of its
// own.
void frmAlarms::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        Form_Resize();
    }
}

// The order matters: fonts go back to the starting size, each frame is sized before what lies in
// it, and the final font is fitted last, against a label box placed in this same pass.
void frmAlarms::Form_Resize() {
    if (ProportionalLayout::Minimised(this)) {
        return;
    }
    const ProportionalLayout lay(this);
    const int SW = lay.ScaleWidth(this);
    const int SH = lay.ScaleHeight(this);

    std::vector<QWidget*> reset = {fraAlarms, fraLegend, cmdExit,    cmdClear,
                                   cmdExOk,   cmdExAct,  cmdExLatch, cmdExAck};
    // Indexes without a lamp put nullptr into the list, here and in the final list below, so
    // SetFontSize has to accept it.
    for (std::size_t i = 0; i < cmdAlarms.size(); ++i) {
        reset.push_back(cmdAlarms[i]);
        if (i != 13) { // the reflected-level row keeps its size until the apply
            reset.push_back(lblAlarmRows[i]);
        }
    }
    for (QWidget* control : {lbl5V, lbl11V, lbl14V, lbl10V, lbl11VLC, lblRF, lblTemp1, lblTemp2,
                             lblExOk, lblExAct, lblExLatch, lblExAck}) {
        reset.push_back(control);
    }
    SetFontSize(reset, kStartFontPoints);

    // The controller's frame.
    const int ZW = Frac(0.65, SW);
    const int ZH = Frac(0.55, SH);
    lay.Move(fraZelmAlarms, Frac(0.05, SW), Frac(0.05, SH), ZW, ZH);
    const int zelmLampWidth = Frac(0.075, ZW);
    const int zelmLampHeight = Frac(0.125, ZH);
    const std::array<QLabel*, 4> zelmLabels = {lblZelmEEPROM, lblZelmSystem, lblZelmWGuide1,
                                               lblZelmWGuide2};
    // The lamp is found by alarm index, the label by its place in the list above.
    for (std::size_t row = 0; row < std::size(kControllerRows); ++row) {
        const LampRow& r = kControllerRows[row];
        lay.Move(cmdZelmAlarms[std::size_t(r.index)], Frac(0.03, ZW), Frac(r.lampTop, ZH),
                 zelmLampWidth, zelmLampHeight);
        lay.Move(zelmLabels[row], Frac(0.125, ZW), Frac(r.labelTop, ZH), Frac(0.3, ZW),
                 Frac(0.075, ZH));
    }
    const int ZLW = Frac(0.4, ZW);
    const int ZLH = Frac(0.65, ZH);
    lay.Move(fraZelmLegend, Frac(0.55, ZW), Frac(0.05, ZH), ZLW, ZLH);
    // The step is a fraction of the frame, not of the legend. In units of ZH the swatches start at
    // 0.078, 0.278 and 0.478, and the last ends at 0.603, inside the legend's 0.65. The label
    // height is read from a row label, so the rows must be placed first.
    PlaceLegend(lay, {{cmdZelmExOk, cmdZelmExAct, cmdZelmExAck},
                      {lblZelmExOk, lblZelmExAct, lblZelmExAck},
                      Frac(0.11, ZLW),
                      Frac(0.12, ZLH),
                      zelmLampWidth,
                      zelmLampHeight,
                      Frac(0.34, ZLW),
                      Frac(0.16, ZLH),
                      Frac(0.64, ZLW),
                      lay.Height(lblZelmEEPROM),
                      Frac(0.2, ZH)});
    lay.Move(cmdZelmClearAlarms, Frac(0.75, ZW), Frac(0.75, ZH), Frac(0.2, ZW), Frac(0.2, ZH));

    // The SSPA's frame.
    const int W = Frac(0.76, SW);
    const int H = Frac(0.96, SH);
    lay.Move(fraAlarms, Frac(0.02, SW), Frac(0.02, SH), W, H);
    // The tops set each readout beside its lamps: lbl5V at 0.08 falls between lamps 0 and 1, at
    // 0.0575 and 0.1075. Moving a lamp row means moving its readout too.
    const struct {
        QLabel* readout;
        Fraction top;
    } readouts[] = {{lbl5V, 0.08},        {lbl11V, 0.2},    {lbl14V, 0.32},
                    {lbl10V, 0.44},       {lbl11VLC, 0.56}, {lblRF, 0.68},
                    {lblReflected, 0.75}, {lblTemp1, 0.84}, {lblTemp2, 0.91}};
    for (const auto& r : readouts) {
        lay.Move(r.readout, Frac(0.025, W), Frac(r.top, H), Frac(0.13, W), Frac(0.055, H));
    }
    const int lampWidth = Frac(0.05, W);
    const int lampHeight = Frac(0.05, H);
    const auto placeColumn = [&](const auto& rows, int lampLeft, int labelLeft, int labelWidth) {
        for (const LampRow& r : rows) {
            lay.Move(cmdAlarms[std::size_t(r.index)], lampLeft, Frac(r.lampTop, H), lampWidth,
                     lampHeight);
            lay.Move(lblAlarmRows[std::size_t(r.index)], labelLeft, Frac(r.labelTop, H), labelWidth,
                     Frac(0.04, H));
        }
    };
    // The first column's labels end at 0.235 + 0.26 = 0.495 of the width, short of the second
    // column's lamps at 0.54.
    placeColumn(kFirstColumn, Frac(0.17, W), Frac(0.235, W), Frac(0.26, W));
    placeColumn(kSecondColumn, Frac(0.54, W), Frac(0.605, W), Frac(0.33, W));
    const int LW = Frac(0.29, W);
    const int LH = Frac(0.36, H);
    lay.Move(fraLegend, Frac(0.51, W), Frac(0.62, H), LW, LH);
    PlaceLegend(lay, {{cmdExOk, cmdExLatch, cmdExAct, cmdExAck},
                      {lblExOk, lblExLatch, lblExAct, lblExAck},
                      Frac(0.11, LW),
                      Frac(0.14, LH),
                      lampWidth,
                      lampHeight,
                      Frac(0.32, LW),
                      Frac(0.16, LH),
                      Frac(0.66, LW),
                      lay.Height(lblAlarmRows[0]), // lbl5L
                      Frac(0.07, H)});
    const int clearWidth = Frac(0.15, W);
    const int clearHeight = Frac(0.095, H);
    lay.Move(cmdClear, Frac(0.825, W), Frac(0.875, H), clearWidth, clearHeight);

    // Close stands on the window itself, to the right of both frames, which end at 0.70 and 0.78
    // of the width, so one place serves whichever is shown.
    lay.Move(cmdExit, Frac(0.86, SW), Frac(0.86, SH), clearWidth, clearHeight);

    const int sampleWidth = lay.Width(lblExAck);
    const int sampleHeight = lay.Height(lblExAck);
    // A single label decides the size for the whole window. The two tests point opposite ways: the
    // first is true while the text is narrower than the box, the second once it is taller.
    const double points = lay.FitFontSize(
        {lblExAck,
         "Acknowledged",
         [sampleWidth](const FontMeasure& m) { return m.TextWidth() < sampleWidth; },
         [sampleHeight](const FontMeasure& m) { return m.TextHeight() > sampleHeight; },
         {}});
    // The two lists leave out the lamps, the Clear buttons and Close, which are added here so that
    // they get the fitted size as well.
    std::vector<QWidget*> all = SSPAControls();
    const std::vector<QWidget*> controller = ControllerControls();
    all.insert(all.end(), controller.begin(), controller.end());
    for (std::size_t i = 0; i < cmdAlarms.size(); ++i) {
        all.push_back(cmdAlarms[i]);
        all.push_back(cmdZelmAlarms[i]);
    }
    all.push_back(cmdClear);
    all.push_back(cmdZelmClearAlarms);
    all.push_back(cmdExit);
    SetFontSize(all, points);
}
