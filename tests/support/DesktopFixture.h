#pragma once

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTextStream>

#include <ostream>

// Lets GoogleTest show texts in its failure messages.
inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

// A private desktop for one test process: desktop entries, mimeapps.list defaults and
// programs that record how they were started, all below the process's temporary root.
//
// isolate() must run before anything asks GIO or the MIME database, which read the XDG
// folders once: it points XDG_DATA_DIRS at a private folder that sees the system's MIME and
// icon data but none of its applications, and drops the desktop-session variables, so the
// answers depend on the fixtures alone (and xdg-mime takes its generic, file-based way).
namespace desktop_fixture {

inline QString root()
{
    return testing_support::temporaryRoot();
}

inline QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

inline QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

inline QString applicationsFolder()
{
    return dataHome() + QStringLiteral("/applications");
}

inline QString binFolder()
{
    return root() + QStringLiteral("/bin");
}

inline QString recordFolder()
{
    return root() + QStringLiteral("/records");
}

inline void isolate()
{
    const QString system = root() + QStringLiteral("/system-data");
    QDir().mkpath(system + QStringLiteral("/applications"));
    for (const char *shared : {"mime", "icons"})
        QFile::link(QStringLiteral("/usr/share/") + QLatin1String(shared), system + QLatin1Char('/') + QLatin1String(shared));
    qputenv("XDG_DATA_DIRS", system.toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root() + QStringLiteral("/system-config")).toUtf8());
    for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
        qunsetenv(name);
    QDir().mkpath(applicationsFolder());
    QDir().mkpath(binFolder());
    QDir().mkpath(recordFolder());
    qputenv("PATH", (binFolder() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
}

inline QString recordPath(const QString &name)
{
    return recordFolder() + QLatin1Char('/') + name + QStringLiteral(".txt");
}

// A program that writes its working directory and then each argument, one a line, to
// recordPath(name); written whole, then renamed, so a reader never sees half of it.
inline QString writeRecorder(const QString &name)
{
    const QString path = binFolder() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString out = recordPath(name);
    file.write(QStringLiteral("#!/bin/sh\n"
                              "out='%1'\n"
                              "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\" && mv \"$out.part\" \"$out\"\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What the recorder wrote: its working directory, then its arguments; empty when it did
// not run within the time-out.
inline QStringList waitForRecord(const QString &name, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const QString path = recordPath(name);
    if (!testing_support::waitUntil([&] { return QFileInfo::exists(path); }, timeout))
        return {};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct Entry
{
    QString id;          // "quillary-test-editor.desktop"
    QString name;
    QString exec;        // the whole Exec value
    QStringList mimeTypes;
    QStringList categories;
    QString icon;
    QString extra;       // further lines, as written
};

// Writes the entry into the private applications folder (subfolders for ids with "-" are
// not used: the id is the file name) and answers its path.
inline QString writeEntry(const Entry &entry)
{
    const QString path = applicationsFolder() + QLatin1Char('/') + entry.id;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(entry.name, entry.exec);
    if (!entry.mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=%1;\n").arg(entry.mimeTypes.join(QLatin1Char(';')));
    if (!entry.categories.isEmpty())
        text += QStringLiteral("Categories=%1;\n").arg(entry.categories.join(QLatin1Char(';')));
    if (!entry.icon.isEmpty())
        text += QStringLiteral("Icon=%1\n").arg(entry.icon);
    text += entry.extra;
    file.write(text.toUtf8());
    file.close();
    // The MimeType associations reach the desktop's registry through the folder's
    // mimeinfo.cache, which installing an application renews.
    QProcess::execute(QStringLiteral("update-desktop-database"), {applicationsFolder()});
    return path;
}

// An entry whose program is a recorder of the same name (the id without ".desktop").
inline QString writeRecordingEntry(const QString &id, const QString &name, const QString &fieldCode,
                                   const QStringList &mimeTypes = {}, const QStringList &categories = {})
{
    QString recorder = id;
    recorder.chop(int(qstrlen(".desktop")));
    const QString program = writeRecorder(recorder);
    return writeEntry({id, name, fieldCode.isEmpty() ? program : program + QLatin1Char(' ') + fieldCode, mimeTypes,
                       categories, {}, {}});
}

// $XDG_CONFIG_HOME/mimeapps.list with the given defaults (content type -> desktop-file id).
inline void writeDefaults(const QMap<QString, QString> &defaults)
{
    QDir().mkpath(configHome());
    QFile file(configHome() + QStringLiteral("/mimeapps.list"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QString text = QStringLiteral("[Default Applications]\n");
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        text += it.key() + QLatin1Char('=') + it.value() + QStringLiteral(";\n");
    file.write(text.toUtf8());
}

// What `xdg-mime query default <type>` answers in this private desktop.
inline QString xdgMimeDefault(const QString &contentType)
{
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), contentType});
    if (!process.waitForFinished(20000))
        return QStringLiteral("<xdg-mime did not answer>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace desktop_fixture
