#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>

// A private desktop for one test process: desktop entries in $XDG_DATA_HOME/applications,
// defaults in $XDG_CONFIG_HOME/mimeapps.list, and programs that record how they were
// started, all below the process's temporary root. Launches through GIO are tested for real.
//
// GIO reads the XDG folders once and learns of changes later, from file monitors: each
// function here that writes returns only once GIO answers from what it wrote (and from
// everything written before). Files a test writes itself are seen at once only before the
// first desktop look-up of the process; after that, only once a fixture write follows them.
namespace testing_support {

namespace desktop {

// Points XDG_DATA_DIRS and XDG_CONFIG_DIRS at private folders that see the system's MIME and
// icon data but none of its applications or defaults, drops the desktop-session variables
// (so xdg-mime takes its generic, file-based way) and puts the recorder folder first on
// PATH: the answers then depend on the fixtures alone. Call it first.
void isolate();

QString root();
QString dataHome();
QString configHome();
QString applicationsFolder();
// Where the recording programs live (first on PATH after isolate()).
QString binFolder();

// A program named `name` in binFolder() that writes its working directory and then each
// argument, one a line, to recordPath(name); written whole and then renamed, so a reader
// never sees half of it. Answers the program's path.
QString writeRecorder(const QString &name);
QString recordPath(const QString &name);
// What the recorder wrote (working directory, then arguments); empty when it did not run
// within the time-out.
QStringList waitForRecord(const QString &name, std::chrono::milliseconds timeout = std::chrono::seconds(10));

struct Entry
{
    QString id; // "quillary-test-editor.desktop"
    QString name;
    QString exec; // the whole Exec value
    QStringList mimeTypes;
    QStringList categories;
    QString icon;
    QString extra; // further lines, as written
};

// Writes the entry into applicationsFolder() and renews the folder's mimeinfo.cache, through
// which MimeType associations reach the desktop's registry (as installing does). Answers the
// entry's path.
QString writeEntry(const Entry &entry);
// An entry whose program is a recorder named after the id without ".desktop", started with
// the field code ("%F", "%U", ... or nothing).
QString writeRecordingEntry(const QString &id, const QString &name, const QString &fieldCode,
    const QStringList &mimeTypes = {}, const QStringList &categories = {});

// Adds defaults (content type -> desktop-file id) to mimeapps.list, keeping those already
// there; a later default for the same type comes first.
void writeDefaults(const QMap<QString, QString> &defaults);

// Returns once GIO answers from every desktop entry and default written so far; a test that
// writes entries itself calls it before it looks them up.
void waitUntilTheRegistryHasTheWrites();

// What `xdg-mime query default <type>` answers in this desktop.
QString xdgMimeDefault(const QString &contentType);

} // namespace desktop

// A recording desktop entry registered as the default handler of the given MIME types (for
// example "x-scheme-handler/quillarytest"); its program is named after the entry.
class DesktopEntryFixture
{
public:
    DesktopEntryFixture(const QString &name, const QStringList &defaultForMimeTypes);

    QString desktopFileId() const { return m_name + QStringLiteral(".desktop"); }
    QString desktopFilePath() const;

    // Waits until the program has run; answers its arguments (empty after the time-out).
    QStringList waitForArguments(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    bool hasRun() const;

private:
    QString m_name;
};

} // namespace testing_support
