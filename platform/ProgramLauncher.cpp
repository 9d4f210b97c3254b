#include "platform/ProgramLauncher.h"

#include "platform/SpawnedChildren.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QGuiApplication>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

namespace platform {

namespace {

// The X server's time now: the time stamp of the change of a property of a window of our own,
// on a connection of our own (Qt's connection delivers its events to Qt). The connection and
// its window are made on first use and kept for the run: a workspace's start asks once per
// resource, and connecting anew each time cost more than the launch around it. 0 when there
// is no X server to ask; a connection that broke is made again on the next call.
quint32 xServerTime()
{
    static QMutex mutex;
    static xcb_connection_t *connection = nullptr;
    static xcb_window_t window = 0;
    const QMutexLocker lock(&mutex);
    if (!connection) {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return 0;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    // The server answers the change with its notice; a broken connection ends the wait.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t *>(event)->window == window)
            return reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
    }
    xcb_disconnect(connection);
    connection = nullptr;
    return 0;
}

// Letters, digits and a few marks: the id is one token in the desktop's messages.
QString idPart(const QString &text)
{
    QString result;
    for (const QChar c : text)
        result += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'_' ? c : QChar(u'_');
    return result.isEmpty() ? QStringLiteral("_") : result;
}

} // namespace

QString newStartupId(const QString &programName)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return {};
    const quint32 time = xServerTime();
    if (time == 0)
        return {};
    static QAtomicInteger<quint32> sequence;
    return QStringLiteral("quillary-%1-%2-%3-%4_TIME%5")
        .arg(QCoreApplication::applicationPid())
        .arg(idPart(QSysInfo::machineHostName()), idPart(QFileInfo(programName).fileName()))
        .arg(++sequence)
        .arg(time);
}

Result<qint64> startProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    if (program.isEmpty())
        return std::unexpected(LaunchError::own(LaunchError::NotFound, QStringLiteral("No program to start.")));
    if (!workingDirectory.isEmpty() && !QFileInfo(workingDirectory).isDir())
        return std::unexpected(LaunchError::own(
            LaunchError::NotFound, QStringLiteral("The folder \"%1\" does not exist.").arg(workingDirectory)));

    // Spawned as the desktop entries are (SpawnedChildren.h): with posix_spawn where no
    // working directory is to be entered, so that our size does not make the start slow.
    // GLib 2.74 enters a working directory in a child setup, for which it forks: env enters it
    // in the started process instead, where env is found.
    static const QByteArray env = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("env")));
    QByteArray directory = workingDirectory.isEmpty() ? QByteArray() : QFile::encodeName(workingDirectory);
    QList<QByteArray> argumentBytes;
    // Only for a program that is there: env would start and then fail, and the failure must
    // be told here.
    if (!directory.isEmpty() && !env.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty()) {
        argumentBytes << env << QByteArray("--chdir=") + directory << QByteArray("--");
        directory.clear();
    }
    argumentBytes << QFile::encodeName(program);
    for (const QString &argument : arguments)
        argumentBytes << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    char **environment = g_get_environ();
    if (const QString startupId = newStartupId(program); !startupId.isEmpty())
        environment = g_environ_setenv(environment, "DESKTOP_STARTUP_ID", startupId.toUtf8().constData(), TRUE);
    int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD;
    if (directory.isEmpty()) {
        flags |= G_SPAWN_LEAVE_DESCRIPTORS_OPEN;
        SpawnedChildren::prepareToSpawn();
    }
    GPid pid = 0;
    GError *error = nullptr;
    const bool started = g_spawn_async(directory.isEmpty() ? nullptr : directory.constData(), argv.data(), environment,
        GSpawnFlags(flags), nullptr, nullptr, &pid, &error);
    g_strfreev(environment);
    if (!started) {
        const QString reason = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        return std::unexpected(LaunchError::own(LaunchError::StartFailed,
            QStringLiteral("The program \"%1\" could not be started.").arg(program)
                + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason)));
    }
    SpawnedChildren::reapWhenItEnds(pid);
    return qint64(pid);
}

} // namespace platform
