#pragma once

#include "app/model/JsonDictionary.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class Workspace;

// What a workspace's list holds: a resource (Action) or a separator.
class WorkspaceElement : public QObject, public JsonSerializable
{
    Q_OBJECT

public:
    ~WorkspaceElement() override;

    // Identity within the running program.
    virtual QString id() const = 0;
    // The element type's name in the JSON form, under "identifier".
    virtual QString elementIdentifier() const = 0;
    // A copy for a copied workspace: a fresh id, no workspace.
    virtual std::shared_ptr<WorkspaceElement> copyElement() const = 0;
    // What a preview shows of the element.
    virtual QUrl previewItemURL() const = 0;
    virtual QString previewItemTitle() const = 0;

    // The workspace whose list holds the element (held weakly).
    Workspace *workspace() const;
    void setWorkspace(Workspace *workspace);

private:
    QPointer<Workspace> m_workspace;
};

using WorkspaceElementPointer = std::shared_ptr<WorkspaceElement>;

// Turns the dictionaries of a workspace's "elements" back into elements, trying its
// element types in order by their identifier (exact comparison).
class WorkspaceElementBuilder
{
public:
    struct ElementType
    {
        QString identifier;
        std::function<Result<WorkspaceElementPointer>(const QJsonObject &)> fromJson;
    };

    // Resources, then separators.
    WorkspaceElementBuilder();
    explicit WorkspaceElementBuilder(QList<ElementType> types);

    const QList<ElementType> &workspaceElementTypes() const { return m_types; }

    // The element, or none for an empty dictionary, a missing or unknown "identifier" or
    // an element whose own reading failed. Never logs.
    WorkspaceElementPointer element(const QJsonObject &dictionary) const;

private:
    QList<ElementType> m_types;
};
