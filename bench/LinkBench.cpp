// teroval-bench-link: what the device link costs on a real serial port. Prints the time an
// exchange takes beyond its transmit time, and the CPU the polling waits and the exchanges
// use; the simulator answers on a pseudo-terminal.

#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "sim/Simulator.h"
#include "support/LinkedPort.h"
#include "support/ProcessUsage.h"
#include "widgets/Timing.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Used both to open the port and to work out the transmit time, so the time subtracted from each
// exchange belongs to the line it ran on.
constexpr const char* kLineSettings = "9600,n,8,1";
// Exchange() expects a reply that begins "VR=", so a different command needs that prefix changed
// with it.
constexpr const char* kCommand = "VR?";
// Both targets are only printed beside the figures; missing one does not change the exit code.
constexpr double kTargetMedianMs = 1.0;
constexpr double kTargetCpuPercent = 2.0;

const char* const kUsage = R"(Usage: teroval-bench-link [--seconds N] [--exchanges N]
Measures SendCommand over the Qt serial port against the simulator on a pseudo-terminal:
  --seconds N    length of each CPU run (default 10)
  --exchanges N  exchanges timed for the latency figures (default 200)
)";

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double percent) {
    // With 200 values the median has rank 100, index 99, and the 90th percentile rank 180, index
    // 179.
    const auto rank = static_cast<std::size_t>(std::ceil(percent / 100 * double(sorted.size())));
    // The clamp lifts rank 0, which 0 percent gives, to 1, so that the subtraction cannot wrap
    // around. The vector must hold at least one value.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

bool Exchange() {
    std::string reply;
    return SSPA_Public::SendCommand(kCommand, reply, 3, 20, "VR=");
}

// The process share adds up all threads, so it can pass 100 when several cores are busy.
struct CpuShare {
    double process = 0; // percent of one core, every thread
    double thread = 0;  // percent of one core, the calling thread alone
    long rounds = 0;
    bool ok = true;
};

// Runs step for the given wall time and tells the CPU it used per wall second.
template <class Step> CpuShare MeasureCpu(double seconds, Step step) {
    CpuShare share;
    const double processBefore = support::CpuSeconds();
    const double threadBefore = support::CpuSeconds(support::CpuOf::Thread);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The clock is read only between steps, so the last step may run past the end; the shares are
    // therefore divided by the wall time measured afterwards, not by the time asked for.
    while (Clock::now() < end) {
        // step() stands first so that it still runs after a failure; the other way round, && would
        // skip it and the loop would spin without doing the work.
        share.ok = step() && share.ok;
        ++share.rounds;
    }
    const double wall = Seconds(Clock::now() - start);
    // 0.2 s of CPU time over 10 s of wall time gives 2 percent.
    share.process = 100 * (support::CpuSeconds() - processBefore) / wall;
    share.thread = 100 * (support::CpuSeconds(support::CpuOf::Thread) - threadBefore) / wall;
    return share;
}

// Takes the whole text as a decimal number above zero: "10x", "0" and an empty text are refused.
// value is overwritten even then.
bool ParseCount(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0;
}

} // namespace

int main(int argc, char** argv) {
    long seconds = 10, exchanges = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        long* value = option == "--seconds"     ? &seconds
                      : option == "--exchanges" ? &exchanges
                                                : nullptr;
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The tests run left to right: an unknown option stops before the null pointer is used,
        // and a missing value before argv is read. ++i also steps past the value.
        if (!value || i + 1 >= argc || !ParseCount(argv[++i], *value)) {
            std::fprintf(stderr, "teroval-bench-link: bad option %s\n%s", option.c_str(), kUsage);
            return 2;
        }
    }

    QCoreApplication app(argc, argv);
    // Has to follow the QCoreApplication constructor, which on Unix sets the locale from the
    // environment.
    std::setlocale(LC_NUMERIC, "C"); // the same figures whatever the user's locale
    sim::Simulator simulator;
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "teroval-bench-link: simulator: %s\n", error.c_str());
        return 1;
    }
    support::LinkedPort line(simulator.PortPath());
    if (!line.Port().SetSettings(kLineSettings) || !line.Open(&error)) {
        std::fprintf(stderr, "teroval-bench-link: port: %s\n", error.c_str());
        return 1;
    }
    SSPA_Public::RS232 = true; // the plain line: nothing keys RTS around the frames
    for (int i = 0; i < 10; ++i) {
        Exchange(); // warm up: first opens, page faults, the simulator's thread
    }

    // Covers the command's frame alone, so the wait for the reply stays in the measured figure.
    const double transmit = SSPA_Public::TransmitSeconds(
        kLineSettings, int(SSPA_Public::BuildFrame(0, kCommand).size()));
    std::vector<double> beyondTransmitMs;
    int failed = 0;
    for (long i = 0; i < exchanges; ++i) {
        const Clock::time_point start = Clock::now();
        // A failed exchange adds one here, and its time still goes into the figures below.
        failed += !Exchange();
        beyondTransmitMs.push_back((Seconds(Clock::now() - start) - transmit) * 1000);
    }
    // Percentile() and the maximum, read from the back, both rely on this order.
    std::sort(beyondTransmitMs.begin(), beyondTransmitMs.end());

    const CpuShare waiting = MeasureCpu(double(seconds), [] {
        SSPA_Public::WaitSeconds(widgets::kLoopWaitSeconds);
        return true;
    });
    // Exchanges run back to back with no polling wait between them, and need the simulator still
    // running.
    const CpuShare exchanging = MeasureCpu(double(seconds), Exchange);
    simulator.Stop();

    std::printf("teroval-bench-link: SendCommand over the Qt serial port, simulator on %s, %s\n",
                simulator.PortPath().c_str(), kLineSettings);
    std::printf("\"%s\" exchange less its transmit time T = %.3f ms, %ld exchanges:\n", kCommand,
                transmit * 1000, exchanges);
    std::printf("  median  %8.3f ms   target: under %.0f ms\n", Percentile(beyondTransmitMs, 50),
                kTargetMedianMs);
    std::printf("  p90     %8.3f ms\n", Percentile(beyondTransmitMs, 90));
    std::printf("  max     %8.3f ms\n", beyondTransmitMs.back());
    std::printf("CPU time per wall second, %% of one core (process: every thread, the simulator's "
                "included; link: the calling thread alone):\n");
    const auto printShare = [&](const std::string& what, const CpuShare& share, const char* unit) {
        std::printf("  %-28s process %6.2f %%, link %6.2f %%   target: under %.0f %% (%ld %s)\n",
                    what.c_str(), share.process, share.thread, kTargetCpuPercent, share.rounds,
                    unit);
    };
    const std::string forSeconds = " for " + std::to_string(seconds) + " s:";
    printShare("WaitSeconds(0.05)" + forSeconds, waiting, "waits");
    printShare("exchanges" + forSeconds, exchanging, "exchanges");
    // failed counts only the timed exchanges; a failure during the CPU run shows in ok, so the
    // message can report 0.
    if (failed > 0 || !exchanging.ok) {
        std::printf("FAILED: exchanges failed (%d of the timed ones); the figures mean little\n",
                    failed);
        return 1;
    }
    return 0;
}
