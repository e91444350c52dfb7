#pragma once

// The snapshot window: the operator describes the snapshot and chooses its file, and the
// connected device's whole state and settings are written to it, each line checked by its last
// character. The console opens it modally; it closes itself once the file is written or writing
// has failed.

#include "snapshot/SnapshotFormat.h"
#include "widgets/Dialogs.h"
#include "widgets/LaunchedWindow.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace widgets {
class EntryBox;
}

class frmSaveSnapshot : public QDialog, public widgets::LaunchedWindow {
    Q_OBJECT

public:
    // owner: the main window, which the window is centred over.
    explicit frmSaveSnapshot(QWidget* owner);

    void Launch() override;
    bool IsOpen() const override;
    void Raise() override;
    // Nothing while a file is being written: that ends by itself and closes the window.
    void CloseWindow() override;

    QLabel* lblFileDescription;
    widgets::EntryBox* txtSnapShotID;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QLabel* lblProgressBar;
    QProgressBar* prgSaveSnapshot;

    // The name of each alarm index in the alarm lists, for the connected device; set at load.
    snapshot::AlarmNameList AlarmNames;

    void Form_Load();
    void Form_Activate();
    void txtSnapShotID_KeyPress(int& KeyAscii);
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void PlaceCentred();
    void AdvanceProgress(int steps);

    QWidget* owner_;
    bool writing_ = false;
    bool activatePending_ = false;
    widgets::WindowPlacement placement_{*this, widgets::Sizing::Fixed};
};

namespace snapshot {

// Where the save dialog starts: the user's documents folder, or the home folder when there is
// none.
QString DocumentsFolder();

// The save dialog's filters, selection, offered name and folder for a description.
widgets::SaveFileRequest SaveRequestFor(const QString& description);

} // namespace snapshot
