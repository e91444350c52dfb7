// The address and gain entry boxes with their spin buttons.

#include "console/frmMain.h"
#include "console/frmMainShared.h"

#include "platform/NumberText.h"
#include "platform/StoredOptions.h"
#include "platform/StoredValues.h"
#include "widgets/EntryBox.h"
#include "widgets/SpinButton.h"

#include <QLocale>
#include <cmath>

using namespace SSPA_Public;
using namespace console;
using namespace widgets;
using namespace console::detail;

// Keeps the address and gain boxes in step with their spin buttons, which hold the values while
// the boxes only show them. A new address goes through updwnConnectAddress_Change, which shows it,
// puts it in DeviceAddress and stores it. A new gain is only shown by its Change handler and
// reaches the device through SendGainAdjust, after an arrow step or Enter. In both boxes Escape
// restores the held value.
void frmMain::updwnConnectAddress_Change() {
    const QString text = QString::number(updwnConnectAddress->Value());
    txtConnectAddress->setText(text);
    DeviceAddress = uint8_t(updwnConnectAddress->Value());
    platform::WriteConnectAddress(ProgramTitle, updwnConnectAddress->Value());
}

void frmMain::SetConnectAddress(int address) {
    updwnConnectAddress->SetValue(address); // its Change shows, applies and stores it
}

void frmMain::txtConnectAddress_KeyDown(int KeyCode) {
    widgets::StepByArrowKey(*updwnConnectAddress, KeyCode);
}

void frmMain::txtConnectAddress_KeyPress(int& KeyAscii) {
    if (KeyAscii == kKeyEscape) {
        updwnConnectAddress_Change();
        KeyAscii = 0;
    } else if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        const auto number = platform::ParseStoredNumber(txtConnectAddress->text());
        if (!number) {
            // Text that is no number is replaced by the held value, and nothing is applied or
            // stored.
            txtConnectAddress->setText(QString::number(updwnConnectAddress->Value()));
            return;
        }
        // The limits are compared as doubles before the cast, so a number too large for an int
        // ends at Max instead of overflowing.
        const double whole = std::nearbyint(*number);
        const int value = whole < updwnConnectAddress->Min()   ? updwnConnectAddress->Min()
                          : whole > updwnConnectAddress->Max() ? updwnConnectAddress->Max()
                                                               : int(whole);
        // Typing 007 while 7 is held changes no value, yet the box must still go back to 7.
        if (value == updwnConnectAddress->Value()) {
            updwnConnectAddress_Change(); // shows the held value over the typed text
        } else {
            updwnConnectAddress->SetValue(value);
        }
    } else {
        widgets::AcceptOnly(KeyAscii, "0123456789");
    }
}

// The value counts tenths, so -125 is shown as -12.5 with the locale's decimal sign. Nothing is
// sent here, which lets ShowDeviceGain call it without causing a new command.
void frmMain::updwnGainAdjust_Change() {
    txtGainAdjust->setText(
        platform::FormatTenths(updwnGainAdjust->Value(), QLocale().decimalPoint()));
}

void frmMain::txtGainAdjust_KeyDown(int KeyCode) {
    if (widgets::StepByArrowKey(*updwnGainAdjust, KeyCode)) {
        SendGainAdjust();
    }
}

void frmMain::txtGainAdjust_KeyPress(int& KeyAscii) {
    if (KeyAscii == kKeyEscape) {
        updwnGainAdjust_Change();
        KeyAscii = 0;
    } else if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        const auto tenths = platform::TypedTenths(txtGainAdjust->text());
        if (!tenths) {
            updwnGainAdjust_Change();
            return;
        }
        // The range is -20.0 to 0: a typed -25 arrives as -250 and becomes -200, and a typed 3
        // becomes 0.
        updwnGainAdjust->SetValue(std::clamp(*tenths, -200, 0));
        updwnGainAdjust_Change();
        SendGainAdjust();
    } else {
        // Both decimal signs are let through, whatever the locale.
        widgets::AcceptOnly(KeyAscii, "0123456789.,-");
    }
}
