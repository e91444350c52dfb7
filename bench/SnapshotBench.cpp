// teroval-bench-snapshot: how long a whole SSPA snapshot takes against the least its waits
// allow. Each item waits 0.05 s and then its frame's transmit time T before the reply can come;
// the simulator answers at once on a pseudo-terminal, so what is left is the program's own cost.

#include "bench/RunsOption.h"
#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "sim/Simulator.h"
#include "snapshot/SnapshotSink.h"
#include "snapshot/SnapshotWriters.h"
#include "support/LinkedPort.h"
#include "support/SnapshotFile.h"
#include "widgets/Timing.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times whole snapshots inside one process: a simulator answers on its own port, a linked port
// talks to it, and the snapshot writer sends its queries through a callback that also adds up the
// least time. The environment is set before the application object exists, and the simulator runs
// before the port opens. Each run then writes a file, reads it back and keeps a result; the table
// and median are printed after the simulator stops. A failed run makes the exit status 1.
constexpr const char* kLineSettings = "9600,n,8,1";
// Only printed beside the median: a slower result does not change the exit status.
constexpr double kTargetBeyondMsPerExchange = 2.0;

const char* const kUsage = R"(Usage: teroval-bench-snapshot [--runs N]
Writes whole snapshots of the simulated 120 W SSPA (firmware 6.0, platform 2) over the Qt serial
port at 9600,n,8,1 and prints each one's time against the least its waits allow.
  --runs N   snapshots written (default 5)
)";

// One snapshot's result. The exchange callback fills least and exchanges while the snapshot is
// being written; seconds and ok are set once it is done.
struct Run {
    double seconds = 0;
    double least = 0;
    int exchanges = 0;
    bool ok = false;
};

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    // A count of 0 means nothing is to be run, and exitCode then holds the status to return. The
    // results.front() and median further down need at least one run.
    const long runs = bench::RunsOption(argc, argv, 5, "teroval-bench-snapshot", kUsage, exitCode);
    if (runs == 0) {
        return exitCode;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The folder and the snapshots in it are removed when this object goes out of scope, on the
    // early returns too.
    QTemporaryDir folder(QDir::tempPath() + "/teroval-bench-XXXXXX");
    if (!folder.isValid()) {
        std::fprintf(stderr, "teroval-bench-snapshot: no temporary folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path())); // never the user's settings
    QApplication app(argc, argv);
    // Must follow the QApplication, which on Unix takes over the user's locale and could turn the
    // decimal point into a comma.
    std::setlocale(LC_NUMERIC, "C");

    sim::Simulator simulator;
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "teroval-bench-snapshot: simulator: %s\n", error.c_str());
        return 1;
    }
    support::LinkedPort line(simulator.PortPath());
    if (!line.Port().SetSettings(kLineSettings) || !line.Open(&error)) {
        std::fprintf(stderr, "teroval-bench-snapshot: port: %s\n", error.c_str());
        return 1;
    }
    SSPA_Public::RS232 = true;

    std::vector<Run> results;
    std::size_t lines = 0;
    for (long r = 0; r < runs; ++r) {
        Run run;
        const QString path = folder.filePath("snapshot" + QString::number(r));
        snapshot::FileSink sink(path);
        snapshot::SnapshotJob job;
        job.Sink = &sink;
        job.Device = {SSPA_Public::CBand120W, 2, 2, true, false};
        job.AlarmNames = snapshot::AlarmNamesFor({SSPA_Public::CBand120W, 2, false, true});
        job.Description = "Benchmark";
        // Holds run by reference, so the job must not outlive this pass of the loop. The exchange
        // is counted before the query, so a failing one counts as well.
        job.Exchange = [&run](const std::string& command, std::string& reply, uint8_t longest,
                              const std::string& expected) {
            ++run.exchanges;
            // The line time is taken for four characters more than the command: a command of 6
            // characters counts as 10.
            run.least += widgets::kExchangeGapSeconds +
                         SSPA_Public::TransmitSeconds(kLineSettings, int(command.size()) + 4);
            return snapshot::SnapshotQuery(command, reply, longest, expected);
        };
        // Started after the job is set up and read again before the file is checked, so only the
        // writing is timed.
        const Clock::time_point start = Clock::now();
        run.ok = snapshot::WriteSSPASnapshot(job);
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const support::ReadFile read = support::Read(support::FileBytes(path));
        run.ok = run.ok && read.Problems.empty() && !read.EndMarker &&
                 std::none_of(read.Texts.begin(), read.Texts.end(), [](const std::string& text) {
                     return text.find("#ERR") != std::string::npos;
                 });
        lines = read.Texts.size();
        results.push_back(run);
    }
    simulator.Stop();

    std::printf("teroval-bench-snapshot: whole SSPA snapshots over the Qt serial port, simulator "
                "on %s, %s\n",
                simulator.PortPath().c_str(), kLineSettings);
    std::printf("%d exchanges and %zu lines a snapshot; least = 0.05 s + T for each exchange\n",
                results.front().exchanges, lines);
    bool ok = true;
    std::vector<double> beyond;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Run& run = results[i];
        // With 10.5 s taken and a least of 10.0 s over 100 exchanges, this is 500 ms, or 5 ms an
        // exchange.
        const double extraMs = (run.seconds - run.least) * 1000;
        beyond.push_back(extraMs / run.exchanges);
        std::printf("  run %zu: %7.3f s, least %7.3f s, beyond %7.1f ms (%.3f ms an exchange)%s\n",
                    i + 1, run.seconds, run.least, extraMs, extraMs / run.exchanges,
                    run.ok ? "" : "  FAILED");
        ok = ok && run.ok;
    }
    // Sorted for the median: 5 runs take index 2, the third value; 4 runs also take index 2, the
    // upper of the middle two.
    std::sort(beyond.begin(), beyond.end());
    std::printf("median beyond the least: %.3f ms an exchange   target: under %.0f ms\n",
                beyond[beyond.size() / 2], kTargetBeyondMsPerExchange);
    if (!ok) {
        std::printf("FAILED: a snapshot was not written whole; the figures mean little\n");
        return 1;
    }
    return 0;
}
