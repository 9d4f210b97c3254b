// Scripting as shell scripts meet it, on a private session bus with private XDG folders (the
// benchmark starts itself again under dbus-run-session). This process serves the 1,000 x 50
// store of bench/common through the scripting service, as the program does:
//
//   GdbusPing: `gdbus call` of Scripting1.Ping, a method that does nothing: the floor of a
//     program that starts, talks to the bus once and ends.
//   CliPluginFolder: `quillary-cli plugin-folder`, the client's own floor (a call that reads
//     nothing of the store).
//   CliListJson: `quillary-cli list --json`.
//   CliSearchJson: `quillary-cli search --json QUERY`, workspaces and resources.
//   CliSearchJsonRows/N: the same for queries of the generated store that answer about 100,
//     1,000, 2,500 and 5,000 rows (rows: how many it answered).
//   ListWorkspaceRowsCall, SearchRowsCall: the calls behind the two commands, asked from another
//     connection of this process: the service's part and the bus, without a program's start.
//   ListWorkspacesCall, SearchCall: the same answers as lists of dictionaries (aa{sv}, aa{ss}).
//   SearchRowsPackedCall, SearchRowsSharedCall: the 5,000 rows of CliSearchJsonRows/3 as one
//     byte array in the message, and in sealed memory whose descriptor the answer carries.
//   GetManagedObjects: the whole tree (51,000 objects with their properties) asked of the
//     service from another connection, until the answer is in.
//   PingBehindGetManagedObjects: a Ping sent right behind GetManagedObjects, until its answer is
//     in: how long the main thread (windows, tray, other callers) is held by a whole tree.
//   TreeMessageFloor: the floor of the whole tree: two bare libdbus peers on threads of this
//     process, one asking and one answering with a copy of the very bytes of the service's answer
//     (taken once before), through the same bus: what carrying a message of that size costs
//     when nothing has to be written.
//   GetManagedObjectsBare: the whole tree asked of the service by the same bare peer that asks
//     the floor, so that the two differ only in who answers.
//   TreeMemory: the resident memory of this process (the service) before the whole tree is
//     first asked by another process (this benchmark started again as a bare client), at its
//     peak while the last of three answers was made and sent, and once it was sent and read
//     (kept_MiB: after the last against before the first). Before the tree's other cases,
//     whose client in this process reads the answers here.
//   PingCall: Scripting1.Ping asked from another connection of this process: the floor of the
//     calls below (x_ping).
//   RenameWorkspaceCall, RenameResourceCall: Properties.Set of a workspace's and a resource's
//     Name, one at a time, each answered before the next, with a search of the store after each
//     (as a script that renames and then looks things up does), so that the search index takes
//     every rename.
//   RenameBurst: 2,000 renames of resources sent together, then one search: the time per rename
//     (x_single: the ratio to RenameResourceCall of the same run).
//
// Each iteration time is the wall time; x_floor is the ratio to GdbusPing of the same run,
// x_tree_floor the ratio to TreeMessageFloor of the same run.

#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/scripting/ScriptingCommands.h"
#include "app/scripting/ScriptingService.h"
#include "bench/common/GeneratedWorkspaces.h"
#include "bench/common/PrivateBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Served
{
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<App> app;
    std::unique_ptr<ScriptingService> service;
};

Served *served = nullptr;
double floorSeconds = 0;
double treeFloorSeconds = 0;

// Serves events until the predicate holds, sleeping between them: the overload of
// processEvents with a time limit never sleeps, and a loop that spins on it takes a core and
// the event dispatcher's lock from the bus thread, which slows what is being timed.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(50);
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the program to its end while this process serves the bus; answers the wall time.
double runProgram(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!waitFor([&process] { return process.state() == QProcess::NotRunning; })) {
        state.SkipWithError("the program did not end");
        return 0;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 failed: %2").arg(program,
            QString::fromUtf8(process.readAllStandardError()))));
        return 0;
    }
    state.counters["output_KiB"] = double(process.readAllStandardOutput().size()) / 1024.0;
    return seconds;
}

void timedRuns(benchmark::State &state, const QString &program, const QStringList &arguments, bool isFloor)
{
    double total = 0;
    for (auto _ : state) {
        const double seconds = runProgram(state, program, arguments);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    if (isFloor)
        floorSeconds = mean;
    else if (floorSeconds > 0)
        state.counters["x_floor"] = mean / floorSeconds;
}

// The client timed: the one built beside this benchmark, or QUILLARY_BENCH_CLI (an earlier
// build, to compare).
QString cliProgram()
{
    return qEnvironmentVariable("QUILLARY_BENCH_CLI", QStringLiteral(QUILLARY_CLI));
}

void GdbusPing(benchmark::State &state)
{
    timedRuns(state, QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
            ScriptingService::serviceName(), QStringLiteral("--object-path"), ScriptingService::rootPath(),
            QStringLiteral("--method"), QStringLiteral("com.kivora.Quillary.Scripting1.Ping")},
        true);
}

void CliPluginFolder(benchmark::State &state)
{
    timedRuns(state, cliProgram(), {QStringLiteral("plugin-folder")}, false);
}

void CliListJson(benchmark::State &state)
{
    timedRuns(state, cliProgram(), {QStringLiteral("list"), QStringLiteral("--json")}, false);
}

void CliSearchJson(benchmark::State &state)
{
    timedRuns(state, cliProgram(),
        {QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("client 421")}, false);
}

// Queries of the generated store by the number of rows they answer (workspaces "Client N",
// resources "Report N" at /home/someone/client-W/report-R.odt).
struct SizedQuery
{
    const char *query;
    int aboutRows;
};
// Each number matches the workspaces whose name holds it, and the resources of the workspaces
// not archived whose report number does (the matcher scores each word on its own).
const SizedQuery sizedQueries[] = {{"99 19 29 39 49", 100}, {"42", 1000}, {"12 13 14", 2500}, {"7", 5000}};

void CliSearchJsonRows(benchmark::State &state)
{
    const SizedQuery &sized = sizedQueries[state.range(0)];
    const QString query = QString::fromLatin1(sized.query);
    state.SetLabel(QStringLiteral("about %1 rows: %2").arg(sized.aboutRows).arg(query).toStdString());
    state.counters["rows"] = double(served->service->commands().find(query).size());
    timedRuns(state, cliProgram(), {QStringLiteral("search"), QStringLiteral("--json"), query}, false);
}

// One call asked of the service from another connection of this process, until the answer is
// in: the service's side of a command and the bus, without a client program's start.
// Answers the mean time of a call.
double timedCalls(benchmark::State &state, const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-client"));
    double total = 0;
    for (auto _ : state) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            ScriptingService::serviceName(), ScriptingService::rootPath(), interface, method);
        message.setArguments(arguments);
        QElapsedTimer timer;
        timer.start();
        QDBusPendingCall pending = client.asyncCall(message, 120000);
        // Its notice wakes the loop when the answer is in.
        const QDBusPendingCallWatcher watcher(pending);
        if (!waitFor([&pending] { return pending.isFinished(); })) {
            state.SkipWithError("no answer");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (pending.isError()) {
            state.SkipWithError(qPrintable(pending.error().message()));
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    if (floorSeconds > 0)
        state.counters["x_floor"] = mean / floorSeconds;
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
    return mean;
}

// A private libdbus connection to the session bus: a peer with nothing of Qt between it and the
// bus.
struct BareConnection
{
    DBusConnection *connection = nullptr;

    BareConnection()
    {
        DBusError error;
        dbus_error_init(&error);
        connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        if (!connection)
            qFatal("no bare connection to the bus: %s", error.message);
        dbus_connection_set_exit_on_disconnect(connection, false);
    }
    ~BareConnection()
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    std::string uniqueName() const { return dbus_bus_get_unique_name(connection); }

    // Calls the method and waits for its answer (on the calling thread); the wall time, or a
    // negative number when the call failed. Keeps the answer when asked.
    double call(const std::string &destination, const char *path, const char *interface, const char *member,
        DBusMessage **answer = nullptr) const
    {
        DBusMessage *message = dbus_message_new_method_call(destination.c_str(), path, interface, member);
        DBusError error;
        dbus_error_init(&error);
        const auto start = std::chrono::steady_clock::now();
        DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, message, 120000, &error);
        const auto end = std::chrono::steady_clock::now();
        dbus_message_unref(message);
        if (!reply) {
            std::fprintf(stderr, "%s failed: %s\n", member, error.message);
            dbus_error_free(&error);
            return -1;
        }
        if (answer)
            *answer = reply;
        else
            dbus_message_unref(reply);
        return std::chrono::duration<double>(end - start).count();
    }
};

// The answering peer of the floor: on a thread of its own it answers every call of Answer with a
// copy of the message it holds (only the reply serial and the destination set anew).
class TreeFloorPeer
{
public:
    explicit TreeFloorPeer(DBusMessage *tree)
        : m_tree(tree)
    {
        dbus_connection_add_filter(m_peer.connection, &TreeFloorPeer::filter, this, nullptr);
        m_name = m_peer.uniqueName();
        m_thread = std::thread([this] {
            while (!m_stop.load() && dbus_connection_read_write_dispatch(m_peer.connection, 50)) { }
        });
    }
    ~TreeFloorPeer()
    {
        m_stop = true;
        m_thread.join();
        dbus_message_unref(m_tree);
    }
    TreeFloorPeer(const TreeFloorPeer &) = delete;
    TreeFloorPeer &operator=(const TreeFloorPeer &) = delete;

    const std::string &name() const { return m_name; }

private:
    static DBusHandlerResult filter(DBusConnection *connection, DBusMessage *message, void *data)
    {
        auto *self = static_cast<TreeFloorPeer *>(data);
        if (!dbus_message_is_method_call(message, "com.kivora.Quillary.Bench", "Answer"))
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        DBusMessage *reply = dbus_message_copy(self->m_tree);
        dbus_message_set_reply_serial(reply, dbus_message_get_serial(message));
        dbus_message_set_destination(reply, dbus_message_get_sender(message));
        dbus_connection_send(connection, reply, nullptr);
        dbus_message_unref(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }

    BareConnection m_peer;
    DBusMessage *m_tree;
    std::string m_name;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

// Runs the bare call on a thread of its own while this thread serves the bus; its wall time.
double bareCall(const BareConnection &client, const std::string &destination, const char *path,
    const char *interface, const char *member, DBusMessage **answer = nullptr)
{
    std::atomic<bool> done {false};
    double seconds = -1;
    std::thread caller([&] {
        seconds = client.call(destination, path, interface, member, answer);
        done = true;
    });
    waitFor([&done] { return done.load(); });
    caller.join();
    return seconds;
}

const char *const objectManager = "org.freedesktop.DBus.ObjectManager";

double pingCallSeconds = 0;
double renameCallSeconds = 0;

void PingCall(benchmark::State &state)
{
    const double mean = timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("Ping"), {});
    pingCallSeconds = mean;
}

QDBusMessage renameMessage(const QString &path, const QString &interface, const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(ScriptingService::serviceName(), path,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message.setArguments({interface, QStringLiteral("Name"), QVariant::fromValue(QDBusVariant(name))});
    return message;
}

// The identifiers of the generated store (bench/common): workspace w, and resource r of it.
QString workspaceIdentifier(int w)
{
    return QStringLiteral("W%1-0000-4000-8000-000000000000").arg(w, 7, 10, QLatin1Char('0'));
}

QString resourceIdentifier(int w, int r)
{
    return QStringLiteral("%1-0000-4000-8000-%2").arg(w, 8, 10, QLatin1Char('0')).arg(r, 12, 10, QLatin1Char('0'));
}

void renameCalls(benchmark::State &state, const QString &path, const QString &interface)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-client"));
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QDBusPendingCall pending
            = client.asyncCall(renameMessage(path, interface, QStringLiteral("Renamed %1").arg(++round)), 120000);
        const QDBusPendingCallWatcher watcher(pending);
        if (!waitFor([&pending] { return pending.isFinished(); }) || pending.isError()) {
            state.SkipWithError("the rename failed");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        // Untimed (the time is the call's): the search that makes the index take the rename
        // before the next one.
        served->service->commands().search(QStringLiteral("renamed"));
    }
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    if (pingCallSeconds > 0)
        state.counters["x_ping"] = mean / pingCallSeconds;
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
    renameCallSeconds = mean;
}

void RenameWorkspaceCall(benchmark::State &state)
{
    renameCalls(state, ScriptingService::workspacePath(workspaceIdentifier(501)),
        QStringLiteral("com.kivora.Quillary.Workspace1"));
}

void RenameResourceCall(benchmark::State &state)
{
    renameCalls(state, ScriptingService::resourcePath(resourceIdentifier(501, 5)),
        QStringLiteral("com.kivora.Quillary.Resource1"));
}

void RenameBurst(benchmark::State &state)
{
    constexpr int burst = 2000;
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-client"));
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        QElapsedTimer timer;
        timer.start();
        std::vector<QDBusPendingCall> calls;
        calls.reserve(burst);
        // In waves under the bound of requests one caller may have waiting (CommandQueue): a
        // script that sends more at once is told LimitsExceeded, by design.
        constexpr int wave = 48;
        bool answered = true;
        for (int start = 0; start < burst && answered; start += wave) {
            for (int i = start; i < std::min(burst, start + wave); ++i) {
                // Forty resources of each of fifty workspaces (the separators skipped).
                const int r = i % 40 + i % 40 / 9;
                calls.push_back(client.asyncCall(renameMessage(ScriptingService::resourcePath(resourceIdentifier(100 + i / 40, r)),
                    QStringLiteral("com.kivora.Quillary.Resource1"), QStringLiteral("Burst %1.%2").arg(round).arg(i)), 120000));
            }
            answered = waitFor([&calls] {
                return std::all_of(calls.cbegin(), calls.cend(), [](const QDBusPendingCall &call) { return call.isFinished(); });
            });
        }
        served->service->commands().search(QStringLiteral("burst"));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!answered || std::any_of(calls.cbegin(), calls.cend(), [](const QDBusPendingCall &call) { return call.isError(); })) {
            state.SkipWithError("a rename failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perRename = state.iterations() ? total / double(state.iterations()) / burst : 0;
    state.counters["per_rename_ms"] = perRename * 1000;
    if (renameCallSeconds > 0)
        state.counters["x_single"] = perRename / renameCallSeconds;
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
}

void TreeMessageFloor(benchmark::State &state)
{
    const BareConnection client;
    const std::string service = ScriptingService::serviceName().toStdString();
    const std::string root = ScriptingService::rootPath().toStdString();
    DBusMessage *tree = nullptr;
    if (bareCall(client, service, root.c_str(), objectManager, "GetManagedObjects", &tree) < 0) {
        state.SkipWithError("no tree to copy");
        return;
    }
    char *bytes = nullptr;
    int length = 0;
    if (dbus_message_marshal(tree, &bytes, &length)) {
        state.counters["message_MiB"] = double(length) / 1048576.0;
        dbus_free(bytes);
    }
    const TreeFloorPeer peer(tree);
    double total = 0;
    for (auto _ : state) {
        const double seconds = bareCall(client, peer.name(), "/floor", "com.kivora.Quillary.Bench", "Answer");
        if (seconds < 0) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations())
        treeFloorSeconds = total / double(state.iterations());
}

void GetManagedObjectsBare(benchmark::State &state)
{
    const BareConnection client;
    const std::string service = ScriptingService::serviceName().toStdString();
    const std::string root = ScriptingService::rootPath().toStdString();
    double total = 0;
    for (auto _ : state) {
        const double seconds = bareCall(client, service, root.c_str(), objectManager, "GetManagedObjects");
        if (seconds < 0) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations() && treeFloorSeconds > 0)
        state.counters["x_tree_floor"] = total / double(state.iterations()) / treeFloorSeconds;
}

// A line of /proc/self/status in MiB (VmRSS, VmHWM).
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void TreeMemory(benchmark::State &state)
{
    double before = 0, peak = 0, after = 0;
    for (auto _ : state) {
        // The peak counted from here on.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        if (before == 0)
            before = statusMiB("VmRSS");
        QProcess client;
        QElapsedTimer timer;
        timer.start();
        client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--tree-client")});
        if (!waitFor([&client] { return client.state() == QProcess::NotRunning; }) || client.exitCode() != 0) {
            state.SkipWithError("the tree client failed");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The service hears that the answer was sent and read on its main thread a moment
        // later (the pacer's Ping to the caller, who has left by now): served until then.
        QElapsedTimer settle;
        settle.start();
        waitFor([&settle] { return settle.elapsed() > 500; });
        peak = statusMiB("VmHWM");
        after = statusMiB("VmRSS");
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_MiB"] = peak;
    state.counters["rss_after_MiB"] = after;
    state.counters["kept_MiB"] = after - before;
}

// The client of TreeMemory: the whole tree asked once by a bare peer, read and dropped.
int treeClient()
{
    const BareConnection client;
    return client.call(ScriptingService::serviceName().toStdString(), ScriptingService::rootPath().toUtf8().constData(),
               objectManager, "GetManagedObjects")
            < 0
        ? 1
        : 0;
}

void GetManagedObjects(benchmark::State &state)
{
    const double mean = timedCalls(
        state, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"), {});
    if (treeFloorSeconds > 0)
        state.counters["x_tree_floor"] = mean / treeFloorSeconds;
}

void PingBehindGetManagedObjects(benchmark::State &state)
{
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-client"));
    auto message = [](const QString &interface, const QString &method) {
        return QDBusMessage::createMethodCall(
            ScriptingService::serviceName(), ScriptingService::rootPath(), interface, method);
    };
    double total = 0;
    for (auto _ : state) {
        QDBusPendingCall tree = client.asyncCall(
            message(QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects")), 120000);
        QElapsedTimer timer;
        timer.start();
        QDBusPendingCall ping
            = client.asyncCall(message(QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("Ping")), 120000);
        const QDBusPendingCallWatcher pingWatcher(ping);
        if (!waitFor([&ping] { return ping.isFinished(); })) {
            state.SkipWithError("no answer");
            break;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // The tree's answer is waited for untimed, so that the next round starts afresh.
        const QDBusPendingCallWatcher treeWatcher(tree);
        if (!waitFor([&tree] { return tree.isFinished(); }) || tree.isError() || ping.isError()) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations() && floorSeconds > 0)
        state.counters["x_floor"] = total / double(state.iterations()) / floorSeconds;
    QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
}

// The calls behind `quillary-cli list --json` and `quillary-cli search --json`.
void ListWorkspaceRowsCall(benchmark::State &state)
{
    timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("ListWorkspaceRows"), {false});
}

void SearchRowsCall(benchmark::State &state)
{
    timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("SearchRows"),
        {QStringLiteral("client 421"), false});
}

void SearchRowsPackedCall(benchmark::State &state)
{
    timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("SearchRowsPacked"),
        {QString::fromLatin1(sizedQueries[3].query), false});
}

void SearchRowsSharedCall(benchmark::State &state)
{
    timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("SearchRowsShared"),
        {QString::fromLatin1(sizedQueries[3].query), false});
}

void ListWorkspacesCall(benchmark::State &state)
{
    timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("ListWorkspaces"), {false});
}

void SearchCall(benchmark::State &state)
{
    timedCalls(state, QStringLiteral("com.kivora.Quillary.Scripting1"), QStringLiteral("Search"),
        {QStringLiteral("client 421")});
}

BENCHMARK(GdbusPing)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CliPluginFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CliSearchJsonRows)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CliListJson)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CliSearchJson)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ListWorkspaceRowsCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SearchRowsCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SearchRowsPackedCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SearchRowsSharedCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ListWorkspacesCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SearchCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(TreeMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TreeMessageFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GetManagedObjectsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GetManagedObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PingBehindGetManagedObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PingCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenameWorkspaceCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenameResourceCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenameBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--tree-client")
        return treeClient();
    if (!bench::onPrivateBus(argc, argv))
        return 1;
    QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString folder = home.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        setenv(name, folder.toLocal8Bit().constData(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    registerActionTypes();

    Served state;
    const QString path = home.path() + QStringLiteral("/workspaces.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(generatedWorkspacesFile()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    state.store = std::make_unique<WorkspaceStore>(path);
    state.store->load();
    state.app = std::make_unique<App>(*state.store);
    state.service = std::make_unique<ScriptingService>(*state.app);
    if (!QDBusConnection::sessionBus().registerService(ScriptingService::serviceName()) || !state.service->registerObjects())
        qFatal("cannot serve scripting on the bus");
    served = &state;
    // The search index is made ready once, as the program's first search makes it.
    state.service->commands().search(QStringLiteral("warm up"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    served = nullptr;
    return 0;
}
