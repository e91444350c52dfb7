#pragma once

// Where a snapshot file's bytes go. The writers see only this, so whole files can be written to
// memory in tests and a failing disk can be played.

#include <QFile>
#include <QString>
#include <string_view>

namespace snapshot {

class SnapshotSink {
public:
    virtual ~SnapshotSink() = default;
    // Creates the file, or empties it when it exists. False when it cannot.
    virtual bool Open() = 0;
    // The bytes and CR LF, handed to the system before it returns. False when they could not
    // be written, and whenever the sink is not open.
    virtual bool WriteLine(std::string_view bytes) = 0;
    // Writes out and closes. False when what was written may not be kept, and for a sink that
    // is not open.
    virtual bool Close() = 0;
};

// A file on disk, written byte for byte (no newline translation) and line by line, so that the
// lines written before a failure stay in it.
class FileSink final : public SnapshotSink {
public:
    explicit FileSink(const QString& path);
    ~FileSink() override;

    bool Open() override;
    bool WriteLine(std::string_view bytes) override;
    bool Close() override;

private:
    QFile file_;
    bool failed_ = false;
};

} // namespace snapshot
