#include "tests/app/scripting/ScriptingTestSupport.h"
#include "tests/support/TestSupport.h"

#include "app/scripting/ScriptingCommands.h"

#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QWidget>
#include <QtEndian>

#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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

namespace {

// A peer that owns Quillary's name in place of the service and answers the search methods as
// a test sets them: each method answers its reply, or UnknownMethod when it has none (an older
// Quillary).
class SearchStandIn : public QDBusVirtualObject
{
public:
    std::map<QString, std::function<QDBusMessage(const QDBusMessage &)>> answers;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const auto answer = answers.find(message.member());
        connection.send(answer == answers.end()
                ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), message.member())
                : answer->second(message));
        return true;
    }
};

// A memfd holding the bytes, with the seals asked for.
QDBusUnixFileDescriptor memoryFile(const QByteArray &bytes, int seals)
{
    const int fd = memfd_create("cli-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    QDBusUnixFileDescriptor descriptor;
    descriptor.giveFileDescriptor(fd);
    if (::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size()
        || (seals && fcntl(fd, F_ADD_SEALS, seals) != 0))
        return {};
    return descriptor;
}

QByteArray packedText(const QByteArray &text)
{
    QByteArray length(4, '\0');
    qToLittleEndian(quint32(text.size()), length.data());
    return length + text;
}

} // namespace

// The rows of a search reach the same output whichever way Quillary answers them: in sealed
// memory, packed in the message, as dictionaries (an older Quillary). Answers that cannot be
// read are refused, never printed in part or asked again.
class CliSearchAnswers : public ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingFixture::SetUp();
        // Enough rows of both kinds that every answer is several pages.
        for (int n = 0; n < 600; ++n) {
            auto bulk = Workspace::create(QStringLiteral("Bulk \"%1\" \u00e9").arg(n));
            bulk->setElements({testResource(
                QStringLiteral("bulk-%1").arg(n), QStringLiteral("Bulk item %1 \u2713").arg(n), QString())});
            store->insert(bulk, store->workspaces().size());
        }
    }

    // Takes Quillary's name over from the service (whose objects stay) for the stand-in.
    void standIn()
    {
        ASSERT_TRUE(client->registerVirtualObject(root, &stand));
        ASSERT_TRUE(QDBusConnection::sessionBus().unregisterService(ScriptingService::serviceName()));
        ASSERT_TRUE(client->registerService(ScriptingService::serviceName()));
    }

    // The service's own answers, for the stand-in to give.
    QByteArray packed(const QDBusMessage &call) const
    {
        const QString query = call.arguments().value(0).toString();
        const bool workspacesOnly = call.arguments().value(1).toBool();
        return (workspacesOnly ? service->commands().findWorkspaces(query) : service->commands().find(query))
            .packedRows();
    }
    QDBusMessage dictionaries(const QDBusMessage &call, bool workspacesOnly) const
    {
        const QString query = call.arguments().value(0).toString();
        StringMapList list;
        for (const ScriptingSearchRecord &record :
            workspacesOnly ? service->commands().searchForWorkspaces(query) : service->commands().search(query)) {
            list.append({{QStringLiteral("identifier"), record.identifier}, {QStringLiteral("kind"), record.kind},
                {QStringLiteral("title"), record.title}, {QStringLiteral("details"), record.details}});
        }
        return call.createReply(QVariant::fromValue(list));
    }

    SearchStandIn stand;
};

TEST_F(CliSearchAnswers, EveryWayOfAnsweringPrintsTheSameRows)
{
    const QList<QStringList> commands {{QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("bulk")},
        {QStringLiteral("search"), QStringLiteral("bulk")},
        {QStringLiteral("search"), QStringLiteral("--workspaces"), QStringLiteral("--json"), QStringLiteral("bulk")},
        {QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("nothing like it")}};
    // From the service itself, through its sealed memory.
    QList<CliRun> expected;
    for (const QStringList &arguments : commands) {
        expected.append(cli(arguments));
        ASSERT_EQ(expected.last().status, 0) << expected.last().err.toStdString();
    }
    EXPECT_GT(expected.first().out.size(), 100000);
    EXPECT_EQ(QJsonDocument::fromJson(expected.first().out.toUtf8()).array().size(), 1200);

    standIn();
    const auto shared = [this](const QDBusMessage &call) {
        const QByteArray bytes = packed(call);
        return call.createReply({QVariant::fromValue(memoryFile(bytes, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW)),
            QVariant::fromValue(qulonglong(bytes.size()))});
    };
    const auto inMessage = [this](const QDBusMessage &call) { return call.createReply(packed(call)); };
    const auto notSupported = [](const QDBusMessage &call) {
        return call.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), QStringLiteral("no memfd"));
    };
    const std::vector<std::pair<const char *, std::map<QString, std::function<QDBusMessage(const QDBusMessage &)>>>>
        ways {
            {"sealed memory", {{QStringLiteral("SearchRowsShared"), shared}}},
            {"packed, sealed memory not supported",
                {{QStringLiteral("SearchRowsShared"), notSupported}, {QStringLiteral("SearchRowsPacked"), inMessage}}},
            {"packed, from a Quillary without sealed memory", {{QStringLiteral("SearchRowsPacked"), inMessage}}},
            {"dictionaries, from a Quillary older still",
                {{QStringLiteral("Search"), [this](const QDBusMessage &call) { return dictionaries(call, false); }},
                    {QStringLiteral("SearchForWorkspaces"),
                        [this](const QDBusMessage &call) { return dictionaries(call, true); }}}},
        };
    for (const auto &[name, answers] : ways) {
        stand.answers = answers;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            const CliRun run = cli(commands.at(i));
            EXPECT_EQ(run.status, 0) << name << ": " << run.err.toStdString();
            EXPECT_EQ(run.out, expected.at(i).out)
                << name << ": " << commands.at(i).join(QLatin1Char(' ')).toStdString();
        }
    }
}

TEST_F(CliSearchAnswers, AnswersThatCannotBeReadAreRefused)
{
    standIn();
    QDBusMessage sample = QDBusMessage::createMethodCall(
        ScriptingService::serviceName(), root, scripting, QStringLiteral("SearchRowsPacked"));
    sample.setArguments({QStringLiteral("bulk"), false});
    const QByteArray rows = packed(sample);
    ASSERT_GT(rows.size(), 4096);
    constexpr int allSeals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
    QTemporaryFile plainFile;
    ASSERT_TRUE(plainFile.open());
    plainFile.write(rows);
    plainFile.flush();
    // The length of the first row alone: the rows before it are whole.
    qsizetype firstRow = 0;
    for (int text = 0; text < 4; ++text)
        firstRow += 4 + qsizetype(qFromLittleEndian<quint32>(rows.constData() + firstRow));
    const QByteArray notUtf8
        = packedText("w-1") + packedText("workspace") + packedText("Plain words then \xff, not UTF-8") + packedText("");
    struct Case
    {
        const char *name;
        QDBusUnixFileDescriptor memory;
        qulonglong length;
    };
    const std::vector<Case> cases {
        {"memory not sealed", memoryFile(rows, 0), qulonglong(rows.size())},
        {"memory that may still be written", memoryFile(rows, F_SEAL_SHRINK | F_SEAL_GROW), qulonglong(rows.size())},
        {"memory that may still shrink", memoryFile(rows, F_SEAL_WRITE | F_SEAL_GROW), qulonglong(rows.size())},
        {"a plain file", QDBusUnixFileDescriptor(plainFile.handle()), qulonglong(rows.size())},
        {"memory shorter than its length", memoryFile(rows, allSeals), qulonglong(rows.size() + 3 * 4096)},
        {"memory longer than its length", memoryFile(rows, allSeals), qulonglong(firstRow)},
        {"a row cut short", memoryFile(rows.chopped(1), allSeals), qulonglong(rows.size() - 1)},
        {"a text's length cut short", memoryFile(rows + QByteArray("\x01\x00", 2), allSeals),
            qulonglong(rows.size() + 2)},
        {"a text not UTF-8", memoryFile(notUtf8, allSeals), qulonglong(notUtf8.size())},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.memory.isValid()) << c.name;
        stand.answers = {
            {QStringLiteral("SearchRowsShared"),
                [&c](const QDBusMessage &call) {
                    return call.createReply({QVariant::fromValue(c.memory), QVariant::fromValue(c.length)});
                }},
            {QStringLiteral("SearchRowsPacked"), [&rows](const QDBusMessage &call) { return call.createReply(rows); }}};
        const CliRun run = cli({QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("bulk")});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(run.err.contains(QStringLiteral("answer could not be read")))
            << c.name << ": " << run.err.toStdString();
    }
    // The same bytes packed in the message.
    for (const auto &[name, bytes] : std::vector<std::pair<const char *, QByteArray>> {
             {"a packed row cut short", rows.chopped(1)}, {"a packed text not UTF-8", notUtf8}}) {
        stand.answers = {{QStringLiteral("SearchRowsPacked"),
            [&bytes](const QDBusMessage &call) { return call.createReply(bytes); }}};
        const CliRun run = cli({QStringLiteral("search"), QStringLiteral("bulk")});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_TRUE(run.out.isEmpty()) << name;
        EXPECT_TRUE(run.err.contains(QStringLiteral("answer could not be read")))
            << name << ": " << run.err.toStdString();
    }
}
