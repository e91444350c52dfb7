/*
 * Draws a row of tabs over a framed panel and tells its owner where a page fits. PanelOption works
 * out the geometry afresh from the style and the tabs' present size; PlaceTabs, ClientArea and
 * paintEvent all start from it, so tabs, page area and frame agree.
 */
#include "options/TabStrip.h"

#include <QEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

namespace options {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)) {
    tabs_->setDrawBase(false); // the panel draws the line under the tabs
    tabs_->setExpanding(false);
    setFocusProxy(tabs_);
    // Adding the first tab makes it current, so Click is emitted then too.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { emit Click(); });
}

void TabStrip::AddTab(const QString& caption) {
    tabs_->addTab(caption);
    PlaceTabs();
}

int TabStrip::SelectedIndex() const {
    return tabs_->currentIndex();
}

// What QTabWidget tells the style, for the same tabs and panel.
QStyleOptionTabWidgetFrame TabStrip::PanelOption() const {
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option.shape = tabs_->shape();
    QSize bar = tabs_->sizeHint();
    bar.setWidth(std::min(bar.width(), width()));
    option.tabBarSize = bar;
    option.tabBarRect = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this);
    if (tabs_->currentIndex() >= 0) {
        // tabRect counts from the bar's corner, the option from the strip's.
        option.selectedTabRect =
            tabs_->tabRect(tabs_->currentIndex()).translated(option.tabBarRect.topLeft());
    }
    return option;
}

QRect TabStrip::ClientArea() const {
    const QStyleOptionTabWidgetFrame option = PanelOption();
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    // With the strip at (10, 5), contents at (2, 25) become (12, 30).
    return contents.translated(pos());
}

void TabStrip::PlaceTabs() {
    tabs_->setGeometry(PanelOption().tabBarRect);
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceTabs();
}

void TabStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Either change can alter the tabs' size without a resize.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        PlaceTabs();
    }
}

void TabStrip::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option = PanelOption();
    // The pane is worked out from the full rectangle, so option.rect is replaced only afterwards.
    option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

} // namespace options
