#pragma once

// Option buttons send a command to the device when they receive the focus, and Qt moves the
// focus by itself (disabling or hiding the focused control, re-activating a window, showing a
// dialog). These rules tell the focus the operator gave from the focus Qt or code moved.

#include <vector>

class QAbstractButton;
class QFocusEvent;
class QWidget;

namespace widgets {

// Raised around program code that enables, disables, shows, hides or selects controls or changes
// a page, so that the focus moves Qt makes meanwhile count as automatic. Nestable.
class ProgrammaticChange {
public:
    ProgrammaticChange();
    ~ProgrammaticChange();
    ProgrammaticChange(const ProgrammaticChange&) = delete;
    ProgrammaticChange& operator=(const ProgrammaticChange&) = delete;

    static bool Active();
};

// Enabled and Visible set by program code, under a ProgrammaticChange. A null control is skipped.
void SetEnabled(QWidget* control, bool enabled);
void SetShown(QWidget* control, bool shown);

// Before controls are disabled or hidden: when the focus is in one of them (or inside one), it
// moves to parking, as code moves it, so that Qt does not hand it to the next control, maybe an
// option button that would take it as the operator's choice. Nothing when the focus is
// elsewhere or already on parking. Null controls are skipped.
void ParkFocus(QWidget* parking, const std::vector<QWidget*>& controls);

// The control's own Enabled flag, whatever its frame's (Qt's isEnabled() includes the parents).
bool OwnEnabled(const QWidget* control);

// Whether a focus-in on widget was given by the operator: a mouse press, Tab or Backtab, an
// access key or an arrow key within a group. False for Qt's own moves (a disabled or hidden
// focus widget, window activation, a dialog's synthetic focus), for setFocus() from code and
// whenever a ProgrammaticChange is raised.
bool IsOperatorFocus(const QWidget* widget, const QFocusEvent& event);

// Gives the tab stop of button's group (its QButtonGroup, else its auto-exclusive siblings) to the
// checked button, so Tab into the group lands on the selection. Nothing when none is checked.
void GiveTabStopToSelected(QAbstractButton* button);

// Starts following the focus widget for IsOperatorFocus; option buttons call it themselves.
void TrackFocus();

} // namespace widgets
