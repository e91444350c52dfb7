// The four calibration tables as the window shows them, one point of each at a time chosen by
// its spin button, and their writers. The window's copy of a table changes only by the device's
// echo of a point: a point is shown again from the copy after every write, and an echo the
// window cannot read stores nothing. A point the load could not read shows empty boxes and goes
// out only with every value the operator types for it.

#include "settings/frmSettings.h"

#include "link/CommandCatalogue.h"
#include "link/SSPA_Public.h"
#include "platform/NumberText.h"
#include "widgets/BusyInput.h"
#include "widgets/EntryBox.h"
#include "widgets/Latin1.h"
#include "widgets/OptionButton.h"
#include "widgets/SpinButton.h"
#include "widgets/Timing.h"

#include <QLabel>
#include <QLocale>

using namespace SSPA_Public;
using namespace settings;

namespace {

char DecimalPoint() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? char(point.at(0).unicode()) : '.';
}

bool Off(float value) {
    return value == float(kPointOff);
}

QString WholeFieldText(int16_t value) {
    return value == kPointOff ? QString("D") : QString::number(value);
}

QString Counter(const widgets::SpinButton* spin, int points) {
    return QString("%1 of %2").arg(spin->Value() + 1).arg(points);
}

} // namespace

QString frmSettings::FieldText(float value, int decimals) {
    if (Off(value)) {
        return "D";
    }
    return QString::fromStdString(FormatNumber(double(value), decimals, true, DecimalPoint()));
}

void frmSettings::updwnRFLevel_Change() {
    const RFLevelPoint& point = RFLevelTable[size_t(updwnRFLevel->Value())];
    lblRFLevel->setText(point.NotRead ? QString() : WholeFieldText(point.Level));
    txtRFVolts->setText(point.NotRead ? QString() : FieldText(point.Volts, 2));
    txtRFLevelPoint->setText(Counter(updwnRFLevel, kRFLevelPoints));
}

void frmSettings::updwnPiNLevel_Change() {
    const PiNPoint& point = PiNTable[size_t(updwnPiNLevel->Value())];
    lblPiNLevel->setText(QString::number(point.AttenLevel));
    txtPiNDAC->setText(point.NotRead ? QString() : WholeFieldText(point.DAC));
    txtPiNLevelPoint->setText(Counter(updwnPiNLevel, kPiNPoints));
    if (optModeMaint->isChecked()) {
        // in maintenance mode the device is told which point is on show; its answer is not used
        widgets::BusyInput busy(this);
        SpinWait(widgets::kExchangeGapSeconds);
        std::string reply;
        SendCommand(PiNPointShownQuery(updwnPiNLevel->Value()), reply);
    }
}

void frmSettings::updwnRFTempComp_Change() {
    const int i = updwnRFTempComp->Value();
    ShowTempCompPoint(RFTempCompTable[size_t(i)], enteredRFTempComp_, i, txtRFTCComp, txtRFTCTemp,
                      false);
    txtRFTempCompPoint->setText(Counter(updwnRFTempComp, kRFTempCompPoints));
}

void frmSettings::updwnTempComp_Change() {
    const int i = updwnTempComp->Value();
    ShowTempCompPoint(TempCompTable[size_t(i)], enteredTempComp_, i, txtTCComp, txtTCTemp,
                      FirmwareClass == 1);
    txtTempCompPoint->setText(Counter(updwnTempComp, kTempCompPoints));
}

// A point not read shows what the operator has entered for it so far; the older firmware's
// temperatures are fixed, so known.
void frmSettings::ShowTempCompPoint(const TempCompPoint& point, const EnteredPoint& entered,
                                    int index, widgets::EntryBox* comp, widgets::EntryBox* temp,
                                    bool fixedTemp) {
    if (!point.NotRead) {
        comp->setText(FieldText(point.Comp, 1));
        temp->setText(QString::number(point.Temp));
        return;
    }
    const bool held = entered.Index == index;
    comp->setText(held ? entered.Comp : QString());
    temp->setText(fixedTemp ? QString::number(point.Temp) : held ? entered.Temp : QString());
}

// For a point not read, keeps what its boxes hold as entered and tells whether every value the
// command needs is there.
bool frmSettings::EnteredInFull(const TempCompPoint& point, int index,
                                const widgets::EntryBox* comp, const widgets::EntryBox* temp,
                                bool fixedTemp, EnteredPoint& entered) {
    if (!point.NotRead) {
        return true;
    }
    entered = {index, comp->text(), temp->text()};
    return !entered.Comp.isEmpty() && (fixedTemp || !entered.Temp.isEmpty());
}

// ---- Writers, for the point on show ----

// The box shows a stored compensation to one decimal, so a box the operator has not entered a
// compensation into sends the point's own value: a new temperature must not round it.
std::optional<std::string> frmSettings::CompensationPart(const widgets::EntryBox* box,
                                                         const TempCompPoint& held) {
    const QString text = box->text();
    if (!held.NotRead && text == FieldText(held.Comp, 1)) {
        return Off(held.Comp) ? "=D" : "=" + SignedNumberText(held.Comp);
    }
    if (text.contains('D', Qt::CaseInsensitive)) {
        return "=D";
    }
    const auto number = platform::ParseTypedNumber(text);
    if (!number) {
        return std::nullopt;
    }
    return "=" + SignedNumberText(float(*number));
}

bool frmSettings::SendRFLevelPoint(float Volts) {
    const auto i = size_t(updwnRFLevel->Value());
    const std::string volts = Off(Volts) ? std::string(1, DisabledMark) : SignedNumberText(Volts);
    std::string reply;
    if (!SendSetting(RFLevelPointSetting(int(i)), volts, reply)) {
        return false;
    }
    RFLevelPoint echoed = RFLevelTable[i];
    if (!ReadRFLevelPoint(ValueText(reply, 4), echoed)) {
        return false;
    }
    RFLevelTable[i] = echoed;
    updwnRFLevel_Change();
    SpinWait(widgets::kExchangeGapSeconds);
    return true;
}

// The DAC goes out as the box shows it ("007" as typed).
bool frmSettings::SendPiNPoint() {
    const auto i = size_t(updwnPiNLevel->Value());
    std::string reply;
    if (!SendSetting(PiNPointSetting(int(i)), widgets::ToLatin1(txtPiNDAC->text()), reply)) {
        return false;
    }
    PiNPoint echoed = PiNTable[i];
    if (!ReadPiNPoint(ValueText(reply, 4), int(i), echoed)) {
        return false;
    }
    PiNTable[i] = echoed;
    updwnPiNLevel_Change();
    SpinWait(widgets::kExchangeGapSeconds);
    return true;
}

// "RT02.25=-1.5": the temperature as its box shows it. The echo may name the point without a
// temperature ("RT02=D"), so the reply needs only the point's name, as in the load.
bool frmSettings::SendRFTempCompPoint() {
    const auto i = size_t(updwnRFTempComp->Value());
    const Exchange setting = RFTempCompPointSetting(int(i) + 1);
    if (!EnteredInFull(RFTempCompTable[i], int(i), txtRFTCComp, txtRFTCTemp, false,
                       enteredRFTempComp_)) {
        return false;
    }
    const auto comp = CompensationPart(txtRFTCComp, RFTempCompTable[i]);
    if (!comp) {
        return false;
    }
    std::string reply;
    if (!SendSetting(setting, widgets::ToLatin1(txtRFTCTemp->text()) + *comp, reply)) {
        return false;
    }
    TempCompPoint echoed = RFTempCompTable[i];
    if (!ReadTempCompPoint(ValueText(reply, setting.Expected.size()), echoed)) {
        return false;
    }
    RFTempCompTable[i] = echoed;
    updwnRFTempComp_Change();
    SpinWait(widgets::kExchangeGapSeconds);
    return true;
}

// Firmware below 6.0 names its points by their fixed temperatures ("H+025=1.5") and ignores the
// temperature box.
bool frmSettings::SendTempCompPoint() {
    const auto i = size_t(updwnTempComp->Value());
    if (!EnteredInFull(TempCompTable[i], int(i), txtTCComp, txtTCTemp, FirmwareClass == 1,
                       enteredTempComp_)) {
        return false;
    }
    const auto comp = CompensationPart(txtTCComp, TempCompTable[i]);
    if (!comp) {
        return false;
    }
    std::string reply;
    TempCompPoint echoed = TempCompTable[i];
    if (FirmwareClass == 1) {
        if (!SendSetting(ClassOnePointSetting(int(i)), *comp, reply)) {
            return false;
        }
        if (!ReadClassOneTempCompPoint(reply, int(i), echoed)) {
            // an echo without its compensation leaves the compensation as it was
            echoed = TempCompTable[i];
            echoed.Temp = int16_t(ClassOneTemperature(int(i)));
        }
    } else {
        const Exchange setting = TempCompPointSetting(int(i) + 1);
        if (!SendSetting(setting, widgets::ToLatin1(txtTCTemp->text()) + *comp, reply)) {
            return false;
        }
        if (!ReadTempCompPoint(ValueText(reply, setting.Expected.size()), echoed)) {
            return false;
        }
    }
    TempCompTable[i] = echoed;
    updwnTempComp_Change();
    SpinWait(widgets::kExchangeGapSeconds);
    return true;
}
