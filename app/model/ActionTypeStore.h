#pragma once

#include "app/model/ActionType.h"

#include <QJsonObject>
#include <QList>

#include <memory>

// The registry of resource kinds. The resource kinds register their classes once at
// start-up, in the order in which builders try them; every registry made afterwards sees
// the same list, so a reader may make a new one for each look-up.
class ActionTypeStore
{
public:
    using ClassPointer = std::shared_ptr<const ActionTypeClass>;

    ActionTypeStore();

    const QList<ClassPointer> &actionTypes() const { return m_actionTypes; }

    // A new kind object for a resource's "type" dictionary, or none: for an empty
    // dictionary, one without a text "identifier", one whose identifier no registered
    // class has (exact comparison), and one the matching class cannot read. Never logs.
    std::shared_ptr<ActionType> actionType(const QJsonObject &dictionary) const;

    // Appends a kind class to the list of every registry made from now on; a class with
    // an identifier already registered replaces that one in place.
    static void registerActionType(ClassPointer actionTypeClass);

private:
    QList<ClassPointer> m_actionTypes;
};
