// The item models over lists of 50,000 rows: building the rows (a reset) against one edit of
// the list (insert, move, rename, archive). An edit must cost about as much as copying the
// list once, never work per row beyond that; compare the figures as ratios within one run.

#include "app/model/Action.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/ResourceListModel.h"
#include "app/models/WorkspaceListModel.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Shared by both list builders, so every benchmark here works on the same number of rows and its
// figure can be set against BM_CopyList.
constexpr int rows = 50000;

QList<WorkspaceElementPointer> resources()
{
    QList<WorkspaceElementPointer> list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("Resource %1").arg(i);
        list.append(std::make_shared<Action>(
            name, name, Action::Launch::manually, false, true, nullptr, 0, std::nullopt));
    }
    return list;
}

QList<WorkspacePointer> workspaces()
{
    QList<WorkspacePointer> list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        list.append(Workspace::create(QStringLiteral("Workspace %1").arg(i)));
        // Archives indexes 0, 20, ... 49980, which is 2,500 of the 50,000. The last index, 49999,
        // leaves remainder 19 and stays unarchived; BM_WorkspaceArchiveAndRestoreLast relies on
        // that to start from a workspace among the active rows.
        if (i % 20 == 0)
            list.last()->setIsArchived(true);
    }
    return list;
}

// Reference: copying the list once.
void BM_CopyList(benchmark::State &state)
{
    const QList<WorkspaceElementPointer> list = resources();
    for (auto _ : state) {
        QList<WorkspaceElementPointer> copy = list;
        // QList shares its data on assignment, so without the detach the loop would time little
        // more than a reference count. Detaching copies all 50,000 pointers, not the resources
        // behind them.
        copy.detach();
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_ResourceRowsReset(benchmark::State &state)
{
    const WorkspacePointer workspace = Workspace::create(QStringLiteral("big"));
    workspace->setElements(resources());
    for (auto _ : state) {
        // Made inside the loop so that each iteration fills an empty model; its construction and
        // destruction are part of the figure.
        ResourceListModel model;
        model.setWorkspace(workspace);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_ResourceInsertFirstAndMoveLast(benchmark::State &state)
{
    const WorkspacePointer workspace = Workspace::create(QStringLiteral("big"));
    workspace->setElements(resources());
    ResourceListModel model;
    model.setWorkspace(workspace);
    // Made once and reused, so that the second setElements below sees the same element go from
    // index 0 to index 50000 of 50,001 rather than one removed and another added.
    const WorkspaceElementPointer extra = std::make_shared<Action>(QStringLiteral("extra"), QStringLiteral("extra"),
        Action::Launch::manually, false, true, nullptr, 0, std::nullopt);
    for (auto _ : state) {
        // The edits act on this local list and reach the workspace only through setElements. One
        // iteration times three such edits and ends with the 50,000 elements it began with, so
        // iterations stay comparable.
        QList<WorkspaceElementPointer> list = workspace->elements();
        list.prepend(extra);
        workspace->setElements(list); // one insertion
        list.removeFirst();
        list.append(extra);
        workspace->setElements(list); // one move
        list.removeLast();
        workspace->setElements(list); // one removal
    }
}

void BM_ResourceRenameLast(benchmark::State &state)
{
    const WorkspacePointer workspace = Workspace::create(QStringLiteral("big"));
    workspace->setElements(resources());
    ResourceListModel model;
    model.setWorkspace(workspace);
    // The cast holds because resources() creates nothing but Action objects. The raw pointer
    // relies on the workspace keeping its elements, which the loop doesn't replace.
    auto *last = static_cast<Action *>(workspace->elements().last().get());
    int n = 0;
    // The counter gives a different name each time ("1", "2", ...), so no iteration sets the name
    // already there.
    for (auto _ : state)
        last->setName(QString::number(++n));
}

void BM_WorkspaceActiveRowsReset(benchmark::State &state)
{
    // Declared before the store so that it is destroyed after it: QTemporaryDir deletes the folder
    // when it goes.
    QTemporaryDir folder;
    WorkspaceStore store(folder.filePath(QStringLiteral("workspaces.json")));
    store.setWorkspaces(workspaces());
    for (auto _ : state) {
        WorkspaceListModel model(store, WorkspaceListModel::Filter::active);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_WorkspaceArchiveAndRestoreLast(benchmark::State &state)
{
    QTemporaryDir folder;
    WorkspaceStore store(folder.filePath(QStringLiteral("workspaces.json")));
    store.setWorkspaces(workspaces());
    WorkspaceListModel model(store, WorkspaceListModel::Filter::active);
    const WorkspacePointer last = store.workspaces().last();
    for (auto _ : state) {
        // Both changes count towards one iteration, and the second restores the starting state for
        // the next.
        last->setIsArchived(true); // leaves the active rows
        last->setIsArchived(false); // comes back
    }
}

} // namespace

BENCHMARK(BM_CopyList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceRowsReset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceInsertFirstAndMoveLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceRenameLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkspaceActiveRowsReset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkspaceArchiveAndRestoreLast)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
