#pragma once

// Small helpers for the windows' labels, lamps and captions.

#include "link/StatusColours.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace widgets {

QColor ToColour(SSPA_Public::Rgb colour);

// Gives a label or a button a back colour that shows in every palette group, also while it or
// its frame is disabled (palettes, since a style sheet would override the layout's fonts).
void SetBackColour(QWidget* control, SSPA_Public::Rgb colour);
// The back colour last given by SetBackColour (the palette's, for any other control).
SSPA_Public::Rgb BackColour(const QWidget* control);

// Draws a label in its normal text colours while its own Enabled flag is set, also inside a
// disabled frame (Qt greys every child of a disabled frame); disabled itself, it greys as usual.
void KeepColoursInDisabledFrame(QWidget* control);

// The caption as shown, its access-key marks removed: "C&onnection" gives "Connection" and
// "&&" gives "&".
QString StripAccessKey(const QString& caption);

// A label's caption. With a buddy the access key focuses the buddy; without one Qt would show the
// "&" as typed, so it is removed.
void SetCaption(QLabel* label, const QString& caption, QWidget* buddy = nullptr);

} // namespace widgets
