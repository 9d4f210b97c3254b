#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "platform/DesktopSearchService.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class App;
class SearchIndex;

// The program's answers to the desktop's search (GNOME Shell's overview, KRunner): the
// active workspaces and their resources, matched as the search window matches them
// (workspaces first, then resources, each in the matcher's order). It reads the program's
// SearchIndex (App::searchIndex(), shared with the search window and scripting), made when the
// desktop first asks.
//
// A hit is shown on the workspace's page of the search window (a resource's row selected),
// never started by showing; "start" starts the workspace or runs the resource; "edit" opens
// it in the editor. Identifiers that the index does not hold (an archived workspace, a
// template, a name from an earlier answer since deleted) do nothing.
//
// The desktop keeps the identifiers of the last answer and names them again (to describe,
// show, start or edit them); the controller remembers those hits until the store changes
// what the index holds: the list of workspaces, a workspace's name, template or archived
// flag or its elements, a resource's hidden flag. Then it rebuilds (forgets them), so that
// an identifier of a workspace since archived, made a template or deleted does nothing.
//
// Main-thread object.
class DesktopSearchController : public QObject,
                                public platform::DesktopSearchSource,
                                public WorkspaceStoreDataChangeDelegate
{
    Q_OBJECT

public:
    explicit DesktopSearchController(App &app);
    ~DesktopSearchController() override;

    SearchIndex &index() const;

    // Forgets the hits of the last answer: the next look-up reads the index as it is now.
    void rebuild();
    // Whether the change can change what the index holds.
    static bool changesTheIndex(QObject *changed, const QString &key);
    void workspaceStoreDidChange(WorkspaceStore &store, QObject *changed, const QString &key) override;

    QList<platform::DesktopSearchMatch> search(const QString &text, qsizetype limit) override;
    QList<platform::DesktopSearchResult> describe(const QStringList &identifiers) override;
    void show(const QString &identifier) override;
    void start(const QString &identifier) override;
    void edit(const QString &identifier) override;
    void showSearch(const QString &text) override;

    // The line under a workspace's name: its note's first line, or how many resources it has.
    static QString workspaceDescription(const Workspace &workspace);

private:
    struct Hit
    {
        WorkspacePointer workspace;
        ActionPointer resource; // none for a workspace hit
    };
    bool answers() const;
    // What the index holds under the identifier: a workspace first, then a resource.
    std::optional<Hit> find(const QString &identifier);
    QHash<QString, Hit> findAll(const QStringList &identifiers);

    QPointer<App> m_app;
    // The hits of the last search, which the shells describe next.
    QHash<QString, Hit> m_lastHits;
};

// The desktop's search served by the running instance: the controller over the application
// object and its two objects on the session bus. Made once the workspaces are loaded.
class DesktopSearch
{
public:
    explicit DesktopSearch(App &app);
    ~DesktopSearch();

    DesktopSearchController &controller() const { return *m_controller; }
    // Registers the objects on the session bus; false when they could not be.
    bool publish();

private:
    std::unique_ptr<DesktopSearchController> m_controller;
    std::unique_ptr<platform::DesktopSearchService> m_service;
};
