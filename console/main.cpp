// Teroval: the main console is the program.

#include "console/frmMain.h"
#include "snapshot/frmSaveSnapshot.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frmMain main;
    frmSaveSnapshot snapshot(&main);
    main.SnapshotWindow = &snapshot;
    if (!main.Form_Load()) {
        return 1;
    }
    main.show();
    return app.exec();
}
