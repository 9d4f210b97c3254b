// The search window's workspace page with a workspace of 500 resources (file resources, a
// separator every 50 rows):
//
//   OpenPage/<cached>: showing the workspace on a page already on screen: setting it, the
//     list's layout and one paint of what is visible. <cached> 1: every resource's preview is
//     kept by its kind, as after the first showing; 0: none is, so every row asks the preview
//     controller, whose work runs on its own queues (the figure is what asking costs the main
//     thread).
//   ScrollPage: one page of scrolling and the paint of the rows that came into view (previews
//     kept).
//
// Compare the figures as ratios within one run.

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/search/page/WorkspacePage.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int resourceCount = 500;

class FirstButtonAlerts : public AlertPresenter
{
public:
protected:
    void present(const Alert &, AlertAnswer answer) override { answer({int(alertFirstButtonReturn), false}); }
};

struct Fixture
{
    QTemporaryDir folder;
    std::unique_ptr<WorkspaceStore> store;
    std::unique_ptr<App> app;
    FirstButtonAlerts alerts;
    WorkspacePointer workspace;
    QList<std::shared_ptr<FileActionType>> kinds;

    Fixture()
    {
        store = std::make_unique<WorkspaceStore>(folder.filePath(QStringLiteral("Workspaces.json")));
        app = std::make_unique<App>(*store);
        workspace = Workspace::create(QStringLiteral("Reports"));
        QList<WorkspaceElementPointer> elements;
        for (int i = 0; i < resourceCount; ++i) {
            if (i % 50 == 0)
                elements.append(std::make_shared<Separator>(QStringLiteral("Section %1").arg(i / 50)));
            auto kind = FileActionType::fromUrl(
                QUrl::fromLocalFile(folder.filePath(QStringLiteral("report-%1.odt").arg(i))));
            kinds.append(kind);
            const QString name = QStringLiteral("Report %1").arg(i);
            elements.append(std::make_shared<Action>(name, name,
                i % 3 == 0 ? Action::Launch::onStart : Action::Launch::manually, false, true, kind, 0, std::nullopt));
        }
        workspace->setElements(elements);
        store->add(workspace);
    }

    void keepPreviews(bool kept)
    {
        QImage preview(20, 20, QImage::Format_ARGB32_Premultiplied);
        preview.fill(Qt::darkCyan);
        for (const auto &kind : std::as_const(kinds))
            kind->setCachedImage(kept ? std::optional<QImage>(preview) : std::nullopt);
    }
};

// Made in main, after the application object and gone before it.
Fixture *current = nullptr;

Fixture &fixture()
{
    return *current;
}

void BM_OpenPage(benchmark::State &state)
{
    Fixture &f = fixture();
    WorkspacePage page(*f.app, f.alerts, platform::UserDefaults::standard());
    page.resize(page.sizeHint());
    page.show();
    QCoreApplication::processEvents();
    auto *list = page.findChild<QListView *>(QStringLiteral("tableView"));
    for (auto _ : state) {
        state.PauseTiming();
        f.keepPreviews(state.range(0) != 0);
        state.ResumeTiming();
        page.setWorkspace(f.workspace);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list->viewport()->grab());
        state.PauseTiming();
        page.setWorkspace(nullptr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ScrollPage(benchmark::State &state)
{
    Fixture &f = fixture();
    f.keepPreviews(true);
    WorkspacePage page(*f.app, f.alerts, platform::UserDefaults::standard());
    page.resize(page.sizeHint());
    page.show();
    page.setWorkspace(f.workspace);
    QCoreApplication::processEvents();
    auto *list = page.findChild<QListView *>(QStringLiteral("tableView"));
    QScrollBar *bar = list->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
}

} // namespace

BENCHMARK(BM_OpenPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, caches and data of the run stay in a folder of its own.
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8() + '/' + variable);
    QApplication app(argc, argv);
    Fixture made;
    current = &made;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
