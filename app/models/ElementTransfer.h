#pragma once

#include "app/model/Workspace.h"
#include "app/models/RowDrag.h"

#include <Qt>

class WorkspaceStore;

// What a drop of element rows does, for every list that takes one: moves or copies the
// dragged elements into the target workspace before row (-1 or past the end: after the last
// element). The rows' workspace is the target itself or is found in the store; elements
// that are gone since the drag began are skipped. A move within one list changes only the
// order; a move between workspaces takes the elements out of their workspace first. A copy
// inserts copies with fresh identifiers and the same names. False when nothing was done.
bool transferElements(
    WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target, int row, Qt::DropAction action);

// The workspace the rows came from: the target when it is that one, else the store's; none
// when there is none or the store is not given.
WorkspacePointer sourceWorkspace(WorkspaceStore *store, const RowDrag::ElementRows &rows, Workspace &target);
