// The options window's proportional layout: every measure a fraction of the window, of the tab
// strip's client area or of a frame, in whole twips; one fitted font size for the controls.

#include "options/frmOptions.h"
#include "widgets/TabStrip.h"

#include "widgets/Frame.h"
#include "widgets/OptionButton.h"
#include "widgets/ProportionalLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

using namespace widgets;

namespace {

constexpr double kTabFontPoints = 14.0; // the client area is measured with tabs this size

} // namespace

void frmOptions::Form_Resize() {
    if (!tabOptions) {
        return; // not loaded yet
    }
    const ProportionalLayout lay(this);
    const int SW = lay.ScaleWidth(this);
    const int SH = lay.ScaleHeight(this);

    SetFontSize({fraCommunications, fraGeneral,    cmdOk,       cmdCancel,        fraPort,
                 fraBaud,           fraConnection, fraFlow,     fraRS485,         fraLevels,
                 fraAlarm,          cboPort,       optRS232,    optRS4xx,         cboSpeed,
                 cboDataBits,       cboParity,     cboStopBits, lblDataBits,      lblParity,
                 lblStopBits,       optFlow[0],    optFlow[1],  opt485Control[0], opt485Control[1],
                 optAudibleOn,      optAudibleOff, optEngineer, optUnits},
                kStartFontPoints);
    SetFontSize({tabOptions}, kTabFontPoints);

    lay.Move(tabOptions, Frac(0.025, SW), Frac(0.025, SH), Frac(0.95, SW), Frac(0.95, SH));
    const QRect client = tabOptions->ClientArea();
    const int CL = PixelsToTwips(client.left(), lay.Dpi());
    const int CT = PixelsToTwips(client.top(), lay.Dpi());
    const int CW = PixelsToTwips(client.width(), lay.Dpi());
    const int CH = PixelsToTwips(client.height(), lay.Dpi());
    const int PW = Frac(0.85, CW);
    const int PH = CH;
    lay.SetSize(fraCommunications, PW, PH);
    lay.SetSize(fraGeneral, PW, PH);
    // Both pages at the client area, the selected tab's one in front.
    lay.MoveTo(fraCommunications, CL, CT);
    lay.MoveTo(fraGeneral, CL, CT);
    pageOrigin_ = fraCommunications->pos();
    ShowSelectedPage();

    lay.Move(fraPort, Frac(0.02, PW), Frac(0.04, PH), Frac(0.5, PW), Frac(0.21, PH));
    lay.Move(fraFlow, Frac(0.55, PW), Frac(0.04, PH), Frac(0.43, PW), Frac(0.21, PH));
    lay.Move(fraBaud, Frac(0.02, PW), Frac(0.29, PH), Frac(0.5, PW), Frac(0.21, PH));
    lay.Move(fraRS485, Frac(0.55, PW), Frac(0.29, PH), Frac(0.43, PW), Frac(0.21, PH));
    lay.Move(fraConnection, Frac(0.02, PW), Frac(0.54, PH), Frac(0.5, PW), Frac(0.42, PH));
    lay.Move(fraAlarm, Frac(0.02, PW), Frac(0.04, PH), Frac(0.5, PW), Frac(0.21, PH));
    lay.Move(fraLevels, Frac(0.02, PW), Frac(0.29, PH), Frac(0.5, PW), Frac(0.21, PH));
    // On the window, from its edges, in fractions of the client area.
    lay.Move(cmdOk, Frac(0.9, CW), Frac(0.85, CH), Frac(0.125, CW), Frac(0.09, CH));
    lay.Move(cmdCancel, Frac(0.9, CW), Frac(0.95, CH), Frac(0.125, CW), Frac(0.09, CH));

    // Inside the frames, fractions of each frame's size as it reports it. The RS-485 options
    // take the flow-control frame's, the data-format lists line up with the data-rate list, and
    // every option and label is as tall as the port frame's.
    const int Wp = lay.Width(fraPort), Hp = lay.Height(fraPort);
    const int Wf = lay.Width(fraFlow), Hf = lay.Height(fraFlow);
    const int Wb = lay.Width(fraBaud), Hb = lay.Height(fraBaud);
    const int Wc = lay.Width(fraConnection), Hc = lay.Height(fraConnection);
    const int Wa = lay.Width(fraAlarm), Ha = lay.Height(fraAlarm);
    const int h = Frac(0.27, Hp);

    lay.MoveLeftTopWidth(cboPort, Frac(0.06, Wp), Frac(0.4, Hp), Frac(0.35, Wp));
    lay.Move(optRS232, Frac(0.47, Wp), Frac(0.3, Hp), Frac(0.47, Wp), h);
    lay.Move(optRS4xx, Frac(0.47, Wp), Frac(0.6, Hp), Frac(0.47, Wp), h);
    for (const auto& group : {optFlow, opt485Control}) {
        lay.Move(group[0], Frac(0.105, Wf), Frac(0.3, Hf), Frac(0.55, Wf), h);
        lay.Move(group[1], Frac(0.105, Wf), Frac(0.6, Hf), Frac(0.55, Wf), h);
    }
    lay.MoveLeftTopWidth(cboSpeed, Frac(0.42, Wb), Frac(0.4, Hb), Frac(0.425, Wb));
    QComboBox* const formatLists[] = {cboDataBits, cboParity, cboStopBits};
    QLabel* const formatLabels[] = {lblDataBits, lblParity, lblStopBits};
    constexpr Fraction listTops[] = {0.21, 0.46, 0.71};
    constexpr Fraction labelTops[] = {0.22, 0.47, 0.72};
    for (int row = 0; row < 3; ++row) {
        lay.MoveLeftTopWidth(formatLists[row], Frac(0.42, Wb), Frac(listTops[row], Hc),
                             Frac(0.425, Wb));
        lay.Move(formatLabels[row], Frac(0.065, Wc), Frac(labelTops[row], Hc), Frac(0.325, Wc), h);
    }
    lay.Move(optAudibleOn, Frac(0.08, Wa), Frac(0.4, Ha), Frac(0.465, Wa), h);
    lay.Move(optAudibleOff, Frac(0.58, Wa), Frac(0.4, Ha), Frac(0.35, Wa), h);
    lay.Move(optEngineer, Frac(0.08, Wa), Frac(0.4, Ha), Frac(0.465, Wa), h);
    lay.Move(optUnits, Frac(0.58, Wa), Frac(0.4, Ha), Frac(0.35, Wa), h);

    // The largest size at which "RS422/485" takes less than 0.7 of its button's width, then
    // stepped back until its height fits the button.
    const int referenceWidth = lay.Width(optRS4xx);
    const int referenceHeight = lay.Height(optRS4xx);
    const double fitted = lay.FitFontSize(
        {optRS4xx,
         "RS422/485",
         [referenceWidth](const FontMeasure& m) {
             return double(0.7f * float(referenceWidth)) > m.TextWidth(); // single precision
         },
         [referenceHeight](const FontMeasure& m) { return m.TextHeight() > referenceHeight; },
         {}});
    SetFontSize({tabOptions,    cmdOk,       cmdCancel,        fraPort,          fraBaud,
                 fraConnection, fraFlow,     fraRS485,         fraLevels,        fraAlarm,
                 cboPort,       optRS232,    optRS4xx,         cboSpeed,         cboDataBits,
                 cboParity,     cboStopBits, lblDataBits,      lblParity,        lblStopBits,
                 optFlow[0],    optFlow[1],  opt485Control[0], opt485Control[1], optAudibleOn,
                 optAudibleOff, optEngineer, optUnits},
                fitted);

    // A list is as tall as its font makes it.
    for (QComboBox* list : {cboPort, cboSpeed, cboDataBits, cboParity, cboStopBits}) {
        list->resize(list->width(), list->sizeHint().height());
    }
}
