#pragma once

#include "app/core/AppServices.h"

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
