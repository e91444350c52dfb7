// The four calibration tables as the window shows them: one point of each at a time, chosen by
// its spin button, from the window's copy of the table.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "widgets/EntryBox.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"

#include <QLabel>
#include <QLocale>

using namespace SSPA_Public;
using namespace settings;

namespace {

constexpr double kQueryPauseSeconds = 0.05;

char DecimalPoint() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? char(point.at(0).unicode()) : '.';
}

bool Off(float value) {
    return value == float(kPointOff);
}

// "D" for a field that is off, else the value with the given decimals ("#0.0", "#0.00").
QString FieldText(float value, int decimals) {
    if (Off(value)) {
        return "D";
    }
    return QString::fromStdString(FormatNumber(double(value), decimals, true, DecimalPoint()));
}

QString WholeFieldText(int16_t value) {
    return value == kPointOff ? QString("D") : QString::number(value);
}

QString Counter(const widgets::SpinButton* spin, int points) {
    return QString("%1 of %2").arg(spin->Value() + 1).arg(points);
}

} // namespace

void frmSettings::updwnRFLevel_Change() {
    const RFLevelPoint& point = RFLevelTable[size_t(updwnRFLevel->Value())];
    lblRFLevel->setText(WholeFieldText(point.Level));
    txtRFVolts->setText(FieldText(point.Volts, 2));
    txtRFLevelPoint->setText(Counter(updwnRFLevel, kRFLevelPoints));
}

void frmSettings::updwnPiNLevel_Change() {
    const PiNPoint& point = PiNTable[size_t(updwnPiNLevel->Value())];
    lblPiNLevel->setText(QString::number(point.AttenLevel));
    txtPiNDAC->setText(WholeFieldText(point.DAC));
    txtPiNLevelPoint->setText(Counter(updwnPiNLevel, kPiNPoints));
    if (optModeMaint->isChecked()) {
        // in maintenance mode the device is told which point is on show; its answer is not used
        SpinWait(kQueryPauseSeconds);
        std::string reply;
        SendCommand(TablePointName("P", updwnPiNLevel->Value()) + "?", reply, kCommandAttempts,
                    kReplyChars, "P");
    }
}

void frmSettings::updwnRFTempComp_Change() {
    const TempCompPoint& point = RFTempCompTable[size_t(updwnRFTempComp->Value())];
    txtRFTCComp->setText(FieldText(point.Comp, 1));
    txtRFTCTemp->setText(QString::number(point.Temp));
    txtRFTempCompPoint->setText(Counter(updwnRFTempComp, kRFTempCompPoints));
}

void frmSettings::updwnTempComp_Change() {
    const TempCompPoint& point = TempCompTable[size_t(updwnTempComp->Value())];
    txtTCComp->setText(FieldText(point.Comp, 1));
    txtTCTemp->setText(QString::number(point.Temp));
    txtTempCompPoint->setText(Counter(updwnTempComp, kTempCompPoints));
}
