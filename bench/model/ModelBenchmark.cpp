// Loading and saving a large workspaces.json: 1,000 workspaces of 50 resources each (about
// 20 MB). Compare the figures as ratios within one run:
//   load (parse + objects) / bare parse, snapshot (main thread) and write (background).
// The snapshot is the main thread's part of a save; it is measured as a save sees it (one
// resource changed since the last save, every other workspace's form kept), and with every
// workspace's form built afresh (what each save cost before the forms were kept).

#include "app/model/JsonFile.h"
#include "app/model/JsonStore.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/ActionTypes.h"
#include "bench/common/GeneratedWorkspaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Data
{
    QTemporaryDir folder;
    QString path;
    QByteArray bytes;

    // With namingPrograms, every file resource names a desktop entry of the folder as the
    // program it opens with, as resources a person chose a program for do.
    explicit Data(bool namingPrograms = false)
    {
        // The program's own kinds: the load builds the file kind objects the program builds.
        registerActionTypes();
        path = folder.path() + QStringLiteral("/workspaces.json");
        QString program;
        if (namingPrograms) {
            program = folder.path() + QStringLiteral("/org.example.Writer.desktop");
            QFile entry(program);
            if (!entry.open(QIODevice::WriteOnly)
                || entry.write("[Desktop Entry]\nType=Application\nName=Writer\nIcon=x-office-document\nExec=true %F\n") < 0)
                qFatal("Could not write the desktop entry");
        }
        // The file is made by a child process, so that the memory of making it does not
        // count in this process's peak.
        const pid_t child = fork();
        if (child == 0) {
            QFile file(path);
            const bool written = file.open(QIODevice::WriteOnly) && file.write(generatedWorkspacesFile(program)) > 0;
            _exit(written ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
};

Data &data()
{
    static Data instance;
    return instance;
}

Data &dataNamingPrograms()
{
    static Data instance(true);
    return instance;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_BareParse(benchmark::State &state)
{
    const QByteArray &bytes = data().bytes;
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_MB"] = peakMegabytes();
}

// The memory of what a load keeps of the file for the saves: where each text lies in it.
double keptTextsMegabytes(const JsonStore<Workspace> &store)
{
    return double(store.itemTexts().capacity() * qsizetype(sizeof(JsonFile::StoredText))) / 1e6;
}

void BM_Load(benchmark::State &state)
{
    double kept = 0;
    for (auto _ : state) {
        JsonStore<Workspace> store(data().path);
        if (store.items().size() != 1000)
            state.SkipWithError("not every workspace was read");
        kept = keptTextsMegabytes(store);
        benchmark::DoNotOptimize(store);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["texts_MB"] = kept;
}

// The same file on one line, as another program lays it out: read element by element as well,
// keeping where the file holds every workspace's text (texts_kept, texts_MB).
void BM_LoadCompact(benchmark::State &state)
{
    static const QString path = [] {
        const QString compact = data().folder.path() + QStringLiteral("/compact.json");
        QFile file(compact);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument::fromJson(data().bytes).toJson(QJsonDocument::Compact)) <= 0)
            qFatal("Could not write the compact file");
        return compact;
    }();
    qsizetype kept = 0;
    double keptMegabytes = 0;
    for (auto _ : state) {
        JsonStore<Workspace> store(path);
        if (store.items().size() != 1000)
            state.SkipWithError("not every workspace was read");
        kept = std::count_if(store.itemTexts().cbegin(), store.itemTexts().cend(),
            [](const JsonFile::StoredText &text) { return !text.isNull(); });
        keptMegabytes = keptTextsMegabytes(store);
        benchmark::DoNotOptimize(store);
    }
    state.counters["texts_kept"] = double(kept);
    state.counters["texts_MB"] = keptMegabytes;
    state.counters["peak_MB"] = peakMegabytes();
}

// The store's whole load as the program starts it: the items, each workspace's text kept and
// the workspaces installed.
void timeStoreLoad(benchmark::State &state, const Data &file)
{
    for (auto _ : state) {
        WorkspaceStore store(file.path);
        store.load();
        if (store.workspaces().size() != 1000)
            state.SkipWithError("not every workspace was read");
        benchmark::DoNotOptimize(store);
    }
}

void BM_StoreLoad(benchmark::State &state)
{
    timeStoreLoad(state, data());
}

// The same where each file resource names the program it opens with, whose desktop entry
// gives the reference its name and icon.
void BM_StoreLoadNamingPrograms(benchmark::State &state)
{
    timeStoreLoad(state, dataNamingPrograms());
}

// The part of loading that finds each workspace's text in the file (kept to be written back).
void BM_ElementTexts(benchmark::State &state)
{
    const QByteArray &bytes = data().bytes;
    for (auto _ : state) {
        const QList<QByteArray> texts = JsonFile::arrayElementTexts(bytes);
        if (texts.size() != 1000)
            state.SkipWithError("the texts were not found");
        benchmark::DoNotOptimize(texts);
    }
}

void BM_SaveSnapshot(benchmark::State &state)
{
    JsonStore<Workspace> store(data().path);
    // The first save builds every form.
    benchmark::DoNotOptimize(JsonStore<Workspace>::jsonArray(store.items()));
    const ActionPointer changed = store.items().at(store.items().size() / 2)->actions().at(0);
    const QString name = changed->name();
    bool renamed = false;
    for (auto _ : state) {
        renamed = !renamed;
        changed->setName(renamed ? name + QStringLiteral(" (renamed)") : name);
        QJsonArray snapshot = JsonStore<Workspace>::jsonArray(store.items());
        benchmark::DoNotOptimize(snapshot);
    }
}

void BM_SaveSnapshotBuiltAfresh(benchmark::State &state)
{
    JsonStore<Workspace> store(data().path);
    for (auto _ : state) {
        QJsonArray snapshot;
        for (const WorkspacePointer &workspace : store.items())
            snapshot.append(workspace->buildJsonObject());
        benchmark::DoNotOptimize(snapshot);
    }
}

void BM_SaveWrite(benchmark::State &state)
{
    JsonStore<Workspace> store(data().path);
    const QJsonArray snapshot = JsonStore<Workspace>::jsonArray(store.items());
    const QString out = data().folder.path() + QStringLiteral("/written.json");
    for (auto _ : state) {
        if (!JsonStore<Workspace>::write(out, snapshot))
            state.SkipWithError("write failed");
    }
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

// Load first: its peak_MB is the peak of the process up to the end of loading (the raw
// bytes, the parsed document and the objects); later peaks include the other steps.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoadNamingPrograms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshotBuiltAfresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
