#pragma once

#include "app/scripting/ScriptingDBusTypes.h"
#include "app/scripting/ScriptingService.h"

#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace ScriptingBus {
class Request;
}

// The commands of com.kivora.Quillary.Scripting1, as its XML (com.kivora.Quillary.Scripting1.xml)
// declares them: the generated adaptor calls these. Each runs in its request's turn of the
// queue, with the request at hand (call()): what it returns is the answer, unless it failed the
// request or said it answers later (an alert, the pacer, the caller's check). Main thread only.
class ScriptingRoot : public QObject
{
    Q_OBJECT

public:
    explicit ScriptingRoot(ScriptingService::Private &service);
    ~ScriptingRoot() override;

    // Answers the request with the method of Scripting1 that it names.
    void deliver(const std::shared_ptr<ScriptingBus::Request> &request);
    // The XML of the interface, as introspected.
    static QString introspection();

    void Ping();
    void Show(const QString &id);
    void Edit(const QString &workspaceId);
    bool StartWorkspace(const QString &id, bool finishActive);
    bool FinishWorkspace();
    bool LaunchResource(const QString &id);
    QDBusObjectPath CreateResource(const QString &url, const QString &workspaceId);
    QDBusObjectPath CreateObject(const QString &workspaceId, const QString &kind, const QVariantMap &properties);
    QDBusObjectPath CreateWorkspace(const QString &name);
    void DeleteWorkspace(const QString &id);
    VariantMapList ListWorkspaces(bool all);
    WorkspaceRows ListWorkspaceRows(bool all);
    StringMapList SearchForWorkspaces(const QString &query);
    StringMapList Search(const QString &query);
    SearchRowsAnswer SearchRows(const QString &query, bool workspacesOnly);
    QByteArray SearchRowsPacked(const QString &query, bool workspacesOnly);
    QDBusUnixFileDescriptor SearchRowsShared(const QString &query, bool workspacesOnly, qulonglong &length);
    QString GetConfiguration(const QString &resourceId);
    bool SetConfiguration(const QString &resourceId, const QString &configuration);
    QString GetGlobalConfiguration(const QString &bundleId);
    bool SetGlobalConfiguration(const QString &bundleId, const QString &configuration);
    QString GetPluginPath(const QString &fileName);
    QString GetPluginFolderPath();
    bool IsPluginInstalled(const QString &path);
    bool InstallPlugin();

private:
    // The request being answered.
    ScriptingBus::Request &call() const;
    // Fails the request with the error; the value returned is not sent.
    template <typename T = void>
    T fail(const Error &error);

    ScriptingService::Private &d;
    class QDBusAbstractAdaptor *m_adaptor;
    std::shared_ptr<ScriptingBus::Request> m_call;
};
