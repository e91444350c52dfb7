// The window's proportional layout: every control placed as a fraction of a base measured just
// before, in whole twips, and one fitted font size for nearly all of them. Every pass also puts
// the Standard page in front with its tab selected and hides the edit-lock button.

#include "settings/frmSettings.h"

#include "widgets/TabStrip.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"
#include "widgets/SpinButton.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

using namespace widgets;

namespace {

// The strip has this size only while the pages are being placed. The fitted size set near the end
// of the pass replaces it.
constexpr double kTabStripPoints = 14;
// Fixed text measured in place of whatever the version label happens to show, so the fitted size
// depends on the window and not on the device's reply.
constexpr const char* kFitSample = "7734M-02 V6.0";

} // namespace

// The base class handles the event first. An event that arrives before client_ exists is dropped,
// and so is one that repeats the size stored by the last pass.
void frmSettings::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // a pass resets the pages, so only a real change of size runs one
    if (client_ && size() != laidOut_) {
        Form_Resize();
    }
}

// Works from the outside in: start fonts, tab strip, pages, frames, then the controls inside the
// frames, and last the fitted font. Each base is read back from a container that has already been
// moved, so a block placed ahead of its container would be measured on the old size. Calling it
// before client_ exists does nothing.
void frmSettings::Form_Resize() {
    if (!client_) {
        return;
    }
    client_->setGeometry(rect());
    // Recorded before any control moves, so a resize event that comes in during the pass with the
    // same size does not start a second one.
    laidOut_ = size();
    const ProportionalLayout lay(this);
    const int SW = lay.ScaleWidth(client_);
    const int SH = lay.ScaleHeight(client_);

    // The controls that take the fitted size, and the pages and threshold and address boxes,
    // which start from 6 points too.
    const std::vector<QWidget*> fitted = {cmdExit,
                                          cmdUnlock,
                                          lblHWPlat,
                                          lblHWPlatform,
                                          lblFWVer,
                                          lblFirmwareVersion,
                                          fraTransceiver,
                                          fraThresholds,
                                          fraReflectedThreshold,
                                          fraAddress,
                                          fraZelmConfig,
                                          fraZelmPriority,
                                          fraShutdown,
                                          fraBeeper,
                                          fraTempComp,
                                          fraAlarmStyle,
                                          fraAuxSense,
                                          fraRFTable,
                                          fraTCPoints,
                                          fraPINTable,
                                          fraRFTCPoints,
                                          fraMode,
                                          fraFanCtrl,
                                          optTxMarvane,
                                          optTxOther,
                                          optAmpShutdownOn,
                                          optAmpShutdownOff,
                                          optAlarmLatching,
                                          optAlarmFleeting,
                                          optAuxHigh,
                                          optAuxLow,
                                          optBeeperOn,
                                          optBeeperOff,
                                          optTempCompOn,
                                          optTempCompOff,
                                          optTempCompMin,
                                          optTempCompMax,
                                          optModeMaint,
                                          optModeStandby,
                                          optModeOnline,
                                          optFanCtrlOn,
                                          optFanCtrlOff,
                                          optZelmNone,
                                          optZelmPathA,
                                          optZelmPathB,
                                          optZelm_11,
                                          optZelm_12,
                                          lblAuxSense,
                                          lblRFMin,
                                          lblRFMax,
                                          lblSSPAAddress,
                                          lblReflectedMax,
                                          lblRFLev,
                                          lblRFVolts,
                                          lblScrollRFLevel,
                                          lblPiNLev,
                                          lblPiNDAC,
                                          lblScrollPiNLevel,
                                          lblTCComp,
                                          lblTCTemp,
                                          lblScrollTempComp,
                                          lblRFTCComp,
                                          lblRFTCTemp,
                                          lblScrollRFTempComp,
                                          lblRFLevel,
                                          lblPiNLevel,
                                          txtRFVolts,
                                          txtRFLevelPoint,
                                          txtPiNDAC,
                                          txtPiNLevelPoint,
                                          txtTCComp,
                                          txtTCTemp,
                                          txtTempCompPoint,
                                          txtRFTCComp,
                                          txtRFTCTemp,
                                          txtRFTempCompPoint,
                                          tabSettings};
    // These boxes are kept out of the fitted list because they get a size of their own in the last
    // step.
    const std::vector<QWidget*> entries = {txtRFMin, txtRFMax, txtReflectedMax, txtSSPAAddress};
    // Relies on tabSettings being the last element of the fitted list. A control added after it
    // would miss the reset to the start size.
    std::vector<QWidget*> reset(fitted.begin(), fitted.end() - 1); // all but the tab strip
    // The pages take the start size here and appear in neither of the lists set at the end, so the
    // pass leaves them at that size.
    reset.insert(reset.end(), {fraStandard, fraAdvanced, fraFactory});
    reset.insert(reset.end(), entries.begin(), entries.end());
    // Starting each pass from the same sizes keeps the fonts left by an earlier pass from
    // influencing this one.
    SetFontSize(reset, kStartFontPoints);
    // Must come before the client area is read, because the pages are cut to the strip as it looks
    // at this size.
    SetFontSize({tabSettings}, kTabStripPoints);

    // The tab strip, and the pages over its client area as it is at 14 points.
    lay.Move(tabSettings, Frac(0.02, SW), Frac(0.065, SH), Frac(0.8, SW), Frac(0.91, SH));
    // Read only after the strip has been moved. The pages take this rectangle directly through
    // QWidget calls, without going through the proportional helper.
    const QRect area = tabSettings->ClientArea();
    for (QFrame* page : {fraStandard, fraFactory, fraAdvanced}) {
        page->resize(area.size());
    }
    // The three pages lie on the same rectangle, so the two behind are disabled and only the front
    // one takes input. Which page is enabled, which is raised and which tab is selected belong
    // together: to open on another page, change all three.
    SetControlsEnabled({fraAdvanced, fraFactory}, false);
    SetControlsEnabled({fraStandard}, true);
    for (QFrame* page : {fraStandard, fraFactory, fraAdvanced}) {
        page->move(area.topLeft());
    }
    fraStandard->raise();
    // Keeps the corner shared by the three pages for use outside this pass. It has to be refreshed
    // here because the strip moves with the window.
    pageOrigin_ = area.topLeft();
    // and its tab selected, so the strip never names a page that is not in front
    tabSettings->SetSelectedIndex(1);
    // Applies on every pass, so a resize also takes back an unlock button that was on show. The
    // button is still given its place below, ready for when it is shown.
    SetControlsShown({cmdUnlock}, false);
    SetControlsEnabled({cmdUnlock}, false);

    // Window-level controls.
    lay.Move(cmdUnlock, Frac(0.88, SW), Frac(0.81, SH), Frac(0.1, SW), Frac(0.07, SH));
    // The right-hand column starts at 0.88, clear of the strip, which ends at 0.02 + 0.8 = 0.82.
    // The unlock button ends at 0.81 + 0.07 = 0.88 of the height, which leaves a gap of 0.02 above
    // this one.
    lay.Move(cmdExit, Frac(0.88, SW), Frac(0.9, SH), Frac(0.1, SW), Frac(0.07, SH));
    const int headerTop = Frac(0.03, SH);
    const int headerHeight = Frac(0.04, SH);
    // Used for both value labels and again as the width limit of the font fit, so changing it also
    // changes the text size of nearly the whole window.
    const int valueWidth = Frac(0.14, SW);
    lay.Move(lblHWPlat, Frac(0.34, SW), headerTop, Frac(0.15, SW), headerHeight);
    lay.Move(lblHWPlatform, Frac(0.5, SW), headerTop, valueWidth, headerHeight);
    lay.Move(lblFWVer, Frac(0.68, SW), headerTop, Frac(0.15, SW), headerHeight);
    lay.Move(lblFirmwareVersion, Frac(0.84, SW), headerTop, valueWidth, headerHeight);

    // Frames on the pages, in the page's own width and height.
    const int W = lay.Width(fraStandard);
    // The pages were all resized to the same area, so the Standard page's measures serve for
    // frames on any of them.
    const int H = lay.Height(fraStandard);
    // Two columns: with W at 10000 the left one runs from 300 to 4800 and the right one from 5200
    // to 9700.
    const int left = Frac(0.03, W);
    const int right = Frac(0.52, W);
    const int width = Frac(0.45, W);
    // Height of a frame with a single line of options. Together with the table height it fills a
    // page: tables at 0.02 to 0.41 and 0.43 to 0.82, then a row from 0.84 to 0.985.
    const int row = Frac(0.145, H);
    const int table = Frac(0.39, H);
    // Several frames get the same spot, such as fraTransceiver, fraShutdown and fraRFTable at the
    // top left. Nothing here decides which page a frame belongs to, so check that before moving
    // one to avoid another.
    lay.Move(fraTransceiver, left, Frac(0.02, H), width, row);
    lay.Move(fraThresholds, left, Frac(0.205, H), width, Frac(0.35, H));
    lay.Move(fraReflectedThreshold, left, Frac(0.59, H), width, Frac(0.18, H));
    lay.Move(fraAddress, left, Frac(0.8, H), width, Frac(0.18, H));
    lay.Move(fraZelmConfig, left, Frac(0.05, H), width, Frac(0.18, H));
    lay.Move(fraZelmPriority, left, Frac(0.25, H), width, Frac(0.18, H));
    lay.Move(fraShutdown, left, Frac(0.02, H), width, row);
    lay.Move(fraBeeper, right, Frac(0.02, H), width, row);
    lay.Move(fraTempComp, left, Frac(0.205, H), width, Frac(0.2, H));
    lay.Move(fraAlarmStyle, left, Frac(0.445, H), width, row);
    lay.Move(fraAuxSense, left, Frac(0.63, H), width, row);
    lay.Move(fraRFTable, left, Frac(0.02, H), width, table);
    lay.Move(fraTCPoints, right, Frac(0.02, H), width, table);
    lay.Move(fraPINTable, left, Frac(0.43, H), width, table);
    lay.Move(fraRFTCPoints, right, Frac(0.43, H), width, table);
    lay.Move(fraMode, left, Frac(0.84, H), width, row);
    lay.Move(fraFanCtrl, right, Frac(0.84, H), width, row);

    // Option rows: every two-option frame measured on the auxiliary-sense frame.
    const int Wa = lay.Width(fraAuxSense);
    // The frames of the pairs below share this width, and all but fraTempComp share this height.
    // Changing the height of fraAuxSense therefore shifts the options in the others.
    const int Ha = lay.Height(fraAuxSense);
    // Common height of option buttons and captions, used again for the mode, threshold and table
    // blocks further down. With Ha at 1450 it is about 399.
    const int r = Frac(0.275, Ha);
    const int optionTop = Frac(0.4, Ha);
    // The first option spans 0.28 to 0.61 of the frame and the second 0.64 to 0.97. The space to
    // the left holds the caption of the auxiliary-sense pair, which ends at 0.25.
    const int firstLeft = Frac(0.28, Wa);
    const int secondLeft = Frac(0.64, Wa);
    const int optionWidth = Frac(0.33, Wa);
    const std::pair<QWidget*, QWidget*> pairs[] = {
        {optTxMarvane, optTxOther},           {optAmpShutdownOn, optAmpShutdownOff},
        {optAlarmLatching, optAlarmFleeting}, {optAuxHigh, optAuxLow},
        {optBeeperOn, optBeeperOff},          {optTempCompOn, optTempCompOff}};
    for (const auto& [first, second] : pairs) {
        if (first == optAuxHigh) {
            lay.Move(lblAuxSense, Frac(0.05, Wa), optionTop, Frac(0.2, Wa), r);
        }
        lay.Move(first, firstLeft, optionTop, optionWidth, r);
        lay.Move(second, secondLeft, optionTop, optionWidth, r);
    }
    // fraTempComp is taller and has a second line of options. With Hc at 1000, Ha is 725, so the
    // first line spans 290 to about 489 and the second starts at 675.
    const int Hc = lay.Height(fraTempComp);
    lay.Move(optTempCompMin, firstLeft, Frac(0.675, Hc), optionWidth, r);
    lay.Move(optTempCompMax, secondLeft, Frac(0.675, Hc), optionWidth, r);
    const int Wm = lay.Width(fraMode);
    const int Hm = lay.Height(fraMode);
    const int modeTop = Frac(0.4, Hm);
    // Three columns at 0.05, 0.36 and 0.67, each 0.3 wide. The fan options reuse the second and
    // third, which works because fraFanCtrl has the same width and height as fraMode.
    const int modeWidth = Frac(0.3, Wm);
    lay.Move(optModeMaint, Frac(0.05, Wm), modeTop, modeWidth, r);
    lay.Move(optModeStandby, Frac(0.36, Wm), modeTop, modeWidth, r);
    lay.Move(optModeOnline, Frac(0.67, Wm), modeTop, modeWidth, r);
    lay.Move(optFanCtrlOn, Frac(0.36, Wm), modeTop, modeWidth, r);
    lay.Move(optFanCtrlOff, Frac(0.67, Wm), modeTop, modeWidth, r);

    // Threshold and address entries, measured on the thresholds frame; each spin button keeps
    // its width and sits right of its box with the box's top and height.
    const int Wt = lay.Width(fraThresholds);
    const int Ht = lay.Height(fraThresholds);
    const int Hd = lay.Height(fraAddress);
    const int Hr = lay.Height(fraReflectedThreshold);
    // One box height for three frames of different heights. With H at 10000 it is 770; in the
    // address frame, 1800 high, the box starts at 612 and ends at 1382, still inside.
    const int boxHeight = Frac(0.22, Ht);
    // The tops are passed in because they are fractions of the frame that holds the entry, while
    // the widths and the box height are common. The box ends at 0.55 + 0.31 = 0.86, exactly where
    // the spin button starts. Label tops lie a little lower than box tops because labels are
    // shorter, which keeps the two roughly level.
    const auto entry = [&](QWidget* label, int labelTop, QWidget* box, QWidget* spin, int boxTop) {
        lay.Move(label, Frac(0.16, Wt), labelTop, Frac(0.36, Wt), r);
        lay.Move(box, Frac(0.55, Wt), boxTop, Frac(0.31, Wt), boxHeight);
        lay.MoveTo(spin, Frac(0.86, Wt), boxTop);
        lay.SetHeight(spin, boxHeight);
    };
    entry(lblRFMin, Frac(0.28, Ht), txtRFMin, updwnRFMin, Frac(0.24, Ht));
    entry(lblRFMax, Frac(0.66, Ht), txtRFMax, updwnRFMax, Frac(0.62, Ht));
    entry(lblSSPAAddress, Frac(0.44, Hd), txtSSPAAddress, updwnSSPAAddress, Frac(0.34, Hd));
    entry(lblReflectedMax, Frac(0.44, Hr), txtReflectedMax, updwnReflectedMax, Frac(0.34, Hr));

    // The four table frames share one grid, measured on the RF level table's frame.
    const int Wf = lay.Width(fraRFTable);
    // All four table frames were given the same width and height above, so one of them can stand
    // for the rest.
    const int Hf = lay.Height(fraRFTable);
    // Members go by their place in the grid and not by kind: firstValue is a label in the level
    // tables and a text box in the temperature ones, hence plain QWidget pointers. The rows below
    // are filled by position, so a swapped pair would compile and simply land in the wrong cells.
    struct Grid {
        QWidget *firstCaption, *firstValue, *secondCaption, *secondValue, *point, *spin, *scroll;
    };
    const Grid grids[] = {
        {lblRFLev, lblRFLevel, lblRFVolts, txtRFVolts, txtRFLevelPoint, updwnRFLevel,
         lblScrollRFLevel},
        {lblPiNLev, lblPiNLevel, lblPiNDAC, txtPiNDAC, txtPiNLevelPoint, updwnPiNLevel,
         lblScrollPiNLevel},
        {lblTCComp, txtTCComp, lblTCTemp, txtTCTemp, txtTempCompPoint, updwnTempComp,
         lblScrollTempComp},
        {lblRFTCComp, txtRFTCComp, lblRFTCTemp, txtRFTCTemp, txtRFTempCompPoint, updwnRFTempComp,
         lblScrollRFTempComp},
    };
    // Captions run from 0.02 to 0.65 and values from 0.67 to 0.97. The three value rows start at
    // 0.21, 0.46 and 0.71, each 0.15 high.
    const int captionWidth = Frac(0.63, Wf);
    const int valueLeft = Frac(0.67, Wf);
    const int gridValueWidth = Frac(0.3, Wf);
    const int valueHeight = Frac(0.15, Hf);
    for (const Grid& g : grids) {
        lay.Move(g.firstCaption, Frac(0.02, Wf), Frac(0.25, Hf), captionWidth, r);
        lay.Move(g.firstValue, valueLeft, Frac(0.21, Hf), gridValueWidth, valueHeight);
    }
    for (const Grid& g : grids) {
        lay.Move(g.secondCaption, Frac(0.02, Wf), Frac(0.5, Hf), captionWidth, r);
        lay.Move(g.secondValue, valueLeft, Frac(0.46, Hf), gridValueWidth, valueHeight);
    }
    for (const Grid& g : grids) {
        lay.Move(g.point, valueLeft, Frac(0.71, Hf), gridValueWidth, valueHeight);
        // The spin button stands left of the point box and is taller, 0.69 to 0.88 against 0.71 to
        // 0.86. The scroll caption ends at 0.565, just short of it.
        lay.MoveTo(g.spin, Frac(0.585, Wf), Frac(0.69, Hf));
        lay.SetHeight(g.spin, Frac(0.19, Hf));
        lay.Move(g.scroll, Frac(0.02, Wf), Frac(0.75, Hf), Frac(0.545, Wf), r);
    }

    // The controller's options, measured on the priority frame.
    const int Wp = lay.Width(fraZelmPriority);
    // The configuration frame has the same width and height as the priority frame, so optZelm_11
    // and optZelm_12 can use the columns of optZelmPathA and optZelmPathB.
    const int Hp = lay.Height(fraZelmPriority);
    const int zelmTop = Frac(0.4, Hp);
    const int zelmWidth = Frac(0.28, Wp);
    const int zelmHeight = Frac(0.275, Hp);
    lay.Move(optZelmNone, Frac(0.04, Wp), zelmTop, zelmWidth, zelmHeight);
    lay.Move(optZelmPathA, Frac(0.36, Wp), zelmTop, zelmWidth, zelmHeight);
    lay.Move(optZelmPathB, Frac(0.68, Wp), zelmTop, zelmWidth, zelmHeight);
    lay.Move(optZelm_11, Frac(0.36, Wp), zelmTop, zelmWidth, zelmHeight);
    lay.Move(optZelm_12, Frac(0.68, Wp), zelmTop, zelmWidth, zelmHeight);

    // One size for nearly everything: the firmware version's sample within 0.8 of its
    // label's width, and no taller than the label.
    const double points = lay.FitFontSize(
        {lblFirmwareVersion,
         kFitSample,
         [valueWidth](const FontMeasure& m) {
             // True while the text still fits, whereas the height test that follows is true when
             // the text is too tall. The comparison is strict: with a width of 1400 the limit is
             // 1120, so 1119 fits and 1120 does not.
             return double(0.8f * float(valueWidth)) > m.TextWidth(); // single precision
         },
         [headerHeight](const FontMeasure& m) { return m.TextHeight() > headerHeight; },
         {}});
    // Includes the tab strip, which leaves 14 points here. The pages keep the area measured
    // earlier, as it is not read again.
    SetFontSize(fitted, points);
    // The threshold and address boxes read like the main window's RF level.
    const double entryPoints = entryFontSource_ && entryFontSource_->font().pointSizeF() > 0
                                   ? entryFontSource_->font().pointSizeF()
                                   : points;
    // Falls back to the fitted size when there is no source widget or its font has no point size;
    // Qt gives -1 for a font set in pixels.
    SetFontSize(entries, entryPoints);
}
