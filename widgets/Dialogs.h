#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace widgets {

enum class MessageIcon { None, Information, Exclamation, Critical };

// A modal message box with one OK button; returns when the operator has closed it.
void ShowMessage(QWidget* parent, MessageIcon icon, const QString& title, const QString& text);

// The system beep.
void Beep();

// The hourglass pointer, a single on/off state however often it is switched.
void SetHourglass(bool on);
bool HourglassShown();

// One entry of a file dialog's filter list: the text the operator reads and the file names it
// shows ("*.*" is every file, with or without an extension).
struct FileFilter {
    QString Description;
    QString Pattern;
};

struct SaveFileRequest {
    QString Title; // empty: the toolkit's own
    std::vector<FileFilter> Filters;
    int SelectedFilter = 1; // counted from 1, as the filter list is
    QString FileName;       // the name offered, without a folder
    QString Folder;         // where the dialog starts
};

// Asks where to save a file, modally. The chosen path, or nothing when the operator cancelled or
// the dialog failed. Asks before replacing an existing file; adds no extension. The dialog stays
// with its parent for the next time, hidden.
std::optional<QString> AskSaveFileName(QWidget* parent, const SaveFileRequest& request);

// Tests see the boxes and beeps instead of the operator.
using MessageHook =
    std::function<void(MessageIcon icon, const QString& title, const QString& text)>;
void SetMessageHookForTest(MessageHook hook); // empty restores the real boxes
void SetBeepHookForTest(std::function<void()> hook);
// Answers the save dialog: the path, or nothing for a cancel.
using SaveFileHook = std::function<std::optional<QString>(const SaveFileRequest& request)>;
void SetSaveFileHookForTest(SaveFileHook hook); // empty restores the real dialog

} // namespace widgets
