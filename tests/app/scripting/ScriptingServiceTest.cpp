#include "app/core/GrantAccessController.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/models/search/SearchIndex.h"
#include "app/scripting/AnswerPacer.h"
#include "app/scripting/CommandQueue.h"
#include "app/scripting/IntentDataSources.h"
#include "app/scripting/ScriptingCommands.h"
#include "tests/app/scripting/ScriptingTestSupport.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QUrl>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scripting_test;

namespace {

// Signals of the service heard on another connection.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> messages;

    QStringList describe() const
    {
        QStringList lines;
        for (const QDBusMessage &message : messages) {
            QString line = message.member() + QLatin1Char(' ') + message.path();
            const QVariantList arguments = message.arguments();
            if (message.member() == QLatin1String("InterfacesAdded")
                || message.member() == QLatin1String("InterfacesRemoved"))
                line = message.member() + QLatin1Char(' ') + arguments.value(0).value<QDBusObjectPath>().path();
            if (message.member() == QLatin1String("PropertiesChanged")) {
                const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.value(1));
                line += QLatin1Char(' ') + QStringList(changed.keys()).join(QLatin1Char(','));
                const QStringList invalidated = arguments.value(2).toStringList();
                if (!invalidated.isEmpty())
                    line += QStringLiteral(" invalidated ") + invalidated.join(QLatin1Char(','));
            }
            lines.append(line);
        }
        return lines;
    }

public Q_SLOTS:
    void record(const QDBusMessage &message) { messages.append(message); }
};

// Signals heard, each with whether a pending call had its answer by then.
class OrderRecorder : public QObject
{
    Q_OBJECT

public:
    explicit OrderRecorder(QDBusPendingCall call)
        : m_call(std::move(call))
    { }

    QStringList heard;

public Q_SLOTS:
    void record(const QDBusMessage &message)
    {
        heard.append(message.member() + (m_call.isFinished() ? QStringLiteral(" after") : QStringLiteral(" before")));
    }

private:
    QDBusPendingCall m_call;
};

// Holds a thread pool's threads until released, also when a test ends early.
class PoolHold
{
public:
    explicit PoolHold(QThreadPool &pool)
    {
        for (int i = 0; i < pool.maxThreadCount(); ++i)
            pool.start([this] { m_gate.acquire(); });
        m_threads = pool.maxThreadCount();
    }
    ~PoolHold() { release(); }
    void release() { m_gate.release(std::exchange(m_threads, 0)); }

private:
    QSemaphore m_gate;
    int m_threads = 0;
};

QStringList paths(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QStringList>())
        return value.toStringList();
    QStringList list;
    const ObjectPathList objects = value.canConvert<QDBusArgument>() ? qdbus_cast<ObjectPathList>(value.value<QDBusArgument>())
                                                                     : value.value<ObjectPathList>();
    for (const QDBusObjectPath &path : objects)
        list.append(path.path());
    return list;
}

QStringList identifiers(const StringMapList &records)
{
    QStringList list;
    for (const StringMap &record : records)
        list.append(record.value(QStringLiteral("identifier")));
    return list;
}

StringMapList records(const QDBusMessage &reply)
{
    return qdbus_cast<StringMapList>(reply.arguments().value(0).value<QDBusArgument>());
}

// The rows of SearchRows' answer, a(ssss), each as "identifier|kind|title|details".
QStringList structureRows(const QDBusMessage &reply)
{
    QStringList rows;
    if (reply.signature() != QLatin1String("a(ssss)"))
        return {QStringLiteral("not a(ssss): ") + reply.errorMessage()};
    const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString identifier, kind, title, details;
        argument.beginStructure();
        argument >> identifier >> kind >> title >> details;
        argument.endStructure();
        rows.append(QStringList {identifier, kind, title, details}.join(QLatin1Char('|')));
    }
    argument.endArray();
    return rows;
}

// The same from SearchRowsPacked's bytes: each text a little-endian length and its UTF-8.
QStringList packedRows(const QByteArray &bytes)
{
    QStringList rows;
    QStringList fields;
    for (qsizetype at = 0; at < bytes.size();) {
        if (at + 4 > bytes.size())
            return {QStringLiteral("a length cut short")};
        const auto length = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + at));
        if (at + 4 + length > bytes.size())
            return {QStringLiteral("a text cut short")};
        fields.append(QString::fromUtf8(bytes.mid(at + 4, length)));
        at += 4 + length;
        if (fields.size() == 4)
            rows.append(std::exchange(fields, {}).join(QLatin1Char('|')));
    }
    if (!fields.isEmpty())
        return {QStringLiteral("a row cut short")};
    return rows;
}

QStringList packedRows(const QDBusMessage &reply)
{
    if (reply.signature() != QLatin1String("ay"))
        return {QStringLiteral("not ay: ") + reply.errorMessage()};
    return packedRows(reply.arguments().value(0).toByteArray());
}

// The same from SearchRowsShared's memory, which must be sealed against every change and of the
// length the answer gives.
QStringList sharedRows(const QDBusMessage &reply)
{
    if (reply.signature() != QLatin1String("ht"))
        return {QStringLiteral("not ht: ") + reply.errorMessage()};
    const int fd = reply.arguments().value(0).value<QDBusUnixFileDescriptor>().fileDescriptor();
    const qulonglong length = reply.arguments().value(1).toULongLong();
    constexpr int seals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
    if ((fcntl(fd, F_GET_SEALS) & seals) != seals)
        return {QStringLiteral("not sealed")};
    struct stat status;
    if (fstat(fd, &status) != 0 || qulonglong(status.st_size) != length)
        return {QStringLiteral("not of its length")};
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (pread(fd, bytes.data(), std::size_t(length), 0) != ssize_t(length))
        return {QStringLiteral("not read whole")};
    return packedRows(bytes);
}

} // namespace

TEST_F(ScriptingFixture, TheTreeHoldsEveryWorkspaceAndResourceWithItsProperties)
{
    const QDBusMessage reply
        = call(root, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.signature(), QStringLiteral("a{oa{sa{sv}}}"));
    const ManagedObjects objects = qdbus_cast<ManagedObjects>(reply.arguments().value(0).value<QDBusArgument>());
    // Five workspaces (the template and the archived one too) and nine elements.
    EXPECT_EQ(objects.size(), 14);

    const QVariantMap writing = objects.value(QDBusObjectPath(workspacePath(QStringLiteral("w-1")))).value(workspaceInterface);
    EXPECT_EQ(writing.value(QStringLiteral("Name")).toString(), QStringLiteral("Writing"));
    EXPECT_EQ(writing.value(QStringLiteral("Note")).toString(), QStringLiteral("Drafts and essays"));
    EXPECT_EQ(paths(writing.value(QStringLiteral("Resources"))).size(), 6);
    EXPECT_EQ(paths(writing.value(QStringLiteral("Resources"))).first(), resourcePath(QStringLiteral("a-1")));
    EXPECT_TRUE(objects.value(QDBusObjectPath(workspacePath(QStringLiteral("w-3"))))
                    .value(workspaceInterface)
                    .value(QStringLiteral("IsTemplate"))
                    .toBool());
    EXPECT_TRUE(objects.contains(QDBusObjectPath(root + QStringLiteral("/workspace/w_205_2fx"))));

    const QVariantMap site = objects.value(QDBusObjectPath(resourcePath(QStringLiteral("site")))).value(resourceInterface);
    EXPECT_EQ(site.value(QStringLiteral("Kind")).toString(), QStringLiteral("website_address"));
    EXPECT_EQ(site.value(QStringLiteral("Url")).toString(), QStringLiteral("https://example.org/docs"));
    EXPECT_EQ(site.value(QStringLiteral("Launch")).toString(), QStringLiteral("manually"));
    EXPECT_TRUE(site.value(QStringLiteral("IsEnabled")).toBool());
    // The plug-in's configuration is for the plug-in alone.
    EXPECT_FALSE(objects.value(QDBusObjectPath(resourcePath(QStringLiteral("plug"))))
                     .value(resourceInterface)
                     .contains(QStringLiteral("JsonConfiguration")));
    const auto separatorId = store->workspaces().first()->elements().at(2)->id();
    const QVariantMap separator = objects.value(QDBusObjectPath(resourcePath(separatorId))).value(resourceInterface);
    EXPECT_EQ(separator.value(QStringLiteral("Kind")).toString(), QStringLiteral("separator"));
    EXPECT_EQ(separator.value(QStringLiteral("Name")).toString(), QStringLiteral("Later"));
}

TEST_F(ScriptingFixture, TheTreesCopyOfTheStoreIsLetGoOnceItsAnswerIsSent)
{
    PoolHold hold(service->treeWriter());
    QDBusPendingCall tree
        = send(root, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    // Taken: the store is copied for the answer, which waits for its writer.
    ASSERT_TRUE(testing_support::waitUntil([&] { return service->holdsTreeCopy(); }, 60s));
    hold.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return tree.isFinished(); }, 60s));
    ASSERT_EQ(tree.reply().type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !service->holdsTreeCopy(); }, 10s));
    // The next answer copies the store again, as it stands then.
    ASSERT_EQ(setProperty(workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Name"),
                  QStringLiteral("Renamed"))
                  .type(),
        QDBusMessage::ReplyMessage);
    const QDBusMessage again
        = call(root, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    ASSERT_EQ(again.type(), QDBusMessage::ReplyMessage);
    const ManagedObjects objects = qdbus_cast<ManagedObjects>(again.arguments().value(0).value<QDBusArgument>());
    EXPECT_EQ(objects.value(QDBusObjectPath(workspacePath(QStringLiteral("w-1"))))
                  .value(workspaceInterface)
                  .value(QStringLiteral("Name"))
                  .toString(),
        QStringLiteral("Renamed"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !service->holdsTreeCopy(); }, 10s));
}

TEST_F(ScriptingFixture, TheTreeIsTheStoreAtItsCallWhileLaterCallsAreAnsweredFirst)
{
    // The writer of big answers is held: the tree's call is taken, its answer not yet written.
    PoolHold hold(service->treeWriter());
    QDBusPendingCall tree
        = send(root, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    OrderRecorder recorder(tree);
    ASSERT_TRUE(client->connect(ScriptingService::serviceName(), QString(),
        QStringLiteral("org.freedesktop.DBus.ObjectManager"), QString(), &recorder, SLOT(record(QDBusMessage))));
    ASSERT_TRUE(client->connect(ScriptingService::serviceName(), QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), &recorder, SLOT(record(QDBusMessage))));

    // Changes from the same caller arrive after the call and are answered while it waits.
    const QDBusMessage renamed = setProperty(
        workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Name"), QStringLiteral("Renamed"));
    ASSERT_EQ(renamed.type(), QDBusMessage::ReplyMessage) << renamed.errorMessage().toStdString();
    const QDBusMessage disabled = setProperty(
        resourcePath(QStringLiteral("site")), resourceInterface, QStringLiteral("IsEnabled"), false);
    ASSERT_EQ(disabled.type(), QDBusMessage::ReplyMessage) << disabled.errorMessage().toStdString();
    ASSERT_EQ(command(QStringLiteral("DeleteWorkspace"), {QStringLiteral("w-2")}).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(command(QStringLiteral("Ping")).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(tree.isFinished());
    EXPECT_EQ(store->workspaces().first()->name(), QStringLiteral("Renamed"));

    hold.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return tree.isFinished(); }, 60s));
    const QDBusMessage reply = tree.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const ManagedObjects objects = qdbus_cast<ManagedObjects>(reply.arguments().value(0).value<QDBusArgument>());
    // The store as it was at the call: nothing of the later changes, nothing torn.
    EXPECT_EQ(objects.size(), 14);
    EXPECT_EQ(objects.value(QDBusObjectPath(workspacePath(QStringLiteral("w-1"))))
                  .value(workspaceInterface)
                  .value(QStringLiteral("Name"))
                  .toString(),
        QStringLiteral("Writing"));
    EXPECT_TRUE(objects.value(QDBusObjectPath(resourcePath(QStringLiteral("site"))))
                    .value(resourceInterface)
                    .value(QStringLiteral("IsEnabled"))
                    .toBool());
    const QVariantMap reading = objects.value(QDBusObjectPath(workspacePath(QStringLiteral("w-2")))).value(workspaceInterface);
    EXPECT_EQ(reading.value(QStringLiteral("Name")).toString(), QStringLiteral("Reading"));
    EXPECT_EQ(paths(reading.value(QStringLiteral("Resources"))),
        (QStringList {resourcePath(QStringLiteral("r-1")), resourcePath(QStringLiteral("fin-2"))}));
    EXPECT_TRUE(objects.contains(QDBusObjectPath(resourcePath(QStringLiteral("fin-2")))));

    // The changes' signals come after the answer they follow, so a client that applies them to
    // the tree it read ends with the store as it is.
    ASSERT_TRUE(testing_support::waitUntil([&] { return recorder.heard.size() >= 6; }, 30s));
    EXPECT_EQ(recorder.heard,
        (QStringList {QStringLiteral("PropertiesChanged after"), QStringLiteral("PropertiesChanged after"),
            QStringLiteral("InterfacesRemoved after"), QStringLiteral("InterfacesRemoved after"),
            QStringLiteral("InterfacesRemoved after"), QStringLiteral("PropertiesChanged after")}));
}

TEST_F(ScriptingFixture, IntrospectionNamesArgumentsAndListsTheObjects)
{
    const QString introspectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
    const QString xml = call(root, introspectable, QStringLiteral("Introspect")).arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"StartWorkspace\"><arg name=\"id\" type=\"s\" "
                                            "direction=\"in\"/><arg name=\"finishActive\" type=\"b\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"org.freedesktop.DBus.ObjectManager\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<node name=\"workspace\"/>")));
    const QString workspaces = call(root + QStringLiteral("/workspace"), introspectable, QStringLiteral("Introspect"))
                                   .arguments()
                                   .value(0)
                                   .toString();
    EXPECT_TRUE(workspaces.contains(QStringLiteral("<node name=\"w_2d1\"/>")));
    const QString resource = call(resourcePath(QStringLiteral("a-1")), introspectable, QStringLiteral("Introspect"))
                                 .arguments()
                                 .value(0)
                                 .toString();
    EXPECT_TRUE(resource.contains(QStringLiteral("<property name=\"LaunchDelay\" type=\"d\" access=\"readwrite\"/>")));
    EXPECT_EQ(call(root + QStringLiteral("/resource/nothing"), introspectable, QStringLiteral("Introspect"))
                  .arguments()
                  .value(0)
                  .toString()
                  .contains(QStringLiteral("<interface")),
        false);
}

TEST_F(ScriptingFixture, PropertyWritesReachTheModelAndTheSavedFile)
{
    const QString separatorId = store->workspaces().first()->elements().at(2)->id();
    struct Write
    {
        QString path;
        QString interface;
        QString name;
        QVariant value;
    };
    const QList<Write> writes {
        {workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Name"), QStringLiteral("Essays")},
        {workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("IconName"), QStringLiteral("book")},
        {workspacePath(QStringLiteral("w-2")), workspaceInterface, QStringLiteral("IsArchived"), true},
        {resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("LaunchDelay"), 2.5},
        {resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("Launch"), QStringLiteral("onFinish")},
        {resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("IsEnabled"), false},
        {resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("HideAfterLaunch"), true},
        {resourcePath(QStringLiteral("site")), resourceInterface, QStringLiteral("Url"),
            QStringLiteral("https://example.org/new")},
        {resourcePath(separatorId), resourceInterface, QStringLiteral("Name"), QStringLiteral("Soon")},
    };
    for (const Write &write : writes) {
        const QDBusMessage reply = setProperty(write.path, write.interface, write.name, write.value);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << write.name.toStdString() << ": "
                                                            << reply.errorMessage().toStdString();
        EXPECT_EQ(property(write.path, write.interface, write.name), write.value) << write.name.toStdString();
    }

    const QJsonArray file = saved();
    EXPECT_EQ(savedWorkspace(file, QStringLiteral("w-1")).value(QLatin1String("name")).toString(), QStringLiteral("Essays"));
    EXPECT_TRUE(savedWorkspace(file, QStringLiteral("w-2")).value(QLatin1String("isArchived")).toBool());
    const QJsonObject one = savedElement(file, QStringLiteral("a-1"));
    EXPECT_EQ(one.value(QLatin1String("launchDelay")).toDouble(), 2.5);
    EXPECT_EQ(one.value(QLatin1String("launch")).toString(), Action::jsonText(Action::Launch::onFinish));
    EXPECT_FALSE(one.value(QLatin1String("isEnabled")).toBool());
    EXPECT_TRUE(one.value(QLatin1String("isHidden")).toBool());
    EXPECT_EQ(savedElement(file, QStringLiteral("site")).value(QLatin1String("type")).toObject().value(QLatin1String("url")),
        QStringLiteral("https://example.org/new"));
    const QJsonArray elements = savedWorkspace(file, QStringLiteral("w-1")).value(QLatin1String("elements")).toArray();
    EXPECT_EQ(elements.at(2).toObject().value(QLatin1String("title")).toString(), QStringLiteral("Soon"));
}

TEST_F(ScriptingFixture, InvalidValuesAreRefusedAndLeaveTheTargetAsItWas)
{
    const QString separatorId = store->workspaces().first()->elements().at(2)->id();
    const QString unknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
    struct Case
    {
        const char *what;
        QString path;
        QString interface;
        QString name;
        QVariant value;
        QString error;
    };
    const QList<Case> cases {
        {"negative delay", resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("LaunchDelay"), -1.0,
            invalidArgs},
        {"delay as text", resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("LaunchDelay"),
            QStringLiteral("soon"), invalidArgs},
        {"launch mode in other case", resourcePath(QStringLiteral("a-1")), resourceInterface, QStringLiteral("Launch"),
            QStringLiteral("ONSTART"), invalidArgs},
        {"text that is no URL", resourcePath(QStringLiteral("site")), resourceInterface, QStringLiteral("Url"),
            QStringLiteral("not a url"), invalidArgs},
        {"path that is no application", resourcePath(QStringLiteral("site")), resourceInterface,
            QStringLiteral("ApplicationPath"), QStringLiteral("/nowhere/editor.desktop"), invalidArgs},
        {"URL of a separator", resourcePath(separatorId), resourceInterface, QStringLiteral("Url"),
            QStringLiteral("https://example.org"), readOnly},
        {"configuration of a website", resourcePath(QStringLiteral("site")), resourceInterface,
            QStringLiteral("JsonConfiguration"), QStringLiteral("{}"), notFound},
        {"identifier", workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Id"),
            QStringLiteral("w-9"), readOnly},
        {"flag as text", workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("IsTemplate"),
            QStringLiteral("yes"), invalidArgs},
        {"resource of another workspace", workspacePath(QStringLiteral("w-1")), workspaceInterface,
            QStringLiteral("Resources"),
            QVariant::fromValue(ObjectPathList {QDBusObjectPath(resourcePath(QStringLiteral("r-1")))}), invalidArgs},
        {"unknown property", workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Colour"),
            QStringLiteral("red"), unknownProperty},
    };
    for (const Case &c : cases) {
        const QVariant before = property(c.path, c.interface, c.name);
        const QDBusMessage reply = setProperty(c.path, c.interface, c.name, c.value);
        EXPECT_EQ(reply.errorName(), c.error) << c.what;
        EXPECT_EQ(property(c.path, c.interface, c.name), before) << c.what;
    }
    EXPECT_EQ(store->workspaces().first()->elements().size(), 6);
    EXPECT_EQ(element(QStringLiteral("a-1"))->workspace()->id(), QStringLiteral("w-1"));
}

TEST_F(ScriptingFixture, ResourcesAndWorkspacesListsReorderAndRemove)
{
    const QDBusMessage resources = setProperty(workspacePath(QStringLiteral("w-1")), workspaceInterface,
        QStringLiteral("Resources"),
        QVariant::fromValue(ObjectPathList {QDBusObjectPath(resourcePath(QStringLiteral("site"))),
            QDBusObjectPath(resourcePath(QStringLiteral("a-1")))}));
    ASSERT_EQ(resources.type(), QDBusMessage::ReplyMessage) << resources.errorMessage().toStdString();
    QStringList ids;
    for (const WorkspaceElementPointer &element : store->workspaces().first()->elements())
        ids.append(element->id());
    EXPECT_EQ(ids, (QStringList {QStringLiteral("site"), QStringLiteral("a-1")}));

    // The scripting list holds the active workspaces only; those hidden from it stay in place.
    EXPECT_EQ(paths(property(root, scripting, QStringLiteral("Workspaces"))),
        (QStringList {workspacePath(QStringLiteral("w-1")), workspacePath(QStringLiteral("w-2")),
            workspacePath(QStringLiteral("w 5/x"))}));
    const QDBusMessage merged = setProperty(root, scripting, QStringLiteral("Workspaces"),
        QVariant::fromValue(ObjectPathList {QDBusObjectPath(workspacePath(QStringLiteral("w 5/x"))),
            QDBusObjectPath(workspacePath(QStringLiteral("w-1")))}));
    ASSERT_EQ(merged.type(), QDBusMessage::ReplyMessage) << merged.errorMessage().toStdString();
    EXPECT_EQ(storeOrder(),
        (QStringList {QStringLiteral("w 5/x"), QStringLiteral("w-3"), QStringLiteral("w-4"), QStringLiteral("w-1")}));
    EXPECT_EQ(savedWorkspace(saved(), QStringLiteral("w-2")), QJsonObject());

    const QDBusMessage twice = setProperty(root, scripting, QStringLiteral("Workspaces"),
        QVariant::fromValue(ObjectPathList {QDBusObjectPath(workspacePath(QStringLiteral("w-1"))),
            QDBusObjectPath(workspacePath(QStringLiteral("w-1")))}));
    EXPECT_EQ(twice.errorName(), invalidArgs);
    EXPECT_EQ(store->workspaces().size(), 4);
}

TEST_F(ScriptingFixture, ListSetterAddsNewWorkspacesAfterTheirPredecessor)
{
    IntentDataSources &sources = service->sources();
    QList<SimpleWorkspace> list = sources.activeWorkspaces();
    ASSERT_EQ(list.size(), 3);
    const SimpleWorkspace first = SimpleWorkspace::create(QStringLiteral("First"));
    const SimpleWorkspace afterWriting = SimpleWorkspace::create(QStringLiteral("After writing"));
    list.insert(0, first);
    list.insert(2, afterWriting);
    list.removeAt(3); // w-2
    ASSERT_TRUE(sources.setWorkspaces(list));
    EXPECT_EQ(storeOrder(), (QStringList {first.id(), QStringLiteral("w-1"), afterWriting.id(), QStringLiteral("w-3"),
                                QStringLiteral("w-4"), QStringLiteral("w 5/x")}));
    // The store took them as its own: an edit of a new workspace is saved.
    ASSERT_TRUE(afterWriting.workspace()->delegate());
    afterWriting.workspace()->setNote(QStringLiteral("added"));
    EXPECT_EQ(savedWorkspace(saved(), afterWriting.id()).value(QLatin1String("note")).toString(), QStringLiteral("added"));
    // Archived and template workspaces are kept, but neither is among the scripting list.
    EXPECT_EQ(sources.activeWorkspaces().size(), 4);
    EXPECT_EQ(sources.allWorkspaces().size(), 6);
}

TEST_F(ScriptingFixture, SignalsFollowTheStore)
{
    SignalRecorder recorder;
    ASSERT_TRUE(client->connect(ScriptingService::serviceName(), QString(),
        QStringLiteral("org.freedesktop.DBus.ObjectManager"), QString(), &recorder, SLOT(record(QDBusMessage))));
    ASSERT_TRUE(client->connect(ScriptingService::serviceName(), QString(),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), &recorder,
        SLOT(record(QDBusMessage))));
    // A round trip, so that the match rules are in place at the bus.
    command(QStringLiteral("Ping"));

    store->workspaces().at(1)->setName(QStringLiteral("Reading list"));
    store->workspaces().at(1)->setNote(QStringLiteral("long text"));
    std::dynamic_pointer_cast<Action>(element(QStringLiteral("r-1")))->setIsEnabled(false);
    const QDBusMessage created = command(QStringLiteral("CreateResource"),
        {QStringLiteral("https://example.org/more"), QStringLiteral("w-2")});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString newPath = created.arguments().value(0).value<QDBusObjectPath>().path();
    store->remove(*store->workspaces().at(1));
    command(QStringLiteral("Ping"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return recorder.messages.size() >= 10; }, 30s));

    const QStringList expected {
        QStringLiteral("PropertiesChanged %1 Name").arg(workspacePath(QStringLiteral("w-2"))),
        QStringLiteral("PropertiesChanged %1  invalidated Note").arg(workspacePath(QStringLiteral("w-2"))),
        QStringLiteral("PropertiesChanged %1 IsEnabled").arg(resourcePath(QStringLiteral("r-1"))),
        QStringLiteral("InterfacesAdded ") + newPath,
        QStringLiteral("PropertiesChanged %1 Resources").arg(workspacePath(QStringLiteral("w-2"))),
        QStringLiteral("InterfacesRemoved ") + resourcePath(QStringLiteral("r-1")),
        QStringLiteral("InterfacesRemoved ") + resourcePath(QStringLiteral("fin-2")),
        QStringLiteral("InterfacesRemoved ") + newPath,
        QStringLiteral("InterfacesRemoved ") + workspacePath(QStringLiteral("w-2")),
        QStringLiteral("PropertiesChanged %1  invalidated Workspaces").arg(root),
    };
    QStringList heard = recorder.describe();
    // Saving after the edits may add nothing; only these signals are sent.
    EXPECT_EQ(heard, expected);
}

// ListWorkspaces' answer as "Id Name IconName template archived count", one line a workspace.
QStringList listedWorkspaces(const QDBusMessage &reply)
{
    QStringList lines;
    for (const QVariantMap &entry : qdbus_cast<QList<QVariantMap>>(reply.arguments().value(0).value<QDBusArgument>())) {
        lines.append(QStringList {entry.value(QStringLiteral("Id")).toString(),
            entry.value(QStringLiteral("Name")).toString(), entry.value(QStringLiteral("IconName")).toString(),
            entry.value(QStringLiteral("IsTemplate")).toString(), entry.value(QStringLiteral("IsArchived")).toString(),
            entry.value(QStringLiteral("ResourceCount")).toString()}
                         .join(QLatin1Char(' ')));
    }
    return lines;
}

TEST_F(ScriptingFixture, TheListOfWorkspacesFollowsTheStoreBetweenCalls)
{
    // Both forms of the list, which must agree.
    auto list = [&](bool all) {
        const QStringList dictionaries = listedWorkspaces(command(QStringLiteral("ListWorkspaces"), {all}));
        QStringList rows;
        const QDBusMessage reply = command(QStringLiteral("ListWorkspaceRows"), {all});
        EXPECT_EQ(reply.signature(), QStringLiteral("a(sssbbu)"));
        const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString id, name, icon;
            bool isTemplate = false, isArchived = false;
            uint count = 0;
            argument.beginStructure();
            argument >> id >> name >> icon >> isTemplate >> isArchived >> count;
            argument.endStructure();
            rows.append(QStringList {id, name, icon, QVariant(isTemplate).toString(), QVariant(isArchived).toString(),
                QString::number(count)}
                            .join(QLatin1Char(' ')));
        }
        argument.endArray();
        EXPECT_EQ(rows, dictionaries);
        return dictionaries;
    };
    EXPECT_EQ(list(false),
        (QStringList {QStringLiteral("w-1 Writing  false false 5"), QStringLiteral("w-2 Reading  false false 2"),
            QStringLiteral("w 5/x Spaced  false false 0")}));
    EXPECT_EQ(list(true).size(), 5);

    // Each kind of change after the lists were answered once: a name, an icon, a flag, a
    // resource and a separator removed, a resource added, a workspace added, moved and removed.
    store->workspaces().at(1)->setName(QStringLiteral("Reading list"));
    store->workspaces().at(1)->setIconName(QStringLiteral("book"));
    store->workspaces().at(2)->setIsTemplate(false);
    store->workspaces().at(0)->removeAction(QStringLiteral("a-2"));
    store->workspaces().at(0)->removeElement(*store->workspaces().at(0)->elements().at(1));
    ASSERT_EQ(
        command(QStringLiteral("CreateResource"), {QStringLiteral("https://example.org/more"), QStringLiteral("w 5/x")})
            .type(),
        QDBusMessage::ReplyMessage);
    ASSERT_EQ(command(QStringLiteral("CreateWorkspace"), {QStringLiteral("Fresh")}).type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(list(false).filter(QStringLiteral(" Fresh ")).size(), 1);
    const WorkspacePointer moved = store->workspaces().at(0);
    store->remove(*moved);
    store->insert(moved, 2);
    for (const WorkspacePointer &workspace : store->workspaces()) {
        if (workspace->name() == QLatin1String("Fresh")) {
            store->remove(*workspace);
            break;
        }
    }

    QStringList expected;
    for (const WorkspacePointer &workspace : store->workspaces()) {
        if (workspace->isArchived())
            continue;
        expected.append(QStringList {workspace->id(), workspace->name(), workspace->iconName().value_or(QString()),
            QStringLiteral("false"), QStringLiteral("false"), QString::number(workspace->actions().size())}
                            .join(QLatin1Char(' ')));
    }
    EXPECT_EQ(list(false), expected);
    EXPECT_TRUE(list(false).contains(QStringLiteral("w-2 Reading list book false false 2")));
    EXPECT_TRUE(list(false).contains(QStringLiteral("w-1 Writing  false false 4")));
    EXPECT_TRUE(list(false).contains(QStringLiteral("w 5/x Spaced  false false 1")));
    EXPECT_TRUE(list(false).contains(QStringLiteral("w-3 Template  false false 0")));
    EXPECT_TRUE(list(true).filter(QStringLiteral(" Fresh ")).isEmpty());
    EXPECT_EQ(list(true).size(), 5);
}

TEST_F(ScriptingFixture, ShowAndEditFindTheirTargetOrAnswerNotFound)
{
    EXPECT_EQ(command(QStringLiteral("Show"), {QStringLiteral("w-1")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(log.entries.contains(QStringLiteral("search:workspace w-1")));
    EXPECT_EQ(command(QStringLiteral("Show"), {QStringLiteral("site")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(log.entries.contains(QStringLiteral("search:resource site"))) << log.entries.join(QLatin1Char('|')).toStdString();
    log.entries.clear();
    EXPECT_EQ(command(QStringLiteral("Show"), {QStringLiteral("nothing")}).errorName(), notFound);
    EXPECT_TRUE(log.entries.isEmpty());

    EXPECT_EQ(command(QStringLiteral("Edit"), {QStringLiteral("w-2")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(log.entries.mid(0, 3), (QStringList {QStringLiteral("editor:front"),
                                          QStringLiteral("editor:workspacesMode"), QStringLiteral("editor:workspace w-2")}));
    log.entries.clear();
    EXPECT_EQ(command(QStringLiteral("Edit"), {QStringLiteral("nothing")}).errorName(), notFound);
    EXPECT_EQ(log.entries, QStringList {QStringLiteral("editor:front")});
    EXPECT_EQ(command(QStringLiteral("Show"), {42}).errorName(), invalidArgs);
}

TEST_F(ScriptingFixture, StartsAndFinishesAnswerWhetherTheyHappened)
{
    auto started = [this] { return app->startedWorkspace() ? app->startedWorkspace()->id() : QString(); };
    auto start = [this](const QString &id, bool finishActive) {
        const QDBusMessage reply = command(QStringLiteral("StartWorkspace"), {id, finishActive});
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : reply.arguments().value(0).toString();
    };

    EXPECT_EQ(start(QStringLiteral("w-1"), false), QStringLiteral("true"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return started() == QStringLiteral("w-1"); }, 30s));
    EXPECT_EQ(testKind(element(QStringLiteral("a-1"))).openCount, 1);
    // Already started: not again.
    EXPECT_EQ(start(QStringLiteral("w-1"), false), QStringLiteral("false"));

    // Another finishable workspace runs: the user is asked first. "Cancel" starts nothing.
    presenter().responses = {alertSecondButtonReturn};
    EXPECT_EQ(start(QStringLiteral("w-2"), false), QStringLiteral("false"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.last().messageText.contains(QStringLiteral("Writing")));
    EXPECT_EQ(started(), QStringLiteral("w-1"));
    // "Finish" finishes the running one instead of starting this one.
    presenter().responses = {alertFirstButtonReturn};
    EXPECT_EQ(start(QStringLiteral("w-2"), false), QStringLiteral("false"));
    EXPECT_EQ(started(), QString());
    ASSERT_TRUE(testing_support::waitUntil([&] { return testKind(element(QStringLiteral("fin-1"))).openCount == 1; }, 30s));
    EXPECT_EQ(testKind(element(QStringLiteral("r-1"))).openCount, 0);

    // Nothing runs now: no question.
    EXPECT_EQ(start(QStringLiteral("w-2"), false), QStringLiteral("true"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return started() == QStringLiteral("w-2"); }, 30s));
    // With finishActive the running workspace is finished first, without a question.
    const qsizetype asked = alerts.size();
    EXPECT_EQ(start(QStringLiteral("w-1"), true), QStringLiteral("true"));
    EXPECT_EQ(alerts.size(), asked);
    ASSERT_TRUE(testing_support::waitUntil([&] { return testKind(element(QStringLiteral("fin-2"))).openCount == 1; }, 30s));
    ASSERT_TRUE(testing_support::waitUntil([&] { return started() == QStringLiteral("w-1"); }, 30s));

    EXPECT_EQ(command(QStringLiteral("FinishWorkspace")).arguments().value(0), QVariant(true));
    EXPECT_EQ(started(), QString());
    EXPECT_EQ(command(QStringLiteral("FinishWorkspace")).arguments().value(0), QVariant(false));
    EXPECT_EQ(start(QStringLiteral("nothing"), false), notFound);
    // The numbers of runs were saved.
    EXPECT_EQ(savedWorkspace(saved(), QStringLiteral("w-1")).value(QLatin1String("numberOfRuns")).toInt(), 2);
}

TEST_F(ScriptingFixture, LaunchAnswersWhetherTheResourceOpened)
{
    auto launch = [this](const QString &id) {
        const QDBusMessage reply = command(QStringLiteral("LaunchResource"), {id});
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : reply.arguments().value(0).toString();
    };
    EXPECT_EQ(launch(QStringLiteral("a-1")), QStringLiteral("true"));
    EXPECT_EQ(testKind(element(QStringLiteral("a-1"))).openCount, 1);
    // A missing target: the alert, answered, then false.
    presenter().responses = {alertThirdButtonReturn};
    EXPECT_EQ(launch(QStringLiteral("a-2")), QStringLiteral("false"));
    EXPECT_EQ(alerts.size(), 1);
    // One that fails to open: its warning, then false.
    testKind(element(QStringLiteral("r-1"))).failsToOpen = true;
    EXPECT_EQ(launch(QStringLiteral("r-1")), QStringLiteral("false"));
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_EQ(launch(store->workspaces().first()->elements().at(2)->id()), QStringLiteral("false"));
    EXPECT_EQ(launch(QStringLiteral("nothing")), notFound);
}

TEST_F(ScriptingFixture, AResourceOfAnUnreadableFolderAsksForAccessAndHoldsLaterCommands)
{
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/Locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Run as root every file reads: the test decides what cannot be read.
    app->setReadableTest([folder](const QString &path) { return QDir(path) != QDir(folder); });

    const QDBusMessage readable = command(QStringLiteral("CreateResource"),
        {QUrl::fromLocalFile(testing_support::temporaryRoot()).toString(), QStringLiteral("w-2")});
    ASSERT_EQ(readable.type(), QDBusMessage::ReplyMessage) << readable.errorMessage().toStdString();
    EXPECT_EQ(app->grantAccessController(), nullptr);

    const QDBusMessage created
        = command(QStringLiteral("CreateResource"), {QUrl::fromLocalFile(folder).toString(), QStringLiteral("w-2")});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    GrantAccessController *controller = app->grantAccessController();
    ASSERT_TRUE(controller);
    QPointer<QWidget> window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    // The resource is there already; the next command that opens a window waits until the
    // window is answered, while reads are answered meanwhile.
    EXPECT_EQ(store->workspaces().at(1)->elements().size(), 4);
    QDBusPendingCall show = send(root, scripting, QStringLiteral("Show"), {QStringLiteral("w-1")});
    QDBusPendingCallWatcher watcher(show);
    QSignalSpy answered(&watcher, &QDBusPendingCallWatcher::finished);
    ASSERT_TRUE(testing_support::waitUntil([&] { return service->pendingRequestCount() > 0; }));
    EXPECT_EQ(command(QStringLiteral("Ping")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(property(workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Name")).toString(),
        QStringLiteral("Writing"));
    EXPECT_FALSE(watcher.isFinished());
    controller->cancel();
    ASSERT_TRUE(watcher.isFinished() || answered.wait(60000));
    EXPECT_FALSE(show.isError()) << show.error().message().toStdString();
}

TEST_F(ScriptingFixture, CreatingAndDeletingReachTheSavedFile)
{
    const QDBusMessage created = command(QStringLiteral("CreateResource"),
        {QStringLiteral("https://example.org/new page"), QStringLiteral("w-2")});
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const WorkspaceElementPointer made = store->workspaces().at(1)->elements().last();
    EXPECT_EQ(created.arguments().value(0).value<QDBusObjectPath>().path(), resourcePath(made->id()));
    EXPECT_EQ(command(QStringLiteral("CreateResource"), {QStringLiteral("http://[::1"), QStringLiteral("w-2")}).errorName(),
        invalidArgs);
    EXPECT_EQ(command(QStringLiteral("CreateResource"), {QStringLiteral("https://example.org"), QStringLiteral("w-9")})
                  .errorName(),
        notFound);
    EXPECT_EQ(command(QStringLiteral("CreateResource"), {QStringLiteral("no scheme at all"), QStringLiteral("w-2")}).errorName(),
        QStringLiteral("com.kivora.Quillary.Error.Failed"));

    const QDBusMessage workspace = command(QStringLiteral("CreateWorkspace"), {QStringLiteral("Fresh")});
    ASSERT_EQ(workspace.type(), QDBusMessage::ReplyMessage);
    const QString freshId = store->workspaces().last()->id();
    EXPECT_EQ(workspace.arguments().value(0).value<QDBusObjectPath>().path(), workspacePath(freshId));
    EXPECT_EQ(command(QStringLiteral("DeleteWorkspace"), {QStringLiteral("w-4")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(command(QStringLiteral("DeleteWorkspace"), {QStringLiteral("w-4")}).errorName(), notFound);

    const QJsonArray file = saved();
    EXPECT_EQ(savedElement(file, made->id()).value(QLatin1String("type")).toObject().value(QLatin1String("identifier")),
        QStringLiteral("website_address"));
    EXPECT_EQ(savedWorkspace(file, freshId).value(QLatin1String("name")).toString(), QStringLiteral("Fresh"));
    EXPECT_EQ(savedWorkspace(file, QStringLiteral("w-4")), QJsonObject());
    EXPECT_EQ(file.size(), 5);
}

TEST_F(ScriptingFixture, SearchesAnswerInTheMatchersOrder)
{
    // What the search window's index and matcher make of the same store.
    const SearchIndex index(*store, app->fuzzyMatcherOptions());
    const QString query = QStringLiteral("read");
    const FuzzyPattern pattern(query, index.options());
    QStringList expected;
    for (const FuzzyMatch &match : FuzzyMatcher::search(pattern, index.workspaceProperties()))
        expected.append(index.searchableWorkspaces().at(match.index)->id());
    for (const FuzzyMatch &match : FuzzyMatcher::search(pattern, index.actionProperties()))
        expected.append(index.allSearchableActions().at(match.index)->id());
    ASSERT_GE(expected.size(), 2);

    const StringMapList found = records(command(QStringLiteral("Search"), {query}));
    EXPECT_EQ(identifiers(found), expected);
    EXPECT_EQ(found.first(), (StringMap {{QStringLiteral("identifier"), QStringLiteral("w-2")},
                                 {QStringLiteral("kind"), QStringLiteral("workspace")},
                                 {QStringLiteral("title"), QStringLiteral("Reading")}, {QStringLiteral("details"), QString()}}));
    const StringMap notes = found.at(identifiers(found).indexOf(QStringLiteral("r-1")));
    EXPECT_EQ(notes.value(QStringLiteral("kind")), QStringLiteral("resource"));
    EXPECT_EQ(notes.value(QStringLiteral("details")), QStringLiteral("Reading"));

    // Blanks list every active workspace in store order; templates and archived ones never show.
    EXPECT_EQ(identifiers(records(command(QStringLiteral("SearchForWorkspaces"), {QStringLiteral(" \t ")}))),
        (QStringList {QStringLiteral("w-1"), QStringLiteral("w-2"), QStringLiteral("w 5/x")}));
    EXPECT_TRUE(records(command(QStringLiteral("Search"), {QString()})).isEmpty());
    EXPECT_TRUE(records(command(QStringLiteral("Search"), {QStringLiteral("Four")})).isEmpty());
    EXPECT_TRUE(records(command(QStringLiteral("SearchForWorkspaces"), {QStringLiteral("Template")})).isEmpty());
}

TEST_F(ScriptingFixture, PackedSearchRowsFollowEveryKindOfChange)
{
    // The packed rows are written in the order the resources lie in the search's snapshot and
    // then put back in the results' order: after each change they are still SearchRows' rows.
    const auto resource = [this](const char *id) { return std::dynamic_pointer_cast<Action>(element(QString::fromLatin1(id))); };
    const std::vector<std::pair<const char *, std::function<void()>>> changes {
        {"a resource renamed", [&] { resource("r-1")->setName(QStringLiteral("Reread notes")); }},
        {"a workspace renamed", [this] { store->workspace(QStringLiteral("w-1"))->setName(QStringLiteral("Rewriting")); }},
        {"resources reordered", [this] {
             const WorkspacePointer writing = store->workspace(QStringLiteral("w-1"));
             QList<WorkspaceElementPointer> reversed(writing->elements().crbegin(), writing->elements().crend());
             writing->setElements(reversed);
         }},
        {"a resource moved to another workspace", [this] {
             const WorkspacePointer writing = store->workspace(QStringLiteral("w-1"));
             const WorkspacePointer reading = store->workspace(QStringLiteral("w-2"));
             const WorkspaceElementPointer moved = store->element(QStringLiteral("a-1"));
             writing->removeElement(*moved);
             QList<WorkspaceElementPointer> elements = reading->elements();
             elements.prepend(moved);
             reading->setElements(elements);
         }},
        {"a resource removed", [this] { store->workspace(QStringLiteral("w-1"))->removeAction(QStringLiteral("a-2")); }},
        {"a workspace archived", [this] { store->workspace(QStringLiteral("w-2"))->setIsArchived(true); }},
        {"an archived workspace brought back", [this] { store->workspace(QStringLiteral("w-4"))->setIsArchived(false); }},
        {"a workspace added first", [this] { store->insert(store->workspace(QStringLiteral("w-1"))->copy(false), 0); }},
        {"a workspace removed", [this] { store->remove(*store->workspace(QStringLiteral("w-1"))); }},
    };
    for (const auto &[name, change] : changes) {
        change();
        for (const QString &query : {QStringLiteral("o"), QStringLiteral("e"), QStringLiteral("re")}) {
            for (const bool workspacesOnly : {false, true}) {
                const QStringList expected = structureRows(command(QStringLiteral("SearchRows"), {query, workspacesOnly}));
                EXPECT_EQ(packedRows(command(QStringLiteral("SearchRowsPacked"), {query, workspacesOnly})), expected)
                    << name << ": " << query.toStdString() << (workspacesOnly ? " (workspaces)" : "");
                EXPECT_EQ(sharedRows(command(QStringLiteral("SearchRowsShared"), {query, workspacesOnly})), expected)
                    << name << ": " << query.toStdString() << (workspacesOnly ? " (workspaces)" : "");
            }
        }
    }
}

TEST_F(ScriptingFixture, PackedRowsOfThousandsOfResourcesAreSearchRowsRows)
{
    // Enough resources that their rows are written in several pieces side by side, and matched
    // in an order far from the one they lie in: every row must still come once, best first.
    for (int w = 0; w < 40; ++w) {
        QList<WorkspaceElementPointer> elements;
        for (int r = 0; r < 60; ++r) {
            elements.append(testResource(QStringLiteral("many-%1-%2").arg(w).arg(r),
                QStringLiteral("Item %1 of %2 \u00e9").arg((r * 37 + w) % 100).arg(w), QString()));
        }
        auto workspace = Workspace::create(QStringLiteral("Many %1").arg(w));
        workspace->setElements(elements);
        store->insert(workspace, store->workspaces().size());
    }
    for (const QString &query : {QStringLiteral("item"), QStringLiteral("item 7"), QStringLiteral("of 3")}) {
        const QStringList expected = structureRows(command(QStringLiteral("SearchRows"), {query, false}));
        ASSERT_GT(expected.size(), 1000) << query.toStdString();
        EXPECT_EQ(packedRows(command(QStringLiteral("SearchRowsPacked"), {query, false})), expected) << query.toStdString();
        EXPECT_EQ(sharedRows(command(QStringLiteral("SearchRowsShared"), {query, false})), expected) << query.toStdString();
    }
}

TEST_F(ScriptingFixture, SearchRowsAgreeWithTheSearchCommands)
{
    // Texts of every width in UTF-8, and an unpaired surrogate, in a workspace and its resource.
    const QString tricky = QStringLiteral("Re\"ad \u00e9\u2713 ") + QString::fromUcs4(U"\U0001F600") + QChar(0xd800)
        + QStringLiteral(" end");
    store->workspace(QStringLiteral("w-2"))->setName(tricky);
    for (const QString &query :
        {QStringLiteral("read"), QStringLiteral("o"), QStringLiteral(" "), QStringLiteral("nothing like it")}) {
        for (const bool workspacesOnly : {false, true}) {
            const QDBusMessage dictionaries
                = command(workspacesOnly ? QStringLiteral("SearchForWorkspaces") : QStringLiteral("Search"), {query});
            QStringList expected;
            for (const StringMap &record : records(dictionaries)) {
                expected.append(
                    QStringList {record.value(QStringLiteral("identifier")), record.value(QStringLiteral("kind")),
                        record.value(QStringLiteral("title")), record.value(QStringLiteral("details"))}
                        .join(QLatin1Char('|')));
            }
            EXPECT_EQ(structureRows(command(QStringLiteral("SearchRows"), {query, workspacesOnly})), expected)
                << query.toStdString() << (workspacesOnly ? " (workspaces)" : "");
            EXPECT_EQ(packedRows(command(QStringLiteral("SearchRowsPacked"), {query, workspacesOnly})), expected)
                << query.toStdString() << (workspacesOnly ? " (workspaces)" : "");
            EXPECT_EQ(sharedRows(command(QStringLiteral("SearchRowsShared"), {query, workspacesOnly})), expected)
                << query.toStdString() << (workspacesOnly ? " (workspaces)" : "");
        }
    }
    EXPECT_FALSE(records(command(QStringLiteral("Search"), {QStringLiteral("o")})).isEmpty());
    EXPECT_EQ(command(QStringLiteral("SearchRows"), {QStringLiteral("o")}).errorName(), invalidArgs);
    EXPECT_EQ(command(QStringLiteral("SearchRowsPacked"), {QStringLiteral("o")}).errorName(), invalidArgs);
    EXPECT_EQ(command(QStringLiteral("SearchRowsShared"), {QStringLiteral("o")}).errorName(), invalidArgs);
}

TEST_F(ScriptingFixture, PluginConfigurationIsOnlyForThePluginsOwnProgram)
{
    // This test program is not the plug-in.
    EXPECT_EQ(command(QStringLiteral("GetConfiguration"), {QStringLiteral("plug")}).errorName(), accessDenied);
    EXPECT_EQ(command(QStringLiteral("SetConfiguration"), {QStringLiteral("plug"), QStringLiteral("{}")}).errorName(),
        accessDenied);
    EXPECT_EQ(command(QStringLiteral("GetGlobalConfiguration"), {QStringLiteral("org.example.Plug")}).errorName(),
        accessDenied);
    EXPECT_EQ(command(QStringLiteral("SetGlobalConfiguration"), {QStringLiteral("org.example.Plug"), QStringLiteral("x")})
                  .errorName(),
        accessDenied);
    const QDBusMessage property = call(resourcePath(QStringLiteral("plug")),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        {resourceInterface, QStringLiteral("JsonConfiguration")});
    EXPECT_EQ(property.errorName(), accessDenied);
    EXPECT_EQ(command(QStringLiteral("GetConfiguration"), {QStringLiteral("site")}).errorName(), notFound);

    // The plug-in's own program (quillary-cli in the bundle) is served.
    EXPECT_EQ(cli({QStringLiteral("set-configuration"), QStringLiteral("plug"), QStringLiteral("{\"n\":1}")}, pluginProgram)
                  .status,
        0);
    const CliRun read = cli({QStringLiteral("get-configuration"), QStringLiteral("plug")}, pluginProgram);
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, QStringLiteral("{\"n\":1}\n"));
    EXPECT_EQ(savedElement(saved(), QStringLiteral("plug")).value(QLatin1String("type")).toObject().value(QLatin1String("configuration")),
        QStringLiteral("{\"n\":1}"));

    const CliRun global = cli(
        {QStringLiteral("set-global-configuration"), QStringLiteral("org.example.Plug"), QStringLiteral("theme=dark")},
        pluginProgram);
    EXPECT_EQ(global.status, 0) << global.err.toStdString();
    // Saved before the answer.
    EXPECT_TRUE(readFile(appPath(AppPath::actionsJSON)).contains("theme=dark"));
    EXPECT_EQ(cli({QStringLiteral("get-global-configuration"), QStringLiteral("org.example.Plug")}, pluginProgram).out,
        QStringLiteral("theme=dark\n"));
    // Not another plug-in's, and not through the same program elsewhere.
    EXPECT_EQ(cli({QStringLiteral("get-global-configuration"), QStringLiteral("org.example.Other")}, pluginProgram).status, 1);
    EXPECT_EQ(cli({QStringLiteral("get-configuration"), QStringLiteral("plug")}).status, 1);
}

// Plug-ins drive Quillary with quillary-cli: the program of the plug-in, or what it started,
// gets the plug-in's own global configuration, whether the program is a script or a binary;
// nothing else does.
TEST_F(ScriptingFixture, APluginsProgramAndWhatItStartsMayUseItsGlobalConfiguration)
{
    const auto writeProgram = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    };
    // The script calls quillary-cli as a child of its own (not by exec), as plug-ins do.
    const QByteArray script = "#!/bin/sh\n\"$QUILLARY_CLI\" \"$@\"\nstatus=$?\nexit $status\n";
    const QString scripted = testing_support::writePluginBundle(
        pluginsFolder, QStringLiteral("Scripted"), QStringLiteral("scripted"), QString(), false);
    const QString scriptedProgram = scripted + QStringLiteral("/Contents/Linux/scripted");
    writeProgram(scriptedProgram, script);
    // A binary plug-in: a copy of the shell is the bundle's own program.
    const QString binary = testing_support::writePluginBundle(
        pluginsFolder, QStringLiteral("Binary"), QStringLiteral("binary"), QString(), false);
    const QString binaryProgram = binary + QStringLiteral("/Contents/Linux/binary");
    QFile::remove(binaryProgram);
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath(), binaryProgram));
    QFile(binaryProgram).setPermissions(QFile::permissions(QStringLiteral("/bin/sh")));
    const QString elsewhere = testing_support::temporaryRoot() + QStringLiteral("/not-a-plugin.sh");
    writeProgram(elsewhere, script);
    PluginApplicationsStore::shared().reload();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLARY_CLI"), cliPath());
    const QString runThrough = QStringLiteral("\"$QUILLARY_CLI\" \"$@\"; exit $?");
    struct Case
    {
        const char *name;
        QString program;
        QStringList before;
        QString bundleIdentifier;
        int status;
    };
    const QList<Case> cases {
        {"a plug-in's script", scriptedProgram, {}, QStringLiteral("org.example.Scripted"), 0},
        {"what a binary plug-in starts", binaryProgram, {QStringLiteral("-c"), runThrough, QStringLiteral("binary")},
            QStringLiteral("org.example.Binary"), 0},
        {"a plug-in's script asking for another's", scriptedProgram, {}, QStringLiteral("org.example.Binary"), 1},
        {"the same script outside the bundle", elsewhere, {}, QStringLiteral("org.example.Scripted"), 1},
        {"the desktop's own shell", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), runThrough, QStringLiteral("sh")},
            QStringLiteral("org.example.Scripted"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString value = QStringLiteral("set by ") + QString::fromLatin1(c.name);
        const CliRun set = cli(c.before + QStringList {QStringLiteral("set-global-configuration"), c.bundleIdentifier, value},
            c.program, environment);
        EXPECT_EQ(set.status, c.status) << set.err.toStdString();
        const CliRun read = cli(c.before + QStringList {QStringLiteral("get-global-configuration"), c.bundleIdentifier},
            c.program, environment);
        EXPECT_EQ(read.status, c.status) << read.err.toStdString();
        if (c.status == 0)
            EXPECT_EQ(read.out, value + QLatin1Char('\n'));
        else
            EXPECT_TRUE(read.err.contains(QStringLiteral("Only the installed plug-in"))) << read.err.toStdString();
    }
}

TEST_F(ScriptingFixture, PluginPathsStayInsideTheirFolders)
{
    const QString outside = testing_support::temporaryRoot() + QStringLiteral("/elsewhere");
    QDir().mkpath(outside + QStringLiteral("/Nested/Other.app"));
    testing_support::writePluginBundle(outside, QStringLiteral("Host"), QStringLiteral("host"), QString(), false);
    QDir().mkpath(outside + QStringLiteral("/Host.app/Inner.app"));
    QDir().mkpath(outside + QStringLiteral("/Plain.app/Deep.app"));
    service->commands().setApplicationsFolders({outside});
    auto pluginPath = [this](const QString &name) {
        const QDBusMessage reply = command(QStringLiteral("GetPluginPath"), {name});
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : reply.arguments().value(0).toString();
    };
    EXPECT_EQ(pluginPath(QStringLiteral("Plug.app")), pluginsFolder + QStringLiteral("/Plug.app"));
    EXPECT_EQ(pluginPath(QStringLiteral("Other.app")), outside + QStringLiteral("/Nested/Other.app"));
    // Bundles are not entered; a folder that is only named like one is.
    EXPECT_EQ(pluginPath(QStringLiteral("Inner.app")), notFound);
    EXPECT_EQ(pluginPath(QStringLiteral("Deep.app")), outside + QStringLiteral("/Plain.app/Deep.app"));
    for (const char *name : {"..", ".", "../Plugins/Plug.app", "a/b", ""})
        EXPECT_EQ(pluginPath(QString::fromLatin1(name)), invalidArgs) << name;

    EXPECT_EQ(command(QStringLiteral("GetPluginFolderPath")).arguments().value(0).toString(), pluginsFolder);
    auto installed = [this](const QString &path) {
        return command(QStringLiteral("IsPluginInstalled"), {path}).arguments().value(0).toBool();
    };
    EXPECT_TRUE(installed(pluginBundle));
    EXPECT_TRUE(installed(outside + QStringLiteral("/Nested/Other.app")));
    // A folder whose name merely begins like the plug-ins folder's is not inside it.
    QDir().mkpath(pluginsFolder + QStringLiteral("-old/Thing.app"));
    EXPECT_FALSE(installed(pluginsFolder + QStringLiteral("-old/Thing.app")));
    EXPECT_FALSE(installed(pluginsFolder + QStringLiteral("/../Plugins-old/Thing.app")));
    EXPECT_FALSE(installed(pluginsFolder + QStringLiteral("/Missing.app")));
    QDir().mkpath(outside + QStringLiteral("-old/Thing.app"));
    EXPECT_FALSE(installed(outside + QStringLiteral("-old/Thing.app")));
}

TEST_F(ScriptingFixture, InstallPluginOpensTheSettingsAndShowsTheGuideUntilSuppressed)
{
    EXPECT_EQ(command(QStringLiteral("InstallPlugin")).arguments().value(0), QVariant(true));
    EXPECT_TRUE(log.entries.contains(QStringLiteral("settings plugins")));
    ASSERT_EQ(alerts.size(), 1);
    QuillaryDefaults::setValue(QuillaryDefaultsKey::suppressPluginInstallationGuide, true);
    EXPECT_EQ(command(QStringLiteral("InstallPlugin")).arguments().value(0), QVariant(true));
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(ScriptingFixture, WhileAnAlertIsOpenReadsAndWritesAreAnsweredAndCommandsThatAskWait)
{
    ASSERT_EQ(command(QStringLiteral("StartWorkspace"), {QStringLiteral("w-1"), false}).arguments().value(0), QVariant(true));
    ASSERT_TRUE(testing_support::waitUntil([&] { return app->startedWorkspace() != nullptr; }, 30s));

    // While the finish-first question is open, the event loop goes on: a launch that arrives
    // is held until the question is answered, and then answered after the start; reads, the
    // tree and changes that ask nothing are answered meanwhile.
    QList<QString> answered;
    presenter().responses = {alertThirdButtonReturn};
    presenter().answerLater = true;
    QDBusPendingCall start = send(root, scripting, QStringLiteral("StartWorkspace"), {QStringLiteral("w-2"), false});
    QDBusPendingCallWatcher startWatcher(start);
    QObject::connect(&startWatcher, &QDBusPendingCallWatcher::finished, &startWatcher, [&] { answered.append(QStringLiteral("start")); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return presenter().openCount() == 1; }, 30s));
    QDBusPendingCall launch = send(root, scripting, QStringLiteral("LaunchResource"), {QStringLiteral("a-1")});
    QDBusPendingCallWatcher launchWatcher(launch);
    QObject::connect(&launchWatcher, &QDBusPendingCallWatcher::finished, &launchWatcher, [&] { answered.append(QStringLiteral("launch")); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return service->pendingRequestCount() == 1; }, 30s));

    EXPECT_EQ(command(QStringLiteral("Ping")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(root, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")).type(),
        QDBusMessage::ReplyMessage);
    const QDBusMessage tree
        = call(root, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    EXPECT_EQ(tree.type(), QDBusMessage::ReplyMessage) << tree.errorMessage().toStdString();
    EXPECT_EQ(command(QStringLiteral("ListWorkspaceRows"), {false}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(command(QStringLiteral("SearchRows"), {QStringLiteral("read"), false}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(setProperty(workspacePath(QStringLiteral("w-1")), workspaceInterface, QStringLiteral("Name"),
                  QStringLiteral("Renamed"))
                  .type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(store->workspaces().first()->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(command(QStringLiteral("CreateWorkspace"), {QStringLiteral("Meanwhile")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(start.isFinished());
    EXPECT_FALSE(launch.isFinished());
    EXPECT_EQ(presenter().openCount(), 1);

    presenter().answerOpen();
    ASSERT_TRUE(testing_support::waitUntil([&] { return answered.size() == 2; }, 30s));
    EXPECT_EQ(answered, (QStringList {QStringLiteral("start"), QStringLiteral("launch")}));
    // "Finish immediately" started it.
    EXPECT_EQ(start.reply().arguments().value(0), QVariant(true));
    EXPECT_EQ(launch.reply().type(), QDBusMessage::ReplyMessage) << launch.reply().errorMessage().toStdString();
}

TEST_F(ScriptingFixture, ACallerThatLeavesDuringAnAlertIsDroppedAndTheQueueGoesOn)
{
    ASSERT_EQ(
        command(QStringLiteral("StartWorkspace"), {QStringLiteral("w-1"), false}).arguments().value(0), QVariant(true));
    ASSERT_TRUE(testing_support::waitUntil([&] { return app->startedWorkspace() != nullptr; }, 30s));

    // A caller asks for a start that waits on the finish-first question, queues one more call,
    // and leaves the bus while the question is open.
    presenter().responses = {alertThirdButtonReturn};
    presenter().answerLater = true;
    const QString leavingName = QStringLiteral("scripting-test-leaving");
    QDBusConnection leaving = QDBusConnection::connectToBus(QDBusConnection::SessionBus, leavingName);
    ASSERT_TRUE(leaving.isConnected());
    auto leavingCall = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(ScriptingService::serviceName(), root, scripting, method);
        message.setArguments(arguments);
        return leaving.asyncCall(message, 120000);
    };
    leavingCall(QStringLiteral("StartWorkspace"), {QStringLiteral("w-2"), false});
    ASSERT_TRUE(testing_support::waitUntil([&] { return presenter().openCount() == 1; }, 30s));
    leavingCall(QStringLiteral("FinishWorkspace"), {});
    ASSERT_TRUE(testing_support::waitUntil([&] { return service->pendingRequestCount() == 1; }, 30s));
    // Another caller's command waits behind them.
    QDBusPendingCall show = send(root, scripting, QStringLiteral("Show"), {QStringLiteral("w-1")});
    ASSERT_TRUE(testing_support::waitUntil([&] { return service->pendingRequestCount() == 2; }, 30s));
    leaving = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(leavingName);

    // The next caller is answered while the question is still open; the gone caller's queued
    // call never ran, and nothing waits for it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return show.isFinished(); }, 30s));
    EXPECT_EQ(show.reply().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(presenter().openCount(), 1);
    EXPECT_EQ(service->pendingRequestCount(), 0);
    EXPECT_FALSE(service->queue().isBusy());
    ASSERT_TRUE(app->startedWorkspace());
    EXPECT_EQ(app->startedWorkspace()->id(), QStringLiteral("w-1"));

    // The user's answer still acts, without an answer to anyone, and later calls go on.
    presenter().answerOpen();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return app->startedWorkspace() && app->startedWorkspace()->id() == QStringLiteral("w-2"); }, 30s));
    EXPECT_EQ(command(QStringLiteral("Show"), {QStringLiteral("w-2")}).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(service->queue().isBusy());
    ASSERT_TRUE(app->startedWorkspace());
    EXPECT_EQ(app->startedWorkspace()->id(), QStringLiteral("w-2"));
}

TEST_F(ScriptingFixture, OnlyCommandsThatMayAskWaitWhileAModalWindowIsUp)
{
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QGuiApplication::modalWindow() != nullptr; }, 30s));
    QDBusPendingCall start = send(root, scripting, QStringLiteral("StartWorkspace"), {QStringLiteral("w-2"), false});
    ASSERT_TRUE(testing_support::waitUntil([&] { return service->pendingRequestCount() == 1; }, 30s));
    EXPECT_EQ(command(QStringLiteral("Ping")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(property(workspacePath(QStringLiteral("w-2")), workspaceInterface, QStringLiteral("Name")).toString(),
        QStringLiteral("Reading"));
    EXPECT_FALSE(start.isFinished());
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    modal.close();
    ASSERT_TRUE(testing_support::waitUntil([&] { return start.isFinished(); }, 30s));
    EXPECT_EQ(start.reply().arguments().value(0), QVariant(true));
}

// One caller that floods the service with requests for the whole tree, without reading the
// answers, holds a bounded number of them; the rest are refused, and another caller is answered
// meanwhile.
TEST_F(ScriptingFixture, AFloodingCallerIsBoundedAndAnotherIsAnsweredMeanwhile)
{
    // The writer of big answers is held, as a slow reader would hold it.
    PoolHold hold(service->treeWriter());
    std::vector<QDBusPendingCall> flood;
    for (int i = 0; i < 400; ++i)
        flood.push_back(send(root, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects")));
    const auto refused = [&] {
        return std::count_if(flood.begin(), flood.end(), [](const QDBusPendingCall &call) {
            return call.isFinished() && call.reply().errorName() == QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
        });
    };
    // It may have those waiting in the queue (the large ones among them held by the pacer) and
    // the answers it has not read out; everything else it sent is refused.
    const qsizetype bound = CommandQueue::maxPerCaller + AnswerPacer::maxUnreadPerCaller;
    ASSERT_TRUE(testing_support::waitUntil([&] { return refused() >= qsizetype(flood.size()) - bound; }, 60s))
        << refused();

    // Another connection's calls are answered while the flood waits.
    const QString otherName = QStringLiteral("scripting-test-other");
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, otherName);
    // (The service is in this process: the calls are waited for with the event loop running.)
    QDBusMessage list = QDBusMessage::createMethodCall(
        ScriptingService::serviceName(), root, scripting, QStringLiteral("ListWorkspaceRows"));
    list << false;
    for (const QDBusMessage &message :
        {QDBusMessage::createMethodCall(ScriptingService::serviceName(), root, scripting, QStringLiteral("Ping")), list}) {
        QDBusPendingCall answer = other.asyncCall(message, 30000);
        ASSERT_TRUE(testing_support::waitUntil([&] { return answer.isFinished(); }, 30s));
        EXPECT_EQ(answer.reply().type(), QDBusMessage::ReplyMessage) << answer.reply().errorMessage().toStdString();
    }
    other = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(otherName);

    // What the flooding caller has waiting is bounded, whatever it sent.
    EXPECT_LE(service->pendingRequestCount(), CommandQueue::maxPerCaller);
    const qsizetype unanswered = std::count_if(flood.begin(), flood.end(), [](const QDBusPendingCall &call) { return !call.isFinished(); });
    EXPECT_LE(unanswered, bound);

    // Once the writer goes on, every call is answered: with the tree, or refused.
    hold.release();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return std::all_of(flood.begin(), flood.end(), [](const QDBusPendingCall &call) { return call.isFinished(); }); },
        120s));
    const auto trees = std::count_if(flood.begin(), flood.end(), [](const QDBusPendingCall &call) { return !call.isError(); });
    EXPECT_GT(trees, 0);
    EXPECT_EQ(trees + refused(), qsizetype(flood.size()));
}

TEST_F(ScriptingFixture, AnUpperCaseEscapeIsNoSecondPathToAnObject)
{
    // "w 5/x" is at .../workspace/w_205_2fx; with upper-case hex digits the path names nothing.
    const QString path = workspacePath(QStringLiteral("w 5/x"));
    ASSERT_TRUE(path.endsWith(QStringLiteral("/w_205_2fx")));
    QString upper = path;
    upper.replace(QStringLiteral("_2fx"), QStringLiteral("_2Fx"));
    EXPECT_EQ(call(upper, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                  {workspaceInterface, QStringLiteral("Name")})
                  .errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    EXPECT_EQ(setProperty(upper, workspaceInterface, QStringLiteral("Name"), QStringLiteral("Through a side door")).errorName(),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    EXPECT_EQ(store->workspace(QStringLiteral("w 5/x"))->name(), QStringLiteral("Spaced"));
}

#include "ScriptingServiceTest.moc"
