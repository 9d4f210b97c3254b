#pragma once

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

// The built program, run by end-to-end tests under their private session bus and XDG
// folders.
namespace program_test {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the program starts with a media framework that finds no plug-ins (its
// children inherit this process's environment). Qt Multimedia's video window leaks its
// backing store at exit (Qt 6.4), and from the real binary LeakSanitizer's stacks end inside
// Qt, which is built without frame pointers, so no suppression can name that leak: every test
// that left the tutorial up would end with exit status 1. The tutorial's own test program plays
// the video under the sanitizer with full stacks; here the tutorial shows its steps without it.
inline const bool programsStartWithoutMediaPlugins = [] {
    const QByteArray nowhere = QDir::tempPath().toUtf8() + "/quillary-no-media-plugins";
    qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", nowhere);
    qputenv("GST_PLUGIN_PATH_1_0", nowhere);
    qputenv("GST_REGISTRY_1_0", nowhere + "/registry.bin");
    qputenv("GST_REGISTRY_UPDATE", "no");
    return true;
}();
#endif

inline QString programPath()
{
    return QStringLiteral(QUILLARY_BINARY_DIR "/bin/quillary");
}

inline QString dataFolder()
{
    // The program runs with TEST set, as the tests do.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/com.kivora.Quillary-tests");
}

inline bool busNameIsOwned()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("com.kivora.Quillary"));
}

inline QJsonDocument readJson(const QString &name)
{
    QFile file(dataFolder() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// What the program wrote: the workspace with the identifier in workspaces.json.
inline QJsonObject storedWorkspace(const QString &id)
{
    for (const QJsonValue &value : readJson(QStringLiteral("workspaces.json")).array()) {
        if (value.toObject().value(QLatin1String("id")).toString() == id)
            return value.toObject();
    }
    return {};
}

// Starts the first instance and waits until it owns the bus name.
inline bool startFirst(QProcess &first, const QStringList &arguments = {})
{
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(programPath(), arguments);
    return first.waitForStarted() && testing_support::waitUntil(busNameIsOwned, testing_support::patience);
}

inline void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
}

// A later start of the program; answers its exit code (-1 when it did not end).
inline int runLater(const QStringList &arguments)
{
    QProcess later;
    later.setProcessChannelMode(QProcess::ForwardedChannels);
    later.start(programPath(), arguments);
    // Its hand-over is answered from the first instance's event loop, which this process
    // does not run: waiting here blocks nothing of it.
    if (!later.waitForFinished(20000)) {
        later.kill();
        later.waitForFinished();
        return -1;
    }
    return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
}

// A private desktop on which the morning workspace's link scheme has a recording handler, and
// the data folder made. The licence agreement counts as accepted, and the tutorial as seen, on
// an earlier run of this version, so that start-up goes on without asking and no release notes
// come up a moment later over the windows under test (a test of them sets an earlier version).
inline void prepareDesktop()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(QStringLiteral("didAcceptLicense"), true);
    defaults.setValue(QStringLiteral("openStartUpWindow"), false);
    defaults.setValue(QStringLiteral("FirstInstalledVersion"), platform::Bundle::main().shortVersion);
    defaults.synchronize();
    testing_support::desktop::isolate();
    testing_support::desktop::writeRecordingEntry(QStringLiteral("quillary-test-morning.desktop"),
        QStringLiteral("Morning"), QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/quillarytest-morning")});
    testing_support::desktop::writeDefaults(
        {{QStringLiteral("x-scheme-handler/quillarytest-morning"), QStringLiteral("quillary-test-morning.desktop")}});
    QDir().mkpath(dataFolder());
}

// Puts a fixture (a path from the test's folder) in the place of workspaces.json, writable by
// its owner; false when it could not be copied.
inline bool useWorkspaces(const QString &fixture)
{
    const QString path = dataFolder() + QStringLiteral("/workspaces.json");
    QFile::remove(path);
    if (!QFile::copy(testing_support::fixturePath(fixture), path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace program_test
