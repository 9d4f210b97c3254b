#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString program()
{
    return QString::fromUtf8(QUILLARY_BINARY_DIR "/bin/quillary-search-bench");
}

QJsonObject fileResource(const QString &id, const QString &name, bool hidden = false)
{
    return QJsonObject {
        {u"identifier"_s, u"action"_s},
        {u"id"_s, id},
        {u"name"_s, name},
        {u"isHidden"_s, hidden},
        {u"isEnabled"_s, true},
        {u"numberOfRuns"_s, 0},
        {u"launchDelay"_s, QJsonValue(QJsonValue::Null)},
        {u"launch"_s, u"manually"_s},
        {u"isAutomatic"_s, false},
        {u"type"_s, QJsonObject {{u"identifier"_s, u"file"_s}, {u"path"_s, QString(u"/tmp/"_s + id)}}},
    };
}

QJsonObject workspace(const QString &name, const QJsonArray &elements, bool archived = false, bool isTemplate = false)
{
    return QJsonObject {
        {u"id"_s, QString(u"id-"_s + name)},
        {u"name"_s, name},
        {u"note"_s, u"garden plans"_s},
        {u"elements"_s, elements},
        {u"isArchived"_s, archived},
        {u"isTemplate"_s, isTemplate},
        {u"isCustomIcon"_s, QJsonValue(QJsonValue::Null)},
        {u"iconName"_s, QJsonValue(QJsonValue::Null)},
        {u"numberOfRuns"_s, 0},
    };
}

QString write(const QString &name, const QJsonDocument &document)
{
    const QString path = testing_support::temporaryRoot() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document.toJson()) < 0)
        return {};
    return path;
}

struct BenchRun
{
    int exitCode = -1;
    QByteArray output;
};

BenchRun run(const QStringList &arguments)
{
    QProcess process;
    process.start(program(), arguments);
    BenchRun result;
    if (!process.waitForFinished(60000))
        return result;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    return result;
}

TEST(SearchBenchProgram, AnswersTheMatchesOfEveryQueryInTheOrderOfTheResults)
{
    // Alpha and Gamma are searchable; Gamma's resources are "Alpha report" and "Budget" (a hidden
    // one and a separator are not).
    const QJsonArray workspaces {
        workspace(u"Alpha"_s, {}),
        workspace(u"Beta"_s, {fileResource(u"b-1"_s, u"Budget archived"_s)}, true),
        workspace(u"Gamma"_s,
            {fileResource(u"g-1"_s, u"Alpha report"_s), fileResource(u"g-2"_s, u"Alpha hidden"_s, true),
                QJsonObject {{u"identifier"_s, u"separator"_s}, {u"title"_s, u"Later"_s}},
                fileResource(u"g-3"_s, u"Budget"_s)}),
        workspace(u"Template"_s, {fileResource(u"t-1"_s, u"Budget template"_s)}, false, true),
    };
    const QString workspacesPath = write(u"workspaces.json"_s, QJsonDocument(workspaces));
    const QString queriesPath
        = write(u"queries.json"_s, QJsonDocument(QJsonArray {u"alpha"_s, u"budget"_s, u"zzzz"_s}));
    ASSERT_FALSE(workspacesPath.isEmpty() || queriesPath.isEmpty());

    const BenchRun result = run({workspacesPath, queriesPath});
    ASSERT_EQ(result.exitCode, 0);
    const QJsonObject answer = QJsonDocument::fromJson(result.output).object();
    EXPECT_EQ(answer.value(u"searchableWorkspaces"_s).toInt(), 2);
    EXPECT_EQ(answer.value(u"searchableResources"_s).toInt(), 2);
    const QJsonArray queries = answer.value(u"queries"_s).toArray();
    ASSERT_EQ(queries.size(), 3);

    const struct
    {
        const char *query;
        int firstWorkspace; // -1: none found
        int firstResource;
    } cases[] = {{"alpha", 0, 0}, {"budget", -1, 1}, {"zzzz", -1, -1}};
    for (int i = 0; i < 3; ++i) {
        const auto &c = cases[i];
        const QJsonObject query = queries.at(i).toObject();
        EXPECT_EQ(query.value(u"query"_s).toString(), QString::fromUtf8(c.query));
        EXPECT_TRUE(query.value(u"ms"_s).isDouble()) << c.query;
        EXPECT_GE(query.value(u"ms"_s).toDouble(), 0.0) << c.query;
        const QJsonArray found[] = {query.value(u"workspaces"_s).toArray(), query.value(u"resources"_s).toArray()};
        const int first[] = {c.firstWorkspace, c.firstResource};
        for (int kind = 0; kind < 2; ++kind) {
            if (first[kind] < 0) {
                EXPECT_TRUE(found[kind].isEmpty()) << c.query << " " << kind;
                continue;
            }
            ASSERT_FALSE(found[kind].isEmpty()) << c.query << " " << kind;
            const QJsonArray best = found[kind].at(0).toArray();
            ASSERT_EQ(best.size(), 2) << c.query;
            EXPECT_EQ(best.at(0).toInt(), first[kind]) << c.query;
            // An exact start is a perfect score, and the scores only grow down the list.
            EXPECT_EQ(best.at(1).toDouble(), 0.0) << c.query;
            for (qsizetype m = 1; m < found[kind].size(); ++m)
                EXPECT_LE(found[kind].at(m - 1).toArray().at(1).toDouble(), found[kind].at(m).toArray().at(1).toDouble());
        }
    }
}

TEST(SearchBenchProgram, RefusesWrongArgumentsAndFilesItCannotRead)
{
    const QString queries = write(u"queries.json"_s, QJsonDocument(QJsonArray {u"a"_s}));
    const QString notAList = write(u"object.json"_s, QJsonDocument(QJsonObject {{u"a"_s, 1}}));
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"no arguments", {}, 2},
        {"a missing workspaces file", {testing_support::temporaryRoot() + u"/none.json"_s, queries}, 1},
        {"queries that are no list", {queries, notAList}, 1},
        {"queries that are not strings", {queries, write(u"numbers.json"_s, QJsonDocument(QJsonArray {1}))}, 1},
    };
    for (const auto &c : cases) {
        const BenchRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(result.output.isEmpty()) << c.name;
    }
}

} // namespace
