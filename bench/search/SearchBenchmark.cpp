// One keystroke's matching over the largest data we plan for: 1,000 workspaces (name, and a
// note of up to 2,000 characters) and 50,000 resource names. Compare the figures as ratios
// within one run: preparing the texts happens once per change of the store, a query on every
// keystroke. The queries are those of queries.json beside this file (a query typed letter by
// letter, typos, several words, misses). BM_Query searches the texts packed as the program
// keeps them (FuzzyCorpus); BM_QueryLists the same texts as lists of properties.
//
// `--search-threads=N` bounds the threads that help the caller (0: one thread).
// `bench_search --write-data FILE` writes the generated data and the queries as JSON
// ({"workspaces": [{"name", "note"}], "resources": [names], "queries": [...]}) and exits, so
// that other matchers can be timed on the same data (see yardstick/).
#include "framework/foundation/FuzzyMatcher.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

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

struct Workspace
{
    QString name;
    QString note;
};

struct Texts
{
    std::vector<Workspace> workspaces;
    QStringList resources;
};

const Texts &texts()
{
    static const Texts made = [] {
        Texts t;
        std::mt19937 random(7);
        for (int w = 0; w < 1000; ++w) {
            t.workspaces.push_back({QStringLiteral("Client %1 quarterly work").arg(w), note(random)});
            for (int r = 0; r < 50; ++r)
                t.resources.append(QStringLiteral("Report %1 of client %2.odt").arg(r).arg(w));
        }
        return t;
    }();
    return made;
}

struct Data
{
    FuzzyMatcher matcher;
    std::vector<QList<FuzzyProperty>> workspaces;
    std::vector<QList<FuzzyProperty>> resources;
    FuzzyCorpus workspaceTexts;
    FuzzyCorpus resourceTexts;
};

const Data &data()
{
    static const Data prepared = [] {
        Data d;
        for (const Workspace &workspace : texts().workspaces)
            d.workspaces.push_back({{d.matcher.prepare(workspace.name), 1.0}, {d.matcher.prepare(workspace.note), 0.5}});
        for (const QString &resource : texts().resources)
            d.resources.push_back({{d.matcher.prepare(resource), 1.0}});
        d.workspaceTexts = FuzzyCorpus(d.workspaces);
        d.resourceTexts = FuzzyCorpus(d.resources);
        return d;
    }();
    return prepared;
}

QStringList queries()
{
    QFile file(QStringLiteral(QUILLARY_SEARCH_QUERIES));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", QUILLARY_SEARCH_QUERIES);
        return {};
    }
    QStringList list;
    for (const QJsonValue &query : QJsonDocument::fromJson(file.readAll()).array())
        list.append(query.toString());
    return list;
}

bool writeData(const char *path, const QStringList &queryList)
{
    QJsonArray workspaces;
    for (const Workspace &workspace : texts().workspaces)
        workspaces.append(QJsonObject{{QStringLiteral("name"), workspace.name}, {QStringLiteral("note"), workspace.note}});
    QJsonObject root{{QStringLiteral("workspaces"), workspaces},
        {QStringLiteral("resources"), QJsonArray::fromStringList(texts().resources)},
        {QStringLiteral("queries"), QJsonArray::fromStringList(queryList)}};
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) >= 0 && file.flush();
}

// Both matcher calls of one keystroke.
void query(benchmark::State &state, const QString &text)
{
    const Data &d = data();
    for (auto _ : state) {
        const FuzzyPattern pattern(text, d.matcher.options());
        benchmark::DoNotOptimize(FuzzyMatcher::search(pattern, d.workspaceTexts));
        benchmark::DoNotOptimize(FuzzyMatcher::search(pattern, d.resourceTexts));
    }
    state.SetLabel(text.toStdString());
}

void queryLists(benchmark::State &state, const QString &text)
{
    const Data &d = data();
    for (auto _ : state) {
        const FuzzyPattern pattern(text, d.matcher.options());
        benchmark::DoNotOptimize(FuzzyMatcher::search(pattern, d.workspaces));
        benchmark::DoNotOptimize(FuzzyMatcher::search(pattern, d.resources));
    }
    state.SetLabel(text.toStdString());
}

void BM_PrepareAll(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        std::vector<FuzzyText> prepared;
        prepared.reserve(texts().resources.size());
        for (const QString &resource : texts().resources)
            prepared.push_back(d.matcher.prepare(resource));
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const QStringList queryList = queries();
    if (queryList.isEmpty())
        return 1;
    if (argc == 3 && std::strcmp(argv[1], "--write-data") == 0)
        return writeData(argv[2], queryList) ? 0 : 1;
    // Our own flag, taken out before the benchmark library reads the rest.
    const char threadsFlag[] = "--search-threads=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], threadsFlag, sizeof threadsFlag - 1) == 0)
            FuzzyMatcher::searchThreads().setMaxThreadCount(std::atoi(argv[i] + sizeof threadsFlag - 1));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    for (qsizetype i = 0; i < queryList.size(); ++i) {
        const QString text = queryList.at(i);
        const std::string name = QStringLiteral("BM_Query/%1").arg(i).toStdString();
        benchmark::RegisterBenchmark(name.c_str(),
                                     [text](benchmark::State &state) { query(state, text); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (qsizetype i = 0; i < queryList.size(); ++i) {
        const QString text = queryList.at(i);
        const std::string name = QStringLiteral("BM_QueryLists/%1").arg(i).toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [text](benchmark::State &state) { queryLists(state, text); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
