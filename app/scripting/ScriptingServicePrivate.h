#pragma once

// The parts of the scripting service that its files share: the request being answered, what
// the bus shows of the store, and the service's private object. Only the service's own files
// include it.

#include "app/scripting/ScriptingService.h"

#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "app/scripting/AnswerPacer.h"
#include "app/scripting/CallerWatch.h"
#include "app/scripting/CommandQueue.h"
#include "app/scripting/IntentDataSources.h"
#include "app/scripting/ScriptingCommands.h"
#include "app/scripting/ScriptingDBusTypes.h"
#include "app/scripting/SimpleResource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ScriptingRoot;

namespace ScriptingBus {

inline const QString workspaceInterface = QStringLiteral("com.kivora.Quillary.Workspace1");
inline const QString resourceInterface = QStringLiteral("com.kivora.Quillary.Resource1");
inline const QString scriptingInterface = QStringLiteral("com.kivora.Quillary.Scripting1");
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
inline const QString peerInterface = QStringLiteral("org.freedesktop.DBus.Peer");
inline const QString objectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString notFoundErrorName = QStringLiteral("com.kivora.Quillary.Error.NotFound");
inline const QString failedErrorName = QStringLiteral("com.kivora.Quillary.Error.Failed");

// The D-Bus error of a failed command.
QString dbusErrorName(const Error &error);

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
    // The answer comes later (after an alert, the pacer, the caller's check): the method
    // that took the request answers nothing itself.
    void setDelayedReply() { m_delayed = true; }
    bool isDelayedReply() const { return m_delayed; }
    // Not answered (nor abandoned) yet.
    bool isOpen() const { return bool(m_done); }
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
    bool m_delayed = false;
};

using RequestPointer = std::shared_ptr<Request>;

// The identifier of the object at the path under the prefix, if the path is one.
std::optional<QString> identifierUnder(const QString &path, const QString &prefix);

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
const std::array<QString, 7> &workspacePropertyNames();
std::optional<QVariant> workspaceValue(const WorkspaceValues &workspace, const QString &name);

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
void writeTree(QDBusArgument &argument, const TreeSnapshot &tree);

} // namespace ScriptingBus

using namespace ScriptingBus;

class ScriptingService::Private : public QDBusVirtualObject
{
public:
    Private(ScriptingService &service, App &app, QDBusConnection connection);
    ~Private() override;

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
    // The commands of Scripting1, behind their generated adaptor.
    ScriptingRoot *m_root;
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
    // The whole tree as it stood when asked, shared by the answers being made and sent at the
    // time (until the store changes), let go with the last of them.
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
    // Whether a whole tree was answered since the heap was last given back to the system.
    bool m_trimAfterRead = false;
    // Last, so that it goes first: its destruction waits for an answer being written.
    QThreadPool m_treeWriter;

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
