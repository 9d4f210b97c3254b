#pragma once

#include "app/model/Application.h"
#include "app/models/search/SearchCommandSource.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class App;
class PluginApplicationsStore;
class WorkspaceStore;

// The colon commands, in the order the parser offers them: the twelve built-in commands
// (quit, edit, settings, new, help, about, whats-new, start, finish, sort, archive, unarchive),
// then one command for each installed plug-in that offers one, in the plug-in list's order.
//
// The list is made on first use and made afresh, built-in commands included, whenever the
// plug-in store's list changes, so installing or removing a plug-in adds or removes its row
// at once. It holds the workspace store, the application and the plug-in store weakly: once
// the workspace store or the application is gone, there are no commands. Main thread only.
class SearchCommandStore : public QObject, public SearchCommandSource
{
    Q_OBJECT

public:
    // The command of one installed plug-in; none when the plug-in offers no command.
    using PluginCommandFactory = std::function<SearchCommandPointer(const Application &plugin)>;

    // Follows the plug-in store's list from now on. Without a factory no plug-in gives a
    // command.
    SearchCommandStore(WorkspaceStore &workspaceStore, App &app, PluginApplicationsStore &actionStore,
        PluginCommandFactory pluginCommand = {}, QObject *parent = nullptr);
    ~SearchCommandStore() override;

    QList<SearchCommandPointer> commands() override;

    // The installed plug-ins the plug-in commands come from.
    const QList<Application> &actionApplications() const { return m_actionApplications; }
    // Plug-in commands from now on (made afresh at once); an empty factory gives none.
    void setPluginCommandFactory(PluginCommandFactory factory);

    // Takes the new list and makes the commands afresh.
    void setActionApplications(QList<Application> applications);

    // A new command list (see above); empty when the workspace store or the application is gone.
    QList<SearchCommandPointer> makeCommands() const;

Q_SIGNALS:
    // The command list was made afresh.
    void commandsChanged();

private:
    QPointer<WorkspaceStore> m_workspaceStore;
    QPointer<App> m_app;
    QPointer<PluginApplicationsStore> m_actionStore;
    PluginCommandFactory m_pluginCommand;
    QList<Application> m_actionApplications;
    std::optional<QList<SearchCommandPointer>> m_commands;
};
