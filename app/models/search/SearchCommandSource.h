#pragma once

#include "app/models/search/SearchCommand.h"

#include <QList>

// What the command parser parses against: the colon commands in their order (the command
// store of the search window implements it). Main thread only.
class SearchCommandSource
{
public:
    virtual ~SearchCommandSource() = default;
    virtual QList<SearchCommandPointer> commands() = 0;
};
