#pragma once

// The program's own logging categories. Reports go to stderr through Qt's message handler;
// a category can be silenced or widened with QT_LOGGING_RULES ("teroval.serialport.info=false").

#include <QLoggingCategory>

namespace platform {

// "teroval.serialport": why a port could not be opened, a port that failed and was closed, a
// lost port that came back.
Q_DECLARE_LOGGING_CATEGORY(SerialPortLog)

// "teroval.settings": a settings file that is not read (not a regular file, too large, no
// access) and why a save changed nothing.
Q_DECLARE_LOGGING_CATEGORY(SettingsStoreLog)

} // namespace platform
