#pragma once

// Whether a control's text fits the room the control has for it: what the layout holds font
// sizes down to, and what the tests check. Widths are in pixels of the control's own device.

#include <QString>
#include <QStringList>
#include <optional>

class QFont;
class QWidget;

namespace widgets {

// The text a control shows on one line: a label's, a button's or a frame's caption with its
// access-key marks removed, an entry box's or a combo box's text. Empty for other controls.
QString ShownText(const QWidget* control);

// The width the control gives its text at its present size, in the given font: a label's
// contents less its indent (a framed label's also less 2 pixels of air on either side), an option
// button's less its indicator, a push button's less its bevel, a frame's title bar less its
// margins, a box's less its text margins. None for a control that shows no text of its own.
// Word-wrapped labels count as one line.
std::optional<int> TextRoom(const QWidget* control, const QFont& font);

// A readout shows texts that change: the widest it must show (such as "-99.9 dBm") is what its
// font is held down to, instead of the text it shows now. Empty clears it.
void SetWidestText(QWidget* readout, const QString& text);
// The same for a control that shows one of several texts ("ONLINE", "STBY/ALARM"; as shown,
// without access-key marks): the widest of them in the font tried. An empty list clears it.
void SetWidestText(QWidget* readout, const QStringList& texts);
// The widest text set, measured in the control's font (or in font), else ShownText.
QString WidestText(const QWidget* control);
QString WidestText(const QWidget* control, const QFont& font);

// Whether text fits the control's room in font, in whole pixels as Qt lays text out (an empty
// text and a control without a room fit).
bool TextFits(const QWidget* control, const QFont& font, const QString& text);

} // namespace widgets
