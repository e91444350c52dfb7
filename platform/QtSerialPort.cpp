#include "platform/QtSerialPort.h"

#include "platform/LineSettings.h"
#include "platform/Logging.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"

#include <QObject>
#include <QSerialPort>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstPort = 1;
constexpr int kLastPort = 16;
// Long enough for a frame to reach the driver, short enough that a stuck line cannot hang an
// exchange; what is left stays counted in OutBufferCount.
constexpr int kWriteTimeoutMilliseconds = 200;
// Qt stops reading from the line at this many waiting bytes and the kernel's own limit holds
// the rest: a device that never stops talking (a USB-CDC one ignores the data rate) cannot fill
// the memory while a message box runs the event loop. Far above the longest reply; every
// exchange discards what waits before it sends.
constexpr qint64 kReadBufferBytes = 4096;

QSerialPort::Parity QtParity(char parity) {
    switch (parity) {
    case 'e':
        return QSerialPort::EvenParity;
    case 'o':
        return QSerialPort::OddParity;
    case 'm':
        return QSerialPort::MarkParity;
    case 's':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

// Stored by a closed port and applied on open; applied at once to an open one.
bool ApplyLine(QSerialPort& port, const LineSettings& line) {
    return port.setBaudRate(line.DataRate) &&
           port.setDataBits(static_cast<QSerialPort::DataBits>(line.DataBits)) &&
           port.setParity(QtParity(line.Parity)) &&
           port.setStopBits(line.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

bool ApplyHandshaking(QSerialPort& port, int mode) {
    return port.setFlowControl(mode == 2 ? QSerialPort::HardwareControl
                                         : QSerialPort::NoFlowControl);
}

const char* ErrorKind(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ReadError:
        return "read error";
    case QSerialPort::WriteError:
        return "write error";
    default:
        return "device error";
    }
}

#ifdef Q_OS_UNIX
// A pseudo-terminal has no modem lines: their ioctls fail with ENOTTY (or EINVAL).
bool NoModemLines(int error) {
    return error == ENOTTY || error == EINVAL;
}
#endif

class QtSerialPort final : public SerialPort {
public:
    ~QtSerialPort() override { ClosePort(); }

    int CommPort() const override { return commPort_; }

    bool SetCommPort(int port) override {
        if (programOpen_) {
            lastError_ = "The port number cannot change while the port is open";
            return false;
        }
        if (port < kFirstPort || port > kLastPort) {
            lastError_ = "Port number " + std::to_string(port) + " is not between " +
                         std::to_string(kFirstPort) + " and " + std::to_string(kLastPort);
            return false;
        }
        commPort_ = port;
        return true;
    }

    std::string Settings() const override { return LineSettingsText(line_); }

    bool SetSettings(const std::string& text) override {
        const auto line = ParseLineSettings(text);
        if (!line) {
            lastError_ = "Unusable port settings \"" + text + "\"";
            return false;
        }
        if (Live() && !ApplyLine(*port_, *line)) {
            lastError_ = "The port refused the settings \"" + text +
                         "\": " + port_->errorString().toStdString();
            ApplyLine(*port_, line_);
            return false;
        }
        line_ = *line;
        return true;
    }

    int Handshaking() const override { return handshaking_; }

    bool SetHandshaking(int mode) override {
        if (mode != 0 && mode != 2) {
            lastError_ =
                "Handshaking " + std::to_string(mode) + " is not supported (0 none, 2 RTS/CTS)";
            return false;
        }
        if (Live() && !ApplyHandshaking(*port_, mode)) {
            lastError_ = "The port refused handshaking " + std::to_string(mode) + ": " +
                         port_->errorString().toStdString();
            ApplyHandshaking(*port_, handshaking_);
            return false;
        }
        handshaking_ = mode;
        return true;
    }

    bool PortOpen() const override { return programOpen_; }

    bool SetPortOpen(bool open) override {
        if (!open) {
            ClosePort();
            programOpen_ = false;
            return true;
        }
        if (Live()) {
            return true;
        }
        // A lost port tries its own device again; a closed one looks its device up anew.
        if (!programOpen_) {
            device_ = SerialDeviceName(commPort_);
        }
        if (!Open()) {
            // The box says only which port; the reason (a missing device, the dialout group)
            // is for whoever reads the log.
            qCWarning(SerialPortLog, "%s", lastError_.c_str());
            return false;
        }
        programOpen_ = true;
        return true;
    }

    bool SetInputMode(int mode) override {
        if (mode != 1) {
            lastError_ = "Only byte input (mode 1) is supported";
            return false;
        }
        return true;
    }

    int InBufferCount() override {
        if (!Pull()) {
            return 0;
        }
        return static_cast<int>(std::min<qint64>(port_->bytesAvailable(), INT_MAX));
    }

    void DiscardInput() override {
        if (Live()) {
            port_->clear(QSerialPort::Input);
        }
    }

    int OutBufferCount() override {
        if (!Live()) {
            return 0;
        }
        qint64 count = port_->bytesToWrite();
#ifdef Q_OS_UNIX
        int queued = 0;
        if (::ioctl(port_->handle(), TIOCOUTQ, &queued) == 0) {
            count += queued;
        }
#endif
        return static_cast<int>(std::min<qint64>(count, INT_MAX));
    }

    void DiscardOutput() override {
        if (Live()) {
            port_->clear(QSerialPort::Output);
        }
    }

    bool CTSHolding() override {
        if (!Live()) {
            return false;
        }
#ifdef Q_OS_UNIX
        int lines = 0;
        if (::ioctl(port_->handle(), TIOCMGET, &lines) == 0) {
            return (lines & TIOCM_CTS) != 0;
        }
        if (NoModemLines(errno)) {
            return true;
        }
        FailFromErrno("cannot read the modem lines");
        return false;
#else
        return (port_->pinoutSignals() & QSerialPort::ClearToSendSignal) != 0;
#endif
    }

    bool RTSEnable() const override {
        return rtsWanted_;
    }

    void SetRTSEnable(bool on) override {
        rtsWanted_ = on;
        if (Live()) {
            DriveRts();
        }
    }

    bool Output(const std::string& bytes) override {
        if (!Live()) {
            if (!programOpen_) {
                lastError_ = "The port is not open";
            }
            return false;
        }
        const auto size = static_cast<qint64>(bytes.size());
        if (port_->write(bytes.data(), size) != size) {
            lastError_ = "Cannot write to " + device_.toStdString() + ": " +
                         port_->errorString().toStdString();
            return false;
        }
        // Bytes reach the driver only inside a wait.
        port_->waitForBytesWritten(kWriteTimeoutMilliseconds);
        return Live();
    }

    int Input() override {
        if (!Live()) {
            return -1;
        }
        if (port_->bytesAvailable() == 0 && !Pull()) {
            return -1;
        }
        char byte = 0;
        if (!port_->getChar(&byte)) {
            return -1;
        }
        return static_cast<unsigned char>(byte);
    }

    bool WaitForInput(int milliseconds) override {
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
        for (;;) {
            if (!Live()) {
                // Nothing can arrive; keep the caller's timing rather than let it spin.
                std::this_thread::sleep_until(deadline);
                return false;
            }
            if (port_->bytesAvailable() > 0) {
                return true;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return Pull() && port_->bytesAvailable() > 0;
            }
            if (!port_->waitForReadyRead(static_cast<int>(left.count())) && !failed_ &&
                Clock::now() < deadline) {
                // Qt gave up early without a byte or an error: do not spin on it.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    void ReopenIfLost() override {
        if (!programOpen_ || Live()) {
            return;
        }
        if (Open()) {
            qCInfo(SerialPortLog, "Serial port %s reopened", qUtf8Printable(device_));
        }
    }

    std::string LastError() const override {
        return lastError_;
    }

private:
    // Opens device_ with the current settings, handshaking and RTS level.
    bool Open() {
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(device_);
        port->setReadBufferSize(kReadBufferBytes);
        ApplyLine(*port, line_);
        ApplyHandshaking(*port, handshaking_);
        if (!port->open(QIODevice::ReadWrite)) {
            lastError_ =
                "Cannot open " + device_.toStdString() + ": " + port->errorString().toStdString();
            if (port->error() == QSerialPort::PermissionError) {
                lastError_ += ". The port may be in use by another program, or the user may "
                              "need to be in the dialout group.";
            }
            return false;
        }
        QObject::connect(port.get(), &QSerialPort::errorOccurred, &context_,
                         [this](QSerialPort::SerialPortError error) { HandleError(error); });
        port_ = std::move(port);
        failed_ = false;
        // Opening raised RTS and DTR, which keys an RS-485 transmitter: set the wanted level now.
        DriveRts();
        return Live();
    }

    void ClosePort() {
        failed_ = false;
        if (!port_) {
            return;
        }
        QObject::disconnect(port_.get(), nullptr, &context_, nullptr);
        port_->close();
        port_.reset();
    }

    // Called from inside Qt's errorOccurred. Qt 6.4 raises ReadError in a tight loop once a
    // pseudo-terminal's far end has closed, and the port stays open.
    void HandleError(QSerialPort::SerialPortError error) {
        switch (error) {
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
        case QSerialPort::ResourceError:
            Fail(QString("%1 (%2)").arg(ErrorKind(error), ErrorReason()));
            break;
        default:
            // Timeouts of our own waits, and modem-line calls a pseudo-terminal cannot do.
            break;
        }
    }

    // Qt 6.4 words a hang-up with whatever errno an earlier call left behind; ask the line.
    QString ErrorReason() const {
#ifdef Q_OS_UNIX
        pollfd line{port_->handle(), POLLIN, 0};
        if (::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            return "the line hung up: far end closed or device removed";
        }
#endif
        return port_->errorString();
    }

#ifdef Q_OS_UNIX
    void FailFromErrno(const char* what) {
        const int error = errno;
        Fail(QString("%1 (%2)").arg(what, QString::fromLocal8Bit(std::strerror(error))));
    }
#endif

    // Marks the port failed and reports it once. The close waits for our next call or the
    // event loop: Qt may be inside its own notifier here.
    void Fail(const QString& reason) {
        if (failed_) {
            return;
        }
        failed_ = true;
        lastError_ =
            device_.toStdString() + " failed: " + reason.toStdString() + "; the port was closed";
        qCWarning(SerialPortLog, "Serial port %s failed: %s; closed it", qUtf8Printable(device_),
                  qUtf8Printable(reason));
        QMetaObject::invokeMethod(
            &context_, [this] { Live(); }, Qt::QueuedConnection);
    }

    // Whether the port can move bytes; closes a port that has failed since the last call.
    bool Live() {
        if (failed_) {
            ClosePort();
        }
        return port_ != nullptr;
    }

    // Takes what the driver holds into Qt's buffer, without blocking. False when the port is
    // not usable (any longer).
    bool Pull() {
        if (!Live()) {
            return false;
        }
        port_->waitForReadyRead(0);
        return Live();
    }

    void DriveRts() {
#ifdef Q_OS_UNIX
        int bit = TIOCM_RTS;
        if (::ioctl(port_->handle(), rtsWanted_ ? TIOCMBIS : TIOCMBIC, &bit) != 0 &&
            !NoModemLines(errno)) {
            FailFromErrno("cannot set RTS");
        }
#else
        port_->setRequestToSend(rtsWanted_);
#endif
    }

    int commPort_ = 1;
    LineSettings line_;
    int handshaking_ = 0;
    bool rtsWanted_ = false;
    bool programOpen_ = false; // what the program asked for; a lost port still reads open
    bool failed_ = false;      // an error was seen and the close is pending
    QString device_;           // the device the program opened
    std::string lastError_;
    QObject context_; // receives Qt's signals and the deferred close; outlives port_
    std::unique_ptr<QSerialPort> port_;
};

SerialPortFactory testFactory;

} // namespace

QString PortKey(int port) {
    return QStringLiteral("COM%1").arg(port);
}

QString SerialDeviceName(int port) {
    const QString stored =
        ActiveSettingsStore().Read(kPortsApplication, kPortsSection, PortKey(port), QString());
    if (!stored.isEmpty()) {
        return stored;
    }
#ifdef Q_OS_WIN
    return PortKey(port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

void StorePortDevice(int port, const QString& device) {
    ActiveSettingsStore().Write(kPortsApplication, kPortsSection, PortKey(port), device);
}

std::unique_ptr<SerialPort> CreateSerialPort() {
    return testFactory ? testFactory() : std::make_unique<QtSerialPort>();
}

void SetSerialPortFactoryForTest(SerialPortFactory factory) {
    testFactory = std::move(factory);
}

} // namespace platform
