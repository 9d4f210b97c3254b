#include "app/search/SearchServices.h"

#include "app/core/App.h"
#include "app/search/window/SearchWindowOwner.h"

std::unique_ptr<SearchWindowService> makeSearchWindowService()
{
    return std::make_unique<SearchWindowOwner>();
}

std::shared_ptr<SearchCommandStore> searchCommandStore(App &app)
{
    auto *owner = dynamic_cast<SearchCommandStoreOwner *>(app.services().searchWindow.get());
    return owner ? owner->searchCommandStore() : nullptr;
}

bool installSearchBrowserPage(App &app, SearchBrowserPageFactory factory)
{
    auto *owner = dynamic_cast<SearchWindowOwner *>(app.services().searchWindow.get());
    if (!owner)
        return false;
    owner->setBrowserPageFactory(std::move(factory));
    return true;
}

bool installWorkspaceNotePane(App &app, WorkspaceNoteEditorFactory factory)
{
    auto *owner = dynamic_cast<SearchWindowOwner *>(app.services().searchWindow.get());
    if (!owner)
        return false;
    owner->setNoteEditorFactory(std::move(factory));
    return true;
}

bool installPluginCommands(App &app, SearchCommandStore::PluginCommandFactory factory)
{
    auto *owner = dynamic_cast<SearchWindowOwner *>(app.services().searchWindow.get());
    if (!owner)
        return false;
    owner->setPluginCommandFactory(std::move(factory));
    return true;
}
