/*
 * Decides whether a text fits on one line inside a Qt control. TextRoom picks a helper by the
 * control's type, and the helper takes the width left for text from the label's own geometry or
 * from the style's rectangles. TextFits compares that room with the text's advance in the font
 * being tried. The texts a readout must have room for are kept on the widget itself as a property,
 * which SetWidestText writes and WidestText reads, falling back to the text shown now.
 */
#include "widgets/TextFit.h"

#include "widgets/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

// Holds a QStringList while texts are set; an invalid value means none are, and WidestText then
// uses ShownText.
constexpr const char* kWidestTextProperty = "teroval_widestText";
// A push button's caption keeps this much air inside its bevel on either side.
constexpr int kButtonAirPixels = 2;
// QLineEdit draws its text this far inside its contents on either side.
constexpr int kLineEditMarginPixels = 2;
// The least air between a framed label's text and its frame, as in a box.
constexpr int kFramedLabelAirPixels = 2;
// A combo box draws its text this far inside its edit field on either side.
constexpr int kComboBoxMarginPixels = 1;

// The contents width less the air on each side. With contents 100 wide, a left-aligned framed
// label with automatic indent and an 'x' 7 wide loses 3 on the left and 2 on the right, leaving
// 95.
int LabelRoom(const QLabel* label, const QFont& font) {
    const bool framed = label->frameWidth() > 0;
    int indent = label->indent();
    // A negative indent means automatic: half an 'x' for a framed label, and nothing for an
    // unframed one, where the std::max calls below turn it into 0.
    if (indent < 0 && framed) {
        indent = QFontMetrics(font, label).horizontalAdvance(QLatin1Char('x')) / 2;
    }
    // Qt indents the aligned side only; a framed label keeps air on both, or a centred reading
    // as wide as the panel would touch its frame.
    const Qt::Alignment align = label->alignment();
    int left = (align & Qt::AlignLeft) ? std::max(indent, 0) : 0;
    int right = (align & Qt::AlignRight) ? std::max(indent, 0) : 0;
    if (framed) {
        left = std::max(left, kFramedLabelAirPixels);
        right = std::max(right, kFramedLabelAirPixels);
    }
    return label->contentsRect().width() - left - right;
}

// The caller names the sub-element, so one body serves radio buttons and check boxes; the style's
// contents rectangle already leaves out the indicator.
int CheckableRoom(const QAbstractButton* button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    return button->style()->subElementRect(contents, &option, button).width();
}

int PushButtonRoom(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // Contents 80 wide leave 76 for the caption.
    return contents.width() - 2 * kButtonAirPixels;
}

int FrameRoom(const QGroupBox* frame, const QFont& font) {
    // The title starts this far in from the left edge; the same is kept free on the right.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.rect = frame->rect();
    option.text = frame->title();
    // The style sizes the title from these metrics, so they must be those of the font being tried
    // rather than the frame's own.
    option.fontMetrics = QFontMetrics(font, frame);
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = frame->alignment();
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    // The title's left offset is taken off twice: a frame 200 wide with its title starting at 9
    // leaves 182. A negative offset counts as 0, so the room never exceeds the frame's width.
    const int inset = std::max(label.left(), 0);
    return frame->width() - 2 * inset;
}

int LineEditRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    // A box without a frame passes a line width of 0, so that no border is taken from its room.
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMarginPixels;
}

int ComboBoxRoom(const QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = box->rect();
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    // The edit field excludes the drop-down arrow; a field 60 wide leaves 58.
    return field.width() - 2 * kComboBoxMarginPixels;
}

} // namespace

// Only a plain-text label without a buddy keeps its text untouched, since an ampersand is no
// access key there. A null control fails every cast and gives an empty text.
QString ShownText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->buddy() || label->textFormat() != Qt::PlainText
                   ? StripAccessKey(label->text())
                   : label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return StripAccessKey(button->text());
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return StripAccessKey(frame->title());
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        return box->text();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        return box->currentText();
    }
    return {};
}

// The font matters only for labels and group boxes; the other rooms come from the style and the
// control's present state. Buttons other than the three kinds named here have a ShownText but no
// room, so TextFits accepts any text for them.
std::optional<int> TextRoom(const QWidget* control, const QFont& font) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return LabelRoom(label, font);
    }
    if (const auto* button = qobject_cast<const QRadioButton*>(control)) {
        return CheckableRoom(button, QStyle::SE_RadioButtonContents);
    }
    if (const auto* button = qobject_cast<const QCheckBox*>(control)) {
        return CheckableRoom(button, QStyle::SE_CheckBoxContents);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        return PushButtonRoom(button);
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return FrameRoom(frame, font);
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        return LineEditRoom(box);
    }
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        return ComboBoxRoom(box);
    }
    return std::nullopt;
}

void SetWidestText(QWidget* readout, const QString& text) {
    // An empty text becomes an empty list, which clears the property; a list holding one empty
    // text would count as set and hide the text really shown.
    SetWidestText(readout, text.isEmpty() ? QStringList() : QStringList{text});
}

void SetWidestText(QWidget* readout, const QStringList& texts) {
    if (readout) {
        // Setting an invalid QVariant removes a dynamic property, and that is the state WidestText
        // tests for.
        readout->setProperty(kWidestTextProperty, texts.isEmpty() ? QVariant() : QVariant(texts));
    }
}

QString WidestText(const QWidget* control) {
    return control ? WidestText(control, control->font()) : QString();
}

// The widest text is chosen anew for the font passed in, because the order of widths can differ
// between fonts. With advances of 48 for "ONLINE" and 80 for "STBY/ALARM", the second is returned.
QString WidestText(const QWidget* control, const QFont& font) {
    const QVariant widest = control ? control->property(kWidestTextProperty) : QVariant();
    if (!widest.isValid()) {
        return ShownText(control);
    }
    const QFontMetricsF metrics(font, control);
    QString chosen;
    // Starting below 0 lets even a text of zero advance be chosen; the strict comparison keeps the
    // first of equally wide texts.
    double chosenAdvance = -1;
    for (const QString& text : widest.toStringList()) {
        const double advance = metrics.horizontalAdvance(text);
        if (advance > chosenAdvance) {
            chosen = text;
            chosenAdvance = advance;
        }
    }
    return chosen;
}

bool TextFits(const QWidget* control, const QFont& font, const QString& text) {
    // A null control is treated like one without a room: everything fits.
    const std::optional<int> room = control ? TextRoom(control, font) : std::nullopt;
    if (!room || text.isEmpty()) {
        return true;
    }
    // measured for the control's own device, as it is drawn
    const double advance = QFontMetricsF(font, control).horizontalAdvance(text);
    // The advance is fractional and the room whole, so it is rounded up: 95.2 needs 96 and fails
    // in a room of 95, while exactly 95 fits.
    return std::ceil(advance) <= *room;
}

} // namespace widgets
