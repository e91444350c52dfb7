// Polls the simulated device from the real alarm window, opened by the main window's View
// button, for a while and prints what it cost: the process's CPU time per wall second, the mean
// pass of the window's loop against the least its waits allow, and the peak memory. The
// simulator runs as its own process so only Teroval is measured.

#include "alarms/frmAlarms.h"
#include "bench/SimulatorProcess.h"
#include "console/frmMain.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "support/ProcessUsage.h"
#include "widgets/Timing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kUsage = R"(Usage: teroval-bench-alarms [--seconds N] [--kind sspa|controller]
Opens the alarm window over the simulated device and measures its polling loop:
  --seconds N   how long it polls (default 30)
  --kind K      the device the simulator plays (default sspa, a 120 W C-band SSPA;
                controller: the redundancy controller in manual mode)
)";

// The loop starts half a second after the window opens; the measurement a little later.
constexpr int kOpenAfterMs = 300;
constexpr int kMeasureAfterOpenMs = 1000;

} // namespace

int main(int argc, char** argv) {
    double seconds = 30;
    QString kind = "sspa";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            kind = argv[++i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    QTemporaryDir folder(QDir::tempPath() + "/teroval-bench-XXXXXX");
    if (!bench::PrepareEnvironment(folder)) {
        return 1;
    }
    QApplication app(argc, argv);
    QProcess simulator;
    if (!bench::StartSimulator(simulator, folder, {"--kind", kind})) {
        return 1;
    }
    if (kind == "controller") {
        // In manual mode its window opens without the console's advisory box.
        simulator.write("set mode M\n");
        simulator.waitForBytesWritten(1000);
    }

    frmMain window;
    if (!window.Form_Load()) {
        return 1;
    }
    frmAlarms alarms(&window);
    window.AlarmsWindow = &alarms;
    window.show();

    QElapsedTimer wall;
    double cpuAtStart = 0;
    int passesAtStart = 0;
    double polled = 0;
    double cpu = 0;
    int passes = 0;
    const auto finish = [&] {
        polled = double(wall.elapsed()) / 1000.0;
        cpu = support::CpuSeconds() - cpuAtStart;
        passes = alarms.PollPasses() - passesAtStart;
        window.cmdConnect->click(); // Disconnect closes the alarm window first
        QTimer::singleShot(0, &app, &QApplication::quit);
    };
    QTimer::singleShot(0, &window, [&] {
        // Each of these fires inside a polling wait: first the console's, then the window's.
        QTimer::singleShot(kOpenAfterMs, &window, [&] {
            QTimer::singleShot(kMeasureAfterOpenMs, &window, [&] {
                wall.start();
                cpuAtStart = support::CpuSeconds();
                passesAtStart = alarms.PollPasses();
                QTimer::singleShot(int(seconds * 1000), &window, finish);
            });
            window.cmdViewAlarms->click(); // returns when the window has closed
        });
        window.cmdConnect->click(); // polls until the window's Disconnect
    });
    app.exec();

    // The window's own commands follow the second "CT?" (the console's identification sent the
    // first).
    const std::vector<std::string> commands = bench::StopAndReadCommands(simulator);
    const auto first = std::find(commands.begin(), commands.end(), "CT?");
    const auto opening =
        first == commands.end() ? first : std::find(first + 1, commands.end(), "CT?");
    const int allPasses = alarms.PollPasses();
    if (opening == commands.end() || passes <= 0 || allPasses <= 0) {
        std::fprintf(stderr, "the alarm window did not poll\n");
        return 1;
    }
    // Gated steps send nothing, so the transmit time is averaged over all the window's passes.
    double transmit = 0;
    for (auto it = opening + 1; it != commands.end(); ++it) {
        transmit += SSPA_Public::TransmitSeconds("9600,n,8,1", int(it->size()) + 4);
    }
    const double leastPass = widgets::kLoopWaitSeconds + transmit / double(allPasses);
    const double meanPass = polled / double(passes);

    std::printf("device %s, polled %.1f s, %d passes\n", qPrintable(kind), polled, passes);
    std::printf("CPU use:     %6.2f %% of one core   (target under 3 %%)\n", 100 * cpu / polled);
    std::printf("mean pass:   %7.2f ms, least the waits allow %.2f ms, %+.2f ms   (target within "
                "2 ms)\n",
                meanPass * 1000, leastPass * 1000, (meanPass - leastPass) * 1000);
    std::printf("peak memory: %6.1f MiB\n", support::PeakResidentMiB());
    return 0;
}
