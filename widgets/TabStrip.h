#pragma once

// A tab strip whose pages are not its children: it draws its tabs and the frame of its client
// area, and the window moves the page of the selected tab over that area itself.

#include <QRect>
#include <QStringList>
#include <QWidget>

class QTabBar;

namespace widgets {

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(const QStringList& captions, QWidget* parent = nullptr);

    // The selected tab, counted from 1.
    int SelectedIndex() const;
    // Selects a tab from code without raising Click.
    void SetSelectedIndex(int index);

    // The client area below the tabs, inside the frame, in the parent's pixels; it follows the
    // size and the font the strip has now.
    QRect ClientArea() const;

    QTabBar* Bar() const { return bar_; }

signals:
    // The operator selected a tab (mouse, arrow keys or its access key).
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Areas {
        QRect bar, pane, contents;
    };
    Areas Measure() const;
    void PlaceBar();

    QTabBar* bar_;
};

} // namespace widgets
