#pragma once

#include "framework/foundation/table/TableViewItem.h"

#include <QList>

#include <functional>
#include <memory>

// Asks the user before something happens to items (a deletion): a modal alert, a popover,
// or anything else that answers later.
//
// run() calls `complete` once with true to go on or false to stop; it may also never call it
// (the question was dismissed), which stops too. The answer may come long after the question:
// whoever acts on it finds the items again by identity, not by the rows they had when asked.
class Confirmation
{
public:
    using Completion = std::function<void(bool confirmed)>;

    virtual ~Confirmation() = default;
    virtual void run(const QList<std::shared_ptr<TableViewItem>> &items, Completion complete) = 0;
};
