/*
 * Shows message boxes, the wait cursor and the save dialog, and beeps. Boxes, beeps and the save
 * dialog first look for a hook; one that is set takes the whole call and nothing real happens.
 * Hooks and cursor state are plain variables without a lock, so call these functions from the GUI
 * thread.
 */
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>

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
    QFileDialog dialog(parent, request.Title);
    // Qt's own dialog, the same on every desktop; it shows each filter's description alone.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileFilter& filter : request.Filters) {
        filters << DialogFilter(filter);
    }
    dialog.setNameFilters(filters);
    // 2 selects filters[1]; 0 or a number past the end leaves the dialog's own choice.
    if (request.SelectedFilter >= 1 && request.SelectedFilter <= filters.size()) {
        dialog.selectNameFilter(filters[request.SelectedFilter - 1]);
    }
    if (!request.Folder.isEmpty()) {
        dialog.setDirectory(request.Folder);
    }
    // Comes after the folder, since a bare name is taken as lying in the dialog's current
    // directory.
    dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    // Accepted without a usable path counts as a cancel, so the real dialog never returns an empty
    // name.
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
