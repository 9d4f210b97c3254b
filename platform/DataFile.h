#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The program's own data files (workspaces, statistics, settings, stores of the framework):
// how they are read, written and, when damaged, kept. Every store goes through these, so the
// rules below hold for all of them alike.
namespace platform {

enum class DataFileError {
    notFound, // nothing at the path
    notRegularFile, // a folder, a pipe, a device or a socket is at the path
    tooLarge, // larger than maxDataFileSize
    cannotRead,
    cannotWrite,
    // A damaged file is at the path, and its bytes could be kept neither by a copy nor by
    // moving it aside: it is not written over.
    cannotKeepDamagedFile,
};

QString errorDomain(DataFileError);
QString localizedDescription(DataFileError error);

// The largest data file read: far above real data (a thousand workspaces of fifty resources
// each take about 25 MB), so that only something that is no data file of ours (a link to a
// huge file, a disk image) is refused, before it fills the memory.
inline constexpr qint64 maxDataFileSize = qint64(256) << 20;

// The whole content of the regular file at the path. Anything else (a pipe, which would
// wait for a writer for ever, a device such as /dev/zero, which never ends, a folder) is
// refused without being read; so is a file above maxDataFileSize. A link is followed to what
// it names, and the same rules apply to that. notFound when nothing is at the path.
Result<QByteArray> readDataFile(const QString &path);

// A file at a data path that could not be read, whose bytes must outlive every write that
// follows. On creation a copy is kept beside it, as "<path>.unreadable-<yyyyMMdd-HHmmss>"
// ("-2", "-3", ... when that name is taken), unless a kept copy with the very same bytes is
// already there (a file that stays damaged over many starts is kept once). When no copy can be
// made (a full disk, a file we may not read), the file itself holds the only copy: the first
// write to the path then moves it aside under the same scheme (a rename needs no space), and
// when that fails too, the write is refused.
//
// Safe to use from any thread.
class DamagedFile
{
public:
    explicit DamagedFile(QString path);
    ~DamagedFile();
    DamagedFile(const DamagedFile &) = delete;
    DamagedFile &operator=(const DamagedFile &) = delete;

    const QString &path() const;
    // Where the damaged bytes are kept; empty while they are only in the file at path().
    QString keptPath() const;

    // Makes sure that the bytes are kept somewhere other than at path(), moving the file aside
    // when they are not; fails when they cannot be. Called by writeDataFile().
    Result<void> keepBeforeWrite();

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Writes the bytes to the path atomically: a temporary file beside it that then replaces it,
// whole or not at all (a failed write leaves the old file as it was). The folder must exist
// (callers that may make it do so first). A damaged file given for the same path is kept
// before it is written over; when it cannot be kept, nothing is written.
Result<void> writeDataFile(const QString &path, const QByteArray &bytes, DamagedFile *damaged = nullptr);
// The same for a file made of parts, written one after the other (a large file whose parts are
// kept separately need not be joined in memory first).
Result<void> writeDataFile(const QString &path, const QList<QByteArray> &parts, DamagedFile *damaged = nullptr);
// The same for parts made one at a time while the file is written (part(0) to part(count - 1)),
// so that a file whose parts are made or read one by one is never held whole. A null part
// stops the write: the maker of the parts found it cannot make them, and the old file stays.
Result<void> writeDataFile(const QString &path, qsizetype count, const std::function<QByteArray(qsizetype)> &part,
    DamagedFile *damaged = nullptr);

// Makes a write past the file-size limit of the process (ulimit -f) fail with EFBIG, as a
// write to a full disk does, instead of ending the process with SIGXFSZ: the save that hits
// the limit fails and the old file stays. Every program calls it first thing in main().
void ignoreFileSizeLimitSignal();

} // namespace platform
