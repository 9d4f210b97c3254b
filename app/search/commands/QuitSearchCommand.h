#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

// ":quit" quits the program the way every quit does (a Quit request to the application, so
// open alerts end first and pending saves are written).
class QuitSearchCommand : public BuiltInSearchCommand, public SearchCommandWithNoParameter
{
public:
    QuitSearchCommand();
    void execute() override;
};
