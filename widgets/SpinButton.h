#pragma once

// The spin button paired with a numeric entry box: it holds the value the box shows, steps it
// with its two arrows (repeating while one is held) and never takes the focus from the box.

#include <QTimer>
#include <QWidget>

namespace widgets {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);

    int Value() const { return value_; }
    // Held within Min..Max; Change follows only when the value really changes.
    void SetValue(int value);
    int Min() const { return min_; }
    void SetMin(int min); // Max follows a Min above it; Value is held within the new range
    int Max() const { return max_; }
    void SetMax(int max); // Min follows a Max below it; Value is held within the new range
    int Increment() const { return increment_; }
    void SetIncrement(int increment); // below 1 counts as 1

    // One step by Increment, held within Min..Max, as the arrows do; true when Value changed.
    bool StepUp();
    bool StepDown();

    QSize sizeHint() const override;

signals:
    // Value changed, by the arrows or by code.
    void Change();
    // A mouse button was released after a press on the spin button (once per release, wherever
    // the pointer then is, so a value stepped by a held arrow is always followed by one MouseUp).
    void MouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Arrow { None, Up, Down };
    Arrow ArrowAt(const QPoint& position) const;
    QRect ArrowRect(Arrow arrow) const;
    void Step(Arrow arrow);
    void RepeatStep();
    void StopRepeat();

    int value_ = 0;
    int min_ = 0;
    int max_ = 10;
    int increment_ = 1;
    Arrow pressed_ = Arrow::None;
    QPoint pointer_;
    QTimer repeat_;
};

// The Up and Down arrow keys of the paired box (key codes 38 and 40, as KeyCodeOf gives them)
// step the spin button as its arrows do; true when the value changed. Other keys do nothing.
bool StepByArrowKey(SpinButton& spin, int keyCode);

} // namespace widgets
