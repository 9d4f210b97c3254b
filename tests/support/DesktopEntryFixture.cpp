#include "tests/support/DesktopEntryFixture.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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

} // namespace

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
