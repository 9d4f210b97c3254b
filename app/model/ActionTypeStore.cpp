#include "app/model/ActionTypeStore.h"

#include <QMutex>

namespace {

struct Registry
{
    QMutex mutex;
    QList<ActionTypeStore::ClassPointer> classes;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

ActionTypeStore::ActionTypeStore()
{
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    m_actionTypes = shared.classes;
}

std::shared_ptr<ActionType> ActionTypeStore::actionType(const QJsonObject &dictionary) const
{
    if (dictionary.isEmpty())
        return nullptr;
    const QJsonValue identifier = dictionary.value(QLatin1String("identifier"));
    if (!identifier.isString())
        return nullptr;
    const QString text = identifier.toString();
    for (const ClassPointer &actionTypeClass : m_actionTypes) {
        if (actionTypeClass->identifier() != text)
            continue;
        auto built = actionTypeClass->fromJson(dictionary);
        return built ? *built : nullptr;
    }
    return nullptr;
}

void ActionTypeStore::registerActionType(ClassPointer actionTypeClass)
{
    if (!actionTypeClass)
        return;
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    for (ClassPointer &existing : shared.classes) {
        if (existing->identifier() == actionTypeClass->identifier()) {
            existing = std::move(actionTypeClass);
            return;
        }
    }
    shared.classes.append(std::move(actionTypeClass));
}
