/*
 * Defines the serial port log category, with debug messages off by default.
 */
#include "platform/Logging.h"

namespace platform {

Q_LOGGING_CATEGORY(SerialPortLog, "teroval.serialport", QtInfoMsg)

} // namespace platform
