// The main of every test program: a QApplication on the offscreen platform with pinned DPI,
// font and locale, and a private settings folder so no test touches the user's own settings.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
void SetDefault(const char* name, const char* value) {
    if (qEnvironmentVariableIsEmpty(name)) {
        qputenv(name, value);
    }
}
} // namespace

int main(int argc, char** argv) {
    SetDefault("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("LC_ALL", "C.UTF-8");
    QTemporaryDir settingsFolder(QDir::tempPath() + "/teroval-test-XXXXXX");
    if (!settingsFolder.isValid()) {
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
