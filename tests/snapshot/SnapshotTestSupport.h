#pragma once

// What the snapshot tests share: the reader of snapshot files and a writer of them by the same
// rules, a memory sink that can fail, a disk that fills, a pipe and a socket to choose as the
// file, and a device link on the scripted port and virtual time whose replies come from the
// simulated device.

#include "link/Frame.h"
#include "link/SSPA_Public.h"
#include "platform/FakeCounter.h"
#include "platform/FakeSerialPort.h"
#include "sim/DeviceModel.h"
#include "snapshot/SnapshotSink.h"
#include "snapshot/SnapshotWriters.h"
#include "support/SnapshotFile.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace snaptest {

using support::CheckOf;
using support::FileBytes;
using support::kMarker;
using support::Read;
using support::ReadFile;

// The bytes of a file of these line texts, by the file's rules.
inline std::string FileOf(const std::vector<std::string>& texts, bool endMarker = false) {
    std::string bytes;
    for (const std::string& text : texts) {
        std::string line = text.substr(0, 79);
        line.resize(79, ' ');
        bytes += line + CheckOf(line) + "\r\n";
    }
    if (endMarker) {
        bytes += std::string(kMarker) + "\r\n";
    }
    return bytes;
}

// Test texts are written in UTF-8; the file holds Windows-1252 ("°" is one byte).
inline std::string Bytes(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1().toStdString();
}
inline std::vector<std::string> Bytes(std::initializer_list<const char*> utf8) {
    std::vector<std::string> texts;
    for (const char* text : utf8) {
        texts.push_back(Bytes(text));
    }
    return texts;
}

// A disk that fills at a chosen byte: while it lives no file of this process grows past the
// limit, and a write that would fails (the signal that would end the program is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) {
            return;
        }
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        set_ = bytes <= previous_.rlim_max && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        if (set_) {
            ::setrlimit(RLIMIT_FSIZE, &previous_);
        }
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return set_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

// The path of a new named pipe in folder; empty when it cannot be made.
inline QString PipeIn(const QTemporaryDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

// A local socket listening at path while it lives.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(name.size()) >= sizeof address.sun_path) {
            return;
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                         ::listen(fd_, 1) != 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~ListeningSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    bool Listening() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

class MemorySink : public snapshot::SnapshotSink {
public:
    bool Open() override {
        ++Opens;
        if (OpenFails) {
            return false;
        }
        open_ = true;
        Bytes.clear();
        return true;
    }
    bool WriteLine(std::string_view bytes) override {
        if (!open_) {
            return false;
        }
        if (++Lines == FailAtLine) {
            return false;
        }
        Bytes.append(bytes);
        Bytes += "\r\n";
        return true;
    }
    bool Close() override {
        if (!open_) {
            return false;
        }
        open_ = false;
        ++Closes;
        return !CloseFails;
    }

    std::string Bytes;
    bool OpenFails = false;
    bool CloseFails = false;
    int FailAtLine = 0; // counted from 1; 0 never
    int Lines = 0;
    int Opens = 0;
    int Closes = 0;

private:
    bool open_ = false;
};

// The device link on a scripted port and virtual time, answered by a simulated device: whole
// files are written in no real time, even from a device that has stopped answering.
class SimulatedLink {
public:
    explicit SimulatedLink(const sim::DeviceIdentity& identity = {}) : Model(identity) {
        SSPA_Public::ResetSharedState();
        SSPA_Public::RS232 = true;
        Port.SetPortOpen(true);
        SSPA_Public::AttachPort(&Port);
        Port.SetResponder([this](const std::string& written) { return Answer(written); });
    }
    ~SimulatedLink() {
        SSPA_Public::AttachPort(nullptr);
        SSPA_Public::ResetSharedState();
    }
    SimulatedLink(const SimulatedLink&) = delete;
    SimulatedLink& operator=(const SimulatedLink&) = delete;

    // Every command that reached the device, retries included.
    std::vector<std::string> Commands;
    // The device says nothing to the commands for which this holds.
    std::function<bool(const std::string& command)> Silent;
    // Runs for each command before the device answers it.
    std::function<void(const std::string& command)> OnCommand;

    platform::FakeCounter Counter{1'000'000'000, 1'000};
    platform::ScopedTestCounter Installed{Counter};
    platform::FakeSerialPort Port{Counter};
    sim::DeviceModel Model;

private:
    std::string Answer(const std::string& written) {
        if (written.size() < 4 || written.front() != '{') {
            return {};
        }
        const std::string command = written.substr(2, written.size() - 4);
        Commands.push_back(command);
        if (OnCommand) {
            OnCommand(command);
        }
        if (Silent && Silent(command)) {
            return {};
        }
        const auto reply = Model.Handle(command);
        return reply ? SSPA_Public::BuildFrame(Model.Address(), *reply) : std::string();
    }
};

inline QDateTime TestTime() {
    return QDateTime(QDate(2026, 12, 18), QTime(14, 3, 9));
}

} // namespace snaptest
