// quillary-search-bench WORKSPACES.json QUERIES.json
//
// Reads a workspaces file of ours (through the model's reader: the file is never written) and
// a JSON array of query strings, runs the search results' own update for every query once to
// warm up and once more measured, and prints one JSON object:
//   {"searchableWorkspaces": N, "searchableResources": M,
//    "queries": [{"query": q, "workspaces": [[index, score], ...],
//                 "resources": [[index, score], ...], "ms": t}, ...]}
// Indices are positions among the searchable workspaces and among all searchable resources, in
// the order the results list shows them; "ms" is the time of one update (both searches and
// building the rows).
#include "app/core/AlertPresenter.h"
#include "app/model/JsonStore.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"
#include "app/resources/kinds/ActionTypes.h"
#include "app/search/results/SearchResultController.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The update never asks: a question would be a fault of the tool.
class NoAlerts : public AlertPresenter
{
protected:
    void present(const Alert &, AlertAnswer answer) override { answer({alertCancelReturn, false}); }
};

int fail(const QString &message)
{
    std::fprintf(stderr, "quillary-search-bench: %s\n", message.toLocal8Bit().constData());
    return 1;
}

QJsonArray matchesJson(const std::vector<FuzzyMatch> &matches)
{
    QJsonArray list;
    for (const FuzzyMatch &match : matches)
        list.append(QJsonArray {qint64(match.index), match.score});
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: quillary-search-bench WORKSPACES.json QUERIES.json\n");
        return 2;
    }

    QFile queriesFile(arguments.at(2));
    if (!queriesFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + arguments.at(2));
    QJsonParseError parseError;
    const QJsonDocument queriesDocument = QJsonDocument::fromJson(queriesFile.readAll(), &parseError);
    if (!queriesDocument.isArray())
        return fail(arguments.at(2) + QStringLiteral(" is not a JSON array: ") + parseError.errorString());
    QStringList queries;
    for (const QJsonValue &value : queriesDocument.array()) {
        if (!value.isString())
            return fail(arguments.at(2) + QStringLiteral(" holds something that is not a string"));
        queries.append(value.toString());
    }

    registerActionTypes();
    const JsonStore<Workspace> read(arguments.at(1));
    if (read.readStatus() != JsonFile::ReadStatus::read)
        return fail(QStringLiteral("cannot read ") + arguments.at(1) + QStringLiteral(" whole: ") + read.readError());

    // The store of the workspaces read, kept in a folder of its own so the input stays as it is.
    QTemporaryDir folder;
    if (!folder.isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    platform::UserDefaults settings(folder.filePath(QStringLiteral("settings.json")));
    WorkspaceStore store(folder.filePath(QStringLiteral("workspaces.json")));
    store.setWorkspaces(read.items());
    store.flush();

    NoAlerts alerts;
    SearchResultController controller(store, {}, nullptr, settings, alerts);
    const auto update = [&controller](const QString &query) {
        controller.setSearchText(query);
        QElapsedTimer timer;
        timer.start();
        controller.updateResults();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (const QString &query : std::as_const(queries))
        update(query);

    QJsonArray results;
    for (const QString &query : std::as_const(queries)) {
        const double ms = update(query);
        results.append(QJsonObject {
            {QStringLiteral("query"), query},
            {QStringLiteral("workspaces"), matchesJson(controller.lastWorkspaceMatches())},
            {QStringLiteral("resources"), matchesJson(controller.lastResourceMatches())},
            {QStringLiteral("ms"), ms},
        });
    }
    const QJsonObject output {
        {QStringLiteral("searchableWorkspaces"), qint64(controller.index().searchableWorkspaces().size())},
        {QStringLiteral("searchableResources"), qint64(controller.index().allSearchableActions().size())},
        {QStringLiteral("queries"), results},
    };
    const QByteArray json = QJsonDocument(output).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
