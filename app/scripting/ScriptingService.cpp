#include "app/scripting/ScriptingService.h"

#include "app/scripting/AnswerPacer.h"
#include "app/scripting/CallerWatch.h"

#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "app/scripting/CommandQueue.h"
#include "app/scripting/IntentDataSources.h"
#include "app/scripting/IntentsService.h"
#include "app/scripting/Logging.h"
#include "app/scripting/ObjectPathLabel.h"
#include "app/scripting/ScriptingCommands.h"
#include "app/scripting/ScriptingCreation.h"
#include "app/scripting/ScriptingError.h"
#include "app/scripting/SimpleResource.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>
#include <QThreadPool>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using InterfaceProperties = QMap<QString, QVariantMap>;
using StringMap = QMap<QString, QString>;
using StringMapList = QList<StringMap>;
using VariantMapList = QList<QVariantMap>;
using ObjectPathList = QList<QDBusObjectPath>;

// GetManagedObjects' answer (a{oa{sa{sv}}}), written straight into the message rather than
// built as nested maps first: the answer for a large store is tens of thousands of objects.
struct ManagedObjects
{
    std::function<void(QDBusArgument &)> write;
};

// One workspace as ListWorkspaceRows answers it, (sssbbu): identifier, name, icon name,
// template, archived, resource count. A row of fixed fields costs a fraction of a dictionary of
// variants to write and to read, which is what a command-line client's start is made of.
struct WorkspaceRow
{
    QString id;
    QString name;
    QString iconName;
    bool isTemplate = false;
    bool isArchived = false;
    uint resourceCount = 0;
};
using WorkspaceRows = QList<WorkspaceRow>;

// SearchRows' answer, a(ssss) of (identifier, kind, title, details), written straight from the search's results into
// the message: a list of records made first cost as much again as writing them.
struct SearchRowsAnswer
{
    std::shared_ptr<const ScriptingSearchResults> results;
};

} // namespace

Q_DECLARE_METATYPE(ManagedObjects)
Q_DECLARE_METATYPE(WorkspaceRow)
Q_DECLARE_METATYPE(ScriptingSearchRecord)
Q_DECLARE_METATYPE(SearchRowsAnswer)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const ManagedObjects &objects)
{
    argument.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<InterfaceProperties>());
    if (objects.write)
        objects.write(argument);
    argument.endMap();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ManagedObjects &)
{
    // Only ever sent.
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const WorkspaceRow &row)
{
    argument.beginStructure();
    argument << row.id << row.name << row.iconName << row.isTemplate << row.isArchived << row.resourceCount;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, WorkspaceRow &row)
{
    argument.beginStructure();
    argument >> row.id >> row.name >> row.iconName >> row.isTemplate >> row.isArchived >> row.resourceCount;
    argument.endStructure();
    return argument;
}

} // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const ScriptingSearchRecord &record)
{
    argument.beginStructure();
    argument << record.identifier << record.kind << record.title << record.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ScriptingSearchRecord &record)
{
    argument.beginStructure();
    argument >> record.identifier >> record.kind >> record.title >> record.details;
    argument.endStructure();
    return argument;
}

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const SearchRowsAnswer &answer)
{
    argument.beginArray(QMetaType::fromType<ScriptingSearchRecord>());
    if (answer.results) {
        answer.results->forEach([&argument](const QString &identifier, const QString &kind, const QString &title,
                                    const QString &details) {
            argument.beginStructure();
            argument << identifier << kind << title << details;
            argument.endStructure();
        });
    }
    argument.endArray();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SearchRowsAnswer &)
{
    // Only ever sent.
    return argument;
}

} // namespace

namespace {

const QString workspaceInterface = QStringLiteral("com.kivora.Quillary.Workspace1");
const QString resourceInterface = QStringLiteral("com.kivora.Quillary.Resource1");
const QString scriptingInterface = QStringLiteral("com.kivora.Quillary.Scripting1");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString peerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
const QString objectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString notFoundErrorName = QStringLiteral("com.kivora.Quillary.Error.NotFound");
const QString failedErrorName = QStringLiteral("com.kivora.Quillary.Error.Failed");

QString dbusErrorName(const Error &error)
{
    if (error.is(ScriptingError::notFound))
        return notFoundErrorName;
    if (error.is(ScriptingError::invalidValue))
        return QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    if (error.is(ScriptingError::readOnly))
        return QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
    if (error.is(ScriptingError::accessDenied))
        return QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    return failedErrorName;
}

// The commands that may need the user's answer, or put a window up: they wait behind a modal
// window and for each other. Everything else is answered at once.
CommandQueue::Kind kindOf(const QDBusMessage &message)
{
    static const QSet<QString> interactive {QStringLiteral("Show"), QStringLiteral("Edit"),
        QStringLiteral("StartWorkspace"), QStringLiteral("FinishWorkspace"), QStringLiteral("LaunchResource"),
        QStringLiteral("CreateResource"), QStringLiteral("CreateObject"), QStringLiteral("InstallPlugin")};
    const bool commands = message.interface() == scriptingInterface || message.interface().isEmpty();
    return commands && message.path() == ScriptingService::rootPath() && interactive.contains(message.member())
        ? CommandQueue::Kind::interactive
        : CommandQueue::Kind::immediate;
}

// The answers whose size grows with the store: paced per caller (AnswerPacer).
bool isLargeAnswer(const QDBusMessage &message)
{
    static const QSet<QString> large {QStringLiteral("GetManagedObjects"), QStringLiteral("ListWorkspaces"),
        QStringLiteral("ListWorkspaceRows"), QStringLiteral("SearchForWorkspaces"), QStringLiteral("Search"),
        QStringLiteral("SearchRows")};
    if (message.member() == QLatin1String("Introspect"))
        return message.path() != ScriptingService::rootPath();
    return message.path() == ScriptingService::rootPath() && large.contains(message.member());
}

const char *const standardInterfacesXml = R"(  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId"><arg name="machine_uuid" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg name="interface_name" type="s" direction="in"/><arg name="property_name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
    <method name="GetAll"><arg name="interface_name" type="s" direction="in"/><arg name="props" type="a{sv}" direction="out"/></method>
    <method name="Set"><arg name="interface_name" type="s" direction="in"/><arg name="property_name" type="s" direction="in"/><arg name="value" type="v" direction="in"/></method>
    <signal name="PropertiesChanged"><arg name="interface_name" type="s"/><arg name="changed_properties" type="a{sv}"/><arg name="invalidated_properties" type="as"/></signal>
  </interface>
)";

const char *const rootInterfacesXml = R"xml(  <interface name="org.freedesktop.DBus.ObjectManager">
    <method name="GetManagedObjects"><arg name="objects" type="a{oa{sa{sv}}}" direction="out"/></method>
    <signal name="InterfacesAdded"><arg name="object" type="o"/><arg name="interfaces" type="a{sa{sv}}"/></signal>
    <signal name="InterfacesRemoved"><arg name="object" type="o"/><arg name="interfaces" type="as"/></signal>
  </interface>
  <interface name="com.kivora.Quillary.Scripting1">
    <method name="Ping"/>
    <method name="Show"><arg name="id" type="s" direction="in"/></method>
    <method name="Edit"><arg name="workspaceId" type="s" direction="in"/></method>
    <method name="StartWorkspace"><arg name="id" type="s" direction="in"/><arg name="finishActive" type="b" direction="in"/><arg name="started" type="b" direction="out"/></method>
    <method name="FinishWorkspace"><arg name="finished" type="b" direction="out"/></method>
    <method name="LaunchResource"><arg name="id" type="s" direction="in"/><arg name="launched" type="b" direction="out"/></method>
    <method name="CreateResource"><arg name="url" type="s" direction="in"/><arg name="workspaceId" type="s" direction="in"/><arg name="resource" type="o" direction="out"/></method>
    <method name="CreateObject"><arg name="workspaceId" type="s" direction="in"/><arg name="kind" type="s" direction="in"/><arg name="properties" type="a{sv}" direction="in"/><arg name="object" type="o" direction="out"/></method>
    <method name="CreateWorkspace"><arg name="name" type="s" direction="in"/><arg name="workspace" type="o" direction="out"/></method>
    <method name="DeleteWorkspace"><arg name="id" type="s" direction="in"/></method>
    <method name="ListWorkspaces"><arg name="all" type="b" direction="in"/><arg name="workspaces" type="aa{sv}" direction="out"/></method>
    <method name="ListWorkspaceRows"><arg name="all" type="b" direction="in"/><arg name="workspaces" type="a(sssbbu)" direction="out"/></method>
    <method name="SearchForWorkspaces"><arg name="query" type="s" direction="in"/><arg name="results" type="aa{ss}" direction="out"/></method>
    <method name="Search"><arg name="query" type="s" direction="in"/><arg name="results" type="aa{ss}" direction="out"/></method>
    <method name="SearchRows"><arg name="query" type="s" direction="in"/><arg name="workspacesOnly" type="b" direction="in"/><arg name="results" type="a(ssss)" direction="out"/></method>
    <method name="GetConfiguration"><arg name="resourceId" type="s" direction="in"/><arg name="configuration" type="s" direction="out"/></method>
    <method name="SetConfiguration"><arg name="resourceId" type="s" direction="in"/><arg name="configuration" type="s" direction="in"/><arg name="stored" type="b" direction="out"/></method>
    <method name="GetGlobalConfiguration"><arg name="bundleId" type="s" direction="in"/><arg name="configuration" type="s" direction="out"/></method>
    <method name="SetGlobalConfiguration"><arg name="bundleId" type="s" direction="in"/><arg name="configuration" type="s" direction="in"/><arg name="saved" type="b" direction="out"/></method>
    <method name="GetPluginPath"><arg name="fileName" type="s" direction="in"/><arg name="path" type="s" direction="out"/></method>
    <method name="GetPluginFolderPath"><arg name="path" type="s" direction="out"/></method>
    <method name="IsPluginInstalled"><arg name="path" type="s" direction="in"/><arg name="installed" type="b" direction="out"/></method>
    <method name="InstallPlugin"><arg name="shown" type="b" direction="out"/></method>
    <property name="Workspaces" type="ao" access="readwrite"/>
  </interface>
)xml";

const char *const workspaceInterfaceXml = R"(  <interface name="com.kivora.Quillary.Workspace1">
    <property name="Id" type="s" access="read"/>
    <property name="Name" type="s" access="readwrite"/>
    <property name="Note" type="s" access="readwrite"><annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="invalidates"/></property>
    <property name="IconName" type="s" access="readwrite"/>
    <property name="IsTemplate" type="b" access="readwrite"/>
    <property name="IsArchived" type="b" access="readwrite"/>
    <property name="Resources" type="ao" access="readwrite"/>
  </interface>
)";

const char *const resourceInterfaceXml = R"(  <interface name="com.kivora.Quillary.Resource1">
    <property name="Id" type="s" access="read"/>
    <property name="Kind" type="s" access="read"/>
    <property name="Name" type="s" access="readwrite"/>
    <property name="LaunchDelay" type="d" access="readwrite"/>
    <property name="Launch" type="s" access="readwrite"/>
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="HideAfterLaunch" type="b" access="readwrite"/>
    <property name="ApplicationPath" type="s" access="readwrite"><annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="invalidates"/></property>
    <property name="Url" type="s" access="readwrite"/>
    <property name="JsonConfiguration" type="s" access="readwrite"><annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="invalidates"/></property>
    <property name="LaunchArguments" type="a{ss}" access="readwrite"><annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/></property>
  </interface>
)";

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<StringMap>();
        qDBusRegisterMetaType<StringMapList>();
        qDBusRegisterMetaType<VariantMapList>();
        qDBusRegisterMetaType<ObjectPathList>();
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        qDBusRegisterMetaType<WorkspaceRow>();
        qDBusRegisterMetaType<WorkspaceRows>();
        qDBusRegisterMetaType<ScriptingSearchRecord>();
        qDBusRegisterMetaType<SearchRowsAnswer>();
        return true;
    }();
    Q_UNUSED(registered);
}

// One request: its message, the connection to answer on, and the queue's done.
class Request
{
public:
    Request(QDBusMessage message, QDBusConnection connection, CommandQueue::Done done)
        : m_message(std::move(message))
        , m_connection(std::move(connection))
        , m_done(std::move(done))
    { }

    const QDBusMessage &message() const { return m_message; }
    const QDBusConnection &connection() const { return m_connection; }
    QVariantList arguments() const { return m_message.arguments(); }

    void reply(const QVariantList &values = {}) { finish(m_message.createReply(values)); }
    void reply(const QVariant &value) { reply(QVariantList {value}); }
    void fail(const QString &name, const QString &text) { finish(m_message.createErrorReply(name, text)); }
    void fail(const Error &error) { fail(dbusErrorName(error), error.localizedDescription()); }

    // Its caller left the bus: nobody waits for the answer any more, so the queue goes on now,
    // and what the command answers later (after its alert) is dropped.
    void abandon() { finish(std::nullopt); }

    // The answer is made and sent elsewhere (on a worker): the queue goes on now.
    void passOn() { finish(std::nullopt); }

    // Runs once, when the request is answered or abandoned.
    std::function<void()> onFinished;

private:
    void finish(const std::optional<QDBusMessage> &answer)
    {
        if (!m_done)
            return;
        // A caller that asked for no reply gets none.
        if (answer && m_message.isReplyRequired())
            m_connection.send(*answer);
        const CommandQueue::Done done = std::move(m_done);
        m_done = nullptr;
        if (onFinished)
            std::exchange(onFinished, nullptr)();
        done();
    }

    QDBusMessage m_message;
    QDBusConnection m_connection;
    CommandQueue::Done m_done;
};

using RequestPointer = std::shared_ptr<Request>;

// Whether the arguments have exactly these D-Bus types.
bool hasSignature(const QDBusMessage &message, const QString &signature)
{
    return message.signature() == signature;
}

std::optional<QString> identifierUnder(const QString &path, const QString &prefix)
{
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QString label = path.mid(prefix.size());
    if (label.contains(QLatin1Char('/')))
        return std::nullopt;
    return ObjectPathLabel::unescape(label);
}

// A property value as sent in a Set: the plain value, or the demarshalled container.
QVariant plainValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    return value;
}

std::optional<QString> stringValue(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> boolValue(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> numberValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

template <typename T>
std::optional<T> containerValue(const QVariant &value, const QString &signature)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != signature)
        return std::nullopt;
    return qdbus_cast<T>(argument);
}

Error wrongType(const QString &property, const QString &type)
{
    return Scripting::error(ScriptingError::invalidValue,
        QCoreApplication::translate("ScriptingService", "%1 takes a value of type \"%2\"").arg(property, type));
}

// What one store element shows of itself on the bus, as the store tells it.
struct WorkspaceMirror
{
    QPointer<Workspace> workspace;
    QString id;
    QStringList elementIds;
    // How many of its elements are resources (not separators), counted when first asked.
    std::optional<uint> resourceCount;
    std::vector<QMetaObject::Connection> connections;
};

// A workspace's properties as they are at one moment, in plain values that may leave the main
// thread.
struct WorkspaceValues
{
    QString id;
    QString name;
    QString note;
    QString iconName;
    bool isTemplate = false;
    bool isArchived = false;
    QStringList elementIds;

    static WorkspaceValues of(const Workspace &workspace)
    {
        QStringList elementIds;
        elementIds.reserve(workspace.elements().size());
        for (const WorkspaceElementPointer &element : workspace.elements())
            elementIds.append(element->id());
        return {workspace.id(), workspace.name(), workspace.note(), workspace.iconName().value_or(QString()),
            workspace.isTemplate(), workspace.isArchived(), std::move(elementIds)};
    }
};

const std::array<QString, 7> &workspacePropertyNames()
{
    // In the order of a QVariantMap, as GetAll answers them.
    static const std::array<QString, 7> names {QStringLiteral("IconName"), QStringLiteral("Id"),
        QStringLiteral("IsArchived"), QStringLiteral("IsTemplate"), QStringLiteral("Name"), QStringLiteral("Note"),
        QStringLiteral("Resources")};
    return names;
}

std::optional<QVariant> workspaceValue(const WorkspaceValues &workspace, const QString &name)
{
    if (name == QLatin1String("Id"))
        return workspace.id;
    if (name == QLatin1String("Name"))
        return workspace.name;
    if (name == QLatin1String("Note"))
        return workspace.note;
    if (name == QLatin1String("IconName"))
        return workspace.iconName;
    if (name == QLatin1String("IsTemplate"))
        return workspace.isTemplate;
    if (name == QLatin1String("IsArchived"))
        return workspace.isArchived;
    if (name == QLatin1String("Resources")) {
        ObjectPathList paths;
        paths.reserve(workspace.elementIds.size());
        for (const QString &identifier : workspace.elementIds)
            paths.append(QDBusObjectPath(ScriptingService::resourcePath(identifier)));
        return QVariant::fromValue(paths);
    }
    return std::nullopt;
}

// A resource's properties as they are at one moment, in plain values.
struct ResourceValues
{
    SimpleResource::Values values;
    StringMap launchArguments;
};

// The properties every reader of many resources at once gets. The configuration of a plug-in
// resource is only for its plug-in (Get or GetConfiguration), so it is not among them. The
// application that opens a resource is asked of the desktop (its default application for the
// target's type), which costs too much for every resource of the store at once: the whole tree
// and the added objects leave it out, and Get and GetAll of the one resource answer it.
template <typename Visit>
void visitResourceValues(const ResourceValues &resource, const Visit &visit)
{
    static const QString id = QStringLiteral("Id"), kind = QStringLiteral("Kind"), name = QStringLiteral("Name"),
                         delay = QStringLiteral("LaunchDelay"), launch = QStringLiteral("Launch"),
                         enabled = QStringLiteral("IsEnabled"), hide = QStringLiteral("HideAfterLaunch"),
                         url = QStringLiteral("Url"), arguments = QStringLiteral("LaunchArguments");
    const SimpleResource::Values &values = resource.values;
    visit(id, values.id);
    visit(kind, values.kind);
    visit(name, values.name);
    visit(delay, values.launchDelay);
    visit(launch, SimpleResource::launchText(values.launch));
    visit(enabled, values.isEnabled);
    visit(hide, values.hideAfterLaunch);
    visit(url, values.url ? values.url->toString(QUrl::FullyEncoded) : QString());
    visit(arguments, QVariant::fromValue(resource.launchArguments));
}

// The whole tree as it stood when it was asked for: copied on the main thread (cheap: shared
// texts), written into the answer on a worker.
struct TreeSnapshot
{
    struct Entry
    {
        WorkspaceValues workspace;
        std::vector<ResourceValues> resources;
    };
    std::vector<Entry> entries;
};

void writeTree(QDBusArgument &argument, const TreeSnapshot &tree)
{
    // Each object's properties go straight into the message, one entry at a time.
    auto entry = [&argument](const QString &name, const QVariant &value) {
        argument.beginMapEntry();
        argument << name << QDBusVariant(value);
        argument.endMapEntry();
    };
    auto begin = [&argument](const QDBusObjectPath &path, const QString &interface) {
        argument.beginMapEntry();
        argument << path;
        argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
        argument.beginMapEntry();
        argument << interface;
        argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
    };
    auto end = [&argument] {
        argument.endMap();
        argument.endMapEntry();
        argument.endMap();
        argument.endMapEntry();
    };
    static const QString workspaceInterface = QStringLiteral("com.kivora.Quillary.Workspace1");
    static const QString resourceInterface = QStringLiteral("com.kivora.Quillary.Resource1");
    static const QString resourcesName = QStringLiteral("Resources");
    // A map answers each object once, though a broken store may hold an identifier twice.
    // Sized once: growing two sets of 50,000 texts cost more than filling them.
    qsizetype resourceTotal = 0;
    for (const TreeSnapshot::Entry &item : tree.entries)
        resourceTotal += qsizetype(item.resources.size());
    QSet<QString> seenWorkspaces;
    seenWorkspaces.reserve(qsizetype(tree.entries.size()));
    QSet<QString> seenElements;
    seenElements.reserve(resourceTotal);
    // Whether the text was not in the set yet, looked up once.
    auto firstTime = [](QSet<QString> &seen, const QString &identifier) {
        const qsizetype before = seen.size();
        seen.insert(identifier);
        return seen.size() != before;
    };
    for (const TreeSnapshot::Entry &item : tree.entries) {
        // Each resource's path is made (escaped and checked) once: the workspace lists it and
        // the resource's own object is at it.
        ObjectPathList paths;
        paths.reserve(qsizetype(item.resources.size()));
        for (const ResourceValues &resource : item.resources)
            paths.append(QDBusObjectPath(ScriptingService::resourcePath(resource.values.id)));
        if (firstTime(seenWorkspaces, item.workspace.id)) {
            begin(QDBusObjectPath(ScriptingService::workspacePath(item.workspace.id)), workspaceInterface);
            for (const QString &name : workspacePropertyNames()) {
                if (name == resourcesName)
                    entry(name, QVariant::fromValue(paths));
                else
                    entry(name, *workspaceValue(item.workspace, name));
            }
            end();
        }
        for (std::size_t i = 0; i < item.resources.size(); ++i) {
            const ResourceValues &resource = item.resources[i];
            if (!firstTime(seenElements, resource.values.id))
                continue;
            begin(paths.at(qsizetype(i)), resourceInterface);
            visitResourceValues(resource, entry);
            end();
        }
    }
}

} // namespace

class ScriptingService::Private : public QDBusVirtualObject
{
public:
    Private(ScriptingService &service, App &app, QDBusConnection connection)
        : q(&service)
        , m_app(&app)
        , m_connection(std::move(connection))
        , m_sources(app)
        , m_commands(app, m_sources)
        , m_queue(new CommandQueue(this))
        , m_callers(new CallerWatch(m_connection, this))
        , m_pacer(new AnswerPacer(m_connection, this))
    {
        registerTypes();
        m_queue->setGate([app = m_app](std::function<void()> run) {
            if (app)
                app->whenRequestMayRun(std::move(run));
        });
        // One at a time: each answer is a message of tens of megabytes for a large store.
        m_treeWriter.setMaxThreadCount(1);
        connect(m_callers, &CallerWatch::left, this, [this](const QString &caller) { callerLeft(caller); });
    }

    ~Private() override
    {
        for (auto &mirror : m_mirrors)
            disconnectMirror(*mirror);
    }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    void follow(WorkspaceStore &store);

    ScriptingService *q;
    QPointer<App> m_app;
    QDBusConnection m_connection;
    IntentDataSources m_sources;
    ScriptingCommands m_commands;
    CommandQueue *m_queue;
    bool m_registered = false;
    // The calls that wait for an answer, queued or running, by arrival; their callers are watched,
    // so that a caller that leaves the bus neither holds the queue nor has its calls run.
    struct AwaitedCall
    {
        QString caller;
        std::weak_ptr<Request> running;
    };
    std::map<quint64, AwaitedCall> m_awaited;
    quint64 m_nextCall = 0;
    CallerWatch *m_callers;
    AnswerPacer *m_pacer;
    // The whole tree as it stands, shared by the answers made until the store changes.
    std::shared_ptr<const TreeSnapshot> m_tree;
    // The scripting views' own launch arguments, by element identifier (never stored).
    QHash<QString, StringMap> m_launchArguments;
    std::vector<std::unique_ptr<WorkspaceMirror>> m_mirrors;
    QHash<const Workspace *, WorkspaceMirror *> m_mirrorOf;
    // ListWorkspaces' answers (the active workspaces, all of them), made when first asked
    // after a change of the store.
    std::array<std::optional<VariantMapList>, 2> m_workspaceLists;
    std::array<std::optional<WorkspaceRows>, 2> m_workspaceRows;
    // Answers of the whole tree being written and sent off the main thread, and the signals
    // held back meanwhile: a client that reads the tree and then follows the signals must get
    // the changes made after its answer was taken after that answer, never before it.
    int m_treeAnswers = 0;
    QList<QDBusMessage> m_heldSignals;
    // Last, so that it goes first: its destruction waits for an answer being written.
    QThreadPool m_treeWriter;

private:
    WorkspaceStore &store() const { return m_app->workspaceStore(); }

    void dispatch(const RequestPointer &request);
    void callerLeft(const QString &caller);
    void forgetCall(quint64 key);
    QString introspectionXml(const QString &path) const;
    void callerProgram(const RequestPointer &request, std::function<void(const ScriptingCaller &)> then);

    // Objects.
    WorkspacePointer workspaceAt(const QString &path) const;
    WorkspaceElementPointer elementAt(const QString &path) const;
    QVariantMap workspaceProperties(const Workspace &workspace) const;
    // One object's properties, or those of many at once (the whole tree, added objects).
    enum class Scope { one, many };
    QVariantMap resourceProperties(const WorkspaceElementPointer &element, Scope scope) const;
    void visitResourceProperties(const WorkspaceElementPointer &element, Scope scope,
        const std::function<void(const QString &, const QVariant &)> &visit) const;
    std::optional<QVariant> workspaceProperty(const Workspace &workspace, const QString &name) const;
    std::optional<QVariant> resourceProperty(const WorkspaceElementPointer &element, const QString &name) const;
    Result<void> setWorkspaceProperty(const WorkspacePointer &workspace, const QString &name, const QVariant &value);
    Result<void> setResourceProperty(const WorkspaceElementPointer &element, const QString &name, const QVariant &value);
    ObjectPathList visibleWorkspacePaths() const;
    Result<void> setVisibleWorkspaces(const QVariant &value);

    void handleProperties(const RequestPointer &request, const QString &path);
    void handleRoot(const RequestPointer &request);
    // Answers through the pacer: the work runs in the caller's turn for large answers.
    void paced(const RequestPointer &request, std::function<void()> answer);
    TreeSnapshot treeSnapshot() const;
    std::shared_ptr<const TreeSnapshot> sharedTree();
    void managedObjects(const RequestPointer &request);

    // Signals.
    void sendSignal(const QString &path, const QString &interface, const QString &name, const QVariantList &arguments);
    void propertiesChanged(const QString &path, const QString &interface, const QVariantMap &changed,
        const QStringList &invalidated = {});
    void workspaceAdded(const Workspace &workspace);
    void workspaceRemoved(const WorkspaceMirror &mirror);
    void resourceAdded(const WorkspaceElementPointer &element);
    void resourceRemoved(const QString &identifier);
    void visibleWorkspacesChanged();
    void resourcesChanged(WorkspaceMirror &mirror);
    const VariantMapList &workspaceList(bool all);
    const WorkspaceRows &workspaceRows(bool all);
    void forgetWorkspaceLists();
    uint resourceCount(const Workspace &workspace);

    std::unique_ptr<WorkspaceMirror> makeMirror(const WorkspacePointer &workspace);
    void disconnectMirror(WorkspaceMirror &mirror);
    void reorderMirrors();
    void elementsChanged(WorkspaceMirror &mirror);
};

QString ScriptingService::serviceName()
{
    return QStringLiteral("com.kivora.Quillary");
}

QString ScriptingService::rootPath()
{
    return QStringLiteral("/com/kivora/Quillary/Scripting");
}

QString ScriptingService::workspacePath(const QString &identifier)
{
    return rootPath() + QStringLiteral("/workspace/") + ObjectPathLabel::escape(identifier);
}

QString ScriptingService::resourcePath(const QString &identifier)
{
    return rootPath() + QStringLiteral("/resource/") + ObjectPathLabel::escape(identifier);
}

ScriptingService::ScriptingService(App &app, const QString &connectionName, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(*this, app,
          connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName)))
{
    d->follow(app.workspaceStore());
}

ScriptingService::~ScriptingService()
{
    if (d->m_registered)
        d->m_connection.unregisterObject(rootPath(), QDBusConnection::UnregisterTree);
}

bool ScriptingService::registerObjects()
{
    if (d->m_registered)
        return true;
    if (!d->m_connection.isConnected()) {
        qCWarning(lcScripting) << "No session bus: scripting is not served";
        return false;
    }
    d->m_registered
        = d->m_connection.registerVirtualObject(rootPath(), d.get(), QDBusConnection::SubPath);
    if (!d->m_registered)
        qCWarning(lcScripting) << "Could not serve scripting at" << rootPath() << d->m_connection.lastError().message();
    return d->m_registered;
}

IntentDataSources &ScriptingService::sources()
{
    return d->m_sources;
}

ScriptingCommands &ScriptingService::commands()
{
    return d->m_commands;
}

QString ScriptingService::connectionName() const
{
    return d->m_connection.name();
}

CommandQueue &ScriptingService::queue()
{
    return *d->m_queue;
}

qsizetype ScriptingService::pendingRequestCount() const
{
    return d->m_queue->pendingCount();
}

QThreadPool &ScriptingService::treeWriter()
{
    return d->m_treeWriter;
}

QString ScriptingService::Private::introspect(const QString &path) const
{
    // Introspect is answered in handleMessage(); this serves Qt's own introspection of the
    // parent objects.
    Q_UNUSED(path);
    return {};
}

bool ScriptingService::Private::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const quint64 key = ++m_nextCall;
    // A call sent without waiting for its answer runs even when its caller is gone by then.
    const bool awaited = message.isReplyRequired() && !message.service().isEmpty();
    if (awaited) {
        m_awaited.emplace(key, AwaitedCall {message.service(), {}});
        m_callers->watch(message.service());
    }
    // The queue is this service's own: a job runs only while both are there.
    const bool taken = m_queue->enqueue([this, key, awaited, message, connection](CommandQueue::Done done) {
        const auto call = m_awaited.find(key);
        if (awaited && call == m_awaited.end()) {
            // Its caller left while it waited: nobody is there to take the answer.
            done();
            return;
        }
        auto request = std::make_shared<Request>(message, connection, std::move(done));
        if (awaited) {
            call->second.running = request;
            // A request may be answered after the service has gone (its alert outlived it).
            request->onFinished = platform::whileAlive(this, [this, key] { forgetCall(key); });
        }
        dispatch(request);
    }, kindOf(message), message.service());
    if (!taken) {
        // The caller has as many requests waiting as it may (or everyone together has).
        if (message.isReplyRequired())
            connection.send(message.createErrorReply(CommandQueue::limitsExceededError(),
                QStringLiteral("Too many requests waiting; answer the earlier ones first")));
        forgetCall(key);
    }
    return true;
}

void ScriptingService::Private::callerLeft(const QString &caller)
{
    std::vector<RequestPointer> running;
    for (auto call = m_awaited.begin(); call != m_awaited.end();) {
        if (call->second.caller != caller) {
            ++call;
            continue;
        }
        if (RequestPointer request = call->second.running.lock())
            running.push_back(std::move(request));
        call = m_awaited.erase(call);
    }
    m_pacer->forget(caller);
    if (!running.empty())
        qCInfo(lcScripting) << "A caller left before its answer:" << caller;
    for (const RequestPointer &request : running)
        request->abandon();
}

void ScriptingService::Private::forgetCall(quint64 key)
{
    const auto call = m_awaited.find(key);
    if (call == m_awaited.end())
        return;
    const QString caller = call->second.caller;
    m_awaited.erase(call);
    for (const auto &[other, awaited] : m_awaited) {
        if (awaited.caller == caller)
            return;
    }
    m_callers->forget(caller);
}

void ScriptingService::Private::dispatch(const RequestPointer &request)
{
    const QDBusMessage &message = request->message();
    const QString path = message.path();
    const QString interface = message.interface();
    const QString member = message.member();
    if (!m_app) {
        request->fail(failedErrorName, QStringLiteral("The application is quitting"));
        return;
    }
    if (interface == introspectableInterface && member == QLatin1String("Introspect")) {
        if (isLargeAnswer(message))
            return paced(request, [this, request, path] { request->reply(introspectionXml(path)); });
        request->reply(introspectionXml(path));
        return;
    }
    if (interface == peerInterface) {
        if (member == QLatin1String("Ping"))
            request->reply();
        else if (member == QLatin1String("GetMachineId"))
            request->reply(QString::fromLatin1(QDBusConnection::localMachineId()));
        else
            request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
        return;
    }
    const bool isRoot = path == ScriptingService::rootPath();
    const bool isObject = isRoot || workspaceAt(path) || elementAt(path);
    if (!isObject) {
        request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
            QStringLiteral("No object at %1").arg(path));
        return;
    }
    if (interface == propertiesInterface) {
        handleProperties(request, path);
        return;
    }
    if (isRoot && (interface == objectManagerInterface || interface.isEmpty())
        && member == QLatin1String("GetManagedObjects")) {
        managedObjects(request);
        return;
    }
    if (isRoot && (interface == scriptingInterface || interface.isEmpty())) {
        handleRoot(request);
        return;
    }
    request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("No method %1.%2 at %3").arg(interface, member, path));
}

QString ScriptingService::Private::introspectionXml(const QString &path) const
{
    const QString root = ScriptingService::rootPath();
    QString xml = QStringLiteral(
        "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n");
    auto children = [&xml](const QStringList &names) {
        for (const QString &name : names)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(name);
    };
    if (path == root) {
        xml += QString::fromLatin1(standardInterfacesXml) + QString::fromLatin1(rootInterfacesXml);
        children({QStringLiteral("workspace"), QStringLiteral("resource")});
    } else if (path == root + QStringLiteral("/workspace")) {
        QStringList labels;
        for (const WorkspacePointer &workspace : store().workspaces())
            labels.append(ObjectPathLabel::escape(workspace->id()));
        children(labels);
    } else if (path == root + QStringLiteral("/resource")) {
        QStringList labels;
        QSet<QString> seen;
        for (const WorkspacePointer &workspace : store().workspaces()) {
            for (const WorkspaceElementPointer &element : workspace->elements()) {
                const QString label = ObjectPathLabel::escape(element->id());
                if (!seen.contains(label)) {
                    seen.insert(label);
                    labels.append(label);
                }
            }
        }
        children(labels);
    } else if (workspaceAt(path)) {
        xml += QString::fromLatin1(standardInterfacesXml) + QString::fromLatin1(workspaceInterfaceXml);
    } else if (elementAt(path)) {
        xml += QString::fromLatin1(standardInterfacesXml) + QString::fromLatin1(resourceInterfaceXml);
    }
    xml += QStringLiteral("</node>\n");
    return xml;
}

void ScriptingService::Private::callerProgram(
    const RequestPointer &request, std::function<void(const ScriptingCaller &)> then)
{
    // Asked of the bus without waiting for it: the answer continues the request, only while
    // this service lives (the watcher is its child).
    QDBusMessage query = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixProcessID"));
    query << request->message().service();
    auto *watcher = new QDBusPendingCallWatcher(request->connection().asyncCall(query), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then = std::move(then)] {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        if (reply.isError()) {
            then({});
            return;
        }
        then(ScriptingCommands::callerOfProcess(qint64(reply.value())));
    });
}

WorkspacePointer ScriptingService::Private::workspaceAt(const QString &path) const
{
    const auto identifier = identifierUnder(path, ScriptingService::rootPath() + QStringLiteral("/workspace/"));
    return identifier ? store().workspace(*identifier) : nullptr;
}

WorkspaceElementPointer ScriptingService::Private::elementAt(const QString &path) const
{
    const auto identifier = identifierUnder(path, ScriptingService::rootPath() + QStringLiteral("/resource/"));
    return identifier ? store().element(*identifier) : nullptr;
}

std::optional<QVariant> ScriptingService::Private::workspaceProperty(
    const Workspace &workspace, const QString &name) const
{
    return workspaceValue(WorkspaceValues::of(workspace), name);
}

QVariantMap ScriptingService::Private::workspaceProperties(const Workspace &workspace) const
{
    const WorkspaceValues values = WorkspaceValues::of(workspace);
    QVariantMap properties;
    for (const QString &name : workspacePropertyNames())
        properties.insert(name, *workspaceValue(values, name));
    return properties;
}

std::optional<QVariant> ScriptingService::Private::resourceProperty(
    const WorkspaceElementPointer &element, const QString &name) const
{
    const SimpleResource view(element);
    if (name == QLatin1String("Id"))
        return view.id();
    if (name == QLatin1String("Kind"))
        return view.kind();
    if (name == QLatin1String("Name"))
        return view.name();
    if (name == QLatin1String("LaunchDelay"))
        return view.launchDelay();
    if (name == QLatin1String("Launch"))
        return view.launch();
    if (name == QLatin1String("IsEnabled"))
        return view.isEnabled();
    if (name == QLatin1String("HideAfterLaunch"))
        return view.hideAfterLaunch();
    if (name == QLatin1String("ApplicationPath"))
        return view.applicationPath().value_or(QString());
    if (name == QLatin1String("Url")) {
        const std::optional<QUrl> url = view.url();
        return url ? url->toString(QUrl::FullyEncoded) : QString();
    }
    if (name == QLatin1String("JsonConfiguration"))
        return view.jsonConfiguration().value_or(QString());
    if (name == QLatin1String("LaunchArguments"))
        return QVariant::fromValue(m_launchArguments.value(element->id()));
    return std::nullopt;
}

void ScriptingService::Private::visitResourceProperties(const WorkspaceElementPointer &element, Scope scope,
    const std::function<void(const QString &, const QVariant &)> &visit) const
{
    const SimpleResource view(element);
    visitResourceValues(ResourceValues {view.values(), m_launchArguments.value(element->id())}, visit);
    if (scope == Scope::one)
        visit(QStringLiteral("ApplicationPath"), view.applicationPath().value_or(QString()));
}

QVariantMap ScriptingService::Private::resourceProperties(const WorkspaceElementPointer &element, Scope scope) const
{
    QVariantMap properties;
    visitResourceProperties(element, scope, [&properties](const QString &name, const QVariant &value) {
        properties.insert(name, value);
    });
    return properties;
}

Result<void> ScriptingService::Private::setWorkspaceProperty(
    const WorkspacePointer &workspace, const QString &name, const QVariant &value)
{
    SimpleWorkspace view(workspace);
    if (name == QLatin1String("Id"))
        return failure(Scripting::error(ScriptingError::readOnly, QStringLiteral("Id cannot be changed")));
    if (name == QLatin1String("Name") || name == QLatin1String("Note") || name == QLatin1String("IconName")) {
        const std::optional<QString> text = stringValue(value);
        if (!text)
            return failure(wrongType(name, QStringLiteral("s")));
        if (name == QLatin1String("Name"))
            return view.setName(*text);
        if (name == QLatin1String("Note"))
            return view.setNote(*text);
        return view.setIconName(text->isEmpty() ? std::nullopt : std::optional<QString>(*text));
    }
    if (name == QLatin1String("IsTemplate") || name == QLatin1String("IsArchived")) {
        const std::optional<bool> flag = boolValue(value);
        if (!flag)
            return failure(wrongType(name, QStringLiteral("b")));
        return name == QLatin1String("IsTemplate") ? view.setIsTemplate(*flag) : view.setIsArchived(*flag);
    }
    if (name == QLatin1String("Resources")) {
        const std::optional<ObjectPathList> paths = containerValue<ObjectPathList>(value, QStringLiteral("ao"));
        if (!paths)
            return failure(wrongType(name, QStringLiteral("ao")));
        QList<SimpleResource> resources;
        for (const QDBusObjectPath &path : *paths) {
            const auto identifier
                = identifierUnder(path.path(), ScriptingService::rootPath() + QStringLiteral("/resource/"));
            WorkspaceElementPointer element;
            // The element of this workspace with the identifier (another workspace may share it).
            for (const WorkspaceElementPointer &candidate : workspace->elements()) {
                if (identifier && candidate->id() == *identifier) {
                    element = candidate;
                    break;
                }
            }
            if (!element)
                return failure(Scripting::error(ScriptingError::invalidValue,
                    QStringLiteral("%1 is not a resource of this workspace").arg(path.path())));
            resources.append(SimpleResource(element));
        }
        return view.setResources(resources);
    }
    return failure(Scripting::error(ScriptingError::notFound, QStringLiteral("No property %1").arg(name)));
}

Result<void> ScriptingService::Private::setResourceProperty(
    const WorkspaceElementPointer &element, const QString &name, const QVariant &value)
{
    SimpleResource view(element);
    if (name == QLatin1String("Id") || name == QLatin1String("Kind"))
        return failure(Scripting::error(ScriptingError::readOnly, QStringLiteral("%1 cannot be changed").arg(name)));
    if (name == QLatin1String("IsEnabled") || name == QLatin1String("HideAfterLaunch")) {
        const std::optional<bool> flag = boolValue(value);
        if (!flag)
            return failure(wrongType(name, QStringLiteral("b")));
        return name == QLatin1String("IsEnabled") ? view.setIsEnabled(*flag) : view.setHideAfterLaunch(*flag);
    }
    if (name == QLatin1String("LaunchDelay")) {
        const std::optional<double> seconds = numberValue(value);
        if (!seconds)
            return failure(wrongType(name, QStringLiteral("d")));
        return view.setLaunchDelay(*seconds);
    }
    if (name == QLatin1String("LaunchArguments")) {
        const std::optional<StringMap> arguments = containerValue<StringMap>(value, QStringLiteral("a{ss}"));
        if (!arguments)
            return failure(wrongType(name, QStringLiteral("a{ss}")));
        m_launchArguments.insert(element->id(), *arguments);
        // Not announced, yet part of the tree.
        m_tree.reset();
        return {};
    }
    const std::optional<QString> text = stringValue(value);
    if (!text)
        return failure(wrongType(name, QStringLiteral("s")));
    if (name == QLatin1String("Name"))
        return view.setName(*text);
    if (name == QLatin1String("Launch"))
        return view.setLaunch(*text);
    if (name == QLatin1String("ApplicationPath"))
        return view.setApplicationPath(*text);
    if (name == QLatin1String("Url"))
        return view.setUrl(*text);
    if (name == QLatin1String("JsonConfiguration"))
        return view.setJsonConfiguration(*text);
    return failure(Scripting::error(ScriptingError::notFound, QStringLiteral("No property %1").arg(name)));
}

ObjectPathList ScriptingService::Private::visibleWorkspacePaths() const
{
    ObjectPathList paths;
    for (const SimpleWorkspace &workspace : m_sources.activeWorkspaces())
        paths.append(QDBusObjectPath(ScriptingService::workspacePath(workspace.id())));
    return paths;
}

Result<void> ScriptingService::Private::setVisibleWorkspaces(const QVariant &value)
{
    const std::optional<ObjectPathList> paths = containerValue<ObjectPathList>(value, QStringLiteral("ao"));
    if (!paths)
        return failure(wrongType(QStringLiteral("Workspaces"), QStringLiteral("ao")));
    QList<SimpleWorkspace> views;
    for (const QDBusObjectPath &path : *paths) {
        const WorkspacePointer workspace = workspaceAt(path.path());
        if (!workspace)
            return failure(Scripting::error(
                ScriptingError::invalidValue, QStringLiteral("%1 is not a workspace").arg(path.path())));
        views.append(SimpleWorkspace(workspace));
    }
    return m_sources.setWorkspaces(views);
}

void ScriptingService::Private::handleProperties(const RequestPointer &request, const QString &path)
{
    const QDBusMessage &message = request->message();
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    const bool isRoot = path == ScriptingService::rootPath();
    const WorkspacePointer workspace = isRoot ? nullptr : workspaceAt(path);
    const WorkspaceElementPointer element = isRoot || workspace ? nullptr : elementAt(path);
    const QString ownInterface = isRoot ? scriptingInterface : workspace ? workspaceInterface : resourceInterface;
    const QString unknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
    const QString unknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
    const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

    if (member == QLatin1String("GetAll")) {
        if (!hasSignature(message, QStringLiteral("s")))
            return request->fail(invalidArgs, QStringLiteral("GetAll takes an interface name"));
        const QString interface = arguments.at(0).toString();
        if (interface != ownInterface && !interface.isEmpty())
            return request->fail(unknownInterface, interface);
        QVariantMap properties;
        if (isRoot)
            properties.insert(QStringLiteral("Workspaces"), QVariant::fromValue(visibleWorkspacePaths()));
        else if (workspace)
            properties = workspaceProperties(*workspace);
        else
            properties = resourceProperties(element, Scope::one);
        return request->reply(properties);
    }
    if (member == QLatin1String("Get")) {
        if (!hasSignature(message, QStringLiteral("ss")))
            return request->fail(invalidArgs, QStringLiteral("Get takes an interface and a property name"));
        const QString interface = arguments.at(0).toString();
        const QString name = arguments.at(1).toString();
        if (interface != ownInterface && !interface.isEmpty())
            return request->fail(unknownInterface, interface);
        std::optional<QVariant> value;
        if (isRoot && name == QLatin1String("Workspaces"))
            value = QVariant::fromValue(visibleWorkspacePaths());
        else if (workspace)
            value = workspaceProperty(*workspace, name);
        else if (element && name == QLatin1String("JsonConfiguration")) {
            const QString identifier = element->id();
            callerProgram(request, [this, request, identifier](const ScriptingCaller &caller) {
                const Result<QString> configuration = m_commands.configuration(identifier, caller);
                if (!configuration)
                    return request->fail(configuration.error());
                request->reply(QVariant::fromValue(QDBusVariant(*configuration)));
            });
            return;
        } else if (element)
            value = resourceProperty(element, name);
        if (!value)
            return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
        return request->reply(QVariant::fromValue(QDBusVariant(*value)));
    }
    if (member == QLatin1String("Set")) {
        if (!hasSignature(message, QStringLiteral("ssv")))
            return request->fail(invalidArgs, QStringLiteral("Set takes an interface, a property name and a value"));
        const QString interface = arguments.at(0).toString();
        const QString name = arguments.at(1).toString();
        const QVariant value = plainValue(arguments.at(2));
        if (interface != ownInterface && !interface.isEmpty())
            return request->fail(unknownInterface, interface);
        Result<void> set;
        if (isRoot) {
            if (name != QLatin1String("Workspaces"))
                return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
            set = setVisibleWorkspaces(value);
        } else if (workspace) {
            if (!workspaceProperty(*workspace, name))
                return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
            set = setWorkspaceProperty(workspace, name, value);
        } else {
            if (!resourceProperty(element, name))
                return request->fail(unknownProperty, QStringLiteral("No property %1").arg(name));
            if (name == QLatin1String("JsonConfiguration")) {
                const std::optional<QString> text = stringValue(value);
                if (!text)
                    return request->fail(wrongType(name, QStringLiteral("s")));
                const QString identifier = element->id();
                callerProgram(request, [this, request, identifier, text](const ScriptingCaller &caller) {
                    const Result<void> stored = m_commands.setConfiguration(identifier, *text, caller);
                    if (!stored)
                        return request->fail(stored.error());
                    request->reply();
                });
                return;
            }
            set = setResourceProperty(element, name, value);
        }
        if (!set)
            return request->fail(set.error());
        return request->reply();
    }
    request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

TreeSnapshot ScriptingService::Private::treeSnapshot() const
{
    // On the main thread, while everything waits: only copies of shared texts here. The
    // workspaces' lists of resources are written from their resources' values on the worker.
    TreeSnapshot tree;
    tree.entries.reserve(std::size_t(store().workspaces().size()));
    const bool withArguments = !m_launchArguments.isEmpty();
    for (const WorkspacePointer &workspace : store().workspaces()) {
        TreeSnapshot::Entry &entry = tree.entries.emplace_back();
        entry.workspace = {workspace->id(), workspace->name(), workspace->note(),
            workspace->iconName().value_or(QString()), workspace->isTemplate(), workspace->isArchived(), {}};
        entry.resources.reserve(std::size_t(workspace->elements().size()));
        for (const WorkspaceElementPointer &element : workspace->elements()) {
            ResourceValues &resource = entry.resources.emplace_back();
            resource.values = SimpleResource::valuesOf(*element);
            if (withArguments)
                resource.launchArguments = m_launchArguments.value(resource.values.id);
        }
    }
    return tree;
}

std::shared_ptr<const TreeSnapshot> ScriptingService::Private::sharedTree()
{
    if (!m_tree)
        m_tree = std::make_shared<const TreeSnapshot>(treeSnapshot());
    return m_tree;
}

void ScriptingService::Private::paced(const RequestPointer &request, std::function<void()> answer)
{
    const bool taken = m_pacer->run(request->message().service(), [answer = std::move(answer)](AnswerPacer::Sent sent) {
        answer();
        sent();
    });
    if (!taken)
        request->fail(CommandQueue::limitsExceededError(),
            QStringLiteral("Too many large answers waiting; read the earlier ones first"));
}

void ScriptingService::Private::managedObjects(const RequestPointer &request)
{
    if (!request->message().isReplyRequired())
        return request->reply();
    // For a large store the answer takes most of a second to write into the message, which
    // the windows, the tray and other callers must not wait for: the store is copied here (one
    // copy for every answer until it changes), and a worker writes and sends the answer while
    // the queue goes on. One caller has one such answer out at a time (the pacer).
    // The pacer is this service's own: its work runs only while both are there.
    const bool taken = m_pacer->run(request->message().service(), [this, request](AnswerPacer::Sent sent) {
        std::shared_ptr<const TreeSnapshot> tree = sharedTree();
        const QDBusMessage reply = request->message().createReply(QVariant::fromValue(
            ManagedObjects {[tree = std::move(tree)](QDBusArgument &argument) { writeTree(argument, *tree); }}));
        ++m_treeAnswers;
        platform::onFinished(platform::runAsync(m_treeWriter,
                                 [reply, connection = request->connection()]() mutable { connection.send(reply); }),
            this, [this, sent] {
                sent();
                if (--m_treeAnswers > 0)
                    return;
                // Sent after the answer: the connection sends in the order it was handed messages.
                for (const QDBusMessage &signal : std::exchange(m_heldSignals, {}))
                    m_connection.send(signal);
            });
        request->passOn();
    });
    if (!taken)
        request->fail(CommandQueue::limitsExceededError(),
            QStringLiteral("Too many large answers waiting; read the earlier ones first"));
}

void ScriptingService::Private::handleRoot(const RequestPointer &request)
{
    const QDBusMessage &message = request->message();
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    auto text = [&arguments](int index) { return arguments.at(index).toString(); };
    auto wrongArguments = [&request, &member](const QString &signature) {
        request->fail(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            QStringLiteral("%1 takes arguments of the types \"%2\"").arg(member, signature));
    };
    auto expect = [&message, &wrongArguments](const char *signature) {
        const QString wanted = QLatin1String(signature);
        if (message.signature() == wanted)
            return true;
        wrongArguments(wanted);
        return false;
    };
    auto records = [](const QList<ScriptingSearchRecord> &found) {
        StringMapList list;
        list.reserve(found.size());
        for (const ScriptingSearchRecord &record : found) {
            list.append(StringMap {{QStringLiteral("identifier"), record.identifier},
                {QStringLiteral("kind"), record.kind}, {QStringLiteral("title"), record.title},
                {QStringLiteral("details"), record.details}});
        }
        return QVariant::fromValue(list);
    };
    auto answerBool = [request](const Result<bool> &result) {
        if (!result)
            return request->fail(result.error());
        request->reply(*result);
    };

    if (member == QLatin1String("Ping")) {
        if (expect(""))
            request->reply();
    } else if (member == QLatin1String("Show")) {
        if (!expect("s"))
            return;
        const Result<void> shown = m_commands.show(text(0));
        shown ? request->reply() : request->fail(shown.error());
    } else if (member == QLatin1String("Edit")) {
        if (!expect("s"))
            return;
        const Result<void> edited = m_commands.edit(text(0));
        edited ? request->reply() : request->fail(edited.error());
    } else if (member == QLatin1String("StartWorkspace")) {
        if (expect("sb"))
            m_commands.startWorkspace(text(0), arguments.at(1).toBool(), answerBool);
    } else if (member == QLatin1String("FinishWorkspace")) {
        if (expect(""))
            request->reply(m_commands.finishWorkspace());
    } else if (member == QLatin1String("LaunchResource")) {
        if (expect("s"))
            m_commands.launchResource(text(0), answerBool);
    } else if (member == QLatin1String("CreateResource")) {
        if (!expect("ss"))
            return;
        const Result<QString> made = m_commands.createResource(text(0), text(1));
        if (!made)
            return request->fail(made.error());
        request->reply(QVariant::fromValue(QDBusObjectPath(ScriptingService::resourcePath(*made))));
    } else if (member == QLatin1String("CreateObject")) {
        if (!expect("ssa{sv}"))
            return;
        if (!m_app)
            return request->fail(failedErrorName, QStringLiteral("The application is quitting"));
        const Result<ScriptingCreatedObject> made
            = createScriptingObject(*m_app, text(0), text(1), scriptingCreationProperties(arguments.at(2)));
        if (!made)
            return request->fail(made.error());
        request->reply(QVariant::fromValue(QDBusObjectPath(made->kind == ScriptingCreatedObject::Kind::workspace
                ? ScriptingService::workspacePath(made->identifier)
                : ScriptingService::resourcePath(made->identifier))));
    } else if (member == QLatin1String("CreateWorkspace")) {
        if (expect("s"))
            request->reply(QVariant::fromValue(
                QDBusObjectPath(ScriptingService::workspacePath(m_commands.createWorkspace(text(0))))));
    } else if (member == QLatin1String("DeleteWorkspace")) {
        if (!expect("s"))
            return;
        const Result<void> deleted = m_commands.deleteWorkspace(text(0));
        deleted ? request->reply() : request->fail(deleted.error());
    } else if (member == QLatin1String("ListWorkspaces")) {
        if (!expect("b"))
            return;
        const bool all = arguments.at(0).toBool();
        paced(request, [this, request, all] { request->reply(QVariant::fromValue(workspaceList(all))); });
    } else if (member == QLatin1String("ListWorkspaceRows")) {
        if (!expect("b"))
            return;
        const bool all = arguments.at(0).toBool();
        paced(request, [this, request, all] { request->reply(QVariant::fromValue(workspaceRows(all))); });
    } else if (member == QLatin1String("SearchForWorkspaces")) {
        if (!expect("s"))
            return;
        const QString query = text(0);
        paced(request, [this, request, records, query] { request->reply(records(m_commands.searchForWorkspaces(query))); });
    } else if (member == QLatin1String("Search")) {
        if (!expect("s"))
            return;
        const QString query = text(0);
        paced(request, [this, request, records, query] { request->reply(records(m_commands.search(query))); });
    } else if (member == QLatin1String("SearchRows")) {
        if (!expect("sb"))
            return;
        const QString query = text(0);
        const bool workspacesOnly = arguments.at(1).toBool();
        paced(request, [this, request, query, workspacesOnly] {
            request->reply(QVariant::fromValue(SearchRowsAnswer {std::make_shared<const ScriptingSearchResults>(
                workspacesOnly ? m_commands.findWorkspaces(query) : m_commands.find(query))}));
        });
    } else if (member == QLatin1String("GetConfiguration")) {
        if (!expect("s"))
            return;
        const QString identifier = text(0);
        callerProgram(request, [this, request, identifier](const ScriptingCaller &caller) {
            const Result<QString> configuration = m_commands.configuration(identifier, caller);
            configuration ? request->reply(*configuration) : request->fail(configuration.error());
        });
    } else if (member == QLatin1String("SetConfiguration")) {
        if (!expect("ss"))
            return;
        const QString identifier = text(0);
        const QString configuration = text(1);
        callerProgram(request, [this, request, identifier, configuration](const ScriptingCaller &caller) {
            const Result<void> stored = m_commands.setConfiguration(identifier, configuration, caller);
            stored ? request->reply(true) : request->fail(stored.error());
        });
    } else if (member == QLatin1String("GetGlobalConfiguration")) {
        if (!expect("s"))
            return;
        const QString bundle = text(0);
        callerProgram(request, [this, request, bundle](const ScriptingCaller &caller) {
            const Result<QString> configuration = m_commands.globalConfiguration(bundle, caller);
            configuration ? request->reply(*configuration) : request->fail(configuration.error());
        });
    } else if (member == QLatin1String("SetGlobalConfiguration")) {
        if (!expect("ss"))
            return;
        const QString bundle = text(0);
        const QString configuration = text(1);
        callerProgram(request, [this, request, bundle, configuration](const ScriptingCaller &caller) {
            const Result<void> saved = m_commands.setGlobalConfiguration(bundle, configuration, caller);
            saved ? request->reply(true) : request->fail(saved.error());
        });
    } else if (member == QLatin1String("GetPluginPath")) {
        if (!expect("s"))
            return;
        const Result<QString> path = m_commands.pluginPath(text(0));
        path ? request->reply(*path) : request->fail(path.error());
    } else if (member == QLatin1String("GetPluginFolderPath")) {
        if (expect(""))
            request->reply(m_commands.pluginFolderPath());
    } else if (member == QLatin1String("IsPluginInstalled")) {
        if (expect("s"))
            request->reply(m_commands.isPluginInstalled(text(0)));
    } else if (member == QLatin1String("InstallPlugin")) {
        if (expect(""))
            m_commands.installPlugin(answerBool);
    } else {
        request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
            QStringLiteral("No method %1 in %2").arg(member, scriptingInterface));
    }
}

const VariantMapList &ScriptingService::Private::workspaceList(bool all)
{
    std::optional<VariantMapList> &cached = m_workspaceLists[all ? 1 : 0];
    if (cached)
        return *cached;
    static const QString id = QStringLiteral("Id"), name = QStringLiteral("Name"), icon = QStringLiteral("IconName"),
                         isTemplate = QStringLiteral("IsTemplate"), isArchived = QStringLiteral("IsArchived"),
                         count = QStringLiteral("ResourceCount"), path = QStringLiteral("Path");
    VariantMapList list;
    list.reserve(store().workspaces().size());
    for (const WorkspacePointer &workspace : store().workspaces()) {
        if (!all && (workspace->isTemplate() || workspace->isArchived()))
            continue;
        list.append(QVariantMap {{id, workspace->id()}, {name, workspace->name()},
            {icon, workspace->iconName().value_or(QString())}, {isTemplate, workspace->isTemplate()},
            {isArchived, workspace->isArchived()}, {count, resourceCount(*workspace)},
            {path, QVariant::fromValue(QDBusObjectPath(ScriptingService::workspacePath(workspace->id())))}});
    }
    cached = std::move(list);
    return *cached;
}

const WorkspaceRows &ScriptingService::Private::workspaceRows(bool all)
{
    std::optional<WorkspaceRows> &cached = m_workspaceRows[all ? 1 : 0];
    if (cached)
        return *cached;
    WorkspaceRows rows;
    rows.reserve(store().workspaces().size());
    for (const WorkspacePointer &workspace : store().workspaces()) {
        if (!all && (workspace->isTemplate() || workspace->isArchived()))
            continue;
        rows.append(WorkspaceRow {workspace->id(), workspace->name(), workspace->iconName().value_or(QString()),
            workspace->isTemplate(), workspace->isArchived(), resourceCount(*workspace)});
    }
    cached = std::move(rows);
    return *cached;
}

void ScriptingService::Private::forgetWorkspaceLists()
{
    m_tree.reset();
    m_workspaceLists = {};
    m_workspaceRows = {};
}

uint ScriptingService::Private::resourceCount(const Workspace &workspace)
{
    WorkspaceMirror *mirror = m_mirrorOf.value(&workspace);
    if (mirror && mirror->resourceCount)
        return *mirror->resourceCount;
    // Counted in place: a list of the resources for each workspace is 50,000 shared pointers
    // made and dropped for a large store.
    uint count = 0;
    for (const WorkspaceElementPointer &element : workspace.elements())
        count += dynamic_cast<const Action *>(element.get()) ? 1 : 0;
    if (mirror)
        mirror->resourceCount = count;
    return count;
}

// Signals.

void ScriptingService::Private::sendSignal(
    const QString &path, const QString &interface, const QString &name, const QVariantList &arguments)
{
    // Every change of what the tree shows is announced: the shared copy is out of date.
    m_tree.reset();
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    if (m_treeAnswers > 0)
        m_heldSignals.append(signal);
    else
        m_connection.send(signal);
}

void ScriptingService::Private::propertiesChanged(
    const QString &path, const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    sendSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"),
        {interface, changed, invalidated});
}

void ScriptingService::Private::workspaceAdded(const Workspace &workspace)
{
    if (!m_registered)
        return;
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesAdded"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::workspacePath(workspace.id()))),
            QVariant::fromValue(InterfaceProperties {{workspaceInterface, workspaceProperties(workspace)}})});
    for (const WorkspaceElementPointer &element : workspace.elements())
        resourceAdded(element);
}

void ScriptingService::Private::resourceAdded(const WorkspaceElementPointer &element)
{
    if (!m_registered)
        return;
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesAdded"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::resourcePath(element->id()))),
            QVariant::fromValue(InterfaceProperties {{resourceInterface, resourceProperties(element, Scope::many)}})});
}

void ScriptingService::Private::resourceRemoved(const QString &identifier)
{
    m_launchArguments.remove(identifier);
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesRemoved"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::resourcePath(identifier))),
            QStringList {resourceInterface}});
}

void ScriptingService::Private::workspaceRemoved(const WorkspaceMirror &mirror)
{
    for (const QString &identifier : mirror.elementIds)
        resourceRemoved(identifier);
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesRemoved"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::workspacePath(mirror.id))),
            QStringList {workspaceInterface}});
}

void ScriptingService::Private::visibleWorkspacesChanged()
{
    forgetWorkspaceLists();
    // Invalidated rather than sent: the list of a large store is long.
    propertiesChanged(ScriptingService::rootPath(), scriptingInterface, {}, {QStringLiteral("Workspaces")});
}

void ScriptingService::Private::resourcesChanged(WorkspaceMirror &mirror)
{
    mirror.resourceCount.reset();
    forgetWorkspaceLists();
    if (!mirror.workspace)
        return;
    propertiesChanged(ScriptingService::workspacePath(mirror.id), workspaceInterface,
        {{QStringLiteral("Resources"), *workspaceProperty(*mirror.workspace, QStringLiteral("Resources"))}});
}

std::unique_ptr<WorkspaceMirror> ScriptingService::Private::makeMirror(const WorkspacePointer &workspace)
{
    auto mirror = std::make_unique<WorkspaceMirror>();
    WorkspaceMirror *entry = mirror.get();
    Workspace *model = workspace.get();
    entry->workspace = model;
    entry->id = workspace->id();
    for (const WorkspaceElementPointer &element : workspace->elements())
        entry->elementIds.append(element->id());
    auto elementAt = [model](int index) -> WorkspaceElementPointer {
        return index >= 0 && index < model->elements().size() ? model->elements().at(index) : nullptr;
    };
    entry->connections.push_back(connect(model, &Workspace::elementsInserted, this,
        [this, entry, elementAt](int first, int last) {
            for (int i = first; i <= last; ++i) {
                const WorkspaceElementPointer element = elementAt(i);
                if (!element)
                    continue;
                entry->elementIds.insert(std::min<qsizetype>(i, entry->elementIds.size()), element->id());
                resourceAdded(element);
            }
            resourcesChanged(*entry);
        }));
    entry->connections.push_back(
        connect(model, &Workspace::elementsRemoved, this, [this, entry](int first, int last) {
            for (int i = last; i >= first; --i) {
                if (i < 0 || i >= entry->elementIds.size())
                    continue;
                resourceRemoved(entry->elementIds.takeAt(i));
            }
            resourcesChanged(*entry);
        }));
    entry->connections.push_back(connect(model, &Workspace::elementMoved, this, [this, entry](int from, int to) {
        if (from >= 0 && to >= 0 && from < entry->elementIds.size() && to < entry->elementIds.size())
            entry->elementIds.move(from, to);
        resourcesChanged(*entry);
    }));
    entry->connections.push_back(
        connect(model, &Workspace::elementsReordered, this, [this, entry] { elementsChanged(*entry); }));
    entry->connections.push_back(
        connect(model, &Workspace::elementsReset, this, [this, entry] { elementsChanged(*entry); }));
    entry->connections.push_back(connect(model, &Workspace::elementChanged, this,
        [this, elementAt](int index, const QString &key) {
            m_tree.reset();
            const WorkspaceElementPointer element = elementAt(index);
            if (!element)
                return;
            QStringList names;
            QStringList invalidated;
            if (key == QLatin1String("name") || key == QLatin1String("title"))
                names = {QStringLiteral("Name")};
            else if (key == QLatin1String("launchDelay"))
                names = {QStringLiteral("LaunchDelay")};
            else if (key == QLatin1String("launch"))
                names = {QStringLiteral("Launch")};
            else if (key == QLatin1String("isEnabled"))
                names = {QStringLiteral("IsEnabled")};
            else if (key == QLatin1String("isHidden"))
                names = {QStringLiteral("HideAfterLaunch")};
            else if (key == QLatin1String("type")) {
                names = {QStringLiteral("Kind"), QStringLiteral("Url")};
                invalidated = {QStringLiteral("ApplicationPath")};
                if (SimpleResource(element).hasJsonConfiguration())
                    invalidated.append(QStringLiteral("JsonConfiguration"));
            }
            if (names.isEmpty())
                return;
            QVariantMap changed;
            for (const QString &name : names)
                changed.insert(name, *resourceProperty(element, name));
            propertiesChanged(ScriptingService::resourcePath(element->id()), resourceInterface, changed, invalidated);
        }));
    return mirror;
}

void ScriptingService::Private::elementsChanged(WorkspaceMirror &mirror)
{
    if (!mirror.workspace)
        return;
    QStringList now;
    for (const WorkspaceElementPointer &element : mirror.workspace->elements())
        now.append(element->id());
    const QSet<QString> before(mirror.elementIds.begin(), mirror.elementIds.end());
    const QSet<QString> after(now.begin(), now.end());
    for (const QString &identifier : mirror.elementIds) {
        if (!after.contains(identifier))
            resourceRemoved(identifier);
    }
    for (const WorkspaceElementPointer &element : mirror.workspace->elements()) {
        if (!before.contains(element->id()))
            resourceAdded(element);
    }
    mirror.elementIds = now;
    resourcesChanged(mirror);
}

void ScriptingService::Private::disconnectMirror(WorkspaceMirror &mirror)
{
    for (const QMetaObject::Connection &connection : mirror.connections)
        disconnect(connection);
    mirror.connections.clear();
}

void ScriptingService::Private::reorderMirrors()
{
    std::vector<std::unique_ptr<WorkspaceMirror>> ordered;
    ordered.reserve(m_mirrors.size());
    QHash<const Workspace *, qsizetype> at;
    for (qsizetype i = 0; i < qsizetype(m_mirrors.size()); ++i)
        at.insert(m_mirrors[std::size_t(i)]->workspace.data(), i);
    for (const WorkspacePointer &workspace : store().workspaces()) {
        const qsizetype index = at.value(workspace.get(), -1);
        if (index >= 0 && m_mirrors[std::size_t(index)])
            ordered.push_back(std::move(m_mirrors[std::size_t(index)]));
    }
    m_mirrors = std::move(ordered);
}

void ScriptingService::Private::follow(WorkspaceStore &store)
{
    auto addAt = [this, &store](int index) {
        const WorkspacePointer &workspace = store.workspaces().at(index);
        auto mirror = makeMirror(workspace);
        m_mirrorOf.insert(workspace.get(), mirror.get());
        m_mirrors.insert(m_mirrors.begin() + std::min<qsizetype>(index, qsizetype(m_mirrors.size())),
            std::move(mirror));
        workspaceAdded(*workspace);
    };
    auto removeAt = [this](int index) {
        if (index < 0 || index >= int(m_mirrors.size()))
            return;
        std::unique_ptr<WorkspaceMirror> mirror = std::move(m_mirrors[std::size_t(index)]);
        m_mirrors.erase(m_mirrors.begin() + index);
        m_mirrorOf.remove(mirror->workspace.data());
        disconnectMirror(*mirror);
        workspaceRemoved(*mirror);
    };
    auto reset = [this, &store, addAt, removeAt] {
        while (!m_mirrors.empty())
            removeAt(int(m_mirrors.size()) - 1);
        for (int i = 0; i < store.workspaces().size(); ++i)
            addAt(i);
        visibleWorkspacesChanged();
    };
    // The workspaces of the store now, without announcing them: nothing listens yet.
    for (const WorkspacePointer &workspace : store.workspaces()) {
        auto mirror = makeMirror(workspace);
        m_mirrorOf.insert(workspace.get(), mirror.get());
        m_mirrors.push_back(std::move(mirror));
    }
    connect(&store, &WorkspaceStore::workspacesInserted, this, [this, addAt](int first, int last) {
        for (int i = first; i <= last; ++i)
            addAt(i);
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspacesRemoved, this, [this, removeAt](int first, int last) {
        for (int i = last; i >= first; --i)
            removeAt(i);
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspaceMoved, this, [this](int from, int to) {
        if (from >= 0 && to >= 0 && from < int(m_mirrors.size()) && to < int(m_mirrors.size())) {
            auto moved = std::move(m_mirrors[std::size_t(from)]);
            m_mirrors.erase(m_mirrors.begin() + from);
            m_mirrors.insert(m_mirrors.begin() + to, std::move(moved));
        }
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspacesReordered, this, [this] {
        reorderMirrors();
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspacesReset, this, reset);
    connect(&store, &WorkspaceStore::workspaceChanged, this, [this, &store](int index, const QString &key) {
        if (index < 0 || index >= store.workspaces().size())
            return;
        const Workspace &workspace = *store.workspaces().at(index);
        const QString path = ScriptingService::workspacePath(workspace.id());
        if (key != QLatin1String("note"))
            forgetWorkspaceLists();
        if (key == QLatin1String("note")) {
            // A note may be long and changes with every keystroke: only said to have changed.
            propertiesChanged(path, workspaceInterface, {}, {QStringLiteral("Note")});
            return;
        }
        QString name;
        if (key == QLatin1String("name"))
            name = QStringLiteral("Name");
        else if (key == QLatin1String("iconName"))
            name = QStringLiteral("IconName");
        else if (key == QLatin1String("isTemplate"))
            name = QStringLiteral("IsTemplate");
        else if (key == QLatin1String("isArchived"))
            name = QStringLiteral("IsArchived");
        if (name.isEmpty())
            return;
        propertiesChanged(path, workspaceInterface, {{name, *workspaceProperty(workspace, name)}});
        if (key == QLatin1String("isTemplate") || key == QLatin1String("isArchived"))
            visibleWorkspacesChanged();
    });
}

namespace {

class ScriptingIntegration : public IntegrationService
{
public:
    void bindScripting(App &app) override
    {
        if (m_service)
            return;
        m_service = std::make_unique<ScriptingService>(app);
        m_service->registerObjects();
        m_intents = std::make_unique<IntentsService>(*m_service);
        m_intents->registerObject();
    }

private:
    std::unique_ptr<ScriptingService> m_service;
    // Declared after the service whose queue and data sources it uses: it goes first.
    std::unique_ptr<IntentsService> m_intents;
};

} // namespace

std::unique_ptr<IntegrationService> makeIntegrationService()
{
    return std::make_unique<ScriptingIntegration>();
}
