/*
 * Sets the colours and captions of controls, the colours through QPalette. Each colour setter
 * copies the control's palette, changes it and sets it back, so the roles it leaves alone survive.
 * The disabled text colours need more: a filter object owned by the control works them out again
 * as each paint begins. Captions lose their access-key marks unless a buddy can take the focus.
 */
#include "widgets/Controls.h"

#include "widgets/FocusRules.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <array>

namespace widgets {
namespace {

constexpr const char* kKeepsColoursProperty = "teroval_keepsColoursInDisabledFrame";
constexpr std::array kTextRoles = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

// Decides the disabled colours as each paint begins: the control's own flag can change while its
// frame is disabled, and Qt sends no event for that.
class DisabledFrameColours : public QObject {
public:
    explicit DisabledFrameColours(QWidget* control) : QObject(control) {
        // Taken once, before Apply can overwrite the Disabled group; after that the palette may no
        // longer hold the grey.
        for (size_t i = 0; i < kTextRoles.size(); ++i) {
            greyed_[i] = control->palette().color(QPalette::Disabled, kTextRoles[i]);
        }
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Apply(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    void Apply(QWidget* control) const {
        // Enabled by its own flag yet not enabled in effect means that a parent is disabled.
        const bool onlyTheFrameDisabled = OwnEnabled(control) && !control->isEnabled();
        QPalette palette = control->palette();
        bool changed = false;
        for (size_t i = 0; i < kTextRoles.size(); ++i) {
            const QColor wanted =
                onlyTheFrameDisabled ? palette.color(QPalette::Active, kTextRoles[i]) : greyed_[i];
            // Setting a palette asks for a repaint, so doing it unconditionally could make every
            // paint cause the next.
            if (palette.color(QPalette::Disabled, kTextRoles[i]) != wanted) {
                palette.setColor(QPalette::Disabled, kTextRoles[i], wanted);
                changed = true;
            }
        }
        if (changed) {
            control->setPalette(palette); // this paint already uses it
        }
    }

    std::array<QColor, kTextRoles.size()> greyed_;
};

} // namespace

QColor ToColour(SSPA_Public::Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

void SetBackColour(QWidget* control, SSPA_Public::Rgb colour) {
    if (!control) {
        return;
    }
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, ToColour(colour));
        palette.setColor(group, QPalette::Button, ToColour(colour));
    }
    control->setPalette(palette);
    // Without this a label lets its parent's background show through and the new colour stays
    // unseen.
    control->setAutoFillBackground(true);
}

SSPA_Public::Rgb BackColour(const QWidget* control) {
    if (!control) {
        return {0, 0, 0};
    }
    const QColor colour = control->palette().color(QPalette::Active, QPalette::Window);
    return {colour.red(), colour.green(), colour.blue()};
}

void KeepColoursInDisabledFrame(QWidget* control) {
    // A second filter would take its grey from a palette the first may already have changed.
    if (control && !control->property(kKeepsColoursProperty).toBool()) {
        control->setProperty(kKeepsColoursProperty, true);
        new DisabledFrameColours(control);
    }
}

QString StripAccessKey(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A "&" at the very end has nothing to mark and is kept: "A&" stays "A&".
        if (caption.at(i) == u'&' && i + 1 < caption.size()) {
            ++i; // "&x" shows x, "&&" shows &
        }
        shown.append(caption.at(i));
    }
    return shown;
}

void SetCaption(QLabel* label, const QString& caption, QWidget* buddy) {
    if (!label) {
        return;
    }
    label->setBuddy(buddy);
    label->setText(buddy ? caption : StripAccessKey(caption));
}

} // namespace widgets
