/*
 * Gives elements their link back to the workspace and builds them from JSON. The builder matches
 * the "identifier" text against a table of types and hands the dictionary to the matching type's
 * own reader; Workspace::fromJson keeps each dictionary for which it answers null.
 */
#include "app/model/WorkspaceElement.h"

#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"

WorkspaceElement::~WorkspaceElement() = default;

Workspace *WorkspaceElement::workspace() const
{
    // Held by a QPointer, so this turns null once the workspace is destroyed.
    return m_workspace;
}

void WorkspaceElement::setWorkspace(Workspace *workspace)
{
    m_workspace = workspace;
}

namespace {

const QList<WorkspaceElementBuilder::ElementType> &defaultTypes()
{
    // Built once on first use; C++ makes that initialisation thread-safe, which matters as workers
    // create builders concurrently.
    static const QList<WorkspaceElementBuilder::ElementType> types {
        {Action::elementTypeIdentifier(),
            [](const QJsonObject &dictionary) -> Result<WorkspaceElementPointer> {
                return Action::fromJson(dictionary);
            }},
        {Separator::elementTypeIdentifier(),
            [](const QJsonObject &dictionary) -> Result<WorkspaceElementPointer> {
                return Separator::fromJson(dictionary);
            }},
    };
    return types;
}

} // namespace

WorkspaceElementBuilder::WorkspaceElementBuilder()
    : m_types(defaultTypes())
{ }

WorkspaceElementBuilder::WorkspaceElementBuilder(QList<ElementType> types)
    : m_types(std::move(types))
{ }

WorkspaceElementPointer WorkspaceElementBuilder::element(const QJsonObject &dictionary) const
{
    if (dictionary.isEmpty())
        return nullptr;
    const QJsonValue identifier = dictionary.value(QLatin1String("identifier"));
    if (!identifier.isString())
        return nullptr;
    const QString text = identifier.toString();
    for (const ElementType &type : m_types) {
        if (type.identifier != text)
            continue;
        // The first matching type decides: if its reading fails, the error is dropped and no later
        // type is tried.
        auto built = type.fromJson(dictionary);
        return built ? *built : nullptr;
    }
    return nullptr;
}
