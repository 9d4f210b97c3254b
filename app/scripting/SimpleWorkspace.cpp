#include "app/scripting/SimpleWorkspace.h"

#include "app/scripting/ScriptingError.h"

#include <QCoreApplication>
#include <QSet>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SimpleWorkspace", text);
}

} // namespace

SimpleWorkspace::SimpleWorkspace(const WorkspacePointer &workspace)
    : m_workspace(workspace)
{ }

SimpleWorkspace SimpleWorkspace::create(const QString &name)
{
    WorkspacePointer workspace = Workspace::create(name);
    workspace->setLastOpen(AbsoluteTime::now());
    SimpleWorkspace view(workspace);
    view.m_createdWorkspace = std::move(workspace);
    return view;
}

Result<WorkspacePointer> SimpleWorkspace::writable() const
{
    if (WorkspacePointer workspace = m_workspace.lock())
        return workspace;
    return failure(Scripting::error(ScriptingError::notFound, tr("The workspace no longer exists")));
}

QString SimpleWorkspace::id() const
{
    const WorkspacePointer workspace = m_workspace.lock();
    return workspace ? workspace->id() : QString();
}

QString SimpleWorkspace::name() const
{
    const WorkspacePointer workspace = m_workspace.lock();
    return workspace ? workspace->name() : QString();
}

Result<void> SimpleWorkspace::setName(const QString &name)
{
    const auto workspace = writable();
    if (!workspace)
        return failure(workspace.error());
    (*workspace)->setName(name);
    return {};
}

QString SimpleWorkspace::note() const
{
    const WorkspacePointer workspace = m_workspace.lock();
    return workspace ? workspace->note() : QString();
}

Result<void> SimpleWorkspace::setNote(const QString &note)
{
    const auto workspace = writable();
    if (!workspace)
        return failure(workspace.error());
    (*workspace)->setNote(note);
    return {};
}

std::optional<QString> SimpleWorkspace::iconName() const
{
    const WorkspacePointer workspace = m_workspace.lock();
    return workspace ? workspace->iconName() : std::nullopt;
}

Result<void> SimpleWorkspace::setIconName(const std::optional<QString> &iconName)
{
    const auto workspace = writable();
    if (!workspace)
        return failure(workspace.error());
    (*workspace)->setIconName(iconName);
    return {};
}

bool SimpleWorkspace::isTemplate() const
{
    const WorkspacePointer workspace = m_workspace.lock();
    return workspace && workspace->isTemplate();
}

Result<void> SimpleWorkspace::setIsTemplate(bool isTemplate)
{
    const auto workspace = writable();
    if (!workspace)
        return failure(workspace.error());
    (*workspace)->setIsTemplate(isTemplate);
    return {};
}

bool SimpleWorkspace::isArchived() const
{
    const WorkspacePointer workspace = m_workspace.lock();
    return workspace && workspace->isArchived();
}

Result<void> SimpleWorkspace::setIsArchived(bool isArchived)
{
    const auto workspace = writable();
    if (!workspace)
        return failure(workspace.error());
    (*workspace)->setIsArchived(isArchived);
    return {};
}

QList<SimpleResource> SimpleWorkspace::resources() const
{
    QList<SimpleResource> views;
    if (const WorkspacePointer workspace = m_workspace.lock()) {
        views.reserve(workspace->elements().size());
        for (const WorkspaceElementPointer &element : workspace->elements())
            views.append(SimpleResource(element));
    }
    return views;
}

Result<void> SimpleWorkspace::setResources(const QList<SimpleResource> &resources)
{
    const auto workspace = writable();
    if (!workspace)
        return failure(workspace.error());
    QList<WorkspaceElementPointer> elements;
    elements.reserve(resources.size());
    QSet<const WorkspaceElement *> seen;
    for (const SimpleResource &resource : resources) {
        WorkspaceElementPointer element = resource.element();
        if (!element)
            return failure(Scripting::error(ScriptingError::notFound, tr("A resource of the list no longer exists")));
        if (element->workspace() && element->workspace() != workspace->get())
            return failure(Scripting::error(
                ScriptingError::invalidValue, tr("A resource of the list belongs to another workspace")));
        if (seen.contains(element.get()))
            return failure(
                Scripting::error(ScriptingError::invalidValue, tr("A resource is listed more than once")));
        seen.insert(element.get());
        elements.append(std::move(element));
    }
    // The same elements in the same order change nothing (and announce nothing).
    if (elements == (*workspace)->elements())
        return {};
    (*workspace)->setElements(std::move(elements));
    return {};
}
