#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

// ":help" opens the maker's support pages in the browser, with the campaign items.
class HelpSearchCommand : public BuiltInSearchCommand, public SearchCommandWithNoParameter
{
public:
    HelpSearchCommand();
    void execute() override;
};
