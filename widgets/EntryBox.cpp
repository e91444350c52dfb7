/*
 * Sends typed characters through one gate, Type, which emits KeyPress with the character by
 * reference and acts on what the handler leaves there. Key presses reach it directly or through
 * TypeText, which also splits pasted and input-method text into characters; drops are refused.
 * Keys that insert nothing go on to QLineEdit. A handler may delete the box, so after emitting one
 * of its signals the code checks a QPointer or touches no member.
 */
#include "widgets/EntryBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <algorithm>
#include <cstring>

namespace widgets {
namespace {

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whether QLineEdit would insert the key's text (its own rule: Ctrl and Ctrl+Shift are
// shortcuts, anything else with printable text types). Such keys go through the filter instead.
bool TypesText(const QKeyEvent& event) {
    const QString text = event.text();
    // The keypad flag would spoil the equality tests below. They compare the whole set of
    // modifiers, so Ctrl+Alt, which some systems report for AltGr, still types.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (text.isEmpty() || modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32; });
}

} // namespace

int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Qt's codes for digits and letters are their ASCII values and need no table: Qt::Key_5 is 53,
    // and on the keypad it becomes 96 + 5 = 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return modifiers & Qt::KeypadModifier ? 96 + (qtKey - Qt::Key_0) : qtKey;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    // Function keys are consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 112 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Plus:
        return modifiers & Qt::KeypadModifier ? 107 : 187;
    case Qt::Key_Minus:
        return modifiers & Qt::KeypadModifier ? 109 : 189;
    case Qt::Key_Period:
        return modifiers & Qt::KeypadModifier ? 110 : 190;
    case Qt::Key_Comma:
        return 188;
    default:
        return 0;
    }
}

void AcceptOnly(int& keyAscii, const char* accepted) {
    // The lower bound matters because strchr also finds the closing zero of accepted. The upper
    // one matters because strchr narrows its argument to a char: 304 would become 48 and pass as
    // "0".
    const bool listed = keyAscii > 0 && keyAscii < 128 && std::strchr(accepted, keyAscii);
    if (keyAscii != kKeyBackspace && !listed) {
        keyAscii = 0;
    }
}

EntryBox::EntryBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void EntryBox::SetMaxTypedLength(int length) {
    // A negative length becomes 0, which means no limit.
    maxTypedLength_ = std::max(length, 0);
}

bool EntryBox::Type(int keyAscii) {
    QPointer<EntryBox> self(this);
    // Kept because the handler may change keyAscii: Enter turned into "x" must still insert
    // nothing.
    const int typed = keyAscii;
    emit KeyPress(keyAscii);
    if (!self) {
        // Tells TypeText to stop, since the box it is typing into is gone.
        return false;
    }
    if (typed == kKeyEnter || typed == kKeyEscape || keyAscii == 0) {
        return true;
    }
    if (keyAscii == kKeyBackspace) {
        if (!isReadOnly()) { // QLineEdit's backspace() would delete all the same
            backspace();
        }
        return true;
    }
    // The handler can leave any int here, so the range is checked again after it. One QChar holds
    // a single UTF-16 unit, which excludes larger values and halves of surrogate pairs.
    if (keyAscii < 32 || keyAscii == 127 || keyAscii > 0xFFFF ||
        QChar::isSurrogate(static_cast<char32_t>(keyAscii)) || isReadOnly()) {
        return true;
    }
    // insert() replaces the selection, so selected characters don't count. With a limit of 5 and
    // "45" selected in "12345", kept is 3 and the new character goes in.
    const qsizetype kept = text().size() - selectedText().size();
    if (maxTypedLength_ == 0 || kept < maxTypedLength_) {
        insert(QString(QChar(static_cast<char16_t>(keyAscii))));
    }
    return true;
}

void EntryBox::TypeText(const QString& text) {
    for (QChar character : text) {
        if (character == u'\n' || character == u'\r') {
            break; // a box holds one line
        }
        const bool typeable =
            character.unicode() >= 32 && character != QChar(127) && !character.isSurrogate();
        // Characters are filtered one by one: "1a2" pasted into a box that accepts digits leaves
        // "12".
        if (typeable && !Type(character.unicode())) {
            return;
        }
    }
}

void EntryBox::Paste(QClipboard::Mode mode) {
    if (!isReadOnly()) {
        TypeText(QGuiApplication::clipboard()->text(mode));
    }
}

bool EntryBox::event(QEvent* event) {
    // claim Enter and Esc before any shortcut or default button can
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsEnterKey(key) || key == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // keyPressEvent then handles.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void EntryBox::keyPressEvent(QKeyEvent* event) {
    QPointer<EntryBox> self(this);
    const int keyCode = KeyCodeOf(event->key(), event->modifiers());
    if (keyCode != 0) {
        emit KeyDown(keyCode);
        if (!self) {
            return;
        }
    }
    const int key = event->key();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Done before the branches, as a handler may delete the box there. An Enter or Esc left
    // unaccepted would go on to the parent, where a dialog acts on it.
    event->accept();
    // Tested ahead of the last branch, where QLineEdit would paste past the filter.
    if (event->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
    } else if (IsEnterKey(key)) {
        Type(kKeyEnter);
    } else if (key == Qt::Key_Escape) {
        // With Ctrl or Meta held, Backspace falls through to QLineEdit, which may delete more than
        // one character.
        Type(kKeyEscape);
    } else if (key == Qt::Key_Backspace && !command) {
        Type(kKeyBackspace);
    } else if (TypesText(*event)) {
        TypeText(event->text());
    } else {
        QLineEdit::keyPressEvent(event); // moves, deletes, copies, undoes; inserts nothing
    }
}

void EntryBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // The box's own context menu takes the focus as a popup; the operator choosing Paste there has
    // not left the box.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        emit LostFocus();
    }
}

// Stands in for QLineEdit's standard menu, whose Paste would bypass KeyPress. What is enabled is
// settled here once, so build a new menu for each showing.
QMenu* EntryBox::CreateContextMenu() {
    auto* menu = new QMenu(this);
    const bool editable = !isReadOnly();
    const bool selection = hasSelectedText();
    auto add = [this, menu](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                            auto action) {
        QAction* item = menu->addAction(caption);
        connect(item, &QAction::triggered, this, action);
        item->setShortcut(key);
        item->setEnabled(enabled);
    };
    add(QLineEdit::tr("&Undo"), QKeySequence::Undo, editable && isUndoAvailable(),
        [this] { undo(); });
    add(QLineEdit::tr("&Redo"), QKeySequence::Redo, editable && isRedoAvailable(),
        [this] { redo(); });
    menu->addSeparator();
    add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, editable && selection, [this] { cut(); });
    add(QLineEdit::tr("&Copy"), QKeySequence::Copy, selection, [this] { copy(); });
    add(QLineEdit::tr("&Paste"), QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { Paste(QClipboard::Clipboard); });
    add(QLineEdit::tr("Delete"), QKeySequence::Delete, editable && selection, [this] { del(); });
    menu->addSeparator();
    add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, !text().isEmpty(),
        [this] { selectAll(); });
    return menu;
}

void EntryBox::contextMenuEvent(QContextMenuEvent* event) {
    // The chosen action may delete the box and its child menu with it; the QPointer is then null
    // and the delete does nothing.
    QPointer<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}

void EntryBox::mouseReleaseEvent(QMouseEvent* event) {
    // Kept from QLineEdit even where there is no selection clipboard, because its own middle-click
    // paste is unfiltered.
    if (event->button() == Qt::MiddleButton) {
        event->accept(); // X11 pastes the selection on a middle click
        if (QGuiApplication::clipboard()->supportsSelection()) {
            Paste(QClipboard::Selection);
        }
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// QLineEdit's drag and drop handlers would insert the text directly. These three refuse it even if
// setAcceptDrops is turned on again.
void EntryBox::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}

void EntryBox::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
}

void EntryBox::dropEvent(QDropEvent* event) {
    event->ignore();
}

void EntryBox::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    // Just the committed text is typed; text still being composed is not shown.
    TypeText(event->commitString());
}

} // namespace widgets
