#include "widgets/CommandButtons.h"

#include <QKeyEvent>
#include <QPushButton>

namespace widgets {
namespace {

// Enter or Return, also on the keypad, with no other modifier.
bool IsPlainEnter(const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Watches its button: a key reaches a button only while it has the focus. Qt's own button takes
// Enter only as a default button, which would also take it from the other controls.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QPushButton* button) : QObject(button), button_(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!IsPlainEnter(key)) {
            return false;
        }
        // Held down, Enter presses once: a repeat must not send a command again.
        if (!key.isAutoRepeat()) {
            button_->click(); // nothing while disabled
        }
        return true;
    }

private:
    QPushButton* button_;
};

} // namespace

void MakeCommandButton(QPushButton* button) {
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

QPushButton* CommandButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    MakeCommandButton(button);
    return button;
}

} // namespace widgets
