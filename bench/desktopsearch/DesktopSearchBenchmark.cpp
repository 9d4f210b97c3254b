// The desktop's search at a real user's size, on a private session bus with private XDG
// folders (the benchmark starts itself again under dbus-run-session). The built program runs
// with the 1,000 x 50 data file (bench/common); per query:
//
//   WindowUpdate/<q>: the search window's own update for the text (both searches and the
//     rows), in this process over the same workspaces: the floor.
//   Ping: one bus round trip to the program (org.freedesktop.DBus.Peer.Ping): the other floor.
//   GetInitialResultSet/<q>, KRunnerMatch/<q>: the call as GNOME Shell and KRunner make it,
//     from the request to the answer.
//
// Each reports median_ms; the aim is GetInitialResultSet and Match within WindowUpdate plus
// Ping, and under 16 ms. Compare the figures as ratios within one run.

#include "bench/common/PrivateBus.h"
#include "app/core/AlertPresenter.h"
#include "app/model/JsonStore.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/search/results/SearchResultController.h"
#include "bench/common/GeneratedWorkspaces.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const QString serviceName = QStringLiteral("com.kivora.Quillary");
// Benchmarks pick a query by its index, so the DenseRange(0, 3) registrations below must change
// with this list. The generated names hold "Client" and "Report" with numbers; "qqqq" occurs in
// none of them.
const QStringList queries {QStringLiteral("client 42"), QStringLiteral("report"), QStringLiteral("rep 7"),
    QStringLiteral("qqqq")};

// Answers an alert at once with cancel, so that no dialog can hold up a measurement.
class NoAlerts : public AlertPresenter
{
public:
protected:
    void present(const Alert &, AlertAnswer answer) override { answer({alertCancelReturn, false}); }
};

// Tests the predicate before the clock, so a condition that already holds returns true without
// running the event loop. The time limit is looked at only between tries: a slow predicate can
// overrun it.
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

// Takes a copy because it sorts. An even count gives the upper of the two middle values, not their
// mean: {4, 1, 3, 2} gives 3, and 30 samples give the sixteenth in order.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The program with the large data file, running for the whole benchmark.
class Program
{
public:
    Program()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each variable gets a folder named after it in lower case, such as xdg_data_home under
        // the temporary root, which keeps the user's own files out of the run.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString path = root.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            environment.insert(QLatin1String(name), path);
        }
        environment.insert(QStringLiteral("TEST"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString data = environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/com.kivora.Quillary-tests");
        QDir().mkpath(data);
        QFile file(data + QStringLiteral("/workspaces.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedWorkspacesFile()) < 0)
            qFatal("cannot write the data file");
        // Closed before the start, so that buffered data is on disk when the other process opens
        // the file.
        file.close();
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Started as the bus starts it for the shell: no search window of its own.
        process.start(QStringLiteral(QUILLARY_PROGRAM), {QStringLiteral("--dbus-activated")});
        // Ready means that the bus name is registered and a first search was answered. That search
        // also keeps first-use costs out of the timed loops. If the name does not appear in time,
        // the call is not made and ready stays false.
        ready = waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName).value(); })
            && call(QStringLiteral("/com/kivora/Quillary/SearchProvider"), QStringLiteral("org.gnome.Shell.SearchProvider2"),
                   QStringLiteral("GetInitialResultSet"), {QStringList {QStringLiteral("client")}})
                   .type()
                == QDBusMessage::ReplyMessage;
    }
    // Asks the program to end and gives it 30 seconds before killing it.
    ~Program()
    {
        process.terminate();
        if (!process.waitForFinished(30000))
            process.kill();
    }

    // Blocks for up to 120 seconds without running the event loop, so a timed call covers the
    // request and its answer and no other work of this process. Failure and timeout come back as
    // an error message, which the caller tells by its type().
    static QDBusMessage call(const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 120000);
    }

    // Declared before the process, so it is destroyed after it: the folders are removed once the
    // program has ended.
    QTemporaryDir root;
    QProcess process;
    bool ready = false;
};

// Started by the first benchmark that asks and then shared. The callers check ready before their
// timed loop, so the start is not measured.
Program &program()
{
    static Program running;
    return running;
}

// The search window's flow over the same workspaces, in this process.
struct Window
{
    Window()
        : settings(folder.filePath(QStringLiteral("settings.json")))
        , store(folder.filePath(QStringLiteral("workspaces.json")))
    {
        // The input has a file of its own, apart from the store's workspaces.json: it is read
        // through JsonStore and handed to the store.
        const QString path = folder.filePath(QStringLiteral("input.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedWorkspacesFile()) < 0)
            qFatal("cannot write the data file");
        file.close();
        const JsonStore<Workspace> read(path);
        store.setWorkspaces(read.items());
        store.flush();
        controller = std::make_unique<SearchResultController>(store, std::weak_ptr<SearchCommandSource>(), nullptr,
            settings, alerts);
    }
    // The order matters: the paths of settings and store are built from the folder, and the
    // controller, which is given store, settings and alerts, comes last so that it is destroyed
    // first.
    QTemporaryDir folder;
    platform::UserDefaults settings;
    WorkspaceStore store;
    NoAlerts alerts;
    std::unique_ptr<SearchResultController> controller;
};

// Built once and shared by the queries, so loading the workspaces stays outside the timed steps.
Window &window()
{
    static Window made;
    return made;
}

// Times each step by hand, so the benchmark must be registered with UseManualTime(). The samples
// are also kept here, since the median needs them one by one.
template<typename Step>
void timeEach(benchmark::State &state, Step step)
{
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        step();
        // Nanoseconds become milliseconds for the median, and seconds for the framework: 2,500,000
        // ns is 2.5 ms and is reported as 0.0025 s.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["median_ms"] = median(times);
}

void BM_WindowUpdate(benchmark::State &state)
{
    const QString query = queries.at(state.range(0));
    SearchResultController &controller = *window().controller;
    timeEach(state, [&] {
        controller.setSearchText(query);
        controller.updateResults();
    });
    // Read after the loop, so counting is not timed; it shows how many rows the last update left.
    state.counters["rows"] = double(controller.model().rowCount());
    state.SetLabel(query.toStdString());
}

void BM_Ping(benchmark::State &state)
{
    if (!program().ready) {
        state.SkipWithError("the program did not come up");
        return;
    }
    timeEach(state, [] {
        Program::call(QStringLiteral("/com/kivora/Quillary"), QStringLiteral("org.freedesktop.DBus.Peer"),
            QStringLiteral("Ping"), {});
    });
}

void BM_GetInitialResultSet(benchmark::State &state)
{
    if (!program().ready) {
        state.SkipWithError("the program did not come up");
        return;
    }
    const QString query = queries.at(state.range(0));
    QDBusMessage answer;
    timeEach(state, [&] {
        // The shell's interface takes the search as a list of terms, so "client 42" is sent as
        // "client" and "42".
        answer = Program::call(QStringLiteral("/com/kivora/Quillary/SearchProvider"),
            QStringLiteral("org.gnome.Shell.SearchProvider2"), QStringLiteral("GetInitialResultSet"),
            {query.split(QLatin1Char(' '))});
    });
    // An answer without arguments counts as 0 results, because value(0) then gives an empty
    // variant.
    state.counters["results"] = double(answer.arguments().value(0).toStringList().size());
    state.SetLabel(query.toStdString());
}

void BM_KRunnerMatch(benchmark::State &state)
{
    if (!program().ready) {
        state.SkipWithError("the program did not come up");
        return;
    }
    const QString query = queries.at(state.range(0));
    timeEach(state, [&] {
        // KRunner's interface takes the whole text as one string, unlike the list of terms above.
        Program::call(QStringLiteral("/runner"), QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"), {query});
    });
    state.SetLabel(query.toStdString());
}

} // namespace

// The fixed 30 iterations give each median the same number of samples, however fast the step is.
BENCHMARK(BM_WindowUpdate)->DenseRange(0, 3)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ping)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetInitialResultSet)->DenseRange(0, 3)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KRunnerMatch)->DenseRange(0, 3)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must come first: on the first pass it replaces this process, so anything set up earlier
    // would be lost. The second pass, on the private bus, goes on below.
    if (!bench::onPrivateBus(argc, argv))
        return 1;
    // Set before the application object, which chooses its platform plugin when it is made; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // window() reads its workspaces only when a benchmark first asks, so the types are registered
    // before any are parsed.
    registerActionTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
