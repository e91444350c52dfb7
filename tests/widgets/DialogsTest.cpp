// Message boxes, beep and hourglass: the test hooks and the real boxes.

#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

using widgets::MessageIcon;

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
    widgets::SetMessageHookForTest({});
    widgets::SetBeepHookForTest({});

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
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            answer.stop();
            EXPECT_EQ(box->icon(), c.boxIcon);
            EXPECT_EQ(box->windowTitle(), "Teroval v2.01");
            EXPECT_EQ(box->text(), "Connection Failed");
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            checked = true;
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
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

} // namespace
