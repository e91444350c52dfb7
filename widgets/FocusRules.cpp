/*
 * Decides whether a focus-in came from the operator, and moves tab stops to selected buttons. Two
 * pieces of shared state feed the decision: a depth counter that ProgrammaticChange objects raise
 * and lower, and a tracker holding the focus widget of the last completed change. SetEnabled,
 * SetShown and ParkFocus keep the counter raised while they act, so focus-ins delivered inside
 * those calls count as automatic. TrackFocus must run before a focus move for the tracker to know
 * where it came from.
 */
#include "widgets/FocusRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace widgets {
namespace {

// A depth rather than a flag, so an inner change that ends leaves the outer one in force: 0, 1, 2,
// 1, 0.
int changeDepth = 0;

// The focus widget as of the last completed change. Qt emits focusChanged after the focus-in, so
// inside a focus-in this is the widget the focus came from.
class FocusTracker : public QObject {
public:
    explicit FocusTracker(QApplication* app) : QObject(app) {
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { current_ = now; });
        // The focus may have been set before the connection, and no signal would report it.
        current_ = QApplication::focusWidget();
    }
    QWidget* Current() const { return current_; }

private:
    QPointer<QWidget> current_;
};

QPointer<FocusTracker> tracker;

// A Tab-reason focus that leaves a widget now disabled or hidden is Qt moving the focus on.
bool CameFromVanishedWidget(const QWidget* widget) {
    const QWidget* previous = tracker ? tracker->Current() : nullptr;
    return previous && previous != widget && (!previous->isEnabled() || !previous->isVisible());
}

// An explicit QButtonGroup wins; otherwise the checkable auto-exclusive children of the same
// parent, button included if checkable. Empty when button has no group and is not auto-exclusive
// or has no parent.
QList<QAbstractButton*> GroupOf(QAbstractButton* button) {
    if (QButtonGroup* group = button->group()) {
        return group->buttons();
    }
    QList<QAbstractButton*> members;
    QWidget* parent = button->parentWidget();
    if (!button->autoExclusive() || !parent) {
        return members;
    }
    for (QAbstractButton* sibling :
         parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (sibling->autoExclusive() && sibling->isCheckable()) {
            members.append(sibling);
        }
    }
    return members;
}

} // namespace

ProgrammaticChange::ProgrammaticChange() {
    ++changeDepth;
}
ProgrammaticChange::~ProgrammaticChange() {
    --changeDepth;
}
bool ProgrammaticChange::Active() {
    return changeDepth > 0;
}

void SetEnabled(QWidget* control, bool enabled) {
    if (control) {
        ProgrammaticChange change;
        control->setEnabled(enabled);
    }
}

void SetShown(QWidget* control, bool shown) {
    if (control) {
        ProgrammaticChange change;
        control->setVisible(shown);
    }
}

void ParkFocus(QWidget* parking, const std::vector<QWidget*>& controls) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !parking) {
        return;
    }
    QWidget* parked = parking;
    // setFocus() on parking lands at the end of its proxy chain, so that widget is the one to
    // compare.
    while (parked->focusProxy()) {
        parked = parked->focusProxy();
    }
    if (focus == parked) {
        return;
    }
    for (QWidget* control : controls) {
        if (control && (control == focus || control->isAncestorOf(focus))) {
            ProgrammaticChange change;
            parking->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool OwnEnabled(const QWidget* control) {
    // setEnabled(false) sets this attribute on the control itself; a disabled parent leaves it
    // clear.
    return control && !control->testAttribute(Qt::WA_ForceDisabled);
}

bool IsOperatorFocus(const QWidget* widget, const QFocusEvent& event) {
    if (ProgrammaticChange::Active() || QApplication::focusWidget() != widget) {
        return false; // the second test drops QDialog::show()'s synthetic focus-in
    }
    switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        return !CameFromVanishedWidget(widget);
    default:
        return false;
    }
}

void GiveTabStopToSelected(QAbstractButton* button) {
    if (!button) {
        return;
    }
    const QList<QAbstractButton*> members = GroupOf(button);
    QAbstractButton* selected = nullptr;
    for (QAbstractButton* member : members) {
        if (member->isChecked()) {
            selected = member;
        }
    }
    if (!selected) {
        return;
    }
    for (QAbstractButton* member : members) {
        const int policy = member->focusPolicy();
        if (policy == Qt::NoFocus) {
            continue;
        }
        // Only the Tab bit changes: StrongFocus, 11, becomes 10 on an unselected member, which a
        // click still focuses.
        member->setFocusPolicy(static_cast<Qt::FocusPolicy>(
            member == selected ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
}

void TrackFocus() {
    // The application owns the tracker and the QPointer clears with it, so repeated calls keep one
    // tracker.
    if (!tracker) {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            tracker = new FocusTracker(app);
        }
    }
}

} // namespace widgets
