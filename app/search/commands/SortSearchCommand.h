#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

// ":sort none|name|usage|last" chooses the order of the search window's workspace list (the
// "sorting" setting: 0, 1, 2, 3). Another text changes nothing.
class SortSearchCommand : public BuiltInSearchCommand, public SearchCommandWithConstant
{
public:
    SortSearchCommand();
    bool isParameterRequired() const override { return true; }
    QStringList availableConstants() const override;
    void execute(const QString &parameter) override;
};
