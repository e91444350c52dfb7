#pragma once

// An option button of a device window: GotFocus for the focus the operator gave (most buttons
// send their command then) and Click whenever it becomes selected, by the operator or by code.

#include <QRadioButton>

class QAbstractButton;

namespace widgets {

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString& caption = {}, QWidget* parent = nullptr);

    // When on, the mouse and the keyboard never select the button; only code does (Select). A
    // button whose GotFocus handler shows the device's echo needs it: Qt focuses on the press and
    // selects on the release, which would overwrite the echo. Off by default.
    void SetSelectedByCodeOnly(bool on);

signals:
    // The operator gave the focus: a mouse press, Tab or Backtab, an access key (the button's own,
    // its frame's or a label's), an arrow key within the group. Never for a focus Qt or code moved.
    void GotFocus();
    // The button became selected (toggled on), by the operator or by code; not when it already was.
    void Click();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void nextCheckState() override;

private:
    bool selectedByCodeOnly_ = false;
};

// Selects button from code (Click follows when it was not selected) under a ProgrammaticChange,
// and gives its group's tab stop to it. A null button is skipped.
void Select(QAbstractButton* button);

} // namespace widgets
