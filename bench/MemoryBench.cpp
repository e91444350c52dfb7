// teroval-bench-memory: the program as an operator runs it, the main window polling the
// simulated SSPA, while each window is opened and closed again and again from the main window's
// own buttons and menus, and what each opening leaves behind: malloc's bytes in use and the
// resident memory after the first and after the last opening of each kind. The snapshot goes
// through the real file dialog, answered as the operator would, so the dialog's cost shows. A
// soak mode cycles every window for a given time. The simulator runs as its own process, so only
// Teroval is measured.

#include "alarms/Lamp.h"
#include "alarms/frmAlarms.h"
#include "bench/SimulatorProcess.h"
#include "console/frmMain.h"
#include "options/frmOptions.h"
#include "settings/frmSettings.h"
#include "snapshot/frmSaveSnapshot.h"
#include "support/ProcessUsage.h"
#include "widgets/DesignFace.h"
#include "widgets/Dialogs.h"
#include "widgets/EntryBox.h"
#include "widgets/HiddenWindows.h"

#include <QAction>
#include <QApplication>
#include <QBasicTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage = R"(Usage: teroval-bench-memory [--warm-up W] [--runs N] [--soak MINUTES]
Opens and closes every window of Teroval over the simulated 120 W SSPA while the main window
polls it. After one opening of each kind it prints the resident memory; then for each kind, after
W openings that fill what Qt caches, it prints malloc's bytes in use and the resident memory
after the first and after the last of N more, and the growth per opening:
  alarms     the alarm window for 2 s, an alarm raised and cleared meanwhile
  settings   the settings window until its load has read the device
  snapshot   a snapshot written, its name given in the real file dialog
  dialog     the snapshot window with the file dialog cancelled, then Cancel
  options    the options window and OK
  --warm-up W     openings of each kind before the measured ones (default 10)
  --runs N        measured openings of each kind (default 20)
  --soak MINUTES  then cycle every window (and 5 s of polling) for this long, printing the
                  figures every 5 minutes
It runs with glibc's per-thread malloc cache off (GLIBC_TUNABLES), whose blocks malloc counts as
in use.
)";

constexpr int kSettleMs = 300;       // the main window polls between two openings
constexpr int kAlarmsOpenMs = 2000;  // each opening of the alarm window
constexpr int kDialogShownMs = 300;  // the file dialog lists its folder meanwhile
constexpr int kSoakPollingMs = 5000; // the main window alone in each soak cycle
constexpr int kReportEverySeconds = 300;
const char* const kDescription = "Shift report";
const char* const kNoMallocCache = "glibc.malloc.tcache_count=0";

enum class Kind { Alarms, Settings, Snapshot, Dialog, Options };
const char* const kKindNames[] = {"alarms", "settings", "snapshot", "dialog", "options"};
constexpr Kind kKinds[] = {Kind::Alarms, Kind::Settings, Kind::Snapshot, Kind::Dialog,
                           Kind::Options};

struct Usage {
    long long InUse = 0;
    long long Resident = 0;
};

Usage Measure() {
    const struct mallinfo2 info = ::mallinfo2();
    return {static_cast<long long>(info.uordblks + info.hblkhd), support::ResidentBytes()};
}

double MiB(long long bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

// The middle of the growths in use from one opening to the next.
long long MedianStep(const std::vector<Usage>& after) {
    std::vector<long long> steps;
    for (std::size_t i = 1; i < after.size(); ++i) {
        steps.push_back(after[i].InUse - after[i - 1].InUse);
    }
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    return steps[steps.size() / 2];
}

// malloc's count of bytes in use also counts the freed blocks its per-thread cache keeps for
// reuse, up to a few hundred kB that fill slowly as the run goes on: the benchmark runs again
// without that cache, so that the count is what the program holds. False when it cannot.
bool RunWithoutMallocCache(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, kNoMallocCache)) {
        return true;
    }
    std::string value = tunables && *tunables ? std::string(tunables) + ":" : std::string();
    value += kNoMallocCache;
    ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    return false;
}

// The offscreen platform's note at every window that shows; anything else goes on as before.
QtMessageHandler passOn = nullptr;
void DropSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains("propagateSizeHints")) {
        passOn(type, context, text);
    }
}

// Answers the next file dialog once it has been shown for a while, as the operator would: the
// offered name, or a cancel.
class DialogAnswer : public QObject {
public:
    void Arm(bool accept) {
        accept_ = accept;
        shown_.invalidate();
        timer_.start(50, this);
    }
    int Answered() const { return answered_; }

protected:
    void timerEvent(QTimerEvent*) override {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (!dialog || !dialog->isVisible()) {
                continue;
            }
            if (!shown_.isValid()) {
                shown_.start();
            } else if (shown_.elapsed() >= kDialogShownMs) {
                timer_.stop();
                ++answered_;
                auto* asDialog = static_cast<QDialog*>(dialog); // as Save or Cancel
                if (accept_) {
                    asDialog->accept();
                } else {
                    asDialog->reject();
                }
            }
            return;
        }
    }

private:
    QBasicTimer timer_;
    QElapsedTimer shown_;
    bool accept_ = true;
    int answered_ = 0;
};

class Bench {
public:
    Bench(QApplication& app, QProcess& simulator, const QString& documents, long warmUp, long runs,
          double soakMinutes)
        : app_(app), simulator_(simulator), documents_(documents), warmUp_(warmUp), runs_(runs),
          soakSeconds_(soakMinutes * 60), alarms_(&main_), snapshot_(&main_),
          settings_(&main_, main_.lblRFLevel,
                    [this](int address) { main_.SetConnectAddress(address); }),
          options_(&main_) {
        main_.AlarmsWindow = &alarms_;
        main_.SnapshotWindow = &snapshot_;
        main_.SettingsWindow = &settings_;
        main_.OptionsWindow = &options_;
        QObject::connect(&settings_, &frmSettings::LoadEnded, &settings_, [this] {
            ++loads_;
            QTimer::singleShot(0, &settings_, [this] { settings_.CloseWindow(); });
        });
        widgets::SetMessageHookForTest(
            [this](widgets::MessageIcon, const QString& title, const QString& text) {
                ++messages_;
                std::fprintf(stderr, "message box: %s: %s\n", qPrintable(title), qPrintable(text));
            });
    }

    bool Start() {
        if (!main_.Form_Load()) {
            return false;
        }
        main_.show();
        QTimer::singleShot(0, &main_, [this] {
            QTimer::singleShot(kSettleMs, &main_, [this] { Next(); });
            main_.cmdConnect->click(); // polls until the last step disconnects
        });
        return true;
    }

    // One opening of every kind first; then each kind alone, warmed up before it is measured;
    // then the soak.
    void Plan() {
        for (Kind kind : kKinds) {
            Then([this, kind] { Open(kind); });
        }
        Then([this] { afterEvery_ = Measure(); });
        for (Kind kind : kKinds) {
            for (long run = 1; run <= warmUp_; ++run) {
                Then([this, kind] { Open(kind); });
            }
            for (long run = 1; run <= runs_; ++run) {
                Then([this, kind] { Open(kind); });
                Then([this, kind] { measured_[int(kind)].push_back(Measure()); });
            }
        }
        if (soakSeconds_ > 0) {
            Then([this] {
                soakStart_ = Measure();
                soakEnd_ = soakStart_;
                soakWall_.start();
                std::printf("soak:  minute  cycles   in use (MiB)  resident (MiB)\n");
                PrintSoakLine(soakStart_);
                PlanSoakCycle();
            });
        }
    }

    bool Report() const {
        std::printf(
            "openings of each kind: %ld measured after %ld; in use is malloc's (mallinfo2), "
            "resident the process's\n",
            runs_, 1 + warmUp_);
        std::printf("after every window once: in use %.3f MiB, resident %.3f MiB   (target "
                    "resident under 40 MB)\n",
                    MiB(afterEvery_.InUse), MiB(afterEvery_.Resident));
        std::printf("%-9s %15s %15s %15s %15s %13s %13s %13s\n", "opening", "in use first",
                    "in use last", "resident first", "resident last", "in use/each", "median step",
                    "resident/each");
        for (Kind kind : kKinds) {
            const std::vector<Usage>& after = measured_[int(kind)];
            if (after.size() < 2) {
                continue;
            }
            const Usage& a = after.front();
            const Usage& b = after.back();
            const double each = double(after.size() - 1);
            std::printf(
                "%-9s %11.3f MiB %11.3f MiB %11.3f MiB %11.3f MiB %+10.0f B %+10lld B %+10.0f B\n",
                kKindNames[int(kind)], MiB(a.InUse), MiB(b.InUse), MiB(a.Resident), MiB(b.Resident),
                double(b.InUse - a.InUse) / each, MedianStep(after),
                double(b.Resident - a.Resident) / each);
        }
        std::printf("(target after warm-up: under 1 kB in use per opening or snapshot; the median "
                    "step leaves out a cache of Qt's that doubles now and then)\n");
        if (soakSeconds_ > 0) {
            const Usage& a = soakStart_;
            const Usage& b = soakEnd_;
            const double cycles = soakCycles_ > 0 ? double(soakCycles_) : 1.0;
            std::printf("soak of %.1f min, %d cycles: in use %+.3f MiB (%+.0f B a cycle), resident "
                        "%+.3f MiB (%+.0f B a cycle)   (target resident under 1 MB an hour)\n",
                        soakSeconds_ / 60, soakCycles_, MiB(b.InUse - a.InUse),
                        double(b.InUse - a.InUse) / cycles, MiB(b.Resident - a.Resident),
                        double(b.Resident - a.Resident) / cycles);
        }
        std::printf("peak resident: %.1f MiB\n", support::PeakResidentMiB());
        // the first opening of each kind, the warm-up, the runs, then one of each a soak cycle
        const long openings = 1 + warmUp_ + runs_;
        bool ok = true;
        if (messages_ > 0) {
            std::fprintf(stderr, "%d message boxes came up\n", messages_);
            ok = false;
        }
        if (written_ < openings + soakCycles_ || loads_ < openings + soakCycles_ ||
            alarmPassesShort_ > 0 || answered_.Answered() < 2 * openings + soakCycles_) {
            std::fprintf(stderr,
                         "not every opening did its work: %d snapshots written, %d loads, %d "
                         "alarm openings without polling, %d dialogs answered\n",
                         written_, loads_, alarmPassesShort_, answered_.Answered());
            ok = false;
        }
        return ok;
    }

private:
    struct Step {
        std::function<void()> Run;
        int PauseMs; // the main window polls alone this long afterwards
    };

    void Then(std::function<void()> run, int pauseMs = kSettleMs) {
        steps_.push_back({std::move(run), pauseMs});
    }

    void Next() {
        if (steps_.empty()) {
            main_.cmdConnect->click(); // Disconnect: the polling loop ends
            QTimer::singleShot(0, &app_, &QApplication::quit);
            return;
        }
        const Step step = std::move(steps_.front());
        steps_.pop_front();
        step.Run(); // an opening returns when its window has closed
        QTimer::singleShot(step.PauseMs, &main_, [this] { Next(); });
    }

    // Every window but the cancelled dialog, as in a shift, then the main window alone.
    void PlanSoakCycle() {
        for (Kind kind : {Kind::Alarms, Kind::Settings, Kind::Snapshot, Kind::Options}) {
            Then([this, kind] { Open(kind); });
        }
        Then(
            [this] {
                ++soakCycles_;
                soakEnd_ = Measure();
                const double seconds = double(soakWall_.elapsed()) / 1000.0;
                const bool last = seconds + kSoakPollingMs / 1000.0 >= soakSeconds_;
                if (last || seconds >= reported_ + kReportEverySeconds) {
                    reported_ = seconds;
                    PrintSoakLine(soakEnd_);
                }
                if (!last) {
                    PlanSoakCycle();
                }
            },
            kSoakPollingMs);
    }

    void PrintSoakLine(const Usage& usage) const {
        std::printf("soak:  %6.1f  %6d  %13.3f  %14.3f\n", double(soakWall_.elapsed()) / 60000.0,
                    soakCycles_, MiB(usage.InUse), MiB(usage.Resident));
        std::fflush(stdout);
    }

    void Open(Kind kind) {
        switch (kind) {
        case Kind::Alarms:
            OpenAlarms();
            break;
        case Kind::Settings:
            main_.mnuSSPASettings->trigger();
            break;
        case Kind::Snapshot:
        case Kind::Dialog:
            OpenSnapshot(kind == Kind::Snapshot);
            break;
        case Kind::Options:
            QTimer::singleShot(kSettleMs, &options_, [this] { options_.cmdOk->click(); });
            main_.mnuSWOpt->trigger();
            break;
        }
    }

    void OpenAlarms() {
        QTimer::singleShot(kAlarmsOpenMs / 4, &alarms_, [this] { Control("alarm P"); });
        QTimer::singleShot(kAlarmsOpenMs / 2, &alarms_, [this] { Control("alarms none"); });
        QTimer::singleShot(kAlarmsOpenMs, &alarms_, [this] { alarms_.cmdExit->click(); });
        main_.cmdViewAlarms->click();
        if (alarms_.PollPasses() == 0) {
            ++alarmPassesShort_;
        }
        Drain();
    }

    void OpenSnapshot(bool write) {
        QTimer::singleShot(kSettleMs, &snapshot_, [this, write] {
            snapshot_.txtSnapShotID->setText(kDescription);
            answered_.Arm(write);
            snapshot_.cmdOk->click(); // the dialog, then the whole file
            if (!write) {
                snapshot_.cmdCancel->click();
            }
        });
        main_.mnuSnapshot->trigger();
        // Each snapshot goes to the same empty folder, so every dialog lists the same.
        const QDir folder(documents_);
        for (const QString& name : folder.entryList(QDir::Files)) {
            if (QFileInfo(folder.filePath(name)).size() > 0) {
                ++written_;
            }
            QFile::remove(folder.filePath(name));
        }
    }

    void Control(const char* line) {
        simulator_.write(QByteArray(line) + "\n");
        simulator_.waitForBytesWritten(1000);
        Drain();
    }

    // The simulator's answers to control lines, which Teroval's process would otherwise keep.
    void Drain() { simulator_.readAll(); }

    QApplication& app_;
    QProcess& simulator_;
    QString documents_;
    long warmUp_;
    long runs_;
    double soakSeconds_;
    frmMain main_;
    frmAlarms alarms_;
    frmSaveSnapshot snapshot_;
    frmSettings settings_;
    frmOptions options_;
    DialogAnswer answered_;
    std::deque<Step> steps_;
    Usage afterEvery_;
    std::vector<Usage> measured_[std::size(kKinds)]; // after each measured opening
    Usage soakStart_;
    Usage soakEnd_;
    QElapsedTimer soakWall_;
    double reported_ = 0;
    int soakCycles_ = 0;
    int written_ = 0;
    int loads_ = 0;
    int alarmPassesShort_ = 0;
    int messages_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    long warmUp = 10;
    long runs = 20;
    double soakMinutes = 0;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        if (std::strcmp(argv[i], "--warm-up") == 0 && i + 1 < argc) {
            warmUp = std::strtol(argv[++i], &end, 10);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtol(argv[++i], &end, 10);
        } else if (std::strcmp(argv[i], "--soak") == 0 && i + 1 < argc) {
            soakMinutes = std::strtod(argv[++i], &end);
        } else {
            std::fputs(kUsage, std::strcmp(argv[i], "--help") == 0 ? stdout : stderr);
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
        if (*end != '\0' || warmUp < 0 || runs < 2 || soakMinutes < 0) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!RunWithoutMallocCache(argv)) {
        std::fprintf(stderr, "could not run again without malloc's cache\n");
        return 1;
    }
    QTemporaryDir folder(QDir::tempPath() + "/teroval-bench-XXXXXX");
    if (!bench::PrepareEnvironment(folder)) {
        return 1;
    }
    // The documents folder the file dialog starts in, inside the temporary folder.
    const QString documents = folder.path() + "/Documents";
    QFile userDirs(folder.path() + "/user-dirs.dirs");
    if (!QDir().mkpath(documents) || !userDirs.open(QIODevice::WriteOnly) ||
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n") < 0) {
        std::fprintf(stderr, "no documents folder\n");
        return 1;
    }
    userDirs.close();

    passOn = qInstallMessageHandler(DropSizeHintNotes);
    QApplication app(argc, argv);
    widgets::UseDesignFace();
    widgets::ReleaseStoresOfHiddenWindows();
    QProcess simulator;
    if (!bench::StartSimulator(simulator, folder, {"--quiet"})) {
        return 1;
    }
    Bench bench(app, simulator, documents, warmUp, runs, soakMinutes);
    bench.Plan();
    if (!bench.Start()) {
        return 1;
    }
    app.exec();
    simulator.kill();
    simulator.waitForFinished();
    return bench.Report() ? 0 : 1;
}
