#pragma once

#include "app/model/Action.h"

#include <QString>

#include <optional>

class QMimeData;

// The form in which one resource dragged out of the editor's resource list travels to the
// program's other drop targets (a workspace row, the status item): the resource's stored JSON
// under "application/x-com.kivora.quillary.actionForWorkspace" and its identifier under
// "...actionIdForWorkspace", each stamped with this process (ProcessDragPayload). It is read
// back through the data file's own readers (Action::fromJson), never as an object graph.
namespace DraggedResource {

QString actionForWorkspaceType();
QString actionIdForWorkspaceType();

// Writes both formats for the resource (the first of the dragged rows).
void write(QMimeData &data, const Action &action);

// What the data holds under the resource format.
enum class Presence { absent, readable, unreadable };

struct Reading
{
    Presence presence = Presence::absent;
    ActionPointer action; // only when readable
};

// Absent when the format is not on the data at all. Unreadable when it is there but was not
// written by this process, is not our JSON, or does not make a resource: the caller refuses
// such a drop rather than trying the data's other formats.
Reading read(const QMimeData &data);

// The dragged resource's identifier; none when absent, foreign or malformed.
std::optional<QString> identifier(const QMimeData &data);

} // namespace DraggedResource
