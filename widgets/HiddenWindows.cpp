#include "widgets/HiddenWindows.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace widgets {
namespace {

// The least store there is; a showing window's first paint sizes it to the window again and
// repaints the whole of it.
const QSize kReleasedSize(1, 1);

class HiddenWindowStores : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            QBackingStore* store = widget->isWindow() ? widget->backingStore() : nullptr;
            if (store && store->size() != kReleasedSize) {
                store->resize(kReleasedSize);
            }
        }
        return false;
    }
};

QPointer<HiddenWindowStores> filter;

} // namespace

void ReleaseStoresOfHiddenWindows() {
    if (!filter && qApp) {
        filter = new HiddenWindowStores(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace widgets
