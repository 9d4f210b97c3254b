#pragma once

#include "app/model/Workspace.h"

class QMimeData;

// Drops from outside the lists (files, links, text, a resource dragged out of another list of
// the program) onto the editor's lists: what the MIME data builders make of the data goes
// into the workspace given, which the caller captures when the drop happens. Main thread.
namespace ResourceDrops {

// Whether the data may make resources: it has URLs, text or the program's own resource form
// (the builders decide on the drop itself).
bool mayHoldResources(const QMimeData &data);

// Inserts the resources built from the data, in their order, before the element at index
// (clamped to the list; -1 appends), in one change of the workspace's elements. False, with
// nothing changed, when the builders refuse the data or make nothing.
bool insert(const QMimeData &data, const WorkspacePointer &target, int index);

} // namespace ResourceDrops
