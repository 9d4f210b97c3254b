#include "app/scripting/IntentsService.h"

#include "app/scripting/AdaptorCall.h"
#include "app/scripting/CallerWatch.h"
#include "app/scripting/CommandQueue.h"
#include "app/scripting/IntentHandlers.h"
#include "app/scripting/IntentsRoot.h"
#include "app/scripting/Logging.h"
#include "app/scripting/ScriptingError.h"
#include "app/scripting/ScriptingService.h"
#include "platform/Async.h"

#include "Intents1Adaptor.h"
#include "ScriptingInterfacesXml.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>

#include <map>

namespace {

const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString peerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
const QString failedErrorName = QStringLiteral("com.kivora.Quillary.Error.Failed");
const QString invalidArgsErrorName = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString unknownMethodErrorName = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");

const char *const introspectionHead = R"(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="xml_data" type="s" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId"><arg name="machine_uuid" type="s" direction="out"/></method>
  </interface>
)";

QString dbusErrorName(const Error &error)
{
    return error.is(ScriptingError::invalidValue) ? invalidArgsErrorName : failedErrorName;
}

// The intents that may need the user's answer (an alert of a start or launch, a request for
// access to a folder) wait behind a modal window and for each other; the rest are answered at
// once.
CommandQueue::Kind kindOf(const QDBusMessage &message)
{
    static const QSet<QString> interactive {QStringLiteral("StartWorkspace"), QStringLiteral("FinishWorkspace"),
        QStringLiteral("LaunchResource"), QStringLiteral("AddResource")};
    if (message.member() != QLatin1String("Handle") || message.arguments().isEmpty())
        return CommandQueue::Kind::immediate;
    return interactive.contains(message.arguments().constFirst().toString()) ? CommandQueue::Kind::interactive
                                                                              : CommandQueue::Kind::immediate;
}

} // namespace

class IntentsService::Private : public QDBusVirtualObject
{
public:
    // One request from its arrival until it is answered.
    struct Pending
    {
        QDBusMessage message;
        CommandQueue::Done done;
    };

    Private(IntentsService &service, ScriptingService &scripting)
        : q(&service)
        , m_connection(scripting.connectionName())
        , m_queue(&scripting.queue())
        , m_handlers(scripting.sources())
        , m_callers(new CallerWatch(m_connection, this))
        , m_root(new IntentsRoot(*this))
    {
        m_root->setParent(this);
        registerScriptingDBusTypes();
        connect(m_callers, &CallerWatch::left, this, [this](const QString &name) { callerLeft(name); });
    }

    ~Private() override
    {
        // The application goes first: every request still open is told so.
        while (!m_pending.empty())
            fail(m_pending.begin()->first, QStringLiteral("The application is quitting"));
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    void callerLeft(const QString &sender);
    void run(quint64 key);
    // Answers the request, if it still waits for its answer; its queue turn ends.
    void answer(quint64 key, const QDBusMessage &reply, bool failed);
    void fail(quint64 key, const QString &text);

    IntentsService *q;
    QDBusConnection m_connection;
    QPointer<CommandQueue> m_queue;
    Intents::Handlers m_handlers;
    CallerWatch *m_callers;
    // The methods of Intents1, behind their generated adaptor.
    IntentsRoot *m_root;
    bool m_registered = false;
    quint64 m_nextKey = 0;
    std::map<quint64, Pending> m_pending;
};

QString IntentsService::objectPath()
{
    return QStringLiteral("/com/kivora/Quillary/Intents");
}

QString IntentsService::interfaceName()
{
    return QStringLiteral("com.kivora.Quillary.Intents1");
}

IntentsService::IntentsService(ScriptingService &scripting, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(*this, scripting))
{ }

IntentsService::~IntentsService()
{
    if (d->m_registered)
        d->m_connection.unregisterObject(objectPath());
    d.reset();
}

bool IntentsService::registerObject()
{
    if (d->m_registered)
        return true;
    if (!d->m_connection.isConnected()) {
        qCWarning(lcScripting) << "No session bus: intents are not served";
        return false;
    }
    d->m_registered = d->m_connection.registerVirtualObject(objectPath(), d.get(), QDBusConnection::SingleNode);
    if (!d->m_registered)
        qCWarning(lcScripting) << "Could not serve intents at" << objectPath() << d->m_connection.lastError().message();
    return d->m_registered;
}

qsizetype IntentsService::pendingRequestCount() const
{
    return qsizetype(d->m_pending.size());
}

bool IntentsService::Private::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const quint64 key = ++m_nextKey;
    m_pending.emplace(key, Pending {message, {}});
    m_callers->watch(message.service());
    if (!m_queue) {
        fail(key, QStringLiteral("The application is quitting"));
        return true;
    }
    // The queue is the scripting service's, which may outlive this one: a request that comes to
    // run after this service has gone is only done.
    const bool taken = m_queue->enqueue(platform::whileAlive(
        this,
        [this, key](CommandQueue::Done done) {
            const auto pending = m_pending.find(key);
            // Answered while it waited (its caller left): nothing to do.
            if (pending == m_pending.end()) {
                done();
                return;
            }
            pending->second.done = std::move(done);
            run(key);
        },
        [](const CommandQueue::Done &done) { done(); }), kindOf(message), message.service());
    if (!taken)
        answer(key, message.createErrorReply(CommandQueue::limitsExceededError(),
            QStringLiteral("Too many requests waiting; answer the earlier ones first")), true);
    return true;
}

void IntentsService::Private::callerLeft(const QString &sender)
{
    QList<quint64> keys;
    for (const auto &[key, pending] : m_pending) {
        if (pending.message.service() == sender)
            keys.append(key);
    }
    for (const quint64 key : keys)
        fail(key, QStringLiteral("The caller left the bus"));
}

void IntentsService::Private::answer(quint64 key, const QDBusMessage &reply, bool failed)
{
    const auto found = m_pending.find(key);
    if (found == m_pending.end())
        return;
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    if (pending.message.isReplyRequired())
        m_connection.send(reply);
    Q_EMIT q->requestAnswered(pending.message.service(), pending.message.member(), failed);
    bool stillAsked = false;
    for (const auto &entry : m_pending)
        stillAsked = stillAsked || entry.second.message.service() == pending.message.service();
    if (!stillAsked)
        m_callers->forget(pending.message.service());
    if (pending.done)
        pending.done();
}

void IntentsService::Private::fail(quint64 key, const QString &text)
{
    const auto found = m_pending.find(key);
    if (found == m_pending.end())
        return;
    const QDBusMessage &message = found->second.message;
    if (message.member() == QLatin1String("Handle") && message.signature() == QLatin1String("sa{sv}"))
        answer(key, message.createReply({Intents::ResponseCode::failure, QVariantMap()}), true);
    else
        answer(key, message.createErrorReply(failedErrorName, text), true);
}

void IntentsService::Private::run(quint64 key)
{
    const QDBusMessage message = m_pending.at(key).message;
    const QString interface = message.interface();
    const QString member = message.member();
    auto reply = [this, key, &message](const QVariantList &values) {
        answer(key, message.createReply(values), false);
    };
    auto error = [this, key, &message](const QString &name, const QString &text) {
        answer(key, message.createErrorReply(name, text), true);
    };

    if (interface == introspectableInterface && member == QLatin1String("Introspect"))
        return reply({QString(QString::fromLatin1(introspectionHead) + IntentsRoot::introspection() + QStringLiteral("</node>\n"))});
    if (interface == peerInterface) {
        if (member == QLatin1String("Ping"))
            return reply({});
        if (member == QLatin1String("GetMachineId"))
            return reply({QString::fromLatin1(QDBusConnection::localMachineId())});
    }
    if (interface != IntentsService::interfaceName() && !interface.isEmpty())
        return error(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
            QStringLiteral("No interface %1 at %2").arg(interface, IntentsService::objectPath()));

    m_root->deliver(key, message);
}

IntentsRoot::IntentsRoot(IntentsService::Private &service)
    : d(service)
    , m_adaptor(new Intents1Adaptor(this))
{ }

IntentsRoot::~IntentsRoot() = default;

QString IntentsRoot::introspection()
{
    static const QString xml = introspectedInterface(intents1InterfaceXml);
    return xml;
}

void IntentsRoot::deliver(quint64 key, const QDBusMessage &message)
{
    const quint64 outer = std::exchange(m_key, key);
    const AdaptorCall called = AdaptorCall::invoke(*m_adaptor, message);
    m_key = outer;
    switch (called.status) {
    case AdaptorCall::Status::unknownMethod:
        return d.answer(key, message.createErrorReply(unknownMethodErrorName,
            QStringLiteral("No method %1 in %2").arg(message.member(), IntentsService::interfaceName())), true);
    case AdaptorCall::Status::wrongArguments:
        return d.answer(key, message.createErrorReply(invalidArgsErrorName,
            QStringLiteral("%1 takes arguments of the types \"%2\"").arg(message.member(), called.signature)), true);
    case AdaptorCall::Status::called:
        // Every method answers through its handler's callback.
        return;
    }
}

// The handlers answer on the main thread, now or later (after an alert, once the shortcuts tool
// has listed); whichever comes, the request is answered once.

std::function<void(const Error &)> IntentsRoot::errorAnswer() const
{
    return platform::whileAlive(&d, [service = &d, key = m_key](const Error &failed) {
        service->answer(key,
            service->m_pending.count(key)
                ? service->m_pending.at(key).message.createErrorReply(dbusErrorName(failed), failed.localizedDescription())
                : QDBusMessage(),
            true);
    });
}

std::function<void(const QVariantList &)> IntentsRoot::valuesAnswer() const
{
    return platform::whileAlive(&d, [service = &d, key = m_key](const QVariantList &values) {
        if (service->m_pending.count(key))
            service->answer(key, service->m_pending.at(key).message.createReply(values), false);
    });
}

QString IntentsRoot::Resolve(const QString &intent, const QString &parameter, const QVariantMap &parameters, QVariantMap &)
{
    d.m_handlers.resolve(intent, parameter, parameters,
        [answerError = errorAnswer(), answerValues = valuesAnswer()](const Result<Intents::Resolution> &resolution) {
            if (!resolution)
                return answerError(resolution.error());
            answerValues({resolution->outcome, resolution->details});
        });
    return {};
}

VariantMapList IntentsRoot::ProvideOptions(const QString &intent, const QString &parameter, const QVariantMap &parameters)
{
    d.m_handlers.provideOptions(intent, parameter, parameters,
        [answerError = errorAnswer(), answerValues = valuesAnswer()](const Result<VariantMapList> &options) {
            if (!options)
                return answerError(options.error());
            answerValues({QVariant::fromValue(*options)});
        });
    return {};
}

uint IntentsRoot::Handle(const QString &intent, const QVariantMap &parameters, QVariantMap &)
{
    d.m_handlers.handle(intent, parameters,
        [answerError = errorAnswer(), answerValues = valuesAnswer()](const Result<Intents::Response> &response) {
            if (!response)
                return answerError(response.error());
            answerValues({response->code, response->properties});
        });
    return 0;
}
