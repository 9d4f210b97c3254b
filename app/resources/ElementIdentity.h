#pragma once

#include "app/model/WorkspaceElement.h"

#include <QList>

#include <memory>
#include <optional>

// Workspace elements (resources and separators) are the same element when their identifiers
// are equal (exact text): never by object or by content, so a copy with the same identifier
// is the same element and an edited one still is.

// The position of the first element of the list whose identifier equals the element's.
template<typename Pointer>
std::optional<qsizetype> elementIndex(const WorkspaceElement &element, const QList<Pointer> &elements)
{
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i) && elements.at(i)->id() == element.id())
            return i;
    }
    return std::nullopt;
}

// True when both are absent, or both present with equal identifiers.
bool sameElement(const WorkspaceElement *a, const WorkspaceElement *b);
inline bool sameElement(const std::shared_ptr<WorkspaceElement> &a, const std::shared_ptr<WorkspaceElement> &b)
{
    return sameElement(a.get(), b.get());
}

// The negation of sameElement.
inline bool differentElement(const WorkspaceElement *a, const WorkspaceElement *b)
{
    return !sameElement(a, b);
}
inline bool differentElement(const std::shared_ptr<WorkspaceElement> &a, const std::shared_ptr<WorkspaceElement> &b)
{
    return !sameElement(a.get(), b.get());
}
