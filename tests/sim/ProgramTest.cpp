// teroval-sim started as its own process, the way a person or a script starts it.

#include "link/Frame.h"
#include "tests/sim/SimTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The program has to declare this itself under POSIX. It is handed to posix_spawn so that the
// child runs in the environment of the test.
extern char** environ;

namespace {

using simtest::FirstLine;
using simtest::kReplyTimeoutMs;
using simtest::LinkTarget;
using simtest::PtyClient;
using simtest::TemporaryFolder;
using SSPA_Public::BuildFrame;

// Owns one child process and the parent's ends of its input and output pipes. Start comes first,
// and whatever is still running when the object goes away is killed.
class SimProcess {
public:
    ~SimProcess() {
        // pid_ is positive only while there is a child that has not been waited for, so a number
        // the system may have given to another process is not signalled.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {input_, output_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    bool Start(const std::vector<std::string>& arguments) {
        int in[2], out[2];
        // Close-on-exec keeps the original pipe ends out of the child, which receives just the two
        // copies made by dup2. Otherwise the child would hold the write end of its own input and
        // could not see it end.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
            return false;
        }
        std::vector<std::string> all{TEROVAL_SIM_PATH};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // Holds pointers into the strings of all, so all must not change between here and the
        // spawn.
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Its warnings and usage messages would only clutter the test output.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int result = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends are closed in the parent by now. An open write end of out here would
        // keep ReadAll from seeing the end of the output.
        input_ = in[1];
        output_ = out[0];
        // After a failed spawn the content of pid_ is not to be relied on, so it is reset for the
        // destructor.
        if (result != 0) {
            pid_ = -1;
        }
        return result == 0;
    }

    void SendLine(const std::string& line) {
        const std::string text = line + "\n";
        // A fatal assertion needs a function returning void, and it leaves only this function, not
        // the calling test.
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line of standard output; empty at the end or after the timeout.
    std::string ReadLine() {
        // One deadline for the whole line, so output that trickles in piece by piece cannot extend
        // the wait.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        size_t end;
        // Looks in the buffer first, since one read can deliver several lines. With "ok\nA"
        // buffered, end is 2, "ok" is returned and "A" stays for the next call.
        while ((end = buffered_.find('\n')) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{output_, POLLIN, 0};
            char chunk[512];
            ssize_t n = 0;
            // The remaining time is checked before poll, because a negative timeout would make
            // poll wait without limit.
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 ||
                (n = ::read(output_, chunk, sizeof chunk)) <= 0) {
                return {};
            }
            buffered_.append(chunk, static_cast<size_t>(n));
        }
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
    }

    // All of standard output up to its end (or the timeout).
    std::string ReadAll() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        // Begins with what earlier ReadLine calls left over. The clear is needed because a
        // moved-from string has no guaranteed content.
        std::string all = std::move(buffered_);
        buffered_.clear();
        char chunk[512];
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{output_, POLLIN, 0};
            ssize_t n = 0;
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 ||
                (n = ::read(output_, chunk, sizeof chunk)) <= 0) {
                return all;
            }
            all.append(chunk, static_cast<size_t>(n));
        }
    }

    // The exit status, or -1 when the process had to be killed.
    int WaitForExit() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so the loop can watch the deadline instead
        // of blocking.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return -1; // the destructor kills it
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The child has been reaped, so the destructor must leave this number alone.
        pid_ = -1;
        // Death by a signal also gives -1. A test that sends SIGTERM and expects 0 thus shows that
        // the program caught the signal and ended by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Needs a running child: with pid_ at -1, kill would address every process the caller may
    // signal.
    void Signal(int signalNumber) { ::kill(pid_, signalNumber); }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    // Bytes already read from the child but not yet returned as a line.
    std::string buffered_;
};

std::string Ask(PtyClient& client, const std::string& command, int address = 0) {
    client.Send(BuildFrame(address, command));
    return client.ReadFrames(1);
}

TEST(ProgramTest, AnswersTheTypeQueryAndQuitsOnRequest) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--quiet"}));
    const std::string path = sim.ReadLine();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    PtyClient client(path);
    // The frames are spelled out here instead of built with BuildFrame, so an error in that
    // function cannot hide on both sides.
    client.Send("{@CT?6}");
    EXPECT_EQ(client.ReadFrames(1), "{@CT=120W C-BANDA}");
    sim.SendLine("quit");
    EXPECT_EQ(sim.WaitForExit(), 0);
}

TEST(ProgramTest, CommandLineChoosesTheDevice) {
    struct Case {
        std::vector<std::string> arguments;
        int address;
        const char* command;
        const char* reply;
    };
    // Options are accepted both as two arguments and joined by an equals sign, and an empty value
    // counts as given. A controller type text is enough to get a controller, as the answer to CM?
    // shows.
    const Case cases[] = {
        {{"--type", "80W K-BAND"}, 0, "CT?", "CT=80W K-BAND"},
        {{"--type=Zelm RCU-12"}, 0, "CM?", "CM=2"},
        {{"--kind", "controller"}, 0, "CT?", "CT=Zelm RCU-12"},
        {{"--firmware", "7734M-02 V5.12"}, 0, "H-050?", "H-050=1.2"},
        {{"--platform", "Vorlix-B"}, 0, "CH?", "CH=Vorlix-B"},
        {{"--platform="}, 0, "CH?", "CH="},
        {{"--pin", "PIN-7"}, 0, "CP?", "CP=PIN-7"},
        {{"--address", "5"}, 5, "U?", "U=E"},
    };
    for (const Case& c : cases) {
        SimProcess sim;
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("--quiet");
        ASSERT_TRUE(sim.Start(arguments));
        PtyClient client(sim.ReadLine());
        EXPECT_EQ(Ask(client, c.command, c.address), BuildFrame(c.address, c.reply))
            << c.arguments[0];
        sim.Signal(SIGTERM);
        EXPECT_EQ(sim.WaitForExit(), 0) << c.arguments[0];
    }
}

TEST(ProgramTest, ControlLinesChangeTheDeviceAndLogLinesShowTheFrames) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start({}));
    PtyClient client(sim.ReadLine());
    client.Send("{@CT?6}");
    // The log lines share standard output with the replies to control lines, so both must be read
    // before the next "ok" is expected.
    EXPECT_EQ(sim.ReadLine(), "<- {@CT?6}");
    EXPECT_EQ(sim.ReadLine(), "-> {@CT=120W C-BANDA}");
    EXPECT_EQ(client.ReadFrames(1), "{@CT=120W C-BANDA}");

    // Without this, the frames sent below would put log lines between the replies.
    sim.SendLine("log off");
    EXPECT_EQ(sim.ReadLine(), "ok");
    sim.SendLine("alarm P");
    EXPECT_EQ(sim.ReadLine(), "ok");
    EXPECT_EQ(Ask(client, "A?"), BuildFrame(0, "A=P"));
    sim.SendLine("fault silence 1");
    EXPECT_EQ(sim.ReadLine(), "ok");
    // Two queries, one reply: the fault swallows a single command and is then used up.
    client.Send("{@CT?6}{@CT?6}");
    EXPECT_EQ(client.ReadFrames(1), "{@CT=120W C-BANDA}");
    sim.SendLine("bogus");
    EXPECT_EQ(sim.ReadLine().rfind("error: ", 0), 0u);
    sim.Signal(SIGINT);
    EXPECT_EQ(sim.WaitForExit(), 0);
}

TEST(ProgramTest, LinkIsReplacedOnRestartAndRemovedOnSignal) {
    const std::string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string link = folder + "/sspa";
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // symlink fails if the name is taken, so this also confirms that the first run removed
            // its link.
            ASSERT_EQ(::symlink("/nonexistent/pts", link.c_str()), 0); // a stale one
        }
        SimProcess sim;
        ASSERT_TRUE(sim.Start({"--quiet", "--link", link}));
        const std::string path = sim.ReadLine();
        EXPECT_EQ(LinkTarget(link), path);
        PtyClient client(link);
        EXPECT_EQ(Ask(client, "CT?"), "{@CT=120W C-BANDA}");
        sim.Signal(SIGTERM);
        EXPECT_EQ(sim.WaitForExit(), 0);
        struct stat info {};
        // lstat looks at the link itself; stat would follow it and report a leftover dangling link
        // as missing.
        EXPECT_NE(::lstat(link.c_str(), &info), 0) << "run " << run;
    }

    { std::ofstream(link) << "keep me"; }
    // An ordinary file now sits at the link path. The program must exit with 1 and leave its
    // content alone, unlike a stale link, which it replaces.
    SimProcess refused;
    ASSERT_TRUE(refused.Start({"--link", link}));
    EXPECT_EQ(refused.WaitForExit(), 1);
    EXPECT_EQ(FirstLine(link), "keep me");
    ::unlink(link.c_str());
    ::rmdir(folder.c_str());
}

TEST(ProgramTest, RefusesBadOptionsAndExplainsItself) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Usage errors end with 2, distinct from the 1 for a link that cannot be made. Address 32 is
    // the first value past the range, and --type stands without its value.
    const Case cases[] = {
        {{"--address", "32"}, 2}, {{"--address", "x"}, 2}, {{"--kind", "amplifier"}, 2},
        {{"--bogus"}, 2},         {{"--type"}, 2},         {{"--help"}, 0}};
    for (const Case& c : cases) {
        SimProcess sim;
        ASSERT_TRUE(sim.Start(c.arguments));
        EXPECT_EQ(sim.WaitForExit(), c.status) << c.arguments[0];
    }
    SimProcess help;
    ASSERT_TRUE(help.Start({"--help"}));
    // Read before waiting: if the text were larger than the pipe holds, the child would block on
    // writing and not exit.
    const std::string text = help.ReadAll();
    EXPECT_NE(text.find("--link PATH"), std::string::npos);
    EXPECT_NE(text.find("fault NAME"), std::string::npos);
    EXPECT_EQ(help.WaitForExit(), 0);
}

} // namespace
