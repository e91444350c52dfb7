#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The program's one serial line, with the properties the device link relies on.
// Every setter reports a rejected value by returning false and keeps the old value;
// LastError() then tells why. Nothing here runs the event loop.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Port number 1 to 16; names the device stored under "Ports"/"COMn" of the settings
    // store, else /dev/ttyS<n-1>. Rejected while the port is open.
    virtual int CommPort() const = 0;
    virtual bool SetCommPort(int port) = 0;

    // "9600,n,8,1": data rate, parity letter, data bits, stop bits. Parity is accepted in
    // either case and read back in lower case.
    virtual std::string Settings() const = 0;
    virtual bool SetSettings(const std::string& text) = 0;

    // 0 none, 2 RTS/CTS.
    virtual int Handshaking() const = 0;
    virtual bool SetHandshaking(int mode) = 0;

    // Whether the program holds the port open. A port closed by an error still reads open
    // until the program closes it; ReopenIfLost() then tries to get the device back.
    virtual bool PortOpen() const = 0;
    virtual bool SetPortOpen(bool open) = 0;

    // 1: bytes. Only 1 is accepted.
    virtual bool SetInputMode(int mode) = 0;

    virtual int InBufferCount() = 0;
    virtual void DiscardInput() = 0;
    virtual int OutBufferCount() = 0;
    virtual void DiscardOutput() = 0;

    // True while CTS is asserted; a line without modem lines (a pseudo-terminal) reads true.
    virtual bool CTSHolding() = 0;

    // The wanted RTS level; kept while closed and applied when the port opens.
    virtual bool RTSEnable() const = 0;
    virtual void SetRTSEnable(bool on) = 0;

    // Queues the bytes for sending and hands them to the line; false when the port is not
    // usable (closed, lost, write error).
    virtual bool Output(const std::string& bytes) = 0;

    // The next received byte (0 to 255), or -1 when none waits.
    virtual int Input() = 0;

    // Blocks the thread, without running the event loop, until a byte waits or the time is
    // up. True when a byte waits.
    virtual bool WaitForInput(int milliseconds) = 0;

    // When an error closed the port behind the program's back, tries once to open the same
    // device again. Does nothing for a port that is fine or that the program closed.
    virtual void ReopenIfLost() = 0;

    virtual std::string LastError() const = 0;
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

// The port over QSerialPort, unless a test has installed its own factory.
std::unique_ptr<SerialPort> CreateSerialPort();
void SetSerialPortFactoryForTest(SerialPortFactory factory);

} // namespace platform
