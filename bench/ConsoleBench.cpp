// Polls the simulated SSPA from the real main window for a while and prints what it cost: the
// process's CPU time per wall second, the mean polling turn against the least its waits allow,
// and the peak memory. The simulator runs as its own process so only Teroval is measured.

#include "bench/SimulatorProcess.h"
#include "console/frmMain.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/ProcessUsage.h"

int main(int argc, char** argv) {
    double seconds = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        }
    }
    QTemporaryDir folder(QDir::tempPath() + "/teroval-bench-XXXXXX");
    if (!bench::PrepareEnvironment(folder)) {
        return 1;
    }
    QApplication app(argc, argv);
    QProcess simulator;
    if (!bench::StartSimulator(simulator, folder)) {
        return 1;
    }

    frmMain window;
    if (!window.Form_Load()) {
        return 1;
    }
    window.show();

    QElapsedTimer wall;
    double cpuAtStart = 0;
    QTimer::singleShot(0, &window, [&] {
        // Fires in the first turn's wait, after the identification and one exchange.
        QTimer::singleShot(0, &window, [&] {
            wall.start();
            cpuAtStart = support::CpuSeconds();
        });
        window.cmdConnect->click(); // polls until the timer below disconnects
    });
    double polled = 0;
    double cpu = 0;
    QTimer::singleShot(int(seconds * 1000) + 500, &window, [&] {
        polled = wall.elapsed() / 1000.0;
        cpu = support::CpuSeconds() - cpuAtStart;
        window.cmdConnect->click();
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    app.exec();

    // Each turn is one exchange.
    const std::vector<std::string> commands = bench::StopAndReadCommands(simulator);
    // The identification (CT? CV? CP? CH? G?) and the first turn come before the measurement.
    const size_t identification = 5;
    if (commands.size() <= identification + 1) {
        std::fprintf(stderr, "the window did not poll\n");
        return 1;
    }
    const size_t turns = commands.size() - identification - 1;
    double transmit = 0;
    for (size_t i = identification + 1; i < commands.size(); ++i) {
        transmit += SSPA_Public::TransmitSeconds("9600,n,8,1", int(commands[i].size()) + 4);
    }
    const double leastTurn = 0.05 + transmit / double(turns);
    const double meanTurn = polled / double(turns);

    std::printf("polled %.1f s, %zu turns\n", polled, turns);
    std::printf("CPU use:     %6.2f %% of one core   (target under 3 %%)\n", 100 * cpu / polled);
    std::printf("mean turn:   %7.2f ms, least the waits allow %.2f ms, %+.2f ms   (target within "
                "2 ms)\n",
                meanTurn * 1000, leastTurn * 1000, (meanTurn - leastTurn) * 1000);
    std::printf("peak memory: %6.1f MiB\n", support::PeakResidentMiB());
    return 0;
}
