#include "platform/ProgramLauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace platform {

LaunchResult<qint64> startProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    if (program.isEmpty())
        return std::unexpected(LaunchError::own(LaunchError::NotFound, QStringLiteral("No program to start.")));
    if (!workingDirectory.isEmpty() && !QFileInfo(workingDirectory).isDir())
        return std::unexpected(LaunchError::own(
            LaunchError::NotFound, QStringLiteral("The folder \"%1\" does not exist.").arg(workingDirectory)));

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::unexpected(LaunchError::own(
            LaunchError::StartFailed, QStringLiteral("The program \"%1\" could not be started.").arg(program)));
    return pid;
}

} // namespace platform
