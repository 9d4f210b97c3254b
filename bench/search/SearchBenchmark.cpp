// One keystroke's matching over the largest data we plan for: 1,000 workspaces (name, and a
// note of up to 2,000 characters) and 50,000 resource names. Compare the figures as ratios
// within one run: preparing the texts happens once per change of the store, a query on every
// keystroke.
#include "framework/foundation/FuzzyMatcher.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <random>

namespace {

QString note(std::mt19937 &random)
{
    static const QStringList words = {QStringLiteral("meeting"), QStringLiteral("budget"), QStringLiteral("draft"),
        QStringLiteral("review"), QStringLiteral("client"), QStringLiteral("invoice"), QStringLiteral("slides"),
        QStringLiteral("notes"), QStringLiteral("quarterly"), QStringLiteral("report")};
    std::uniform_int_distribution<int> length(0, 2000);
    std::uniform_int_distribution<int> pick(0, int(words.size()) - 1);
    QString text;
    const int wanted = length(random);
    while (text.size() < wanted)
        text += words[pick(random)] + QLatin1Char(' ');
    return text.left(wanted);
}

struct Data
{
    FuzzyMatcher matcher;
    std::vector<QList<FuzzyProperty>> workspaces;
    std::vector<QList<FuzzyProperty>> resources;
};

const Data &data()
{
    static const Data prepared = [] {
        Data d;
        std::mt19937 random(7);
        for (int w = 0; w < 1000; ++w) {
            d.workspaces.push_back({{d.matcher.prepare(QStringLiteral("Client %1 quarterly work").arg(w)), 1.0},
                {d.matcher.prepare(note(random)), 0.5}});
            for (int r = 0; r < 50; ++r)
                d.resources.push_back({{d.matcher.prepare(QStringLiteral("Report %1 of client %2.odt").arg(r).arg(w)), 1.0}});
        }
        return d;
    }();
    return prepared;
}

const QStringList queries = {QStringLiteral("r"), QStringLiteral("rep"), QStringLiteral("report 12"),
    QStringLiteral("clinet 42"), QStringLiteral("quarterly budget review"), QStringLiteral("zzzz")};

void BM_Query(benchmark::State &state)
{
    const Data &d = data();
    const QString query = queries.at(state.range(0));
    state.SetLabel(query.toStdString());
    for (auto _ : state) {
        const FuzzyPattern pattern(query, d.matcher.options());
        benchmark::DoNotOptimize(FuzzyMatcher::search(pattern, d.workspaces));
        benchmark::DoNotOptimize(FuzzyMatcher::search(pattern, d.resources));
    }
}
BENCHMARK(BM_Query)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_PrepareAll(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        std::vector<FuzzyText> texts;
        texts.reserve(d.resources.size());
        for (int i = 0; i < 50000; ++i)
            texts.push_back(d.matcher.prepare(QStringLiteral("Report %1 of client %2.odt").arg(i % 50).arg(i / 50)));
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_PrepareAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
