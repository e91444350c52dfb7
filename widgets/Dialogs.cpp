#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QIdentityProxyModel>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <memory>

namespace widgets {
namespace {

MessageHook messageHook;
std::function<void()> beepHook;
SaveFileHook saveFileHook;
bool hourglassShown = false;

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The dialog's own filter text: the description as shown (the details are hidden) and the
// pattern it filters by. "*.*" names every file, also those without an extension.
QString DialogFilter(const FileFilter& filter) {
    // As a wildcard "*.*" demands a dot and would hide a file named "README"; "All files" with
    // "*.*" becomes "All files (*)".
    const QString pattern = filter.Pattern == "*.*" ? QString("*") : filter.Pattern;
    return filter.Description + " (" + pattern + ")";
}

// Qt's file model gives the name column's header a new blank image at every paint, and Qt's
// pixmap cache keeps each one under a key of its own: the first one, every time.
class SteadyHeaderModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        QVariant data = QIdentityProxyModel::headerData(section, orientation, role);
        if (section == 0 && orientation == Qt::Horizontal && role == Qt::DecorationRole &&
            data.typeId() == QMetaType::QImage) {
            if (blank_.isNull()) {
                blank_ = data.value<QImage>();
            }
            return blank_;
        }
        return data;
    }

private:
    mutable QImage blank_;
};

std::unique_ptr<QFileDialog> NewSaveDialog(QWidget* parent, const QString& title) {
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    // Qt's own dialog, the same on every desktop; it shows each filter's description alone.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setProxyModel(new SteadyHeaderModel(dialog.get()));
    return dialog;
}

// The save dialog of a parent, built at its first use and kept with it: a new dialog builds its
// icons and its file model anew, and Qt's pixmap cache keeps every icon they have drawn. None
// for a dialog without a parent, or while the kept one is showing.
QFileDialog* KeptSaveDialog(QWidget* parent, const QString& title) {
    static QPointer<QFileDialog> kept;
    static QString keptTitle;
    if (!parent || (kept && kept->isVisible())) {
        return nullptr;
    }
    if (kept && (kept->parentWidget() != parent || keptTitle != title)) {
        delete kept; // hidden, so none of its code is running
    }
    if (!kept) {
        kept = NewSaveDialog(parent, title).release(); // the parent owns it
        keptTitle = title;
    }
    return kept;
}

} // namespace

void ShowMessage(QWidget* parent, MessageIcon icon, const QString& title, const QString& text) {
    if (messageHook) {
        messageHook(icon, title, text);
        return;
    }
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, parent);
    // exec() runs its own event loop, so timers and other events are still handled while the box
    // is open.
    box.exec();
}

void Beep() {
    if (beepHook) {
        beepHook();
        return;
    }
    QApplication::beep();
}

void SetHourglass(bool on) {
    // Without this test, on, on, off would push two cursors and pop one, leaving the hourglass on.
    if (on == hourglassShown) {
        return;
    }
    hourglassShown = on;
    // Qt's override cursor is a stack: push once, pop once.
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool HourglassShown() {
    return hourglassShown;
}

std::optional<QString> AskSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    if (saveFileHook) {
        return saveFileHook(request);
    }
    std::unique_ptr<QFileDialog> temporary;
    QPointer<QFileDialog> dialog = KeptSaveDialog(parent, request.Title);
    if (!dialog) {
        temporary = NewSaveDialog(parent, request.Title);
        dialog = temporary.get();
    }
    QStringList filters;
    for (const FileFilter& filter : request.Filters) {
        filters << DialogFilter(filter);
    }
    dialog->setNameFilters(filters);
    if (request.SelectedFilter >= 1 && request.SelectedFilter <= filters.size()) {
        dialog->selectNameFilter(filters[request.SelectedFilter - 1]);
    }
    if (!request.Folder.isEmpty()) {
        dialog->setDirectory(request.Folder);
    }
    dialog->selectFile(request.FileName);
    const int result = dialog->exec();
    if (!dialog) {
        (void)temporary.release(); // its parent went while it was up, and took it along
        return std::nullopt;
    }
    if (result != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return std::nullopt;
    }
    return chosen.first();
}

void SetMessageHookForTest(MessageHook hook) {
    // The hook stays until the next call, so whatever it captures by reference must live until
    // then.
    messageHook = std::move(hook);
}

void SetBeepHookForTest(std::function<void()> hook) {
    beepHook = std::move(hook);
}

void SetSaveFileHookForTest(SaveFileHook hook) {
    saveFileHook = std::move(hook);
}

} // namespace widgets
