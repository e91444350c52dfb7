// teroval-screenshot: the picture of the main window for the README. It builds the real main
// window as the program does, connects to the device on port 1 (scripts/screenshot starts the
// simulator there), lets it poll until every reading is shown and writes the window as a PNG.

#include "console/frmMain.h"
#include "widgets/DesignFace.h"
#include "widgets/Dialogs.h"
#include "widgets/Frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kUsage = R"(Usage: teroval-screenshot OUTPUT.png [WIDTH HEIGHT]
Connects the main window to the device on port 1, waits until every reading is shown, and
writes the window (WIDTH x HEIGHT pixels, 640 x 480 by default) to OUTPUT.png.
)";

constexpr int kTimeoutMs = 30000;
// Two whole polling cycles after the first readings, so that every reader has run.
constexpr int kSettleMs = 3000;

bool Shown(const QLabel* label) {
    return label->isHidden() || !label->text().trimmed().isEmpty();
}

// Every reading of the device kind connected has been filled in at least once.
bool ReadingsShown(const frmMain& main) {
    if (!main.windowTitle().contains("Connected to")) {
        return false;
    }
    if (!main.fraZelmStatus->isHidden()) {
        return Shown(main.lblAlarm) && Shown(main.lblZelmSSPA1State) &&
               Shown(main.lblZelmPathAState);
    }
    return Shown(main.lblAlarm) && Shown(main.lblRFLevel) && Shown(main.lblSSPAMute) &&
           Shown(main.lblTempMod1) && Shown(main.lblTempMod2);
}

} // namespace

int main(int argc, char** argv) {
    bool sizeOk = true;
    const QSize size = argc == 4 ? QSize(QString(argv[2]).toInt(&sizeOk), QString(argv[3]).toInt())
                                 : QSize(640, 480);
    if ((argc != 2 && argc != 4) || !sizeOk || size.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QApplication app(argc, argv);
    widgets::UseDesignFace();
    // A message box would wait for a click nobody gives: report it and fail.
    bool complained = false;
    widgets::SetMessageHookForTest([&](widgets::MessageIcon, const QString&, const QString& text) {
        std::fprintf(stderr, "teroval-screenshot: the window said \"%s\"\n", qPrintable(text));
        complained = true;
    });
    int status = 1;

    frmMain main;
    if (!main.Form_Load()) {
        return 1;
    }
    main.show();
    if (size != main.size()) {
        main.resize(size);
    }

    QElapsedTimer clock;
    clock.start();
    qint64 readyAt = -1;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!main.PollingActive()) {
            return;
        }
        if (readyAt < 0 && ReadingsShown(main)) {
            readyAt = clock.elapsed();
        }
        if (readyAt >= 0 && clock.elapsed() - readyAt >= kSettleMs) {
            driver.stop();
            if (main.grab().save(output, "PNG")) {
                status = 0;
            } else {
                std::fprintf(stderr, "teroval-screenshot: cannot write %s\n", qPrintable(output));
            }
            main.cmdConnect->click(); // disconnects; the polling loop ends
        } else if (clock.elapsed() > kTimeoutMs) {
            driver.stop();
            std::fputs("teroval-screenshot: the readings never all came\n", stderr);
            main.cmdConnect->click();
        }
    });
    driver.start();
    // Connect runs the polling loop inside its click until the driver disconnects.
    main.cmdConnect->click();
    if (status != 0 && readyAt < 0 && !main.windowTitle().contains("Connected to")) {
        std::fputs("teroval-screenshot: no device answered on port 1\n", stderr);
    }
    widgets::SetMessageHookForTest({});
    return complained ? 1 : status;
}
