#pragma once

#include "app/core/AppServices.h"
#include "app/search/page/WorkspaceNoteEditor.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/window/SearchBrowserPage.h"

#include <memory>

class SearchCommandStore;

// The search library's service for the application object: the search window
// (SearchWindowOwner). The program installs it in AppServices before the application object
// is made.
std::unique_ptr<SearchWindowService> makeSearchWindowService();

// A search window of this library keeps the colon commands' store for its results list.
class SearchCommandStoreOwner
{
public:
    virtual ~SearchCommandStoreOwner() = default;
    virtual std::shared_ptr<SearchCommandStore> searchCommandStore() = 0;
};

// The colon commands of the application's search window: the store that the search window
// service of this library keeps for the application, made on first use over the application's
// workspace store and the program's plug-in store and kept while the service lives. None
// while the application's search window is not one of this library's (tests install their
// own).
std::shared_ptr<SearchCommandStore> searchCommandStore(App &app);

// Gives the application's search window the browser page of all workspaces, made by the
// factory when the window is made (at once when it already is; a page installed before is
// replaced). False, and nothing kept, while the application's search window is not one of
// this library's.
bool installSearchBrowserPage(App &app, SearchBrowserPageFactory factory);

// Gives the workspace page of the application's search window the note pane the factory
// makes, in place of its read-only note (when the window is made, or at once when it already
// is; a pane installed before is replaced). False, and nothing kept, while the application's
// search window is not one of this library's.
bool installWorkspaceNotePane(App &app, WorkspaceNoteEditorFactory factory);

// Gives the colon commands of the application's search window the plug-ins' commands, made by
// the factory for every installed plug-in (now, when the store already is, and at every new
// plug-in list). False, and nothing kept, while the search window is not one of this library's.
bool installPluginCommands(App &app, SearchCommandStore::PluginCommandFactory factory);
