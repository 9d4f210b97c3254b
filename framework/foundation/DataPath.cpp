/*
 * Works out two folder paths lazily and keeps them in function-local statics behind one mutex.
 * Readers fill an empty slot under the lock, setters overwrite it, and the reset empties both
 * slots.
 */
#include "framework/foundation/DataPath.h"

#include "platform/Bundle.h"
#include "platform/StandardDirectories.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex &dataPathMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QString> &keptDirectory()
{
    static std::optional<QString> value;
    return value;
}

// The outer optional says whether the question was asked yet.
std::optional<std::optional<QString>> &keptICloudDirectory()
{
    static std::optional<std::optional<QString>> value;
    return value;
}

// Runs with the mutex held, and that mutex is not recursive: calling back into DataPath from here
// would deadlock.
QString computeDirectory()
{
    QString path = platform::applicationSupportDirectory() + QLatin1Char('/') + platform::Bundle::main().identifier;
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    if (qEnvironmentVariableIsSet("TEST"))
        path += QStringLiteral("-tests");
    return path;
}

} // namespace

QString DataPath::directory()
{
    QMutexLocker lock(&dataPathMutex());
    if (!keptDirectory())
        keptDirectory() = computeDirectory();
    return *keptDirectory();
}

void DataPath::setDirectory(const QString &path)
{
    QMutexLocker lock(&dataPathMutex());
    keptDirectory() = path;
}

void DataPath::resetForTesting()
{
    QMutexLocker lock(&dataPathMutex());
    keptDirectory().reset();
    keptICloudDirectory().reset();
}

std::optional<QString> DataPath::iCloudDirectory()
{
    QMutexLocker lock(&dataPathMutex());
    // A kept "no container" counts as an answer: the outer optional is set, so the platform is not
    // asked again.
    if (!keptICloudDirectory())
        keptICloudDirectory() = platform::ubiquityContainerDirectory();
    return *keptICloudDirectory();
}

void DataPath::setICloudDirectory(const std::optional<QString> &path)
{
    QMutexLocker lock(&dataPathMutex());
    // Given no path, this still sets the outer optional, so "none" is remembered instead of being
    // looked up at the next read.
    keptICloudDirectory() = path;
}
