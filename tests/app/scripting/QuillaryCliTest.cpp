#include "tests/app/scripting/ScriptingTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QWidget>

using namespace scripting_test;

namespace {

QStringList jsonIdentifiers(const QString &text, const char *key)
{
    QStringList ids;
    for (const QJsonValue &value : QJsonDocument::fromJson(text.toUtf8()).array())
        ids.append(value.toObject().value(QLatin1String(key)).toString());
    return ids;
}

} // namespace

TEST_F(ScriptingFixture, CliListsAndSearches)
{
    const CliRun list = cli({QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_EQ(jsonIdentifiers(list.out, "id"), (QStringList {QStringLiteral("w-1"), QStringLiteral("w-2"), QStringLiteral("w 5/x")}));
    EXPECT_EQ(QJsonDocument::fromJson(list.out.toUtf8()).array().first().toObject().value(QLatin1String("name")),
        QStringLiteral("Writing"));
    const CliRun all = cli({QStringLiteral("list"), QStringLiteral("--all")});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 5);
    EXPECT_TRUE(all.out.contains(QStringLiteral("w-3\tTemplate\t(template)\n")));

    const CliRun search = cli({QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("read")});
    ASSERT_EQ(search.status, 0) << search.err.toStdString();
    const QStringList found = jsonIdentifiers(search.out, "identifier");
    const QDBusMessage direct = command(QStringLiteral("Search"), {QStringLiteral("read")});
    QStringList expected;
    for (const StringMap &record : qdbus_cast<StringMapList>(direct.arguments().value(0).value<QDBusArgument>()))
        expected.append(record.value(QStringLiteral("identifier")));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.first(), QStringLiteral("w-2"));
    // Every field of every row, as the service's records hold them.
    QList<StringMap> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(search.out.toUtf8()).array()) {
        StringMap fields;
        for (const QString &key : row.toObject().keys())
            fields.insert(key, row.toObject().value(key).toString());
        rows.append(fields);
    }
    EXPECT_EQ(rows, qdbus_cast<StringMapList>(direct.arguments().value(0).value<QDBusArgument>()));
    EXPECT_EQ(rows.size(), 2);
    const CliRun workspaces = cli({QStringLiteral("search"), QStringLiteral("--workspaces"), QStringLiteral("writ")});
    EXPECT_EQ(workspaces.out, QStringLiteral("workspace\tw-1\tWriting\t\n"));
    // A query that begins with dashes, after "--".
    EXPECT_EQ(cli({QStringLiteral("search"), QStringLiteral("--"), QStringLiteral("--all")}).status, 0);
}

TEST_F(ScriptingFixture, CliCommandsAnswerWithTheirExitStatus)
{
    struct Case
    {
        QStringList arguments;
        int status;
    };
    const QList<Case> cases {
        {{QStringLiteral("show"), QStringLiteral("w-1")}, 0},
        {{QStringLiteral("show"), QStringLiteral("nothing")}, 2},
        {{QStringLiteral("edit")}, 0},
        {{QStringLiteral("edit"), QStringLiteral("nothing")}, 2},
        {{QStringLiteral("start"), QStringLiteral("w-1")}, 0},
        {{QStringLiteral("start"), QStringLiteral("w-1")}, 1},
        {{QStringLiteral("start"), QStringLiteral("--finish-active"), QStringLiteral("w-1")}, 0},
        {{QStringLiteral("start"), QStringLiteral("nothing")}, 2},
        {{QStringLiteral("finish")}, 0},
        {{QStringLiteral("finish")}, 1},
        {{QStringLiteral("launch"), QStringLiteral("a-1")}, 0},
        {{QStringLiteral("launch"), QStringLiteral("a-2")}, 1},
        {{QStringLiteral("launch"), QStringLiteral("nothing")}, 2},
        {{QStringLiteral("get"), QStringLiteral("nothing")}, 2},
        {{QStringLiteral("set"), QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QStringLiteral("3")}, 0},
        {{QStringLiteral("set"), QStringLiteral("a-1"), QStringLiteral("Launch"), QStringLiteral("sometimes")}, 1},
        {{QStringLiteral("set"), QStringLiteral("a-1"), QStringLiteral("IsEnabled"), QStringLiteral("maybe")}, 64},
        {{QStringLiteral("set"), QStringLiteral("w-1"), QStringLiteral("IsTemplate"), QStringLiteral("true")}, 0},
        {{QStringLiteral("delete-workspace"), QStringLiteral("w-4")}, 0},
        {{QStringLiteral("is-plugin-installed"), QStringLiteral("/")}, 1},
        {{QStringLiteral("plugin-folder")}, 0},
        {{QStringLiteral("plugin-path"), QStringLiteral("Plug.app")}, 0},
        {{QStringLiteral("plugin-path"), QStringLiteral("Missing.app")}, 2},
        {{QStringLiteral("plugin-path"), QStringLiteral("..")}, 1},
        {{QStringLiteral("install-plugin")}, 0},
        {{}, 64},
        {{QStringLiteral("frobnicate")}, 64},
        {{QStringLiteral("start")}, 64},
        {{QStringLiteral("start"), QStringLiteral("--bogus"), QStringLiteral("w-1")}, 64},
        {{QStringLiteral("add-resource"), QStringLiteral("https://example.org")}, 64},
        {{QStringLiteral("finish"), QStringLiteral("extra")}, 64},
        {{QStringLiteral("start"), QStringLiteral("--help")}, 0},
        {{QStringLiteral("--help")}, 0},
    };
    for (const Case &c : cases) {
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(QLatin1Char(' ')).toStdString() << ": "
                                        << run.err.toStdString();
        // The workspace started by the first start is running until the finish.
        const bool starts = (c.arguments == QStringList {QStringLiteral("start"), QStringLiteral("w-1")} && c.status == 0)
            || c.arguments.value(1) == QLatin1String("--finish-active");
        if (starts) {
            ASSERT_TRUE(testing_support::waitUntil([&] { return app->startedWorkspace() != nullptr; }, 30s));
        }
    }
    EXPECT_EQ(std::dynamic_pointer_cast<Action>(element(QStringLiteral("a-1")))->launchDelay(), std::optional<double>(3.0));
    EXPECT_EQ(cli({QStringLiteral("plugin-folder")}).out, pluginsFolder + QLatin1Char('\n'));
    EXPECT_EQ(cli({QStringLiteral("plugin-path"), QStringLiteral("Plug.app")}).out, pluginBundle + QLatin1Char('\n'));
    EXPECT_TRUE(log.entries.contains(QStringLiteral("settings plugins")));
    const QJsonArray file = saved();
    EXPECT_TRUE(savedWorkspace(file, QStringLiteral("w-1")).value(QLatin1String("isTemplate")).toBool());
    EXPECT_EQ(savedWorkspace(file, QStringLiteral("w-4")), QJsonObject());
}

TEST_F(ScriptingFixture, CliCreatesAndReadsBack)
{
    const CliRun made = cli({QStringLiteral("new-workspace"), QStringLiteral("From the shell")});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString workspaceId = made.out.trimmed();
    EXPECT_EQ(store->workspace(workspaceId)->name(), QStringLiteral("From the shell"));
    const CliRun added = cli({QStringLiteral("add-resource"), QStringLiteral("--workspace"), workspaceId,
        QStringLiteral("https://example.org/cli")});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const QString resourceId = added.out.trimmed();

    const QJsonArray file = saved();
    EXPECT_EQ(savedWorkspace(file, workspaceId).value(QLatin1String("name")).toString(), QStringLiteral("From the shell"));
    EXPECT_EQ(savedElement(file, resourceId).value(QLatin1String("type")).toObject().value(QLatin1String("url")),
        QStringLiteral("https://example.org/cli"));

    EXPECT_EQ(cli({QStringLiteral("get"), resourceId, QStringLiteral("Url")}).out, QStringLiteral("https://example.org/cli\n"));
    const CliRun properties = cli({QStringLiteral("get"), QStringLiteral("w-1")});
    EXPECT_TRUE(properties.out.contains(QStringLiteral("Name: Writing\n")));
    EXPECT_TRUE(properties.out.contains(QStringLiteral("Resources: a-1,a-2,")));
    EXPECT_EQ(cli({QStringLiteral("get"), QStringLiteral("w 5/x"), QStringLiteral("Name")}).out, QStringLiteral("Spaced\n"));
    EXPECT_EQ(cli({QStringLiteral("add-resource"), QStringLiteral("--workspace"), QStringLiteral("nothing"),
                  QStringLiteral("https://example.org")})
                  .status,
        2);
    EXPECT_EQ(cli({QStringLiteral("set"), QStringLiteral("w-1"), QStringLiteral("Resources"), QStringLiteral("site,a-1")}).status, 0);
    EXPECT_EQ(store->workspaces().first()->elements().size(), 2);
}

TEST_F(ScriptingFixture, CliReportsQuillaryNotRunning)
{
    QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
    noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    EXPECT_EQ(cli({QStringLiteral("list")}, cliPath(), noBus).status, 3);

    ASSERT_TRUE(QDBusConnection::sessionBus().unregisterService(ScriptingService::serviceName()));
    const CliRun run = cli({QStringLiteral("list")});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.contains(QStringLiteral("not running")));
}

// Quillary owns its name but serves no scripting tree (it is starting, or another program
// took the name): that is no missing identifier, and no "not running" either.
TEST_F(ScriptingFixture, CliSaysNoSuchObjectIsNotAMissingIdentifierWhileQuillaryRuns)
{
    service.reset();
    for (const QStringList &arguments : {QStringList {QStringLiteral("get"), QStringLiteral("w-1")},
             QStringList {QStringLiteral("get"), QStringLiteral("w-1"), QStringLiteral("Name")},
             QStringList {QStringLiteral("list")}, QStringList {QStringLiteral("show"), QStringLiteral("w-1")}}) {
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.status, 1) << arguments.join(QLatin1Char(' ')).toStdString() << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("nothing has the identifier"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("not running"))) << run.err.toStdString();
    }
    ASSERT_TRUE(QDBusConnection::sessionBus().unregisterService(ScriptingService::serviceName()));
    EXPECT_EQ(cli({QStringLiteral("get"), QStringLiteral("w-1")}).status, 3);
}

TEST_F(ScriptingFixture, CliWaitsForItsTimeOutAndSaysSo)
{
    // A modal window holds the commands that may ask the user; reads are answered meanwhile.
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QGuiApplication::modalWindow() != nullptr; }, 30s));
    const CliRun waited = cli({QStringLiteral("--timeout"), QStringLiteral("0.5"), QStringLiteral("start"), QStringLiteral("w-2")});
    EXPECT_EQ(waited.status, 4) << waited.err.toStdString();
    EXPECT_TRUE(waited.err.contains(QStringLiteral("did not answer within 0.5 seconds"))) << waited.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("--timeout=1"), QStringLiteral("list")}).status, 0);
    EXPECT_EQ(cli({QStringLiteral("get"), QStringLiteral("w-2"), QStringLiteral("Name"), QStringLiteral("--timeout"), QStringLiteral("3")}).out,
        QStringLiteral("Reading\n"));
    modal.close();
    // The caller that gave up is gone: its start never runs.
    EXPECT_EQ(cli({QStringLiteral("show"), QStringLiteral("w-2")}).status, 0);
    EXPECT_EQ(app->startedWorkspace(), nullptr);

    for (const char *bad : {"", "-1", "abc", "1e9", "nan", "2s"}) {
        const CliRun refused = cli({QStringLiteral("--timeout"), QString::fromLatin1(bad), QStringLiteral("list")});
        EXPECT_EQ(refused.status, 64) << bad;
    }
    EXPECT_EQ(cli({QStringLiteral("list"), QStringLiteral("--timeout")}).status, 64);
    // After "--" it is an argument, not the option.
    EXPECT_EQ(cli({QStringLiteral("search"), QStringLiteral("--"), QStringLiteral("--timeout")}).status, 0);
}

TEST_F(ScriptingFixture, CliJsonIsWhatAJsonDocumentWrites)
{
    // Names with every kind of character a JSON text escapes or carries as UTF-8; the client
    // writes its lists itself, and they must read and look as a JSON document's would.
    const QString tricky = QStringLiteral("Re\"ad\\ing\t\n\r\b\f") + QChar(0x01) + QChar(0x1f) + QStringLiteral(" \u00e9\u2713 ")
        + QString::fromUcs4(U"\U0001F600") + QChar(0xd800) + QStringLiteral("/end");
    store->workspace(QStringLiteral("w-2"))->setName(tricky);
    // Each escaped character alone among plain ones, in runs longer than a machine word.
    store->workspace(QStringLiteral("w-1"))->setName(QStringLiteral("Writing plain words \\ plain words again \" and "
                                                                    "more plain words \t then the end of it"));
    for (const QStringList &arguments : {QStringList {QStringLiteral("list"), QStringLiteral("--json")},
             QStringList {QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("--all")},
             QStringList {QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("ing")},
             QStringList {QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("nothing matches this")}}) {
        const CliRun run = cli(arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QByteArray bytes = run.out.toUtf8();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(bytes, document.toJson(QJsonDocument::Indented)) << arguments.join(QLatin1Char(' ')).toStdString();
    }
    const CliRun list = cli({QStringLiteral("list"), QStringLiteral("--json")});
    const QJsonObject reading = QJsonDocument::fromJson(list.out.toUtf8()).array().at(1).toObject();
    // Read back as written, up to the unpaired surrogate (which no reader keeps).
    EXPECT_TRUE(reading.value(QLatin1String("name")).toString().startsWith(tricky.left(tricky.indexOf(QChar(0xd800)))));
    EXPECT_EQ(reading.value(QLatin1String("resourceCount")).toInteger(), 2);
    EXPECT_FALSE(reading.value(QLatin1String("isTemplate")).toBool());
}

TEST_F(ScriptingFixture, CliJsonOfManyRowsIsWhatAJsonDocumentWrites)
{
    // Enough rows that the lists go out in several pieces: every piece's seam must fall
    // between rows as the document has them, none lost or written twice.
    for (int n = 0; n < 1000; ++n)
        store->insert(Workspace::create(QStringLiteral("Bulk \"%1\" \u00e9").arg(n)), store->workspaces().size());
    for (const QStringList &arguments : {QStringList {QStringLiteral("list"), QStringLiteral("--json")},
             QStringList {QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("bulk")}}) {
        const CliRun run = cli(arguments);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QByteArray bytes = run.out.toUtf8();
        ASSERT_GT(bytes.size(), 2 * 64 * 1024) << arguments.join(QLatin1Char(' ')).toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_GE(document.array().size(), 1000);
        EXPECT_EQ(bytes, document.toJson(QJsonDocument::Indented)) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ScriptingFixture, CliWritesValuesInTheirTypesAndReadsThemBack)
{
    struct Case
    {
        QString id;
        QString property;
        QString value;
        int status;
        // What `get` prints afterwards, when the value was taken.
        QString printed;
    };
    const QList<Case> cases {
        {QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QStringLiteral(" 2.5 "), 0, QStringLiteral("2.5")},
        {QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QStringLiteral("3"), 0, QStringLiteral("3")},
        {QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QStringLiteral("0x10"), 64, {}},
        {QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QStringLiteral("soon"), 64, {}},
        {QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QString(), 64, {}},
        {QStringLiteral("a-1"), QStringLiteral("LaunchDelay"), QStringLiteral("-1"), 1, {}},
        {QStringLiteral("a-1"), QStringLiteral("IsEnabled"), QStringLiteral("no"), 0, QStringLiteral("false")},
        {QStringLiteral("a-1"), QStringLiteral("IsEnabled"), QStringLiteral("1"), 0, QStringLiteral("true")},
        {QStringLiteral("a-1"), QStringLiteral("Launch"), QStringLiteral("onFinish"), 0, QStringLiteral("onFinish")},
        {QStringLiteral("a-1"), QStringLiteral("LaunchArguments"),
            QStringLiteral(R"( {"b": "two", "a": "\u00e9\ud83d\ude00 \"q\"", "b": "last"} )"), 0,
            QStringLiteral(R"({"a":"é😀 \"q\"","b":"last"})")},
        {QStringLiteral("a-1"), QStringLiteral("LaunchArguments"), QStringLiteral("{}"), 0, QStringLiteral("{}")},
        {QStringLiteral("a-1"), QStringLiteral("LaunchArguments"), QStringLiteral(R"({"a": 1})"), 64, {}},
        {QStringLiteral("a-1"), QStringLiteral("LaunchArguments"), QStringLiteral(R"(["a"])"), 64, {}},
        {QStringLiteral("a-1"), QStringLiteral("LaunchArguments"), QStringLiteral(R"({"a": "x"} more)"), 64, {}},
        {QStringLiteral("a-1"), QStringLiteral("LaunchArguments"), QStringLiteral(R"({"a": "x)"), 64, {}},
        {QStringLiteral("w-1"), QStringLiteral("Name"), QStringLiteral("Über \"all\"\t"), 0, QStringLiteral("Über \"all\"\t")},
        {QStringLiteral("w-2"), QStringLiteral("Resources"), QStringLiteral(" fin-2 , r-1,,"), 0, QStringLiteral("fin-2,r-1")},
        {QStringLiteral("w-2"), QStringLiteral("Resources"), QStringLiteral("nothing"), 1, {}},
        {QStringLiteral("w-1"), QStringLiteral("Unknown"), QStringLiteral("x"), 1, {}},
    };
    for (const Case &c : cases) {
        const QString name = c.id + QLatin1Char(' ') + c.property + QStringLiteral(" [") + c.value + QLatin1Char(']');
        const CliRun run = cli({QStringLiteral("set"), c.id, c.property, c.value});
        EXPECT_EQ(run.status, c.status) << name.toStdString() << ": " << run.err.toStdString();
        if (c.status != 0)
            continue;
        const CliRun read = cli({QStringLiteral("get"), c.id, c.property});
        EXPECT_EQ(read.status, 0) << name.toStdString() << ": " << read.err.toStdString();
        EXPECT_EQ(read.out, c.printed + QLatin1Char('\n')) << name.toStdString();
    }
    const ActionPointer resource = std::dynamic_pointer_cast<Action>(element(QStringLiteral("a-1")));
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->launchDelay(), std::optional<double>(3.0));
    EXPECT_EQ(store->workspace(QStringLiteral("w-1"))->name(), QStringLiteral("Über \"all\"\t"));
    // Every property at once, one line each, in the order of their names.
    const QStringList lines = cli({QStringLiteral("get"), QStringLiteral("a-1")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("LaunchDelay: 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(LaunchArguments: {})")));
    EXPECT_TRUE(lines.contains(QStringLiteral("IsEnabled: true")));
    QStringList sorted = lines;
    sorted.sort();
    EXPECT_EQ(lines, sorted);
}
