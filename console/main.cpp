// Teroval: the main console is the program.

#include "console/frmMain.h"
#include "settings/frmSettings.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frmMain main;
    frmSettings settings(&main, main.lblRFLevel);
    main.SettingsWindow = &settings;
    if (!main.Form_Load()) {
        return 1;
    }
    main.show();
    return app.exec();
}
