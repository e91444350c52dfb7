// Teroval: the main console is the program.

#include "alarms/frmAlarms.h"
#include "console/frmMain.h"
#include "options/frmOptions.h"
#include "settings/frmSettings.h"
#include "snapshot/frmSaveSnapshot.h"
#include "widgets/DesignFace.h"
#include "widgets/HiddenWindows.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    widgets::UseDesignFace();
    widgets::ReleaseStoresOfHiddenWindows();
    frmMain main;
    // The windows it opens live for the whole run; made after it, they go before it.
    frmAlarms alarms(&main);
    main.AlarmsWindow = &alarms;
    frmSaveSnapshot snapshot(&main);
    main.SnapshotWindow = &snapshot;
    // its threshold and address boxes read like the main window's RF level; an address change
    // moves the connection address too
    frmSettings settings(&main, main.lblRFLevel,
                         [&main](int address) { main.SetConnectAddress(address); });
    main.SettingsWindow = &settings;
    frmOptions options(&main);
    main.OptionsWindow = &options;
    if (!main.Form_Load()) {
        return 1;
    }
    main.show();
    return app.exec();
}
