#include "app/scripting/ScriptingRoot.h"

#include "app/scripting/AdaptorCall.h"
#include "app/scripting/ScriptingCreation.h"
#include "app/scripting/ScriptingServicePrivate.h"
#include "app/scripting/SealedMemory.h"

#include "Scripting1Adaptor.h"
#include "ScriptingInterfacesXml.h"

namespace {

StringMapList records(const QList<ScriptingSearchRecord> &found)
{
    StringMapList list;
    list.reserve(found.size());
    for (const ScriptingSearchRecord &record : found) {
        list.append(StringMap {{QStringLiteral("identifier"), record.identifier},
            {QStringLiteral("kind"), record.kind}, {QStringLiteral("title"), record.title},
            {QStringLiteral("details"), record.details}});
    }
    return list;
}

} // namespace

ScriptingRoot::ScriptingRoot(ScriptingService::Private &service)
    : d(service)
    , m_adaptor(new Scripting1Adaptor(this))
{ }

ScriptingRoot::~ScriptingRoot() = default;

QString ScriptingRoot::introspection()
{
    static const QString xml = introspectedInterface(scripting1InterfaceXml);
    return xml;
}

void ScriptingRoot::deliver(const RequestPointer &request)
{
    // A method may end the queue's turn (it fails, or answers at once) and so run the next
    // request from within it: each call keeps its own request.
    RequestPointer outer = std::exchange(m_call, request);
    const AdaptorCall called = AdaptorCall::invoke(*m_adaptor, request->message());
    m_call = std::move(outer);
    switch (called.status) {
    case AdaptorCall::Status::unknownMethod:
        return request->fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
            QStringLiteral("No method %1 in %2").arg(request->message().member(), scriptingInterface));
    case AdaptorCall::Status::wrongArguments:
        return request->fail(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            QStringLiteral("%1 takes arguments of the types \"%2\"").arg(request->message().member(), called.signature));
    case AdaptorCall::Status::called:
        if (request->isOpen() && !request->isDelayedReply())
            request->reply(called.values);
        return;
    }
}

Request &ScriptingRoot::call() const
{
    return *m_call;
}

template <typename T>
T ScriptingRoot::fail(const Error &error)
{
    call().fail(error);
    return T();
}

void ScriptingRoot::Ping()
{ }

void ScriptingRoot::Show(const QString &id)
{
    const Result<void> shown = d.m_commands.show(id);
    if (!shown)
        fail(shown.error());
}

void ScriptingRoot::Edit(const QString &workspaceId)
{
    const Result<void> edited = d.m_commands.edit(workspaceId);
    if (!edited)
        fail(edited.error());
}

namespace {

// Answers the request with the command's result when it comes (after its alert).
ScriptingCommands::Reply<bool> answerLater(const RequestPointer &request)
{
    request->setDelayedReply();
    return [request](const Result<bool> &result) {
        if (!result)
            return request->fail(result.error());
        request->reply(*result);
    };
}

} // namespace

bool ScriptingRoot::StartWorkspace(const QString &id, bool finishActive)
{
    d.m_commands.startWorkspace(id, finishActive, answerLater(m_call));
    return false;
}

bool ScriptingRoot::FinishWorkspace()
{
    return d.m_commands.finishWorkspace();
}

bool ScriptingRoot::LaunchResource(const QString &id)
{
    d.m_commands.launchResource(id, answerLater(m_call));
    return false;
}

QDBusObjectPath ScriptingRoot::CreateResource(const QString &url, const QString &workspaceId)
{
    const Result<QString> made = d.m_commands.createResource(url, workspaceId);
    if (!made)
        return fail<QDBusObjectPath>(made.error());
    return QDBusObjectPath(ScriptingService::resourcePath(*made));
}

QDBusObjectPath ScriptingRoot::CreateObject(const QString &workspaceId, const QString &kind, const QVariantMap &properties)
{
    if (!d.m_app) {
        call().fail(failedErrorName, QStringLiteral("The application is quitting"));
        return {};
    }
    const Result<ScriptingCreatedObject> made
        = createScriptingObject(*d.m_app, workspaceId, kind, properties);
    if (!made)
        return fail<QDBusObjectPath>(made.error());
    return QDBusObjectPath(made->kind == ScriptingCreatedObject::Kind::workspace
            ? ScriptingService::workspacePath(made->identifier)
            : ScriptingService::resourcePath(made->identifier));
}

QDBusObjectPath ScriptingRoot::CreateWorkspace(const QString &name)
{
    return QDBusObjectPath(ScriptingService::workspacePath(d.m_commands.createWorkspace(name)));
}

void ScriptingRoot::DeleteWorkspace(const QString &id)
{
    const Result<void> deleted = d.m_commands.deleteWorkspace(id);
    if (!deleted)
        fail(deleted.error());
}

// The answers whose size grows with the store are paced (AnswerPacer): they are made in the
// caller's turn.

VariantMapList ScriptingRoot::ListWorkspaces(bool all)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, all] { request->reply(QVariant::fromValue(d.workspaceList(all))); });
    return {};
}

WorkspaceRows ScriptingRoot::ListWorkspaceRows(bool all)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, all] { request->reply(QVariant::fromValue(d.workspaceRows(all))); });
    return {};
}

StringMapList ScriptingRoot::SearchForWorkspaces(const QString &query)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, query] {
        request->reply(QVariant::fromValue(records(d.m_commands.searchForWorkspaces(query))));
    });
    return {};
}

StringMapList ScriptingRoot::Search(const QString &query)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, query] { request->reply(QVariant::fromValue(records(d.m_commands.search(query)))); });
    return {};
}

SearchRowsAnswer ScriptingRoot::SearchRows(const QString &query, bool workspacesOnly)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, query, workspacesOnly] {
        request->reply(QVariant::fromValue(SearchRowsAnswer {std::make_shared<const ScriptingSearchResults>(
            workspacesOnly ? d.m_commands.findWorkspaces(query) : d.m_commands.find(query))}));
    });
    return {};
}

QByteArray ScriptingRoot::SearchRowsPacked(const QString &query, bool workspacesOnly)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, query, workspacesOnly] {
        request->reply(QVariant((workspacesOnly ? d.m_commands.findWorkspaces(query) : d.m_commands.find(query)).packedRows()));
    });
    return {};
}

QDBusUnixFileDescriptor ScriptingRoot::SearchRowsShared(const QString &query, bool workspacesOnly, qulonglong &)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.paced(request, [this, request, query, workspacesOnly] {
        // Without descriptors on the bus the caller asks for the bytes themselves.
        if (!(request->connection().connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
            request->fail(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                QStringLiteral("This connection passes no file descriptors: ask SearchRowsPacked"));
            return;
        }
        const QByteArray rows
            = (workspacesOnly ? d.m_commands.findWorkspaces(query) : d.m_commands.find(query)).packedRows();
        const QDBusUnixFileDescriptor memory = sealedMemory(rows);
        if (!memory.isValid()) {
            request->fail(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                QStringLiteral("No sealed memory for the rows: ask SearchRowsPacked"));
            return;
        }
        request->reply(QVariantList {QVariant::fromValue(memory), QVariant::fromValue(qulonglong(rows.size()))});
    });
    return {};
}

// The plug-ins' configurations are their own: the caller's program is asked of the bus first.

QString ScriptingRoot::GetConfiguration(const QString &resourceId)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.callerProgram(request, [this, request, resourceId](const ScriptingCaller &caller) {
        const Result<QString> configuration = d.m_commands.configuration(resourceId, caller);
        configuration ? request->reply(*configuration) : request->fail(configuration.error());
    });
    return {};
}

bool ScriptingRoot::SetConfiguration(const QString &resourceId, const QString &configuration)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.callerProgram(request, [this, request, resourceId, configuration](const ScriptingCaller &caller) {
        const Result<void> stored = d.m_commands.setConfiguration(resourceId, configuration, caller);
        stored ? request->reply(true) : request->fail(stored.error());
    });
    return false;
}

QString ScriptingRoot::GetGlobalConfiguration(const QString &bundleId)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.callerProgram(request, [this, request, bundleId](const ScriptingCaller &caller) {
        const Result<QString> configuration = d.m_commands.globalConfiguration(bundleId, caller);
        configuration ? request->reply(*configuration) : request->fail(configuration.error());
    });
    return {};
}

bool ScriptingRoot::SetGlobalConfiguration(const QString &bundleId, const QString &configuration)
{
    const RequestPointer request = m_call;
    request->setDelayedReply();
    d.callerProgram(request, [this, request, bundleId, configuration](const ScriptingCaller &caller) {
        const Result<void> saved = d.m_commands.setGlobalConfiguration(bundleId, configuration, caller);
        saved ? request->reply(true) : request->fail(saved.error());
    });
    return false;
}

QString ScriptingRoot::GetPluginPath(const QString &fileName)
{
    const Result<QString> path = d.m_commands.pluginPath(fileName);
    if (!path)
        return fail<QString>(path.error());
    return *path;
}

QString ScriptingRoot::GetPluginFolderPath()
{
    return d.m_commands.pluginFolderPath();
}

bool ScriptingRoot::IsPluginInstalled(const QString &path)
{
    return d.m_commands.isPluginInstalled(path);
}

bool ScriptingRoot::InstallPlugin()
{
    d.m_commands.installPlugin(answerLater(m_call));
    return false;
}
