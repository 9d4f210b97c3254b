#include "app/scripting/ScriptingService.h"

#include "app/scripting/IntentsService.h"
#include "app/scripting/Logging.h"
#include "app/scripting/ObjectPathLabel.h"
#include "app/scripting/ScriptingError.h"
#include "app/scripting/ScriptingRoot.h"
#include "app/scripting/ScriptingServicePrivate.h"
#include "platform/Async.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSet>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The service: its requests' way from the bus through the queue to the object they name, the
// introspection of the tree, and the program's integration. The commands of the root are in
// ScriptingRoot.cpp, the properties in ScriptingProperties.cpp, the tree and its signals in
// ScriptingObjectTree.cpp.

namespace ScriptingBus {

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
} // namespace ScriptingBus

namespace {

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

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
        QStringLiteral("SearchRows"), QStringLiteral("SearchRowsPacked"),
        QStringLiteral("SearchRowsShared")};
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

} // namespace

ScriptingService::Private::Private(ScriptingService &service, App &app, QDBusConnection connection)
    : q(&service)
    , m_app(&app)
    , m_connection(std::move(connection))
    , m_sources(app)
    , m_commands(app, m_sources)
    , m_queue(new CommandQueue(this))
    , m_root(new ScriptingRoot(*this))
    , m_callers(new CallerWatch(m_connection, this))
    , m_pacer(new AnswerPacer(m_connection, this))
{
    registerScriptingDBusTypes();
    m_root->setParent(this);
    m_queue->setGate([app = m_app](std::function<void()> run) {
        if (app)
            app->whenRequestMayRun(std::move(run));
    });
    // One at a time: each answer is a message of tens of megabytes for a large store.
    m_treeWriter.setMaxThreadCount(1);
    connect(m_callers, &CallerWatch::left, this, [this](const QString &caller) { callerLeft(caller); });
    connect(m_pacer, &AnswerPacer::allRead, this, [this] {
        if (!std::exchange(m_trimAfterRead, false))
            return;
        // A whole tree is tens of megabytes made and freed on the writer's thread (the answer's
        // buffer grown in steps, its texts converted one by one): freed, it stays in the
        // allocator's heaps, which glibc gives back only when asked. Asked on the writer, so
        // the main thread does not walk the heaps.
        m_treeWriter.start([] { giveBackFreedMemory(); });
    });
}

ScriptingService::Private::~Private()
{
    for (auto &mirror : m_mirrors)
        disconnectMirror(*mirror);
}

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

bool ScriptingService::holdsTreeCopy() const
{
    return bool(d->m_tree);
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
        m_root->deliver(request);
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
        xml += QString::fromLatin1(standardInterfacesXml) + QString::fromLatin1(rootInterfacesXml)
            + ScriptingRoot::introspection();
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

