#include "platform/StandardDirectories.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString applicationSupportDirectory()
{
    // GenericDataLocation follows the XDG rules: $XDG_DATA_HOME when it is set and
    // absolute, ~/.local/share otherwise.
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(path);
}

QString applicationsFolder()
{
    // Most personal first: $XDG_DATA_HOME, then $XDG_DATA_DIRS.
    const QStringList folders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("applications"), QStandardPaths::LocateDirectory);
    return folders.isEmpty() ? QStringLiteral("/usr/share/applications") : folders.first();
}

std::optional<QString> ubiquityContainerDirectory()
{
    return std::nullopt;
}

} // namespace platform
