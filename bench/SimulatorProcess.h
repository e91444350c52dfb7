#pragma once

// The simulated device of the window benchmarks: teroval-sim as a process of its own, so that
// only Teroval is measured, reached as port 1 through a private settings folder.

#include "platform/QtSerialPort.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// Before the QApplication: the offscreen platform unless another is set, and the settings in
// the folder (never the user's own). False when the folder could not be made.
inline bool PrepareEnvironment(const QTemporaryDir& folder) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    return true;
}

// Starts the simulator with the arguments on a link in the folder and makes it port 1.
inline bool StartSimulator(QProcess& simulator, const QTemporaryDir& folder,
                           const QStringList& arguments = {}) {
    const QString port = folder.path() + "/port";
    simulator.setProgram(TEROVAL_SIM_PATH);
    simulator.setArguments(QStringList{"--link", port} + arguments);
    simulator.start();
    if (!simulator.waitForStarted() || !simulator.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return false;
    }
    platform::StorePortDevice(1, port);
    return true;
}

// Stops the simulator; the command of every frame it received, in order (it prints each as
// "<- {...}").
inline std::vector<std::string> StopAndReadCommands(QProcess& simulator) {
    simulator.waitForReadyRead(200);
    const QList<QByteArray> lines = simulator.readAll().split('\n');
    simulator.kill();
    simulator.waitForFinished();
    std::vector<std::string> commands;
    for (const QByteArray& line : lines) {
        if (line.startsWith("<- {") && line.size() > 8) {
            commands.push_back(line.mid(5, line.size() - 7).toStdString());
        }
    }
    return commands;
}

} // namespace bench
