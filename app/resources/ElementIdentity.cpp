#include "app/resources/ElementIdentity.h"

bool sameElement(const WorkspaceElement *a, const WorkspaceElement *b)
{
    if (!a || !b)
        return !a && !b;
    return a->id() == b->id();
}
