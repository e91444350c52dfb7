#pragma once

// The numeric entry box paired with a spin button. Its owner sees the keys as the system's key
// codes and characters and filters them (KeyPress); paste, drop and input methods go through the
// same filter, so no text reaches the box unfiltered. Enter and Esc are consumed: they never press
// a default button or close a dialog, and Enter is never inserted.

#include <QClipboard>
#include <QLineEdit>

class QMenu;

namespace widgets {

// Key codes of KeyDown and characters of KeyPress used by the windows.
inline constexpr int kKeyCodeUp = 38;
inline constexpr int kKeyCodeDown = 40;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// The system's key code of a key (Qt::Key_Up gives 38, Qt::Key_A 65, keypad digits 96 to 105);
// 0 for a key without one.
int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A numeric box's key filter: Backspace and the characters of accepted go on to the box; any
// other character is discarded (keyAscii set to 0).
void AcceptOnly(int& keyAscii, const char* accepted);

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget* parent = nullptr);

    // The most characters typing or pasting may leave in the box; 0 for no limit. Text set by
    // code is never cut (setMaxLength would).
    void SetMaxTypedLength(int length);
    int MaxTypedLength() const { return maxTypedLength_; }

    // The box's context menu, with Paste going through the key filter; the caller owns it.
    QMenu* CreateContextMenu();

    // Inserts text at the cursor as if typed, one KeyPress per character; it stops at a line
    // break, and control characters and those outside the basic plane are dropped. Paste and
    // input methods use it.
    void TypeText(const QString& text);

signals:
    // A key went down; keyCode as KeyCodeOf. Raised before KeyPress.
    void KeyDown(int keyCode);
    // A character is about to be typed: Enter 13, Esc 27, Backspace 8, else the character. The
    // handler may replace it or set 0 to discard it. Enter and Esc are never inserted.
    void KeyPress(int& keyAscii);
    // The operator left the box: not raised when the focus went to a popup or another window.
    void LostFocus();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Raises KeyPress for one character and applies the handler's answer; false when the box
    // went away meanwhile.
    bool Type(int keyAscii);
    void Paste(QClipboard::Mode mode);

    int maxTypedLength_ = 0;
};

} // namespace widgets
