// Opens the settings window on the simulated SSPA with the longest load (firmware above 6.0 on
// the Tesk platform: 89 queries) and prints what the load cost: its time against the least its
// waits allow (each step's 0.05 s wait and each frame's transmit time at 9600 bit/s) and the
// process's CPU time while it ran. The simulator runs as its own process so only Teroval is
// measured.

#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "platform/QtSerialPort.h"
#include "platform/SerialPort.h"
#include "settings/frmSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr const char* kLineSettings = "9600,n,8,1";
constexpr double kStepWaitSeconds = 0.05;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The command texts the simulator printed as received ("<- {" ... "}").
std::vector<std::string> ReceivedCommands(QProcess& simulator) {
    std::vector<std::string> commands;
    for (const QByteArray& line : simulator.readAll().split('\n')) {
        if (line.startsWith("<- {") && line.size() > 8) {
            commands.push_back(line.mid(5, line.size() - 7).toStdString());
        }
    }
    return commands;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir folder(QDir::tempPath() + "/teroval-bench-XXXXXX");
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path())); // never the user's settings
    QApplication app(argc, argv);

    const QString portPath = folder.path() + "/port";
    QProcess simulator;
    simulator.setProgram(TEROVAL_SIM_PATH);
    simulator.setArguments(
        {"--link", portPath, "--firmware", "7734M-02 V6.10", "--platform", "Tesk-2"});
    simulator.start();
    if (!simulator.waitForStarted() || !simulator.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    simulator.readAll(); // the port's name
    platform::StorePortDevice(1, portPath);
    const std::unique_ptr<platform::SerialPort> port = platform::CreateSerialPort();
    if (!port->SetSettings(kLineSettings) || !port->SetPortOpen(true) || !port->SetInputMode(1)) {
        std::fprintf(stderr, "the port did not open: %s\n", port->LastError().c_str());
        return 1;
    }
    SSPA_Public::AttachPort(port.get());
    // as the main console leaves them after connecting
    SSPA_Public::DeviceType = SSPA_Public::CBand120W;
    SSPA_Public::FirmwareClass = 3;
    SSPA_Public::HardwarePlatform = 2;

    QWidget owner;
    owner.setGeometry(100, 100, 640, 480);
    frmSettings window(&owner);
    QElapsedTimer wall;
    double cpuAtStart = 0;
    double loadSeconds = 0;
    double cpuSeconds = 0;
    QObject::connect(&window, &frmSettings::LoadStarted, [&] {
        wall.start();
        cpuAtStart = CpuSeconds();
    });
    QObject::connect(&window, &frmSettings::LoadEnded, [&] {
        loadSeconds = double(wall.nsecsElapsed()) / 1e9;
        cpuSeconds = CpuSeconds() - cpuAtStart;
        QTimer::singleShot(0, &window, [&] { window.CloseWindow(); });
    });

    double totalExcess = 0;
    double totalCpu = 0;
    double totalLoad = 0;
    size_t frames = 0;
    for (int run = 1; run <= runs; ++run) {
        window.Launch();
        simulator.waitForReadyRead(500);
        std::vector<std::string> commands = ReceivedCommands(simulator);
        if (commands.empty() || commands.front() != "CT?" || commands.size() < 2 ||
            !window.PiNTableLoaded) {
            std::fprintf(stderr, "the load did not run to its end\n");
            return 1;
        }
        commands.erase(commands.begin()); // the identification comes before the load
        // One wait before the first query, one after each, and one after the reflected-level
        // step, which closes with a wait though this device is not asked for it.
        double least = 2 * kStepWaitSeconds;
        for (const std::string& command : commands) {
            least += SSPA_Public::TransmitSeconds(kLineSettings, int(command.size()) + 4) +
                     kStepWaitSeconds;
        }
        const double excess = loadSeconds - least;
        std::printf("run %d: %zu queries in %.3f s, least the waits allow %.3f s, %+.2f ms a "
                    "frame, CPU %.2f %% of one core\n",
                    run, commands.size(), loadSeconds, least,
                    1000 * excess / double(commands.size()), 100 * cpuSeconds / loadSeconds);
        totalExcess += excess;
        totalCpu += cpuSeconds;
        totalLoad += loadSeconds;
        frames += commands.size();
    }
    std::printf("mean beyond the waits: %+.2f ms a frame   (target within 2 ms)\n",
                1000 * totalExcess / double(frames));
    std::printf("CPU while loading:     %.2f %% of one core\n", 100 * totalCpu / totalLoad);
    SSPA_Public::AttachPort(nullptr);
    simulator.kill();
    simulator.waitForFinished();
    return 0;
}
