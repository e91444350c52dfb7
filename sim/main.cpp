// teroval-sim: plays an SSPA or the redundancy controller on a pseudo-terminal, so Teroval can
// be tried and tested without the hardware.

#include "link/Identification.h"
#include "sim/Control.h"
#include "sim/Simulator.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// ControlHelp's text is printed straight after this one, so the blank line that ends it keeps the
// two apart.
const char* const kUsage =
    R"(Usage: teroval-sim [options]
Plays an SSPA or the redundancy controller on a pseudo-terminal for Teroval.

  --kind sspa|controller  the device (controller also when --type contains "Zelm")
  --type TEXT             type text for "CT?" (default "120W C-BAND",
                          controller "Zelm RCU-12")
  --firmware TEXT         firmware label for "CV?" (default "7734M-02 V6.0",
                          controller "7740Z-01 V2.3")
  --platform TEXT         platform text for "CH?" (default "Tesk-2")
  --pin TEXT              PIN-diode text for "CP?" (default "TRV-PD17")
  --address N             device address 0 to 31 (default 0)
  --link PATH             keep a symbolic link at PATH to the port, replacing an
                          older link, so a restarted simulator is found at the same path
  --device PATH           serve this serial device instead of a pseudo-terminal
  --baud N                data rate for --device (default 9600, 8 data bits, no parity)
  --live                  readings drift slowly, as on a live device
  --quiet                 do not print frames
  --help                  this text

Types: "60W C-BAND", "120W C-BAND", "240W C-BAND", "40W K-BAND", "80W K-BAND";
any other text is an SSPA of unknown type, a text containing "Zelm" the controller.
Firmware: "7734M-02 V5.12" is below 6.0, "7734M-02 V6.0" is 6.0, "7734M-02 V6.10"
above it. Platform: a text containing "Tesk" is platform 2, "Vorlix" 4, "Vorl" 3,
any other ("Halm") 1.

The first line of standard output is the port to open (e.g. /dev/pts/7); then each
frame follows, "<-" received and "->" sent. Ctrl-C or SIGTERM stop the simulator
and remove the link.

)";

// Frames are printed from the simulator's traffic handler and control answers from
// RunControlLines, so PrintLine holds this lock to keep one line from breaking into another.
std::mutex outputMutex;
// OnSignal writes to the second end and RunControlLines polls the first. Both are -1 until
// CatchSignals makes the pipe.
int signalPipe[2] = {-1, -1};

// A signal handler may call few functions, and write() is one of them. The byte's value is not
// looked at: that the pipe became readable is the message. A failed write on a full pipe loses
// nothing, since the pipe is readable already.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void PrintLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Standard output to a pipe or file is block buffered, so without the flush a script waiting
    // for the port line could wait until the program ends.
    std::fflush(stdout);
}

// Frames as text: printable ASCII as it is, every other byte as \xHH.
std::string Visible(const std::string& bytes) {
    std::string text;
    // As unsigned char, byte 0xB0 gives "\xB0"; a negative char would be widened to int and print
    // as "\xFFFFFFB0".
    for (unsigned char c : bytes) {
        // The backslash is escaped too, as "\x5C", so a "\x" in the output marks an escaped byte
        // and not text that happened to be sent.
        if (c >= 32 && c < 127 && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            text += escape;
        }
    }
    return text;
}

// Warns and nothing more: the text is kept at its full length, so a reply that is too long can be
// tried on purpose.
void WarnIfLong(const char* what, const std::string& text, std::size_t longest) {
    if (text.size() > longest) {
        std::fprintf(stderr,
                     "teroval-sim: warning: the %s has %zu characters; Teroval reads at most %zu "
                     "of it\n",
                     what, text.size(), longest);
    }
}

bool ParseAddress(const std::string& text, int& address) {
    // Digits alone, and two at most, keep std::stoi from throwing on other text or on overflow.
    // "07" gives 7; "32" passes this test and is turned down by the range check, after address has
    // been set.
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    address = std::stoi(text);
    return address <= 31;
}

// Returns the exit status 2, so that ParseOptions can report a problem and end the program in one
// return statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "teroval-sim: %s\nTry teroval-sim --help\n", problem.c_str());
    return 2;
}

// What the command line asks for; the identity's own defaults where a text is not given.
struct Options {
    // An empty string stands for "not given" in these three, so "--link=" has the same effect as
    // leaving the option out.
    std::string kind, link, device;
    // Optional, because an empty text is a valid choice here: "--pin=" makes the PIN-diode text
    // empty, while leaving the option out keeps the identity's default.
    std::optional<std::string> type, firmware, platform, pin;
    int address = 0, baud = 9600;
    bool live = false, quiet = false;
};

// Reads the command line into options; the exit status when the program ends here, after
// --help or at a bad option.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i], value;
        const size_t equals = option.find('=');
        // The first "=" splits the argument, so "--type=A=B" is the option "--type" with the value
        // "A=B".
        const bool inlineValue = option.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inlineValue) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        // Without an inline value the next argument is taken whatever it looks like: "--type
        // --live" makes "--live" the type text. Moving i on keeps the loop from reading that
        // argument as an option.
        auto takeValue = [&]() {
            if (inlineValue) {
                return true;
            }
            if (i + 1 >= argc) {
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            std::puts(sim::ControlHelp().c_str());
            return 0;
        }
        if (option == "--live" || option == "--quiet") {
            (option == "--live" ? options.live : options.quiet) = true;
            continue;
        }
        static const std::set<std::string> kValueOptions = {"--kind",     "--type",   "--firmware",
                                                            "--platform", "--pin",    "--address",
                                                            "--link",     "--device", "--baud"};
        // Checked before a value is taken, so an unknown last option is reported as unknown and
        // not as lacking a value. It also means the final else below can only be "--baud"; a new
        // name in the set needs its own branch before that one.
        if (kValueOptions.count(option) == 0) {
            return Usage("unknown option " + option);
        }
        if (!takeValue()) {
            return Usage(option + " needs a value");
        }
        if (option == "--kind") {
            if (value != "sspa" && value != "controller") {
                return Usage("--kind is sspa or controller");
            }
            options.kind = value;
        } else if (std::optional<std::string>* text = option == "--type"       ? &options.type
                                                      : option == "--firmware" ? &options.firmware
                                                      : option == "--platform" ? &options.platform
                                                      : option == "--pin"      ? &options.pin
                                                                               : nullptr) {
            *text = value;
        } else if (option == "--address") {
            if (!ParseAddress(value, options.address)) {
                return Usage("--address is 0 to 31");
            }
        } else if (option == "--link") {
            options.link = value;
        } else if (option == "--device") {
            options.device = value;
        } else {
            options.baud = std::atoi(value.c_str());
        }
    }
    return std::nullopt;
}

sim::DeviceIdentity IdentityOf(const Options& options) {
    // An explicit --kind wins over the type text: "--kind sspa" with a type containing "Zelm"
    // still starts from the SSPA defaults. The text decides only when no kind was given.
    const bool controller =
        options.kind == "controller" ||
        (options.kind.empty() && SSPA_Public::TypeIdentityOf(options.type.value_or("")).Type ==
                                     SSPA_Public::RedundancyController);
    sim::DeviceIdentity identity =
        controller ? sim::DeviceIdentity::Controller() : sim::DeviceIdentity();
    identity.Address = options.address;
    // The fallback is the value already in identity, so a controller given only a new type text
    // keeps the controller's own firmware label.
    identity.TypeText = options.type.value_or(identity.TypeText);
    identity.FirmwareLabel = options.firmware.value_or(identity.FirmwareLabel);
    identity.PlatformText = options.platform.value_or(identity.PlatformText);
    identity.PinDiodeText = options.pin.value_or(identity.PinDiodeText);
    // The reply limits the program reads with: 20 for "CT=", "CV=" and "CP=", 15 for "CH=".
    WarnIfLong("type text", identity.TypeText, 17);
    // The three characters of the prefix count towards the reply limit: 20 - 3 leaves 17 for the
    // text, and 15 - 3 leaves 12 for the platform.
    WarnIfLong("firmware label", identity.FirmwareLabel, 17);
    WarnIfLong("platform text", identity.PlatformText, 12);
    WarnIfLong("PIN-diode text", identity.PinDiodeText, 17);
    return identity;
}

// Whether each frame is printed; "log on" and "log off" switch it while the line runs.
class FrameLog {
public:
    explicit FrameLog(bool on) : on_(on) {}
    bool On() {
        std::lock_guard<std::mutex> lock(mutex_);
        return on_;
    }
    void Set(bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        on_ = on;
    }

private:
    // The traffic handler reads on_ while a control line may be changing it.
    std::mutex mutex_;
    bool on_;
};

// Ctrl-C, SIGTERM and SIGHUP end the serving through the signal pipe; false when there is none.
bool CatchSignals() {
    // The pipe must exist before the handlers are installed, because OnSignal writes to it.
    // Non-blocking, so a full pipe cannot hold the program inside the handler.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("teroval-sim: pipe");
        return false;
    }
    // The flags stay zero, without SA_RESTART, so a read that a signal interrupts returns EINTR
    // and the loop comes back to the signal pipe.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    // A closed output must not kill us, nor a read from the terminal in the background stop us.
    std::signal(SIGPIPE, SIG_IGN);
    // With SIGTTIN ignored, such a background read fails with EIO instead; RunControlLines takes
    // that as the end of the control lines and goes on serving.
    std::signal(SIGTTIN, SIG_IGN);
    return true;
}

// Runs the control lines of standard input until "quit" or a signal; while live, the readings
// drift once a second.
void RunControlLines(sim::Simulator& simulator, bool live, FrameLog& frameLog) {
    std::mt19937 random(std::random_device{}());
    std::string input;
    int inputFd = STDIN_FILENO;
    bool quit = false;
    while (!quit) {
        // Set up anew each round, since inputFd may have become -1, which poll() skips. The zero
        // revents matter after EINTR: both tests below then fail and the loop simply polls again.
        pollfd fds[2] = {{signalPipe[0], POLLIN, 0}, {inputFd, POLLIN, 0}};
        // Waits 1000 ms while live, otherwise without limit. A control line that arrives ends the
        // wait early, so the next drift comes a full second after the last activity.
        const int ready = ::poll(fds, 2, live ? 1000 : -1);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        // Tested before the input, so a signal ends the loop even when control lines are waiting.
        if (fds[0].revents & POLLIN) {
            break;
        }
        if (ready == 0) {
            simulator.WithDevice([&](sim::DeviceModel& model) { model.Drift(random); });
            continue;
        }
        // A closed pipe may report POLLHUP without POLLIN. It has to lead to the read, whose 0
        // takes the descriptor out of the poll; otherwise poll() would return at once, round after
        // round.
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[1024];
            const ssize_t got = ::read(inputFd, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                inputFd = -1; // no more control lines; serve until a signal comes
                continue;
            }
            input.append(buffer, static_cast<size_t>(got));
            size_t end;
            // One read may bring several lines or part of one. From "log off\nqu" the first line
            // runs and "qu" stays in input until the rest arrives. Lines after the one that quits
            // are not run.
            while (!quit && (end = input.find('\n')) != std::string::npos) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                const sim::ControlResult result = sim::RunControlLine(simulator, line);
                // Empty for a line that does not concern the log, which leaves the setting as it
                // is.
                if (result.LogFrames) {
                    frameLog.Set(*result.LogFrames);
                }
                if (!result.Message.empty()) {
                    PrintLine(result.Ok ? result.Message : "error: " + result.Message);
                }
                quit = result.Quit;
            }
        }
    }
}

// Plays the device on its port until told to stop; the exit status.
int Serve(const Options& options) {
    sim::Simulator simulator{sim::DeviceModel(IdentityOf(options))};
    if (!options.device.empty()) {
        simulator.UseSerialDevice(options.device, options.baud);
    }
    if (!options.link.empty()) {
        simulator.SetLinkPath(options.link);
    }
    FrameLog frameLog(!options.quiet);
    simulator.SetTrafficHandler(
        [&](bool received, const std::string& bytes, const sim::ReceivedFrame& frame) {
            if (!frameLog.On()) {
                return;
            }
            std::string line = (received ? "<- " : "-> ") + Visible(bytes);
            // Accepted is looked at for received frames only; a sent frame gets no remark.
            if (received && !frame.Accepted) {
                line += "  (not for this device, or a bad check character)";
            }
            PrintLine(line);
        });

    // Before Start, so that a Ctrl-C during start-up is kept in the pipe: RunControlLines then
    // returns at once and Stop still runs.
    if (!CatchSignals()) {
        return 1;
    }
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "teroval-sim: %s\n", error.c_str());
        return 1;
    }
    PrintLine(simulator.PortPath());
    if (!options.link.empty()) {
        // Goes to standard error, so a script reading the port from standard output does not meet
        // it there.
        std::fprintf(stderr, "teroval-sim: %s -> %s\n", options.link.c_str(),
                     simulator.PortPath().c_str());
    }
    RunControlLines(simulator, options.live, frameLog);
    // Stopped here and not left to the destructor: the traffic handler refers to frameLog, which
    // was declared after simulator and is therefore destroyed before it.
    simulator.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // A status means the program is done: 0 after --help, 2 after a bad option. Without one, Serve
    // gives the exit status.
    if (const std::optional<int> status = ParseOptions(argc, argv, options)) {
        return *status;
    }
    return Serve(options);
}
