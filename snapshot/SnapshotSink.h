#pragma once

// Where a snapshot file's bytes go. The writers see only this, so whole files can be written to
// memory in tests and a failing disk can be played.

#include <QString>
#include <cstdint>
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

// A regular file on disk, written byte for byte (no newline translation) and line by line, so
// that the lines written before a failure stay in it. It holds whole lines only: a line the disk
// took only part of is cut off again, so the file ends with its last complete line. Anything
// but a regular file (a pipe, a socket, a device, a folder) is refused before a byte is
// written, and nothing waits for a reader.
class FileSink final : public SnapshotSink {
public:
    explicit FileSink(const QString& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool Open() override;
    bool WriteLine(std::string_view bytes) override;
    bool Close() override;

private:
    QString path_;
    int fd_ = -1;
    int64_t end_ = 0;     // the end of the last complete line
    bool failed_ = false; // a line could not be written
    bool cut_ = false;    // a part line could not be cut off: nothing more may follow it
};

} // namespace snapshot
