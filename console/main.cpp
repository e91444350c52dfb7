// Teroval: the main console is the program.

#include "console/frmMain.h"
#include "widgets/DesignFace.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    widgets::UseDesignFace();
    frmMain main;
    if (!main.Form_Load()) {
        return 1;
    }
    main.show();
    return app.exec();
}
