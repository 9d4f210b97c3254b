#include "tests/support/DesktopEntryFixture.h"

#include "platform/DesktopApplication.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace testing_support {

namespace desktop {

namespace {

void writeFile(const QString &path, const QByteArray &content, QFile::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture %s", qPrintable(path));
    file.write(content);
    file.close();
    if (extra)
        file.setPermissions(file.permissions() | extra);
}

QString recordFolder()
{
    return root() + QStringLiteral("/records");
}

QString mimeAppsPath()
{
    return configHome() + QStringLiteral("/mimeapps.list");
}

// mimeapps.list as it is; nullopt when there is none.
std::optional<QByteArray> readMimeApps()
{
    QFile file(mimeAppsPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

// GIO reads the applications folders and mimeapps.list once, then learns of changes from
// file monitors on a thread of its own: a look-up right after a write may still answer from
// what it read before (in one process that runs many tests, from an earlier test's files).
// So every write of the fixture ends here: a mark entry, made the default of a type of its
// own in mimeapps.list, is written after everything else, and once GIO answers the mark as
// that default, what it knows of both the entries and the defaults is newer than every write
// before it. The mark goes again afterwards; until GIO notices, it only knows a name whose
// file is gone, and it answers no entry whose file it cannot read.
void waitUntilTheRegistryHasTheWrites()
{
    static int marks = 0;
    const QString name = QStringLiteral("quillary-fixture-mark-%1").arg(++marks);
    const QString id = name + QStringLiteral(".desktop");
    const QString type = QStringLiteral("x-scheme-handler/") + name;
    const QString entryPath = applicationsFolder() + QLatin1Char('/') + id;
    // No MimeType: only the default in mimeapps.list can tie the mark to its type.
    writeFile(entryPath, "[Desktop Entry]\nType=Application\nName=Mark\nExec=true\nNoDisplay=true\n");
    const std::optional<QByteArray> mimeApps = readMimeApps();
    QByteArray marked = mimeApps.value_or(QByteArray());
    const QByteArray section = "[Default Applications]\n";
    if (!marked.contains(section)) {
        if (!marked.isEmpty() && !marked.endsWith('\n'))
            marked += '\n';
        marked += section;
    }
    marked.replace(section, QByteArray(section + type.toUtf8() + '=' + id.toUtf8() + ";\n"));
    writeFile(mimeAppsPath(), marked);

    const bool taken = waitUntil(
        [&] {
            const auto mark = platform::DesktopApplication::defaultForContentType(type);
            return mark && mark->id() == id;
        },
        std::chrono::seconds(30));

    if (mimeApps)
        writeFile(mimeAppsPath(), *mimeApps);
    else
        QFile::remove(mimeAppsPath());
    QFile::remove(entryPath);
    if (!taken)
        qFatal("GIO did not take in the desktop fixtures within 30 seconds");
}

QString root()
{
    return temporaryRoot();
}

QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString applicationsFolder()
{
    return dataHome() + QStringLiteral("/applications");
}

QString binFolder()
{
    return root() + QStringLiteral("/bin");
}

void isolate()
{
    const QString system = root() + QStringLiteral("/system-data");
    QDir().mkpath(system + QStringLiteral("/applications"));
    for (const char *shared : {"mime", "icons"})
        QFile::link(
            QStringLiteral("/usr/share/") + QLatin1String(shared), system + QLatin1Char('/') + QLatin1String(shared));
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

QString recordPath(const QString &name)
{
    return recordFolder() + QLatin1Char('/') + name + QStringLiteral(".txt");
}

QString writeRecorder(const QString &name)
{
    const QString path = binFolder() + QLatin1Char('/') + name;
    const QString out = recordPath(name);
    QDir().mkpath(recordFolder());
    QFile::remove(out);
    writeFile(path,
        QStringLiteral("#!/bin/sh\n"
                       "out='%1'\n"
                       "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\" && mv \"$out.part\" "
                       "\"$out\"\n")
            .arg(out)
            .toUtf8(),
        QFile::ExeOwner);
    return path;
}

QStringList waitForRecord(const QString &name, std::chrono::milliseconds timeout)
{
    const QString path = recordPath(name);
    if (!waitUntil([&] { return QFileInfo::exists(path); }, timeout))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString writeEntry(const Entry &entry)
{
    const QString path = applicationsFolder() + QLatin1Char('/') + entry.id;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(entry.name, entry.exec);
    if (!entry.mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=%1;\n").arg(entry.mimeTypes.join(QLatin1Char(';')));
    if (!entry.categories.isEmpty())
        text += QStringLiteral("Categories=%1;\n").arg(entry.categories.join(QLatin1Char(';')));
    if (!entry.icon.isEmpty())
        text += QStringLiteral("Icon=%1\n").arg(entry.icon);
    text += entry.extra;
    writeFile(path, text.toUtf8());
    QProcess::execute(QStringLiteral("update-desktop-database"), {applicationsFolder()});
    waitUntilTheRegistryHasTheWrites();
    return path;
}

QString writeRecordingEntry(const QString &id, const QString &name, const QString &fieldCode,
    const QStringList &mimeTypes, const QStringList &categories)
{
    QString recorder = id;
    recorder.chop(int(qstrlen(".desktop")));
    const QString program = writeRecorder(recorder);
    return writeEntry({id, name, fieldCode.isEmpty() ? program : program + QLatin1Char(' ') + fieldCode, mimeTypes,
        categories, {}, {}});
}

void writeDefaults(const QMap<QString, QString> &defaults)
{
    const QString mimeApps = configHome() + QStringLiteral("/mimeapps.list");
    QString list;
    {
        QFile existing(mimeApps);
        if (existing.open(QIODevice::ReadOnly))
            list = QString::fromUtf8(existing.readAll());
    }
    const QString section = QStringLiteral("[Default Applications]\n");
    if (!list.contains(section))
        list += section;
    QString lines;
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        lines += it.key() + QLatin1Char('=') + it.value() + QStringLiteral(";\n");
    list.replace(section, section + lines);
    writeFile(mimeApps, list.toUtf8());
    waitUntilTheRegistryHasTheWrites();
}

QString xdgMimeDefault(const QString &contentType)
{
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), contentType});
    if (!process.waitForFinished(20000))
        return QStringLiteral("<xdg-mime did not answer>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace desktop

DesktopEntryFixture::DesktopEntryFixture(const QString &name, const QStringList &defaultForMimeTypes)
    : m_name(name)
{
    Q_ASSERT(!temporaryRoot().isEmpty());
    const QString program = desktop::writeRecorder(name);
    desktop::writeEntry({desktopFileId(), name, QStringLiteral("\"%1\" %u").arg(program), defaultForMimeTypes, {}, {},
        QStringLiteral("Terminal=false\nNoDisplay=true\n")});
    QMap<QString, QString> defaults;
    for (const QString &type : defaultForMimeTypes)
        defaults.insert(type, desktopFileId());
    desktop::writeDefaults(defaults);
}

QString DesktopEntryFixture::desktopFilePath() const
{
    return desktop::applicationsFolder() + QLatin1Char('/') + desktopFileId();
}

bool DesktopEntryFixture::hasRun() const
{
    return QFile::exists(desktop::recordPath(m_name));
}

QStringList DesktopEntryFixture::waitForArguments(std::chrono::milliseconds timeout) const
{
    const QStringList record = desktop::waitForRecord(m_name, timeout);
    // The first line is the program's working directory.
    return record.mid(1);
}

} // namespace testing_support
