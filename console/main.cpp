// Teroval: the main console is the program.

#include "alarms/frmAlarms.h"
#include "console/frmMain.h"
#include "options/frmOptions.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frmMain main;
    frmOptions options(&main);
    main.OptionsWindow = &options;
    if (!main.Form_Load()) {
        return 1;
    }
    frmAlarms alarms(&main); // after main: it goes first
    main.AlarmsWindow = &alarms;
    main.show();
    return app.exec();
}
