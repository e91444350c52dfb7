#include "snapshot/frmSaveSnapshot.h"

#include "link/SSPA_Public.h"
#include "snapshot/SnapshotSink.h"
#include "snapshot/SnapshotWriters.h"
#include "widgets/BusyInput.h"
#include "widgets/CommandButtons.h"
#include "widgets/Controls.h"
#include "widgets/EntryBox.h"
#include "widgets/FocusRules.h"
#include "widgets/Icons.h"
#include "widgets/ProportionalLayout.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>

using namespace SSPA_Public;

namespace {

// The client area and the controls, in twips.
constexpr int kClientWidth = 6480;
constexpr int kClientHeight = 1905;
constexpr double kLabelPoints = 9.75;
constexpr double kControlPoints = 8.25;
// Serves as both the bar's range and the ceiling in AdvanceProgress; the two must stay equal.
constexpr int kProgressMax = 110;

QLabel* RightLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

namespace snapshot {

// Qt may name a documents folder that does not exist on disk, hence the second test before it is
// offered.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) {
        return documents;
    }
    return QDir::homePath();
}

widgets::SaveFileRequest SaveRequestFor(const QString& description) {
    widgets::SaveFileRequest request;
    request.Filters = {{"All Files (*.*)", "*.*"}, {"Text Files(*.txt)", "*.txt"}};
    request.SelectedFilter = 2;
    request.FileName = DefaultFileName(description);
    request.Folder = DocumentsFolder();
    return request;
}

} // namespace snapshot

frmSaveSnapshot::frmSaveSnapshot(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      owner_(owner) {
    setWindowTitle("Save Snapshot");
    setObjectName("frmSaveSnapshot");
    setWindowIcon(widgets::ApplicationIcon());
    widgets::UseInputRules();

    // Creation order is the keyboard order: OK, Cancel, the description.
    cmdOk = widgets::CommandButton("&OK", this);
    cmdCancel = widgets::CommandButton("&Cancel", this);
    lblFileDescription = RightLabel(this);
    txtSnapShotID = new widgets::EntryBox(this);
    txtSnapShotID->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtSnapShotID->SetMaxTypedLength(snapshot::kDescriptionMaxLength);
    widgets::SetCaption(lblFileDescription, "&File Description:", txtSnapShotID);
    prgSaveSnapshot = new QProgressBar(this);
    prgSaveSnapshot->setTextVisible(false);
    prgSaveSnapshot->setRange(0, kProgressMax);
    prgSaveSnapshot->setValue(0);
    lblProgressBar = RightLabel(this);
    lblProgressBar->setText("Progress Bar:");

    lblFileDescription->setObjectName("lblFileDescription");
    txtSnapShotID->setObjectName("txtSnapShotID");
    cmdOk->setObjectName("cmdOk");
    cmdCancel->setObjectName("cmdCancel");
    lblProgressBar->setObjectName("lblProgressBar");
    prgSaveSnapshot->setObjectName("prgSaveSnapshot");

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtSnapShotID, &widgets::EntryBox::KeyPress, this,
            [this](int& keyAscii) { txtSnapShotID_KeyPress(keyAscii); });

    Layout();
}

// Converts twips, 1440 to the inch, at the window's current DPI: at 96 DPI the 6480 by 1905 client
// area becomes 432 by 127 pixels. Form_Load runs it again, so a changed DPI is picked up at the
// next launch.
void frmSaveSnapshot::Layout() {
    const widgets::ProportionalLayout lay(this);
    const int dpi = lay.Dpi();
    setFixedSize(widgets::TwipsToPixels(kClientWidth, dpi),
                 widgets::TwipsToPixels(kClientHeight, dpi));
    lay.Move(lblFileDescription, 120, 120, 1695, 255);
    lay.Move(txtSnapShotID, 120, 480, 6255, 285);
    lay.Move(cmdOk, 5160, 960, 1215, 375);
    lay.Move(cmdCancel, 5160, 1440, 1215, 375);
    lay.Move(lblProgressBar, 360, 1200, 1455, 255);
    lay.Move(prgSaveSnapshot, 1920, 1200, 2895, 255);
    widgets::SetFontSize({lblFileDescription, lblProgressBar}, kLabelPoints);
    widgets::SetFontSize({txtSnapShotID, cmdOk, cmdCancel}, kControlPoints);
}

void frmSaveSnapshot::Launch() {
    if (isVisible()) {
        Raise();
        return;
    }
    Form_Load();
    // Set before exec(), since the activation it waits for arrives inside that call's event loop.
    activatePending_ = true;
    exec();
}

bool frmSaveSnapshot::IsOpen() const {
    return isVisible();
}

void frmSaveSnapshot::Raise() {
    raise();
    activateWindow();
}

void frmSaveSnapshot::CloseWindow() {
    if (isVisible() && !writing_) {
        reject();
    }
}

void frmSaveSnapshot::Form_Load() {
    Layout();
    // Needs the size Layout has just fixed.
    PlaceCentred();
    prgSaveSnapshot->setRange(0, kProgressMax);
    prgSaveSnapshot->setValue(0);
    AlarmNames = snapshot::AlarmNamesFor(CurrentAlarmConditions());
    // A new window each time: an empty description and both buttons ready.
    txtSnapShotID->clear();
    widgets::SetEnabled(cmdOk, true);
    widgets::SetEnabled(cmdCancel, true);
}

void frmSaveSnapshot::PlaceCentred() {
    if (!owner_) {
        return;
    }
    // Its own size is the outer one: the fixed client area and the frame around it.
    const QSize client = size();
    placement_.Place([this, client](const QMargins& frame) {
        return widgets::CentredOver(widgets::OuterRect(*owner_), client.grownBy(frame));
    });
}

void frmSaveSnapshot::Form_Activate() {
    txtSnapShotID->setFocus(Qt::OtherFocusReason);
}

// Enter runs the entire save before this handler returns. Backspace and Escape leave ahead of the
// filter with their codes intact; a character the filter refuses is handed back as 0.
void frmSaveSnapshot::txtSnapShotID_KeyPress(int& KeyAscii) {
    if (KeyAscii == widgets::kKeyEnter) {
        cmdOk_Click();
        return;
    }
    if (KeyAscii == widgets::kKeyBackspace || KeyAscii == widgets::kKeyEscape) {
        return;
    }
    if (snapshot::DiscardedFromDescription(static_cast<char32_t>(KeyAscii))) {
        KeyAscii = 0;
    }
}

void frmSaveSnapshot::cmdOk_Click() {
    if (writing_) {
        return;
    }
    const QString description = txtSnapShotID->text();
    if (description.size() < snapshot::kDescriptionMinLength) {
        widgets::ShowMessage(this, widgets::MessageIcon::Exclamation, ProgramTitle,
                             "Must enter at least 3 characters for File Description");
        return;
    }
    const auto path = widgets::AskSaveFileName(this, snapshot::SaveRequestFor(description));
    if (!path) {
        return;
    }

    // The window closes once written: nothing given to it or to the main window meanwhile acts.
    widgets::BusyInput busy(this);
    writing_ = true;
    widgets::SetEnabled(cmdOk, false);
    widgets::SetEnabled(cmdCancel, false);
    widgets::SetHourglass(true);
    repaint(); // nothing yields until the file is written

    snapshot::FileSink sink(*path);
    snapshot::SnapshotJob job;
    job.Sink = &sink;
    job.Device = snapshot::SnapshotDevice::Current();
    job.AlarmNames = AlarmNames;
    job.Description = description;
    job.Advance = [this](int steps) { AdvanceProgress(steps); };
    job.MessageParent = this;
    if (DeviceType == RedundancyController) {
        snapshot::WriteControllerSnapshot(job);
    } else {
        snapshot::WriteSSPASnapshot(job);
    }

    widgets::SetHourglass(false);
    widgets::SetEnabled(cmdOk, true);
    widgets::SetEnabled(cmdCancel, true);
    writing_ = false;
    accept();
}

void frmSaveSnapshot::cmdCancel_Click() {
    reject();
}

// QProgressBar ignores a value beyond its range, so the sum is capped: 108 plus 5 shows 110
// instead of staying at 108. repaint() draws immediately, as a queued update would wait until the
// writing ends.
void frmSaveSnapshot::AdvanceProgress(int steps) {
    prgSaveSnapshot->setValue(std::min(prgSaveSnapshot->value() + steps, kProgressMax));
    prgSaveSnapshot->repaint();
}

bool frmSaveSnapshot::event(QEvent* event) {
    // The flag lets only the first activation after a launch move the focus; returning from
    // another window later leaves it where it was.
    if (event->type() == QEvent::WindowActivate && activatePending_) {
        activatePending_ = false;
        Form_Activate();
    }
    return QDialog::event(event);
}

void frmSaveSnapshot::keyPressEvent(QKeyEvent* event) {
    // Esc does not close this window; Cancel does.
    if (event->key() == Qt::Key_Escape) {
        // Accepted here because QDialog's own handler would reject the dialog on this key.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The title bar's close box arrives here without passing through CloseWindow, so the writing check
// is needed in both.
void frmSaveSnapshot::closeEvent(QCloseEvent* event) {
    if (writing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
