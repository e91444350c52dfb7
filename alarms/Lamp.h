#pragma once

// The alarm window's buttons. None is ever a dialog's default button: Enter presses only the
// button that has the focus, so it never sends from elsewhere. A lamp is a button whose back
// colour is the alarm's state; it keeps that colour also while its frame is disabled.

#include "link/SSPA_Public.h"

#include <QPushButton>

namespace alarms {

class WindowButton : public QPushButton {
    Q_OBJECT
public:
    explicit WindowButton(const QString& caption = {}, QWidget* parent = nullptr);
};

class Lamp : public WindowButton {
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr);

    void SetColour(SSPA_Public::Rgb colour);
    SSPA_Public::Rgb Colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace alarms
