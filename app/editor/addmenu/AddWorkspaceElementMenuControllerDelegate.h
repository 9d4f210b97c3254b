#pragma once

#include <memory>

class Action;
class Separator;

// How the add-element menu hands a new element to the list that shows the workspace. The
// menu never writes to the store: the owner inserts the element into its workspace, and the
// store saves that change. The owner must be a QObject (the menu holds it weakly).
class AddWorkspaceElementMenuControllerDelegate
{
public:
    virtual ~AddWorkspaceElementMenuControllerDelegate() = default;

    // Appends the resource at the end of the shown workspace's elements and makes the
    // workspace its delegate; with edit, selects the new row and starts editing its name.
    virtual void appendElement(const std::shared_ptr<Action> &action, bool edit) = 0;

    // Inserts the separator just after the selected row, or at the end without a selection;
    // with edit, selects the new row and starts editing its title.
    virtual void insertSeparator(const std::shared_ptr<Separator> &separator, bool edit) = 0;
};
