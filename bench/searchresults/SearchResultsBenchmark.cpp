// The results list showing a new list of rows: the model's reset, the view's layout and one
// paint of what is visible, for 500 and for 50,000 rows. With uniform row heights and painted
// rows the two must cost about the same; compare the figures as ratios within one run.

#include "app/models/search/SearchResultsModel.h"
#include "app/search/results/SearchResultDelegate.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

namespace {

QList<SearchResultItem> rows(int count)
{
    static const WorkspacePointer workspace = Workspace::create(QStringLiteral("Client"));
    QList<SearchResultItem> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Report %1").arg(i);
        list.append(SearchResultItem::resourceRow(
            std::make_shared<Action>(name, name, Action::Launch::manually, false, true, nullptr, 0, std::nullopt),
            workspace));
    }
    return list;
}

void BM_ShowRows(benchmark::State &state)
{
    const QList<SearchResultItem> items = rows(int(state.range(0)));
    SearchResultsModel model;
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new SearchResultDelegate(&view));
    view.setUniformItemSizes(true);
    view.resize(420, 360);
    view.show();
    for (auto _ : state) {
        model.setItems(items);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.viewport()->grab());
        state.PauseTiming();
        model.setItems({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ShowRows)->Arg(500)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
