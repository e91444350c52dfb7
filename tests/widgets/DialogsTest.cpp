// Message boxes, beep and hourglass: the test hooks and the real boxes.

#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using widgets::MessageIcon;

// Checks the message, beep, hourglass and save-file helpers in two ways: through test hooks that
// stand in for the operator, and by driving the real modal windows. A real window blocks the
// calling function, so a timer has to be started before the call; it fires inside the window's own
// event loop, inspects it and closes it. A test that sets a hook clears it again with an empty
// function, so that later tests reach the real windows. One icon table serves both message tests.
struct IconCase {
    MessageIcon icon;
    QMessageBox::Icon boxIcon;
};
const IconCase kIcons[] = {{MessageIcon::None, QMessageBox::NoIcon},
                           {MessageIcon::Information, QMessageBox::Information},
                           {MessageIcon::Exclamation, QMessageBox::Warning},
                           {MessageIcon::Critical, QMessageBox::Critical}};

TEST(Dialogs, HooksSeeEveryMessageAndBeep) {
    struct Seen {
        MessageIcon icon;
        QString title;
        QString text;
    };
    std::vector<Seen> seen;
    int beeps = 0;
    widgets::SetMessageHookForTest(
        [&](MessageIcon icon, const QString& title, const QString& text) {
            seen.push_back({icon, title, text});
        });
    widgets::SetBeepHookForTest([&] { ++beeps; });
    for (const IconCase& c : kIcons) {
        widgets::ShowMessage(nullptr, c.icon, "Teroval v2.01", "Unable to open COM3");
    }
    widgets::Beep();
    widgets::Beep();
    // Both hooks refer to local variables, so they must go before the test ends. They are cleared
    // ahead of the assertion because a failing ASSERT returns at once.
    widgets::SetMessageHookForTest({});
    widgets::SetBeepHookForTest({});

    // Must stop the test on a mismatch, since the loop uses the same index for kIcons and a longer
    // list would read past the table.
    ASSERT_EQ(seen.size(), std::size(kIcons));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].icon, kIcons[i].icon);
        EXPECT_EQ(seen[i].title, "Teroval v2.01");
        EXPECT_EQ(seen[i].text, "Unable to open COM3");
    }
    EXPECT_EQ(beeps, 2);
}

TEST(Dialogs, TheRealBoxIsModalWithTheIconTitleTextAndOneOkButton) {
    for (const IconCase& c : kIcons) {
        bool checked = false;
        // Answers the box from inside its exec(); the last timer closes anything left open.
        QTimer answer;
        // The box does not exist yet when the timer starts, so it polls: each tick without a modal
        // message box does nothing and the next one tries again.
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            // One answer is enough for each box, so the polling ends before the click closes it.
            answer.stop();
            EXPECT_EQ(box->icon(), c.boxIcon);
            EXPECT_EQ(box->windowTitle(), "Teroval v2.01");
            EXPECT_EQ(box->text(), "Connection Failed");
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            // Shows that the expectations above really ran; if the rescue timer had closed the box
            // instead, they would have been skipped without a failure.
            checked = true;
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        // Local to the loop body, so it ends with its own box and cannot fire into the box of the
        // next icon.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        rescue.start(20000);

        widgets::ShowMessage(nullptr, c.icon, "Teroval v2.01", "Connection Failed");
        EXPECT_TRUE(checked) << int(c.icon);
    }
}

TEST(Dialogs, TheHourglassIsOneOnOffState) {
    EXPECT_FALSE(widgets::HourglassShown());
    widgets::SetHourglass(true);
    // Qt keeps override cursors on a stack, and each one set needs its own restore. The second
    // call must therefore push nothing, or the single switch-off below would leave a wait cursor
    // behind.
    widgets::SetHourglass(true);
    EXPECT_TRUE(widgets::HourglassShown());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    widgets::SetHourglass(false);
    EXPECT_FALSE(widgets::HourglassShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    widgets::SetHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Runs answer on the modal window of type T once it is up, from inside its exec(); a rescue
// timer closes anything left open so a failing test cannot hang.
template <class T> void WhenModal(const std::function<void(T*)>& answer) {
    // On the heap because this function returns before the window opens. The lambda copies answer
    // for the same reason: the caller's function object may be gone when the timer fires.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            return;
        }
        // Stopped before answer runs, because answer may itself wait in an event loop and a
        // further tick would then start it again on the same window.
        poll->stop();
        // The timer is still emitting its own signal here, so it cannot be deleted on the spot.
        poll->deleteLater();
        answer(window);
    });
    poll->start();
    QTimer::singleShot(20000, [] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            window->close();
        }
    });
}

// The selected filter counts from one: 2 means the second entry, "Text Files(*.txt)".
const widgets::SaveFileRequest kSnapshotRequest = {
    "", {{"All Files (*.*)", "*.*"}, {"Text Files(*.txt)", "*.txt"}}, 2, "Morning check", ""};

TEST(Dialogs, TheSaveHookAnswersInPlaceOfTheOperator) {
    std::vector<widgets::SaveFileRequest> asked;
    widgets::SetSaveFileHookForTest([&](const widgets::SaveFileRequest& request) {
        asked.push_back(request);
        // The request is already stored, so the size is 1 on the first call, which gets a path.
        // The second call gets no value, which is how a cancelled dialog reports itself.
        return asked.size() == 1 ? std::optional<QString>("/tmp/a.txt") : std::nullopt;
    });
    EXPECT_EQ(widgets::AskSaveFileName(nullptr, kSnapshotRequest), QString("/tmp/a.txt"));
    EXPECT_EQ(widgets::AskSaveFileName(nullptr, kSnapshotRequest), std::nullopt);
    widgets::SetSaveFileHookForTest({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].FileName, "Morning check");
    EXPECT_EQ(asked[0].SelectedFilter, 2);
}

// The real dialog shows the filters as given, starts on the selected one, in the folder and with
// the name asked for; "All Files (*.*)" lists files without an extension too.
TEST(Dialogs, TheRealSaveDialogOffersTheFiltersFolderAndName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Only notes.txt fits the text filter, and plain has no dot, so taking "*.*" as a literal
    // pattern would miss it.
    for (const char* name : {"plain", "notes.txt", "data.csv"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    widgets::SaveFileRequest request = kSnapshotRequest;
    request.Folder = folder.path();

    struct Seen {
        QStringList filters;
        QString selected;
        QString folder;
        QString name;
        QString listedAll;
        QString listedText;
    } seen;
    // The names the dialog lists under the selected filter, once it has read the folder.
    auto listed = [](QFileDialog* dialog, const QString& expected) {
        QStringList names;
        // The object names belong to Qt's own file dialog; a native one has no such child widgets,
        // hence the null checks here and below.
        auto* view = dialog->findChild<QListView*>("listView");
        if (!view || !view->model()) {
            return QString();
        }
        (void)QTest::qWaitFor(
            [&] {
                // The dialog fills its model in the background, so the names are collected afresh
                // on every poll until they match.
                names.clear();
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row) {
                    names << view->model()->index(row, 0, root).data().toString();
                }
                // Sorted so that the order of the view does not matter.
                names.sort();
                return names.join(",") == expected;
            },
            10000);
        // After a timeout this returns the names last seen, so the failing expectation shows them.
        return names.join(",");
    };
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        if (types) {
            for (int i = 0; i < types->count(); ++i) {
                seen.filters << types->itemText(i);
            }
            seen.selected = types->currentText();
        }
        seen.folder = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            seen.name = name->text();
        }
        // Read before the filter is changed, to show that the dialog starts out filtered by the
        // selected entry.
        seen.listedText = listed(dialog, "notes.txt");
        if (types) {
            types->setCurrentIndex(0);
            // Setting the index from code does not emit activated, the signal the dialog takes as
            // the operator's choice, so the test emits it.
            emit types->activated(0);
        }
        seen.listedAll = listed(dialog, "data.csv,notes.txt,plain");
        // QFileDialog makes accept protected while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto chosen = widgets::AskSaveFileName(nullptr, request);
    EXPECT_EQ(seen.filters.join("|"), "All Files (*.*)|Text Files(*.txt)");
    EXPECT_EQ(seen.selected, "Text Files(*.txt)");
    EXPECT_EQ(seen.folder, QDir(folder.path()).absolutePath());
    EXPECT_EQ(seen.name, "Morning check");
    EXPECT_EQ(seen.listedText, "notes.txt");
    EXPECT_EQ(seen.listedAll, "data.csv,notes.txt,plain");
    // The name comes back without an added extension; "All Files (*.*)" is the selected filter by
    // then.
    EXPECT_EQ(chosen, QDir(folder.path()).absoluteFilePath("Morning check"));

    WhenModal<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(widgets::AskSaveFileName(nullptr, request), std::nullopt);
}

// A window's dialog is built once and kept with it (a new one each time fills Qt's pixmap cache
// with its icons), so each request must show its own filters, filter, folder and name, whatever
// the one before left; its file list's header gives the same image at every paint.
TEST(Dialogs, TheKeptSaveDialogShowsEachRequestAfresh) {
    QTemporaryDir morning;
    QTemporaryDir evening;
    ASSERT_TRUE(morning.isValid() && evening.isValid());
    auto owner = std::make_unique<QWidget>();
    struct Seen {
        QPointer<QFileDialog> dialog;
        QString filters;
        QString selected;
        QString folder;
        QString name;
        bool steadyHeader = false;
    };
    auto answer = [](Seen& seen, bool accept) {
        WhenModal<QFileDialog>([&seen, accept](QFileDialog* dialog) {
            seen.dialog = dialog;
            if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) {
                QStringList items;
                for (int i = 0; i < types->count(); ++i) {
                    items << types->itemText(i);
                }
                seen.filters = items.join("|");
                seen.selected = types->currentText();
            }
            seen.folder = dialog->directory().absolutePath();
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                seen.name = name->text();
            }
            if (const QAbstractItemModel* model = dialog->proxyModel()) {
                const auto image = [model] {
                    return model->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QImage>();
                };
                seen.steadyHeader = !image().isNull() && image().cacheKey() == image().cacheKey();
            }
            if (accept) {
                static_cast<QDialog*>(dialog)->accept();
            } else {
                static_cast<QDialog*>(dialog)->reject();
            }
        });
    };

    widgets::SaveFileRequest first = kSnapshotRequest;
    first.Folder = morning.path();
    Seen one;
    answer(one, true);
    EXPECT_EQ(widgets::AskSaveFileName(owner.get(), first),
              QDir(morning.path()).absoluteFilePath("Morning check"));

    widgets::SaveFileRequest second = kSnapshotRequest;
    second.Filters.push_back({"Snapshots", "*.snp"});
    second.SelectedFilter = 1;
    second.FileName = "Evening";
    second.Folder = evening.path();
    Seen two;
    answer(two, false);
    EXPECT_EQ(widgets::AskSaveFileName(owner.get(), second), std::nullopt);

    ASSERT_TRUE(one.dialog);
    EXPECT_EQ(two.dialog, one.dialog);
    EXPECT_EQ(one.filters, "All Files (*.*)|Text Files(*.txt)");
    EXPECT_EQ(one.selected, "Text Files(*.txt)");
    EXPECT_EQ(one.folder, QDir(morning.path()).absolutePath());
    EXPECT_EQ(one.name, "Morning check");
    EXPECT_EQ(two.filters, "All Files (*.*)|Text Files(*.txt)|Snapshots");
    EXPECT_EQ(two.selected, "All Files (*.*)");
    EXPECT_EQ(two.folder, QDir(evening.path()).absolutePath());
    EXPECT_EQ(two.name, "Evening");
    EXPECT_TRUE(one.steadyHeader);

    // The dialog goes with its window; the next window gets one of its own.
    owner.reset();
    EXPECT_FALSE(one.dialog);
    auto next = std::make_unique<QWidget>();
    Seen three;
    answer(three, true);
    EXPECT_EQ(widgets::AskSaveFileName(next.get(), first),
              QDir(morning.path()).absoluteFilePath("Morning check"));
    EXPECT_TRUE(three.dialog);
    EXPECT_EQ(three.name, "Morning check");
}

} // namespace
