/*
 * Builds the list of search commands and keeps it until something it depends on changes. The first
 * call to commands() fills the kept list, and later calls return that same list. A change of the
 * plug-in list or of the factory goes through a setter that stores the new input, calls
 * makeCommands() and then signals. makeCommands() reads those two stored inputs but keeps nothing
 * itself, so the setters must store before they build.
 */
#include "app/search/commands/SearchCommandStore.h"

#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/AboutSearchCommand.h"
#include "app/search/commands/ArchiveSearchCommand.h"
#include "app/search/commands/EditSearchCommand.h"
#include "app/search/commands/FinishSearchCommand.h"
#include "app/search/commands/HelpSearchCommand.h"
#include "app/search/commands/NewSearchCommand.h"
#include "app/search/commands/QuitSearchCommand.h"
#include "app/search/commands/SettingsSearchCommand.h"
#include "app/search/commands/SortSearchCommand.h"
#include "app/search/commands/StartSearchCommand.h"
#include "app/search/commands/WhatsNewSearchCommand.h"

SearchCommandStore::SearchCommandStore(WorkspaceStore &workspaceStore, App &app, PluginApplicationsStore &actionStore,
    PluginCommandFactory pluginCommand, QObject *parent)
    : QObject(parent)
    , m_workspaceStore(&workspaceStore)
    , m_app(&app)
    , m_actionStore(&actionStore)
    , m_pluginCommand(std::move(pluginCommand))
    , m_actionApplications(actionStore.applications())
{
    // The constructor has already copied the current list, so this connection has just the later
    // changes to bring in.
    connect(&actionStore, &PluginApplicationsStore::applicationsChanged, this, [this] {
        if (m_actionStore)
            setActionApplications(m_actionStore->applications());
    });
}

SearchCommandStore::~SearchCommandStore() = default;

QList<SearchCommandPointer> SearchCommandStore::commands()
{
    // The optional tells "not made yet" from "made but empty", so an empty list is kept too and
    // not built again at each call.
    if (!m_commands)
        m_commands = makeCommands();
    return *m_commands;
}

void SearchCommandStore::setPluginCommandFactory(PluginCommandFactory factory)
{
    m_pluginCommand = std::move(factory);
    m_commands = makeCommands();
    // Sent after the replacement, so a listener that calls commands() in answer gets the new list.
    Q_EMIT commandsChanged();
}

void SearchCommandStore::setActionApplications(QList<Application> applications)
{
    m_actionApplications = std::move(applications);
    // The built-in commands are made afresh too: a kept workspace controller goes with them.
    m_commands = makeCommands();
    Q_EMIT commandsChanged();
}

QList<SearchCommandPointer> SearchCommandStore::makeCommands() const
{
    if (!m_workspaceStore || !m_app)
        return {};
    WorkspaceStore &store = *m_workspaceStore;
    App &app = *m_app;
    QList<SearchCommandPointer> commands {
        std::make_shared<QuitSearchCommand>(),
        std::make_shared<EditSearchCommand>(store, app),
        std::make_shared<SettingsSearchCommand>(app),
        std::make_shared<NewSearchCommand>(store, app),
        std::make_shared<HelpSearchCommand>(),
        std::make_shared<AboutSearchCommand>(),
        std::make_shared<WhatsNewSearchCommand>(app),
        std::make_shared<StartSearchCommand>(store, app),
        std::make_shared<FinishSearchCommand>(app),
        std::make_shared<SortSearchCommand>(),
        std::make_shared<ArchiveSearchCommand>(store, ArchiveSearchCommand::Direction::archive),
        std::make_shared<ArchiveSearchCommand>(store, ArchiveSearchCommand::Direction::unarchive),
    };
    if (m_pluginCommand) {
        for (const Application &plugin : m_actionApplications) {
            // A null command adds no row: with three plug-ins of which the second offers nothing,
            // the list has 12 + 2 = 14 entries.
            if (SearchCommandPointer command = m_pluginCommand(plugin))
                commands.append(std::move(command));
        }
    }
    return commands;
}
