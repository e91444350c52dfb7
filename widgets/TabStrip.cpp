/*
 * Puts a QTabBar along the top of a widget and paints an empty frame beneath it. Measure asks the
 * style for the rectangles afresh on each call, and placing the bar, painting and ClientArea all
 * draw on it, so they agree without stored geometry. The selection lives in the bar alone, whose
 * indexes from 0 are shifted by one on the way in and out.
 */
#include "widgets/TabStrip.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace widgets {

TabStrip::TabStrip(const QStringList& captions, QWidget* parent)
    : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false); // the frame below is the strip's own
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(false);
    bar_->setFocusPolicy(Qt::StrongFocus); // a click takes the focus off the page it leaves
    for (const QString& caption : captions) {
        bar_->addTab(caption);
    }
    setFocusProxy(bar_);
    // Connected after the tabs are added, because the first tab added becomes current and would
    // already raise Click.
    connect(bar_, &QTabBar::currentChanged, this, [this] { emit Click(); });
    PlaceBar();
}

int TabStrip::SelectedIndex() const {
    // A bar without tabs reports -1, which gives 0 here.
    return bar_->currentIndex() + 1;
}

void TabStrip::SetSelectedIndex(int index) {
    const QSignalBlocker quiet(bar_);
    bar_->setCurrentIndex(index - 1);
}

TabStrip::Areas TabStrip::Measure() const {
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.shape = QTabBar::RoundedNorth;
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QSize hint = bar_->sizeHint();
    option.tabBarSize = QSize(std::min(hint.width(), width()), hint.height());
    option.tabBarRect = QRect(QPoint(0, 0), option.tabBarSize);
    option.leftCornerWidgetSize = option.rightCornerWidgetSize = QSize(0, 0);
    Areas areas;
    areas.pane = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    areas.contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    areas.bar = style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this);
    // the whole width, so that tabs too wide for the strip show as such
    areas.bar.setLeft(0);
    // setLeft keeps the right edge and so changes the width; the width must be set after it.
    areas.bar.setWidth(width());
    return areas;
}

QRect TabStrip::ClientArea() const {
    // Measure works in the strip's own pixels: contents at (2, 25) in a strip at (10, 40) become
    // (12, 65).
    return Measure().contents.translated(pos());
}

void TabStrip::PlaceBar() {
    bar_->setGeometry(Measure().bar);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const Areas areas = Measure();
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = areas.pane;
    option.shape = QTabBar::RoundedNorth;
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
    // in the pages' own colour: a page may stand a little below the top of the client area
    painter.fillRect(areas.contents, palette().window());
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceBar();
}

void TabStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Either change can alter the bar's size hint without a resize event to place it again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        PlaceBar();
    }
}

} // namespace widgets
