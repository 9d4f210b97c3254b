// The program as its users meet it, timed from outside the process on a private session bus
// with private XDG folders (the benchmark starts itself again under dbus-run-session):
//
//   StartUp: the 1,000 x 50 data file (bench/common); from exec to the bus name appearing
//     (the iteration time), to the first answer on the bus (ready_ms: the workspaces are
//     loaded and the event loop runs), and the peak resident memory (peak_MiB, VmHWM).
//   StartWorkspace/<store>: a workspace of 50 application resources without delay, started
//     through the bus as a later `quillary quillary://start/<id>` would; from the request to
//     the moment the last resource's program ran (the iteration time, from the files the
//     programs write), to the first one (first_ms) and to QYDidStartWorkspace
//     (announced_ms). <store> 0 is a data file of that workspace alone, 1 adds the
//     1,000 x 50 workspaces.
//
// Compare the figures as ratios within one run.

#include "bench/common/PrivateBus.h"
#include "bench/common/GeneratedWorkspaces.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString serviceName = QStringLiteral("com.kivora.Quillary");
const QString objectPath = QStringLiteral("/com/kivora/Quillary");
const QString workspaceId = QStringLiteral("BE4C0000-0000-4000-8000-000000000050");
constexpr int resourceCount = 50;

qint64 realtimeNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the event loop until the predicate holds; false after the time-out.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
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

double peakMebibytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Lets the program finish what start-up does after its first answer.
void settle()
{
    waitFor([] { return false; }, 500);
}

// When QYDidStartWorkspace arrives, as another program of the session hears it.
class StartListener : public QObject
{
    Q_OBJECT

public:
    StartListener()
    {
        QDBusConnection::sessionBus().connect(
            QString(), objectPath, serviceName, QStringLiteral("QYDidStartWorkspace"), this, SLOT(received()));
    }
    qint64 announcedAt = -1;

public Q_SLOTS:
    void received()
    {
        if (announcedAt < 0)
            announcedAt = realtimeNanoseconds();
    }
};

// The large data file, made once.
const QByteArray &largeFile()
{
    static const QByteArray bytes = generatedWorkspacesFile();
    return bytes;
}

// One run of the program in folders of its own.
class ProgramRun
{
public:
    ProgramRun()
    {
        environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString path = root.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            environment.insert(QLatin1String(name), path);
        }
        environment.insert(QStringLiteral("TEST"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        dataFolder = environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/com.kivora.Quillary-tests");
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(30000)) {
                process.kill();
                process.waitForFinished();
            }
        }
        // The name is free again before the next run.
        waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName); }, 30000);
    }

    // Starts the program; answers the times to the bus name and to the first answer (ms).
    std::pair<double, double> start()
    {
        QDBusServiceWatcher watcher(
            serviceName, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration);
        QElapsedTimer clock;
        double named = -1;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &watcher,
            [&] { named = double(clock.nsecsElapsed()) / 1e6; });
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        clock.start();
        process.start(QStringLiteral(QUILLARY_PROGRAM), {});
        if (!waitFor([&] { return named >= 0 || process.state() == QProcess::NotRunning; }) || named < 0)
            return {-1, -1};
        // The program's own calls are answered from its event loop, which runs once the
        // workspaces are loaded (the bus library answers a Ping by itself, earlier). Activate
        // is the desktop's "reopen": it shows the search window.
        QDBusMessage activate = QDBusMessage::createMethodCall(
            serviceName, objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
        activate << QVariantMap();
        const QDBusMessage answer = QDBusConnection::sessionBus().call(activate, QDBus::Block, 120000);
        const double ready = double(clock.nsecsElapsed()) / 1e6;
        if (answer.type() == QDBusMessage::ErrorMessage)
            return {named, -1};
        return {named, ready};
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    QString dataFolder;
    QProcess process;
};

void BM_StartUp(benchmark::State &state)
{
    double ready = 0;
    double peak = 0;
    for (auto _ : state) {
        ProgramRun run;
        writeFile(run.dataFolder + QStringLiteral("/workspaces.json"), largeFile());
        const auto [named, answered] = run.start();
        if (named < 0 || answered < 0) {
            state.SkipWithError("the program did not come up");
            return;
        }
        state.SetIterationTime(named / 1000.0);
        ready += answered;
        // Start-up's later work (favicons, the search window) settles first.
        settle();
        peak = std::max(peak, peakMebibytes(run.process.processId()));
    }
    state.counters["ready_ms"] = ready / double(state.iterations());
    state.counters["peak_MiB"] = peak;
    state.counters["file_MB"] = double(largeFile().size()) / 1e6;
}

// The workspace of 50 application resources, each a desktop entry whose program writes a
// file named after its process into the records folder.
QJsonObject benchWorkspace(const QString &entryPath)
{
    QJsonArray elements;
    for (int r = 0; r < resourceCount; ++r) {
        elements.append(QJsonObject {
            {QStringLiteral("identifier"), QStringLiteral("action")},
            {QStringLiteral("id"), QStringLiteral("BE4C0000-0000-4000-8000-%1").arg(r, 12, 10, QLatin1Char('0'))},
            {QStringLiteral("name"), QStringLiteral("Program %1").arg(r)},
            {QStringLiteral("isHidden"), false},
            {QStringLiteral("isEnabled"), true},
            {QStringLiteral("numberOfRuns"), 0},
            {QStringLiteral("launchDelay"), 0},
            {QStringLiteral("launch"), QStringLiteral("onStart")},
            {QStringLiteral("isAutomatic"), true},
            {QStringLiteral("type"),
                QJsonObject {{QStringLiteral("identifier"), QStringLiteral("application")},
                    {QStringLiteral("application"), QJsonObject {{QStringLiteral("path"), entryPath}}},
                    {QStringLiteral("pathBookmark"), QJsonValue(QJsonValue::Null)}}},
        });
    }
    return QJsonObject {{QStringLiteral("id"), workspaceId}, {QStringLiteral("name"), QStringLiteral("Fifty")},
        {QStringLiteral("note"), QString()}, {QStringLiteral("elements"), elements},
        {QStringLiteral("isArchived"), false}, {QStringLiteral("isTemplate"), false},
        {QStringLiteral("isCustomIcon"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("iconName"), QJsonValue(QJsonValue::Null)}, {QStringLiteral("numberOfRuns"), 0},
        {QStringLiteral("lastOpen"), QJsonValue(QJsonValue::Null)}};
}

// The modification times (ns since the epoch) of the files in the folder.
QList<qint64> fileTimes(const QString &folder)
{
    QList<qint64> times;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &info) == 0)
            times.append(qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
    }
    std::sort(times.begin(), times.end());
    return times;
}

void BM_StartWorkspace(benchmark::State &state)
{
    const bool large = state.range(0) == 1;
    double first = 0;
    double announced = 0;
    double peak = 0;
    for (auto _ : state) {
        ProgramRun run;
        const QString records = run.root.path() + QStringLiteral("/records");
        QDir().mkpath(records);
        const QString program = run.root.path() + QStringLiteral("/bench-resource");
        writeFile(program, QStringLiteral("#!/bin/sh\n: > '%1/'$$\n").arg(records).toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString entry = run.root.path() + QStringLiteral("/bench-resource.desktop");
        writeFile(entry,
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench resource\nExec=%1\n").arg(program).toUtf8());

        QByteArray data;
        if (large) {
            QJsonArray workspaces = QJsonDocument::fromJson(largeFile()).array();
            workspaces.append(benchWorkspace(entry));
            data = QJsonDocument(workspaces).toJson();
        } else {
            data = QJsonDocument(QJsonArray {benchWorkspace(entry)}).toJson();
        }
        writeFile(run.dataFolder + QStringLiteral("/workspaces.json"), data);
        if (run.start().second < 0) {
            state.SkipWithError("the program did not come up");
            return;
        }
        settle();

        StartListener listener;
        QDBusConnection bus = QDBusConnection::sessionBus();
        const qint64 requested = realtimeNanoseconds();
        QDBusMessage open = QDBusMessage::createMethodCall(
            serviceName, objectPath, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
        open << QStringList({QStringLiteral("quillary://start/") + workspaceId}) << QVariantMap();
        bus.asyncCall(open);
        if (!waitFor([&] { return QDir(records).entryList(QDir::Files).size() >= resourceCount; })) {
            state.SkipWithError("not every resource's program ran");
            return;
        }
        waitFor([&] { return listener.announcedAt >= 0; }, 5000);
        const QList<qint64> times = fileTimes(records);
        state.SetIterationTime(double(times.last() - requested) / 1e9);
        first += double(times.first() - requested) / 1e6;
        announced += listener.announcedAt >= 0 ? double(listener.announcedAt - requested) / 1e6 : 0;
        peak = std::max(peak, peakMebibytes(run.process.processId()));
    }
    state.counters["first_ms"] = first / double(state.iterations());
    state.counters["announced_ms"] = announced / double(state.iterations());
    state.counters["peak_MiB"] = peak;
}

} // namespace

BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWorkspace)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!bench::onPrivateBus(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "LaunchingBenchmark.moc"
