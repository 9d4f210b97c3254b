#include "platform/FileIdentity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace platform {

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity {quint64(info.st_dev), quint64(info.st_ino)};
}

std::optional<QString> findInFolder(const QString &folder, const FileIdentity &identity, const QString &except)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString candidate = it.next();
        if (candidate != except && fileIdentity(candidate) == identity)
            return candidate;
    }
    return std::nullopt;
}

} // namespace platform
