#pragma once

// The windows' command buttons. A focused one is pressed by Enter, at once, as by Space; none is
// ever a default button, so Enter given to any other control presses nothing, and the entry
// boxes keep Enter for themselves.

class QPushButton;
class QString;
class QWidget;

namespace widgets {

// Makes button one of them: no default button, and Enter presses it while it has the focus.
void MakeCommandButton(QPushButton* button);

// A new push button made so.
QPushButton* CommandButton(const QString& caption, QWidget* parent);

} // namespace widgets
