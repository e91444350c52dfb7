// teroval-bench-settings: opens the settings window on the simulated SSPA with the longest load
// (firmware above 6.0 on the Tesk platform: 89 queries) and prints what each load cost: its time
// against the least its waits allow (each step's 0.05 s wait and each frame's transmit time at
// 9600 bit/s) and the process's CPU time while it ran. The simulator runs as its own process,
// so only Teroval is measured.

#include "bench/RunsOption.h"
#include "bench/SimulatorProcess.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "platform/SerialPort.h"
#include "settings/frmSettings.h"
#include "support/ProcessUsage.h"
#include "widgets/Timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kLineSettings = "9600,n,8,1";

const char* const kUsage = R"(Usage: teroval-bench-settings [--runs N]
Opens the settings window on the simulated 120 W SSPA (firmware 6.10, platform 2) over the Qt
serial port at 9600,n,8,1 and prints each load's time against the least its waits allow.
  --runs N   loads (default 3)
)";

struct Load {
    double seconds = 0;
    double cpu = 0;
};

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const long runs = bench::RunsOption(argc, argv, 3, "teroval-bench-settings", kUsage, exitCode);
    if (runs == 0) {
        return exitCode;
    }
    QTemporaryDir folder(QDir::tempPath() + "/teroval-bench-XXXXXX");
    if (!bench::PrepareEnvironment(folder)) {
        return 1;
    }
    QApplication app(argc, argv);
    QProcess simulator;
    if (!bench::StartSimulator(simulator, folder,
                               {"--firmware", "7734M-02 V6.10", "--platform", "Tesk-2"})) {
        return 1;
    }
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
    std::vector<Load> loads;
    QObject::connect(&window, &frmSettings::LoadStarted, [&] {
        wall.start();
        cpuAtStart = support::CpuSeconds();
    });
    QObject::connect(&window, &frmSettings::LoadEnded, [&] {
        loads.push_back({double(wall.nsecsElapsed()) / 1e9, support::CpuSeconds() - cpuAtStart});
        QTimer::singleShot(0, &window, [&] { window.CloseWindow(); });
    });
    for (long run = 0; run < runs; ++run) {
        window.Launch();
        if (!window.PiNTableLoaded) {
            std::fprintf(stderr, "the load did not run to its end\n");
            return 1;
        }
    }
    SSPA_Public::AttachPort(nullptr);

    // Each opening sends "CT?" and then its load's queries.
    const std::vector<std::string> commands = bench::StopAndReadCommands(simulator);
    std::vector<std::vector<std::string>> queries;
    for (const std::string& command : commands) {
        if (command == "CT?") {
            queries.emplace_back();
        } else if (!queries.empty()) {
            queries.back().push_back(command);
        }
    }
    if (queries.size() != loads.size()) {
        std::fprintf(stderr, "%zu openings seen for %zu loads\n", queries.size(), loads.size());
        return 1;
    }
    double beyond = 0;
    double cpu = 0;
    double seconds = 0;
    size_t frames = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
        // One wait before the first query, one after each, and one after the reflected-level
        // step, which closes with a wait though this device is not asked for it.
        double least = 2 * widgets::kLoopWaitSeconds;
        for (const std::string& query : queries[i]) {
            least += SSPA_Public::TransmitSeconds(kLineSettings, int(query.size()) + 4) +
                     widgets::kLoopWaitSeconds;
        }
        const Load& load = loads[i];
        std::printf("load %zu: %zu queries in %.3f s, least the waits allow %.3f s, %+.2f ms a "
                    "frame, CPU %.2f %% of one core\n",
                    i + 1, queries[i].size(), load.seconds, least,
                    1000 * (load.seconds - least) / double(queries[i].size()),
                    100 * load.cpu / load.seconds);
        beyond += load.seconds - least;
        cpu += load.cpu;
        seconds += load.seconds;
        frames += queries[i].size();
    }
    std::printf("mean beyond the waits: %+.2f ms a frame   (target within 2 ms)\n",
                1000 * beyond / double(frames));
    std::printf("CPU while loading:     %.2f %% of one core\n", 100 * cpu / seconds);
    return 0;
}
