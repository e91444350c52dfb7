// Numeric entry: the boxes take only their own characters, Enter converts and limits the typed
// value and sends it through its writer, Esc and leaving a box show it again from what the
// window holds. The arrow keys step the threshold and address values and send them, and scroll
// the tables in their counter boxes; releasing the mouse over a threshold or address spin
// button sends its value. Typing alone sends nothing.

#include "settings/frmSettings.h"

#include "link/SSPA_Public.h"
#include "platform/NumberText.h"
#include "platform/StoredValues.h"
#include "widgets/EntryBox.h"
#include "widgets/SpinButton.h"

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

using widgets::EntryBox;
using widgets::SpinButton;

namespace {

constexpr int kThresholdOff = -5;
constexpr float kHighestVolts = 15;
constexpr float kHighestComp = 10;
constexpr int kLowestTemp = -50;
constexpr int kHighestTemp = 125;
constexpr int kHighestDAC = 255;

// A typed whole number, to the nearest (halves to even); none when it is not a number or leaves
// the 16-bit range.
std::optional<int> TypedWhole(const QString& text) {
    const auto number = platform::ParseStoredWhole(text, std::numeric_limits<int16_t>::min(),
                                                   std::numeric_limits<int16_t>::max());
    return number ? std::optional<int>(int(*number)) : std::nullopt;
}

} // namespace

void frmSettings::ConnectEntry() {
    // The arrow keys in a threshold or address box step its value and send it; so does
    // releasing the mouse over its spin button, whether or not the value changed.
    const struct {
        EntryBox* box;
        SpinButton* spin;
        std::function<void()> send;
    } senders[] = {
        {txtRFMin, updwnRFMin, [this] { SendThreshold("T1"); }},
        {txtRFMax, updwnRFMax, [this] { SendThreshold("T2"); }},
        {txtReflectedMax, updwnReflectedMax, [this] { SendThreshold("T3"); }},
        {txtSSPAAddress, updwnSSPAAddress, [this] { SendAddressChange(); }},
    };
    for (const auto& s : senders) {
        connect(s.box, &EntryBox::KeyDown, this, [this, spin = s.spin, send = s.send](int code) {
            if (StillOpen(opening_) && widgets::StepByArrowKey(*spin, code)) {
                send();
            }
        });
        connect(s.spin, &SpinButton::MouseUp, this, [this, send = s.send] {
            if (StillOpen(opening_)) {
                send();
            }
        });
    }
    // The counter boxes only scroll their tables.
    const struct {
        EntryBox* box;
        SpinButton* spin;
    } counters[] = {
        {txtRFLevelPoint, updwnRFLevel},
        {txtPiNLevelPoint, updwnPiNLevel},
        {txtRFTempCompPoint, updwnRFTempComp},
        {txtTempCompPoint, updwnTempComp},
    };
    for (const auto& c : counters) {
        connect(c.box, &EntryBox::KeyDown, this, [this, spin = c.spin](int code) {
            if (StillOpen(opening_)) {
                widgets::StepByArrowKey(*spin, code);
            }
        });
    }

    using Show = void (frmSettings::*)();
    const struct {
        EntryBox* box;
        const char* accepted; // besides Backspace
        std::function<void()> enter;
        Show show;
    } boxes[] = {
        {txtRFMin, "0123456789.,D",
         [this] { EnterThreshold(updwnRFMin, txtRFMin, "T1", &frmSettings::updwnRFMin_Change); },
         &frmSettings::updwnRFMin_Change},
        {txtRFMax, "0123456789.,D",
         [this] { EnterThreshold(updwnRFMax, txtRFMax, "T2", &frmSettings::updwnRFMax_Change); },
         &frmSettings::updwnRFMax_Change},
        {txtReflectedMax, "0123456789.,D",
         [this] {
             EnterThreshold(updwnReflectedMax, txtReflectedMax, "T3",
                            &frmSettings::updwnReflectedMax_Change);
         },
         &frmSettings::updwnReflectedMax_Change},
        {txtSSPAAddress, "0123456789", [this] { txtSSPAAddress_Enter(); },
         &frmSettings::updwnSSPAAddress_Change},
        {txtPiNDAC, "0123456789D", [this] { txtPiNDAC_Enter(); },
         &frmSettings::updwnPiNLevel_Change},
        {txtRFVolts, "0123456789.,D", [this] { txtRFVolts_Enter(); },
         &frmSettings::updwnRFLevel_Change},
        {txtRFTCComp, "0123456789.,-D",
         [this] {
             EnterCompensation(txtRFTCComp, &frmSettings::SendRFTempCompPoint,
                               &frmSettings::updwnRFTempComp_Change);
         },
         &frmSettings::updwnRFTempComp_Change},
        {txtTCComp, "0123456789.,-D",
         [this] {
             EnterCompensation(txtTCComp, &frmSettings::SendTempCompPoint,
                               &frmSettings::updwnTempComp_Change);
         },
         &frmSettings::updwnTempComp_Change},
        {txtRFTCTemp, "0123456789-",
         [this] {
             EnterTemperature(txtRFTCTemp, &frmSettings::SendRFTempCompPoint,
                              &frmSettings::updwnRFTempComp_Change);
         },
         &frmSettings::updwnRFTempComp_Change},
        {txtTCTemp, "0123456789-",
         [this] {
             EnterTemperature(txtTCTemp, &frmSettings::SendTempCompPoint,
                              &frmSettings::updwnTempComp_Change);
         },
         &frmSettings::updwnTempComp_Change},
    };
    for (const auto& b : boxes) {
        connect(b.box, &EntryBox::KeyPress, this,
                [this, accepted = b.accepted, enter = b.enter, show = b.show](int& keyAscii) {
                    if (keyAscii == widgets::kKeyEscape) {
                        keyAscii = 0;
                        if (StillOpen(opening_)) {
                            (this->*show)();
                        }
                    } else if (keyAscii == widgets::kKeyEnter) {
                        keyAscii = 0;
                        if (StillOpen(opening_)) {
                            enter();
                        }
                    } else {
                        if (keyAscii == 'd' && std::strchr(accepted, 'D')) {
                            keyAscii = 'D';
                        }
                        widgets::AcceptOnly(keyAscii, accepted);
                    }
                });
        // text typed but not entered goes
        connect(b.box, &EntryBox::LostFocus, this, [this, show = b.show] {
            if (StillOpen(opening_)) {
                (this->*show)();
            }
        });
    }
}

// "D" for a threshold that is off, else tenths of a dBm with one decimal ("12.5", "0.0").
void frmSettings::ShowThreshold(widgets::SpinButton* spin, widgets::EntryBox* box) {
    const int tenths = spin->Value();
    box->setText(tenths < 0 ? QString("D")
                            : platform::FormatTenths(tenths, QLocale().decimalPoint()));
}

void frmSettings::updwnRFMin_Change() {
    ShowThreshold(updwnRFMin, txtRFMin);
}

void frmSettings::updwnRFMax_Change() {
    ShowThreshold(updwnRFMax, txtRFMax);
}

void frmSettings::updwnReflectedMax_Change() {
    ShowThreshold(updwnReflectedMax, txtReflectedMax);
}

void frmSettings::updwnSSPAAddress_Change() {
    txtSSPAAddress->setText(QString::number(updwnSSPAAddress->Value()));
}

// ---- Enter ----

// "D" switches the threshold off; a number is taken in tenths and held within the range.
void frmSettings::EnterThreshold(SpinButton* spin, EntryBox* box, const char* which,
                                 void (frmSettings::*showValue)()) {
    int tenths = kThresholdOff;
    if (!box->text().contains('D')) {
        const auto typed = platform::TypedTenths(box->text());
        if (!typed) {
            (this->*showValue)();
            return;
        }
        tenths = std::clamp(*typed, spin->Min(), spin->Max());
    }
    SetAndShow(spin, tenths, showValue, this);
    SendThreshold(which);
}

void frmSettings::txtSSPAAddress_Enter() {
    const auto typed = TypedWhole(txtSSPAAddress->text());
    if (!typed) {
        updwnSSPAAddress_Change();
        return;
    }
    SetAndShow(updwnSSPAAddress,
               std::clamp(*typed, updwnSSPAAddress->Min(), updwnSSPAAddress->Max()),
               &frmSettings::updwnSSPAAddress_Change, this);
    SendAddressChange();
}

// The DAC goes out as typed ("007"), or limited to 0 to 255, or "D".
void frmSettings::txtPiNDAC_Enter() {
    const int opening = opening_;
    if (txtPiNDAC->text().contains('D')) {
        txtPiNDAC->setText("D");
    } else {
        const auto typed = TypedWhole(txtPiNDAC->text());
        if (!typed) {
            updwnPiNLevel_Change();
            return;
        }
        if (*typed > kHighestDAC) {
            txtPiNDAC->setText(QString::number(kHighestDAC));
        } else if (*typed < 0) {
            txtPiNDAC->setText("0");
        }
    }
    if (!SendPiNPoint() && StillOpen(opening)) {
        updwnPiNLevel_Change();
    }
}

// The volts go out limited to 0 to 15, while the box keeps the typed text until the echo shows.
void frmSettings::txtRFVolts_Enter() {
    const int opening = opening_;
    const QString text = txtRFVolts->text();
    if (text.isEmpty()) {
        updwnRFLevel_Change();
        return;
    }
    float volts = float(settings::kPointOff);
    if (!text.contains('D')) {
        const auto typed = platform::ParseTypedNumber(text);
        if (!typed) {
            updwnRFLevel_Change();
            return;
        }
        volts = std::clamp(float(*typed), 0.0f, kHighestVolts);
    }
    if (!SendRFLevelPoint(volts) && StillOpen(opening)) {
        updwnRFLevel_Change();
    }
}

// The compensation is limited to -10 to 10 dB and shown with two decimals before it goes out.
void frmSettings::EnterCompensation(EntryBox* box, bool (frmSettings::*writer)(),
                                    void (frmSettings::*showValue)()) {
    const int opening = opening_;
    if (box->text().contains('D')) {
        box->setText("D");
    } else {
        const auto typed = platform::ParseTypedNumber(box->text());
        if (!typed) {
            (this->*showValue)();
            return;
        }
        box->setText(FieldText(std::clamp(float(*typed), -kHighestComp, kHighestComp), 2));
    }
    if (!(this->*writer)() && StillOpen(opening)) {
        (this->*showValue)();
    }
}

void frmSettings::EnterTemperature(EntryBox* box, bool (frmSettings::*writer)(),
                                   void (frmSettings::*showValue)()) {
    const int opening = opening_;
    const auto typed = TypedWhole(box->text());
    if (!typed) {
        (this->*showValue)();
        return;
    }
    box->setText(QString::number(std::clamp(*typed, kLowestTemp, kHighestTemp)));
    if (!(this->*writer)() && StillOpen(opening)) {
        (this->*showValue)();
    }
}
