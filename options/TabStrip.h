#pragma once

// A tab strip over a panel. The pages are not its children: they are frames of the window,
// which moves the selected one into the strip's client area and brings it to the front, so the
// strip only draws the tabs and the panel and reports where its client area lies.

#include <QRect>
#include <QWidget>

class QStyleOptionTabWidgetFrame;
class QTabBar;

namespace options {

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    void AddTab(const QString& caption); // "&General": the access key selects the tab
    QTabBar* Tabs() const { return tabs_; }
    int SelectedIndex() const; // from 0; -1 without tabs

    // The area inside the panel below the tabs, in the strip's parent's pixels, for the tabs'
    // present font.
    QRect ClientArea() const;

signals:
    // The operator (or code) selected another tab.
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStyleOptionTabWidgetFrame PanelOption() const;
    void PlaceTabs();

    QTabBar* tabs_;
};

} // namespace options
