#pragma once

#include "app/scripting/IntentDataSources.h"
#include "platform/Error.h"
#include "platform/ProcessAncestry.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class App;
struct SearchSnapshot;

// One result of the search commands.
struct ScriptingSearchRecord
{
    QString identifier;
    // "workspace" or "resource".
    QString kind;
    QString title;
    // The workspace that holds a resource; empty for a workspace.
    QString details;
    bool operator==(const ScriptingSearchRecord &) const = default;
};

// The results of a search, best first, as positions in the search index's snapshot of the
// moment, which keeps their objects: an answer written row by row reads each result where it
// is, rather than from a list of records made and dropped for every call.
struct ScriptingSearchResults
{
    std::shared_ptr<const SearchSnapshot> snapshot;
    // Positions in the snapshot's workspaces, then in its resources; the workspaces come first.
    std::vector<qsizetype> workspaces;
    std::vector<qsizetype> resources;

    qsizetype size() const { return qsizetype(workspaces.size() + resources.size()); }
    // Calls visit(identifier, kind, title, details) for each result, in order.
    void forEach(const std::function<void(const QString &, const QString &, const QString &, const QString &)> &visit) const;
    QList<ScriptingSearchRecord> records() const;
    // The rows as SearchRowsPacked answers them: for each, its identifier, kind, title and
    // details, each a 32-bit little-endian length and that many bytes of UTF-8.
    QByteArray packedRows() const;
};

// The commands other programs give: show, edit, start, finish, launch, create, search, and the
// plug-ins' own commands. They read their arguments, call the application object and the data
// sources, and answer; what is not found answers ScriptingError::notFound, what did not happen
// ScriptingError::failed or false, never a silent success.
//
// Commands that may show an alert answer through a completion, called once on the main thread
// after the alert was answered. The plug-in configuration commands take the calling process and
// its ancestors (ScriptingCaller) and serve only the plug-in's own program: the caller runs it,
// or was started by a process that runs it (a plug-in's script calling quillary-cli).
//
// Main thread only.
using ScriptingCaller = QList<platform::ProcessRecord>;

class ScriptingCommands
{
public:
    template <typename T>
    using Reply = std::function<void(Result<T>)>;

    ScriptingCommands(App &app, IntentDataSources &sources);
    ~ScriptingCommands();
    ScriptingCommands(const ScriptingCommands &) = delete;
    ScriptingCommands &operator=(const ScriptingCommands &) = delete;

    IntentDataSources &sources() { return *m_sources; }

    // The workspace on its page of the search window, or the resource on its workspace's page.
    Result<void> show(const QString &identifier);
    // Brings the editor forward and, for a non-empty identifier, selects that workspace
    // (notFound, after bringing it forward, when there is none).
    Result<void> edit(const QString &identifier);
    // Any workspace of the store, templates and archived ones too (IntentDataSources::startWorkspace).
    void startWorkspace(const QString &identifier, bool finishActive, Reply<bool> reply);
    bool finishWorkspace();
    void launchResource(const QString &identifier, Reply<bool> reply);
    // The new resource's identifier. The URL text is parsed as it stands. A new resource whose
    // file the program cannot read brings up the grant-access window (App::requestAccessIfNeeded).
    Result<QString> createResource(const QString &urlText, const QString &workspaceIdentifier);
    // The new workspace's identifier.
    QString createWorkspace(const QString &name);
    Result<void> deleteWorkspace(const QString &identifier);

    // The active workspaces that match, best first (all of them in store order for a query
    // of blanks).
    QList<ScriptingSearchRecord> searchForWorkspaces(const QString &query) const;
    ScriptingSearchResults findWorkspaces(const QString &query) const;
    // The matching active workspaces, then their matching resources (hidden ones left out),
    // each part best first, the query as given.
    QList<ScriptingSearchRecord> search(const QString &query) const;
    ScriptingSearchResults find(const QString &query) const;

    Result<QString> configuration(const QString &resourceIdentifier, const ScriptingCaller &caller) const;
    Result<void> setConfiguration(
        const QString &resourceIdentifier, const QString &configuration, const ScriptingCaller &caller);
    Result<QString> globalConfiguration(const QString &bundleIdentifier, const ScriptingCaller &caller) const;
    // Written to the file before it answers: an error when it could not be saved.
    Result<void> setGlobalConfiguration(
        const QString &bundleIdentifier, const QString &configuration, const ScriptingCaller &caller);
    // The plug-in application with the file name ("Name.app"): in the plug-ins folder, else
    // anywhere below the applications folders (not inside bundles). A name with "/", "." or
    // ".." is refused.
    Result<QString> pluginPath(const QString &fileName) const;
    QString pluginFolderPath() const;
    // Whether the path (resolved) exists inside the plug-ins folder or an applications folder.
    bool isPluginInstalled(const QString &path) const;
    // The plug-ins settings, and the installation guide unless the user turned it off.
    void installPlugin(Reply<bool> reply);

    // Where plug-in applications are looked for beside the plug-ins folder: ~/Applications and
    // /Applications unless set (tests).
    QStringList applicationsFolders() const;
    void setApplicationsFolders(QStringList folders) { m_applicationsFolders = std::move(folders); }

    // The process and its ancestors as the configuration commands check them; empty when the
    // process cannot be read.
    static ScriptingCaller callerOfProcess(qint64 processIdentifier);
    // Whether the caller is the program's: a process of its ancestry runs that program
    // (its executable, or the script an interpreter was given).
    static bool isStartedByProgram(const ScriptingCaller &caller, const QString &program);

private:
    Result<ActionPointer> pluginResource(const QString &identifier, const ScriptingCaller &caller) const;
    Result<void> checkPluginCaller(const QString &bundleIdentifier, const ScriptingCaller &caller) const;

    QPointer<App> m_app;
    IntentDataSources *m_sources;
    std::optional<QStringList> m_applicationsFolders;
};
