#pragma once

#include "app/model/Workspace.h"
#include "app/models/RowDrag.h"

#include <Qt>

class WorkspaceStore;

// Where element rows are dropped: into a resource list, or on a workspace's row.
enum class ElementDropPlace {
    // Between the rows of a resource list. A copy takes resources only: each copy is named
    // "<name> (Copy)"; separators of a copy drag move, as they do in a plain drag.
    resourceList,
    // On a workspace of a workspace list. It takes resources only (separators stay where they
    // are; rows that are all separators are refused), and a copy keeps the name.
    workspaceRow,
};

// What a drop of element rows does, for every list that takes one: moves or copies the
// dragged elements into the target workspace before row (-1 or past the end: after the last
// element). The rows' workspace is the target itself or is found in the store; elements
// that are gone since the drag began are skipped. A move within one list changes only the
// order; a move between workspaces takes the elements out of their workspace first. A copy
// inserts copies with fresh identifiers. False when nothing was done.
bool transferElements(WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target, int row,
    Qt::DropAction action, ElementDropPlace place);

// The workspace the rows came from: the target when it is that one, else the store's; none
// when there is none or the store is not given.
WorkspacePointer sourceWorkspace(WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target);
