// The window's proportional layout.

#include "SettingsFixture.h"

#include "tests/support/TextFit.h"

#include <QTest>

using namespace settingstest;

TEST_F(SettingsTest, GrabForLooking) {
    StartDevice(Sspa("120W C-BAND", "7734M-02 V6.10", "Tesk-2"));
    Open({LoadEnded(), Do("grab", [&] {
              frm->grab().save("/tmp/settings-standard.png");
              frm->tabSettings->Bar()->setCurrentIndex(1);
              frm->cmdUnlock->click();
              frm->grab().save("/tmp/settings-advanced.png");
              frm->tabSettings->Bar()->setCurrentIndex(2);
              frm->grab().save("/tmp/settings-factory.png");
              EXPECT_EQ(test::ClippedTexts(*frm), QStringList());
          })});
}
