// bench_program [--workspaces N] [--starts N] [--program PATH] [--search-bench PATH]
// [--memory-cap-mb N] [--first-run] [--compact]: the whole program at a user's size, run as a
// person runs it, each figure printed as a ratio to its floor measured in the same run.
//
// The benchmark starts itself again under xvfb-run and dbus-run-session: a display of its own
// (so that Qt's desktop theme, and with it the StatusNotifierItem tray, is used) and a
// session bus of its own, on which it serves a StatusNotifierWatcher and acts as the tray's
// host (it reads the menu's layout whenever the menu says it changed, as a panel does). Home
// and XDG folders are private; the data file is 1,000 workspaces x 50 elements
// (bench/common), one of whose workspaces holds 50 addresses of the scheme "qbench" that run
// on start. The desktop's default handler of that scheme is a recorder program that writes
// when each address arrived.
//
// --compact writes the data file on one line, as another program (an import, a sync) would lay
// it out, instead of in the program's own layout.
//
// Figures:
//   cold start: from exec of `quillary quillary://start/<id>` (no instance running) to the
//     50th address opened, against a bare QJsonDocument parse of the file plus the 50
//     launches through GIO from one small process (quillary-bench-gio-launch);
//   later start: the same request handed to the running instance by a second
//     `quillary quillary://start/<id>`, against the 50 GIO launches (median of the starts);
//   peak resident memory (VmHWM) against the file's size, and its drift from the first to the
//     last of the consecutive starts, which begin once the program is idle after the cold
//     start (the rest of its start-up done);
//   search: the slowest query of a typing session, as quillary-search-bench measures the
//     results list's whole update, against one frame (16 ms);
//   and, as a count, the menu changes the status item exported over D-Bus while the starts
//     ran.

#include "bench/common/GeneratedWorkspaces.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <csignal>
#include <unistd.h>

namespace {

const QString workspaceId = QStringLiteral("BE4C0000-0000-4000-8000-000000000051");
constexpr int resourceCount = 50;
constexpr double frameMs = 16.0;

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 statusBytes(qint64 pid, const QByteArray &field);

// The program's resident memory is watched while the benchmark waits: past the cap it is
// killed (a program that grows without bound must not push the machine into its
// out-of-memory killer), and the figure says so.
qint64 watchedPid = 0;
qint64 memoryCapBytes = qint64(4096) * 1024 * 1024;
bool memoryCapHit = false;

// Runs the event loop until the predicate holds; false after the time-out or the cap.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 600000)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        if (watchedPid > 0 && statusBytes(watchedPid, "VmRSS") > memoryCapBytes) {
            ::kill(pid_t(watchedPid), SIGKILL);
            memoryCapHit = true;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A field of /proc/<pid>/status in bytes (VmHWM, VmRSS); 0 when unknown.
qint64 statusBytes(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The processor time of all of the process's threads so far, in clock ticks; -1 when unknown.
qint64 processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which may hold spaces and parentheses itself:
    // state is the first, user and system time the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// Waits until the process has used no processor time for `quietMs`: the work it does after
// it answered (the rest of its start-up, the save that follows a start) is done.
bool waitUntilIdle(qint64 pid, int quietMs = 500, int timeoutMs = 60000)
{
    QElapsedTimer quiet;
    quiet.start();
    qint64 ticks = processorTicks(pid);
    return waitFor(
        [&] {
            const qint64 now = processorTicks(pid);
            if (now != ticks) {
                ticks = now;
                quiet.restart();
            }
            return now >= 0 && quiet.elapsed() >= quietMs;
        },
        timeoutMs);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

QString machine()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    QString model;
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : info.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    return QStringLiteral("%1, %2 threads, %3 %4")
        .arg(model.isEmpty() ? QStringLiteral("unknown CPU") : model)
        .arg(QThread::idealThreadCount())
        .arg(QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

// The status items' watcher of a desktop's panel, on the private bus: it takes every item
// and says a host is there, so that Qt's tray icon registers as a StatusNotifierItem.
class StatusNotifierWatcher : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit StatusNotifierWatcher(QObject *parent)
        : QDBusAbstractAdaptor(parent)
    { }

    QStringList registeredItems() const { return items; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    QStringList items;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // An item may give its object path instead of its name: then the caller is the item.
        const QString item = service.startsWith(QLatin1Char('/')) ? message.service() : service;
        items.append(item);
        Q_EMIT StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();
};

// The panel's side of the menu: reads the whole layout when the item registers and again
// whenever the menu says it changed (one request at a time, as hosts do), and counts what
// the item sent.
class TrayHost : public QObject
{
    Q_OBJECT

public:
    explicit TrayHost(StatusNotifierWatcher &watcher)
    {
        connect(&watcher, &StatusNotifierWatcher::StatusNotifierItemRegistered, this, &TrayHost::itemRegistered);
        QDBusConnection bus = QDBusConnection::sessionBus();
        for (const char *member : {"LayoutUpdated", "ItemsPropertiesUpdated"})
            bus.connect(QString(), QString(), QStringLiteral("com.canonical.dbusmenu"), QString::fromLatin1(member),
                this, SLOT(menuChanged()));
    }

    QString item;
    QString menuPath;
    int menuSignals = 0;
    int layoutReads = 0;

public Q_SLOTS:
    void menuChanged()
    {
        ++menuSignals;
        readLayout();
    }

private:
    void itemRegistered(const QString &service)
    {
        item = service;
        QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 30000);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
            const QVariant value = answer.arguments().constFirst().value<QDBusVariant>().variant();
            menuPath = value.value<QDBusObjectPath>().path();
        }
        readLayout();
    }

    void readLayout()
    {
        if (menuPath.isEmpty())
            return;
        if (m_reading) {
            m_again = true;
            return;
        }
        m_reading = true;
        ++layoutReads;
        QDBusMessage call = QDBusMessage::createMethodCall(
            item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        call << 0 << -1 << QStringList();
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 120000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            m_reading = false;
            if (std::exchange(m_again, false))
                readLayout();
        });
    }

    bool m_reading = false;
    bool m_again = false;
};

// The programs measured: the built ones unless others are named (an earlier build, to compare).
QString programPath = QStringLiteral(QUILLARY_PROGRAM);
QString searchBenchPath = QStringLiteral(QUILLARY_SEARCH_BENCH);
// --first-run: the home of a person who has not seen the tutorial yet.
bool firstRun = false;
// --compact: the data file laid out by another program.
bool compactFile = false;

// The recorder's lines: when each address arrived.
QList<qint64> arrivals(const QString &records)
{
    QFile file(records);
    QList<qint64> times;
    if (!file.open(QIODevice::ReadOnly))
        return times;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            times.append(line.split(' ').value(0).toLongLong());
    }
    std::sort(times.begin(), times.end());
    return times;
}

QString addressOf(int resource)
{
    return QStringLiteral("qbench://open/%1").arg(resource);
}

// The generated file with one workspace (the second: the first is archived) holding the 50
// addresses, run on start without delay.
QByteArray workspacesFile(int workspaceCount)
{
    QJsonArray workspaces = QJsonDocument::fromJson(generatedWorkspacesFile()).array();
    while (workspaces.size() > workspaceCount)
        workspaces.removeLast();
    QJsonArray elements;
    for (int r = 0; r < resourceCount; ++r) {
        elements.append(QJsonObject {
            {QStringLiteral("identifier"), QStringLiteral("action")},
            {QStringLiteral("id"), QStringLiteral("BE4C0000-0000-4000-8000-%1").arg(r, 12, 10, QLatin1Char('0'))},
            {QStringLiteral("name"), QStringLiteral("Address %1").arg(r)},
            {QStringLiteral("isHidden"), false},
            {QStringLiteral("isEnabled"), true},
            {QStringLiteral("numberOfRuns"), 0},
            {QStringLiteral("launchDelay"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("launch"), QStringLiteral("onStart")},
            {QStringLiteral("isAutomatic"), true},
            {QStringLiteral("type"),
                QJsonObject {{QStringLiteral("identifier"), QStringLiteral("custom_url")},
                    {QStringLiteral("url"), addressOf(r)}}},
        });
    }
    QJsonObject measured = workspaces.at(1).toObject();
    measured.insert(QStringLiteral("id"), workspaceId);
    measured.insert(QStringLiteral("name"), QStringLiteral("Fifty addresses"));
    measured.insert(QStringLiteral("elements"), elements);
    workspaces.replace(1, measured);
    return QJsonDocument(workspaces).toJson(compactFile ? QJsonDocument::Compact : QJsonDocument::Indented);
}

// The private home: XDG folders, the accepted licence, the seen tutorial, the recorder as the scheme's handler.
class PrivateDesktop
{
public:
    PrivateDesktop()
    {
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("TEST"));
        environment.insert(QStringLiteral("HOME"), root.path());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString path = root.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            environment.insert(QLatin1String(name), path);
        }
        // A desktop Qt knows nothing special of: its generic theme, whose tray is a
        // StatusNotifierItem where a watcher is on the bus.
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("Bench"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
        const QString configHome = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
        dataFolder = dataHome + QStringLiteral("/com.kivora.Quillary");
        records = root.path() + QStringLiteral("/records");

        // A person with a thousand workspaces has used the program before, this version too:
        // the licence is accepted, the first run's tutorial seen and this version's release
        // notes read, each noted as the program notes it (--first-run keeps the tutorial).
        // Without the last, every start would open the What's New window as an update does.
        writeFile(configHome + QStringLiteral("/com.kivora.Quillary/settings.json"),
            firstRun ? QByteArray(R"({"format": 1, "values": {"didAcceptLicense": {"bool": true}}})")
                     : QByteArray(R"({"format": 1, "values": {"didAcceptLicense": {"bool": true}, )"
                                  R"("openStartUpWindow": {"bool": false}, )"
                                  R"("WhatsNew-DidDisplay-)" QUILLARY_SHORT_VERSION R"(": {"bool": true}}})"));
        writeFile(dataHome + QStringLiteral("/applications/qbench-recorder.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench recorder\nExec=%1 %2 %u\n"
                           "MimeType=x-scheme-handler/qbench;\nNoDisplay=true\n")
                .arg(QStringLiteral(QUILLARY_BENCH_RECORDER), records)
                .toUtf8());
        writeFile(configHome + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\nx-scheme-handler/qbench=qbench-recorder.desktop\n");
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    QString dataHome;
    QString dataFolder;
    QString records;
};

// Runs a program in the private desktop; answers when the count-th address arrived after
// the start (ns from exec), or -1.
qint64 timeToArrivals(PrivateDesktop &desktop, QProcess &process, const QString &program,
    const QStringList &arguments, int count, bool waitForExit)
{
    const qsizetype before = arrivals(desktop.records).size();
    process.setProcessEnvironment(desktop.environment);
    // The program's log goes to a file of the private home, out of the figures' way.
    process.setStandardOutputFile(desktop.root.path() + QStringLiteral("/programs.log"), QIODevice::Append);
    process.setStandardErrorFile(desktop.root.path() + QStringLiteral("/programs.log"), QIODevice::Append);
    const qint64 started = monotonicNs();
    process.start(program, arguments);
    if (watchedPid == 0 && program == programPath)
        watchedPid = process.processId();
    if (!waitFor([&] { return arrivals(desktop.records).size() >= before + count; }))
        return -1;
    if (waitForExit)
        process.waitForFinished(60000);
    return arrivals(desktop.records).value(before + count - 1) - started;
}

QStringList addresses()
{
    QStringList list;
    for (int r = 0; r < resourceCount; ++r)
        list.append(addressOf(r));
    return list;
}

double searchSlowestMs(const QString &workspacesPath, const QString &folder)
{
    // A typing session: each query is the text after one more key.
    QJsonArray queries;
    for (const QString &typed : {QStringLiteral("client 42"), QStringLiteral("report 17"), QStringLiteral("call")}) {
        for (qsizetype length = 1; length <= typed.size(); ++length)
            queries.append(typed.left(length));
    }
    const QString queriesPath = folder + QStringLiteral("/queries.json");
    writeFile(queriesPath, QJsonDocument(queries).toJson());
    QProcess search;
    search.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    search.start(searchBenchPath, {workspacesPath, queriesPath});
    if (!search.waitForFinished(600000))
        return -1;
    double slowest = 0;
    const QJsonArray results = QJsonDocument::fromJson(search.readAllStandardOutput()).object().value(
        QStringLiteral("queries")).toArray();
    for (const QJsonValue &result : results)
        slowest = std::max(slowest, result.toObject().value(QStringLiteral("ms")).toDouble());
    return results.isEmpty() ? -1 : slowest;
}

int run(int workspaceCount, int starts)
{
    std::printf("machine: %s\n", qPrintable(machine()));
    QObject watcherObject;
    auto *watcher = new StatusNotifierWatcher(&watcherObject);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))
        || !bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcherObject, QDBusConnection::ExportAdaptors))
        qFatal("cannot serve the StatusNotifierWatcher");
    TrayHost host(*watcher);

    PrivateDesktop desktop;
    const QByteArray file = workspacesFile(workspaceCount);
    const QString workspacesPath = desktop.dataFolder + QStringLiteral("/workspaces.json");
    writeFile(workspacesPath, file);
    std::printf("data: %d workspaces x 50 elements, %.1f MB%s\n", workspaceCount, double(file.size()) / 1e6,
        compactFile ? " on one line" : "");

    // Floors.
    QElapsedTimer clock;
    clock.start();
    {
        QFile input(workspacesPath);
        if (!input.open(QIODevice::ReadOnly) || QJsonDocument::fromJson(input.readAll()).isNull())
            qFatal("cannot parse the data file");
    }
    const double parseMs = double(clock.nsecsElapsed()) / 1e6;
    QList<double> gioRuns;
    for (int i = 0; i < 3; ++i) {
        QProcess launcher;
        const qint64 ns = timeToArrivals(
            desktop, launcher, QStringLiteral(QUILLARY_BENCH_GIO_LAUNCH), addresses(), resourceCount, true);
        if (ns < 0)
            qFatal("the GIO launches did not all arrive");
        gioRuns.append(double(ns) / 1e6);
    }
    const double gioMs = median(gioRuns);
    std::printf("floors: parse %.0f ms, 50 GIO launches %.0f ms (median of 3)\n", parseMs, gioMs);
    const double slowestMs = searchSlowestMs(workspacesPath, desktop.root.path());
    std::printf("search, slowest query of a typing session / one frame: %.2fx  (%.1f ms / %.0f ms)\n",
        slowestMs / frameMs, slowestMs, frameMs);
    const auto capText = [] {
        return QStringLiteral("the program passed the memory cap of %1 MB and was stopped").arg(memoryCapBytes / 1000000);
    };

    // The program: started with the request, then the same request from later starts.
    const QString request = QStringLiteral("quillary://start/") + workspaceId;
    QProcess program;
    const int signalsBefore = host.menuSignals;
    const qint64 coldNs = timeToArrivals(desktop, program, programPath, {request}, resourceCount, false);
    if (coldNs < 0) {
        std::printf("cold start: %s; %lld of the 50 addresses opened\n",
            memoryCapHit ? qPrintable(capText()) : "the program did not open the 50 addresses",
            static_cast<long long>(arrivals(desktop.records).size() - 3 * resourceCount));
        program.kill();
        program.waitForFinished();
        return 1;
    }
    const double coldMs = double(coldNs) / 1e6;
    std::printf("cold start to the 50th address:   %8.2fx  (%.0f ms / %.0f ms); peak memory then %.0f MB\n",
        coldMs / (parseMs + gioMs), coldMs, parseMs + gioMs, double(statusBytes(program.processId(), "VmHWM")) / 1e6);
    std::fflush(stdout);
    const bool registered = waitFor([&] { return !host.item.isEmpty(); }, 10000);
    // The rest of start-up, deferred until the request's resources were open, is done before
    // the later starts are asked for: the drift shows what the starts leave behind, not
    // start-up finishing beside the first of them.
    QElapsedTimer settling;
    settling.start();
    const bool settled = waitUntilIdle(program.processId());
    std::printf("start-up done (the program idle) %s%lld ms after the 50th address; peak memory then %.0f MB\n",
        settled ? "" : "not within 60 s; waited ", static_cast<long long>(settling.elapsed()),
        double(statusBytes(program.processId(), "VmHWM")) / 1e6);
    std::fflush(stdout);
    QList<double> laterRuns;
    QList<qint64> peaks;
    QList<qint64> residents;
    for (int i = 0; i < starts; ++i) {
        QProcess later;
        const qint64 ns = timeToArrivals(desktop, later, programPath, {request}, resourceCount, true);
        if (ns < 0) {
            std::printf("start %d: %s\n", i + 2,
                memoryCapHit ? qPrintable(capText()) : "the program did not open the 50 addresses");
            break;
        }
        laterRuns.append(double(ns) / 1e6);
        peaks.append(statusBytes(program.processId(), "VmHWM"));
        residents.append(statusBytes(program.processId(), "VmRSS"));
    }
    const int menuSignals = host.menuSignals - signalsBefore;
    program.terminate();
    if (!program.waitForFinished(60000))
        program.kill();

    std::printf("status item registered as a StatusNotifierItem: %s; menu changes it exported during the "
                "starts: %d; layout reads by the host: %d\n",
        registered ? "yes" : "no", menuSignals, host.layoutReads);
    if (laterRuns.isEmpty())
        return 1;
    const double laterMs = median(laterRuns);
    const double peak = double(peaks.last());
    const double drift = (double(peaks.last()) - double(peaks.first())) / double(peaks.first());
    const double residentDrift = (double(residents.last()) - double(residents.first())) / double(residents.first());
    std::printf("later start of the same 50:       %8.2fx  (median of %lld: %.0f ms, slowest %.0f ms / %.0f ms)\n",
        laterMs / gioMs, static_cast<long long>(laterRuns.size()), laterMs,
        *std::max_element(laterRuns.cbegin(), laterRuns.cend()), gioMs);
    std::printf("peak resident memory / file size: %8.2fx  (%.0f MB / %.1f MB)\n", peak / double(file.size()),
        peak / 1e6, double(file.size()) / 1e6);
    std::printf("peak memory drift over %lld starts: %+7.1f%%  (resident now %+.1f%%)\n",
        static_cast<long long>(laterRuns.size()), drift * 100, residentDrift * 100);
    QStringList track;
    for (qsizetype i = 0; i < residents.size(); ++i)
        track.append(QStringLiteral("%1/%2").arg(residents.at(i) / 1000000).arg(peaks.at(i) / 1000000));
    std::printf("resident/peak MB after each start: %s\n", qPrintable(track.join(QLatin1Char(' '))));
    return laterRuns.size() == starts ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A display and a session bus of its own, so that no running Quillary of the session is
    // disturbed or counted.
    if (qEnvironmentVariable("QUILLARY_BENCH_PRIVATE_SESSION") != QLatin1String("1")) {
        setenv("QUILLARY_BENCH_PRIVATE_SESSION", "1", 1);
        std::vector<char *> arguments {const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
            const_cast<char *>("-s"), const_cast<char *>("-screen 0 1280x800x24"), const_cast<char *>("dbus-run-session"),
            const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execvp("xvfb-run", arguments.data());
        std::perror("xvfb-run");
        return 1;
    }
    QCoreApplication application(argc, argv);
    const QStringList options = QCoreApplication::arguments();
    const auto option = [&options](const QString &name, int fallback) {
        const qsizetype at = options.indexOf(name);
        return at >= 0 && at + 1 < options.size() ? options.at(at + 1).toInt() : fallback;
    };
    const auto text = [&options](const QString &name, const QString &fallback) {
        const qsizetype at = options.indexOf(name);
        return at >= 0 && at + 1 < options.size() ? options.at(at + 1) : fallback;
    };
    programPath = text(QStringLiteral("--program"), programPath);
    memoryCapBytes = qint64(option(QStringLiteral("--memory-cap-mb"), 4096)) * 1000000;
    searchBenchPath = text(QStringLiteral("--search-bench"), searchBenchPath);
    firstRun = options.contains(QStringLiteral("--first-run"));
    compactFile = options.contains(QStringLiteral("--compact"));
    std::printf("program: %s\n", qPrintable(programPath));
    return run(std::clamp(option(QStringLiteral("--workspaces"), 1000), 2, 1000),
        std::max(1, option(QStringLiteral("--starts"), 20)));
}

#include "ProgramBenchmark.moc"
