// The threshold and address boxes: each shows its spin button's value.

#include "settings/frmSettings.h"

#include "widgets/EntryBox.h"
#include "widgets/NumberText.h"
#include "widgets/SpinButton.h"

#include <QLocale>

// "D" for a threshold that is off, else tenths of a dBm with one decimal ("12.5", "0.0").
void frmSettings::ShowThreshold(widgets::SpinButton* spin, widgets::EntryBox* box) {
    const int tenths = spin->Value();
    box->setText(tenths < 0 ? QString("D") : FormatTenths(tenths, QLocale().decimalPoint()));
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
