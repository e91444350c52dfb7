// The icon each window shows in its title bar and the task bar: the application's, but for the
// options window, which has its own.

#include "alarms/frmAlarms.h"
#include "console/frmMain.h"
#include "options/OptionsIcon.h"
#include "options/frmOptions.h"
#include "settings/frmSettings.h"
#include "snapshot/frmSaveSnapshot.h"
#include "tests/support/Windows.h"
#include "widgets/Icons.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A window without an icon shows its owner's: the others are owned by a window without one, so
// each shows the icon it gives itself.
TEST(WindowIcons, EachWindowShowsItsOwn) {
    frmMain main;
    QWidget owner;
    frmAlarms alarms(&owner);
    frmSettings settings(&owner);
    frmSaveSnapshot snapshot(&owner);
    frmOptions options(&owner);
    const QIcon application = widgets::ApplicationIcon();
    const QIcon computer = options::ComputerIcon();
    ASSERT_FALSE(test::SameIcon(application, computer));
    struct Case {
        const char* what;
        QWidget* window;
        const QIcon& icon;
    };
    const Case cases[] = {
        {"main", &main, application},         {"alarms", &alarms, application},
        {"settings", &settings, application}, {"snapshot", &snapshot, application},
        {"options", &options, computer},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(test::SameIcon(c.window->windowIcon(), c.icon)) << c.what;
        // what the window system is given
        c.window->winId();
        ASSERT_NE(c.window->windowHandle(), nullptr) << c.what;
        EXPECT_TRUE(test::SameIcon(c.window->windowHandle()->icon(), c.icon)) << c.what;
    }
}

} // namespace
