// Input the operator gives the main window while it waits for the device: queued through the
// platform during an exchange, it acts on the window as the window stood when it was given.

#include "tests/console/ConsoleFixture.h"
#include "tests/console/SilenceCase.h"
#include "tests/support/QueuedInput.h"

#include <QTest>

namespace {

using Commands = std::vector<std::string>;

class MainWhileBusy : public ConsoleTest {
protected:
    Step LinkTitle(const char* what, const char* part) {
        return WaitFor(what, [this, part] { return frm->windowTitle().contains(part); });
    }
};

// View's access key, pressed while the device falls silent. The lost-link title disables View:
// pressed before, it opens the alarm window at once, while the link is up; read after, nothing.
class ViewKey : public MainWhileBusy, public ::testing::WithParamInterface<test::SilenceCase> {};

TEST_P(ViewKey, ActsAsTheWindowStoodWhenItWasGiven) {
    const test::SilenceCase& c = GetParam();
    StartDevice();
    Load();
    struct Launch {
        QString title;
        bool viewEnabled;
    };
    std::vector<Launch> launches;
    TestWindow alarmsWindow([&] {
        launches.push_back({frm->windowTitle(), widgets::OwnEnabled(frm->cmdViewAlarms)});
    });
    frm->AlarmsWindow = &alarmsWindow;
    Run({AfterCommands(8),
         Do("the key",
            [&] {
                hook.Set(test::AccessKeyAsTheDeviceFallsSilent(c, *sim, test::KeysTo(frm.get()),
                                                               Qt::Key_V));
            }),
         LinkTitle("lost-link title", " : Lost Connection to "),
         Do("the device answers again", [&] { sim->ClearFaults(); }),
         LinkTitle("connected title", " : Connected to "), AfterCommands(4)},
        30000);
    EXPECT_EQ(stepsRun, 6u);
    ASSERT_EQ(int(launches.size()), c.acts);
    for (const Launch& launch : launches) {
        EXPECT_TRUE(launch.title.contains(" : Connected to ")) << launch.title.toStdString();
        EXPECT_TRUE(launch.viewEnabled);
    }
}

// Every pass of the console's loop asks the device something.
INSTANTIATE_TEST_SUITE_P(
    MainWhileBusy, ViewKey,
    ::testing::Values(test::SilenceCase{"ReadOnceViewIsDisabled", true, nullptr, 0},
                      test::SilenceCase{"PressedBeforeTheDeviceFellSilent", false, nullptr, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
