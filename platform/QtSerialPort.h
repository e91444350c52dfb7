#pragma once

#include <QString>

// How the Qt serial port finds the device behind a port number. Tests and the simulator put
// a pseudo-terminal (or a symlink to one) under port n with StorePortDevice(n, path).
namespace platform {

// The store entry of port n: application kPortsApplication, section kPortsSection, key
// PortKey(n) ("COM3"), value a device path such as "/dev/ttyUSB0" or "/dev/pts/4".
inline constexpr char kPortsApplication[] = "Teroval v2.01";
inline constexpr char kPortsSection[] = "Ports";
QString PortKey(int port);

// The device that port n opens now: the stored one, else /dev/ttyS<n-1> (COMn on Windows).
QString SerialDeviceName(int port);

// Writes the store entry of port n in the active settings store.
void StorePortDevice(int port, const QString& device);

} // namespace platform
