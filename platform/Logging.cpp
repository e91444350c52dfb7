/*
 * Defines both logging categories with info messages and above enabled by default.
 */
#include "platform/Logging.h"

namespace platform {

Q_LOGGING_CATEGORY(SerialPortLog, "teroval.serialport", QtInfoMsg)
Q_LOGGING_CATEGORY(SettingsStoreLog, "teroval.settings", QtInfoMsg)

} // namespace platform
