#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

// ":about" shows the About window through the program's delegate; nothing without one.
class AboutSearchCommand : public BuiltInSearchCommand, public SearchCommandWithNoParameter
{
public:
    AboutSearchCommand();
    void execute() override;
};
