// Input the operator gives while the alarm window waits for the device, queued through the
// platform during an exchange: it acts on the window it was given to, as that window stood then.

#include "tests/alarms/AlarmsFixture.h"
#include "tests/console/SilenceCase.h"
#include "tests/support/QueuedInput.h"

#include <algorithm>

namespace {

using Commands = std::vector<std::string>;

class AlarmsWhileBusy : public AlarmsTest {
protected:
    Step AlarmsTitle(const char* what, const char* part) {
        return WaitFor(what, [this, part] { return alarms->windowTitle().contains(part); });
    }
};

// Clear's access key, pressed while the device falls silent. The lost-link title disables Clear:
// pressed before, it clears at once, while the link is up; read after, nothing is sent.
class ClearKey : public AlarmsWhileBusy, public ::testing::WithParamInterface<test::SilenceCase> {};

TEST_P(ClearKey, ActsAsTheWindowStoodWhenItWasGiven) {
    const test::SilenceCase& c = GetParam();
    StartDevice();
    LoadWithAlarms();
    struct Clear {
        QString title;
        bool enabled;
    };
    std::vector<Clear> clears;
    QObject::connect(alarms->cmdClear, &QPushButton::clicked, [&] {
        clears.push_back({alarms->windowTitle(), widgets::OwnEnabled(alarms->cmdClear)});
    });
    std::atomic<size_t> given = 0;
    RunInAlarms({Do("the key",
                    [&] {
                        hook.Set(test::AccessKeyAsTheDeviceFallsSilent(
                            c, *sim, test::KeysTo(alarms.get()), Qt::Key_A, &given));
                    }),
                 AlarmsTitle("lost-link title", "Lost Connection to"),
                 Do("the device answers again", [&] { sim->ClearFaults(); }),
                 AlarmsTitle("connected title", "Connected to"), AfterPasses(3)},
                40000);
    EXPECT_EQ(stepsRun, 7u);
    ASSERT_EQ(int(clears.size()), c.acts);
    for (const Clear& clear : clears) {
        EXPECT_TRUE(clear.title.contains(": Connected to ")) << clear.title.toStdString();
        EXPECT_TRUE(clear.enabled);
    }
    const Commands sent = Sent();
    const auto za = std::find(sent.begin(), sent.end(), "ZA");
    if (c.acts == 0) {
        EXPECT_EQ(za, sent.end());
    } else {
        // the very next command after the one during which the key was given
        ASSERT_NE(za, sent.end());
        EXPECT_EQ(size_t(za - sent.begin()), given.load());
    }
}

// "V5?" is followed by a step that asks the device at once.
INSTANTIATE_TEST_SUITE_P(
    AlarmsWhileBusy, ClearKey,
    ::testing::Values(test::SilenceCase{"ReadOnceClearIsDisabled", true, nullptr, 0},
                      test::SilenceCase{"PressedBeforeTheDeviceFellSilent", false, "V5?", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
