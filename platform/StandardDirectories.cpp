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

std::optional<QString> ubiquityContainerDirectory()
{
    return std::nullopt;
}

} // namespace platform
