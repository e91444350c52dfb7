#pragma once

// The two writers of the snapshot file, as plain code: each queries the connected device item by
// item over the exchange and writes the file to a sink, so whole files are written without a
// window. The window only runs them.

#include "snapshot/SnapshotFormat.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace snapshot {

class SnapshotSink;

// What connecting found out about the device; it decides which items are asked.
struct SnapshotDevice {
    int16_t DeviceType = SSPA_Public::UnknownSSPA;
    int16_t FirmwareClass = 1;
    int16_t HardwarePlatform = 1;
    bool SingleModule = false;
    bool KBand = false;

    static SnapshotDevice Current(); // from the shared device state
};

// One query: the reply on success, as SendCommand gives it.
using SnapshotExchange = std::function<bool(const std::string& Cmd, std::string& Reply,
                                            uint8_t MaxReplyLen, const std::string& Expected)>;
// SendCommand with the three attempts every item has.
bool SnapshotQuery(const std::string& Cmd, std::string& Reply, uint8_t MaxReplyLen,
                   const std::string& Expected);

struct SnapshotJob {
    SnapshotSink* Sink = nullptr;
    SnapshotDevice Device;
    AlarmNameList AlarmNames;
    QString Description;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    SnapshotExchange Exchange = SnapshotQuery;
    std::function<void(int steps)> Advance; // the progress bar; may be empty
    QWidget* MessageParent = nullptr;       // of the error message
};

// Each writes the whole file: true when it was completed and closed. On a failed write or a
// reply whose form an item cannot read it shows its error message, ends the file with the end
// marker and returns false. Neither yields to the event loop but for that message.
bool WriteSSPASnapshot(const SnapshotJob& job);
bool WriteControllerSnapshot(const SnapshotJob& job);

} // namespace snapshot
