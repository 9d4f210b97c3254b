#include "tests/support/DesktopEntryFixture.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace testing_support {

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
} // namespace

DesktopEntryFixture::DesktopEntryFixture(const QString &name, const QStringList &defaultForMimeTypes)
    : m_name(name)
{
    const QString root = temporaryRoot();
    Q_ASSERT(!root.isEmpty());
    const QString script = root + QStringLiteral("/bin/") + name;
    m_argumentsFile = root + QStringLiteral("/") + name + QStringLiteral(".args");
    QFile::remove(m_argumentsFile);

    // Written to a side file first and renamed, so that a reader never sees half a file.
    writeFile(script,
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
            .arg(m_argumentsFile)
            .toUtf8(),
        QFile::ExeOwner);

    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\" %u\nTerminal=false\n"
                                   "NoDisplay=true\nMimeType=%3;\n")
                        .arg(name, script, defaultForMimeTypes.join(QLatin1Char(';')));
    writeFile(desktopFilePath(), entry.toUtf8());

    const QString mimeApps = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    QString list;
    {
        QFile existing(mimeApps);
        if (existing.open(QIODevice::ReadOnly))
            list = QString::fromUtf8(existing.readAll());
    }
    if (!list.contains(QStringLiteral("[Default Applications]")))
        list += QStringLiteral("[Default Applications]\n");
    QString lines;
    for (const QString &type : defaultForMimeTypes)
        lines += type + QLatin1Char('=') + desktopFileId() + QLatin1Char('\n');
    list.replace(QStringLiteral("[Default Applications]\n"), QStringLiteral("[Default Applications]\n") + lines);
    writeFile(mimeApps, list.toUtf8());
}

QString DesktopEntryFixture::desktopFilePath() const
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") + desktopFileId();
}

bool DesktopEntryFixture::hasRun() const
{
    return QFile::exists(m_argumentsFile);
}

QStringList DesktopEntryFixture::waitForArguments(std::chrono::milliseconds timeout) const
{
    if (!waitUntil([this] { return hasRun(); }, timeout))
        return {};
    QFile file(m_argumentsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString content = QString::fromUtf8(file.readAll());
    if (content.endsWith(QLatin1Char('\n')))
        content.chop(1);
    return content.split(QLatin1Char('\n'));
}

} // namespace testing_support
