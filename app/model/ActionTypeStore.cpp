#include "app/model/ActionTypeStore.h"

#include "app/model/WorkerBuild.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

struct Lists
{
    QList<ActionTypeStore::ClassPointer> menuActionTypes;
    QList<ActionTypeStore::ClassPointer> actionTypes;
    QList<ActionTypeStore::ClassPointer> multipleDraggableActionTypes;
};

struct Registry
{
    QMutex mutex;
    // In the order registered; the lists are worked out from it on every registration, so
    // that making a registry only copies them (implicitly shared).
    QList<ActionTypeStore::ClassPointer> registered;
    Lists lists;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// The keys the kinds of each class write, learnt from the first one read: a dictionary
// whose keys are all among them holds nothing unknown, and the kind's own form need not be
// built to tell (reading a large file reads many kinds of few classes).
struct WrittenKeys
{
    QMutex mutex;
    QHash<QString, QStringList> byClass;
};

WrittenKeys &writtenKeys()
{
    static WrittenKeys instance;
    return instance;
}

void keepUnknownKeys(ActionType &kind, const QString &identifier, const QJsonObject &dictionary)
{
    WrittenKeys &known = writtenKeys();
    // A copy of the list, so that the loads' workers do not hold one another up counting.
    std::optional<QStringList> written;
    {
        QMutexLocker lock(&known.mutex);
        const auto found = known.byClass.constFind(identifier);
        if (found != known.byClass.cend())
            written = *found;
    }
    if (written) {
        // The keys the class writes are known: what else the dictionary holds is kept,
        // still without building the kind's form. Mostly there is nothing else, which
        // counting the written keys found tells without making a text of each key.
        qsizetype writtenFound = 0;
        for (const QString &key : std::as_const(*written))
            writtenFound += dictionary.contains(key) ? 1 : 0;
        QJsonObject unknown;
        if (writtenFound != dictionary.size()) {
            for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
                if (!written->contains(it.key()))
                    unknown.insert(it.key(), it.value());
            }
        }
        kind.setUnknownJsonKeys(std::move(unknown));
        return;
    }
    kind.keepUnknownJsonKeys(dictionary);
    const QStringList writes = kind.jsonObject().keys();
    QMutexLocker lock(&known.mutex);
    if (!known.byClass.contains(identifier))
        known.byClass.insert(identifier, writes);
}

// Forgets the keys learnt for the identifier; for every identifier when it is empty.
void forgetWrittenKeys(const QString &identifier)
{
    WrittenKeys &known = writtenKeys();
    QMutexLocker lock(&known.mutex);
    if (identifier.isEmpty())
        known.byClass.clear();
    else
        known.byClass.remove(identifier);
}

ActionTypeStore::ClassPointer registeredClass(const QList<ActionTypeStore::ClassPointer> &classes, const QString &id)
{
    for (const auto &actionTypeClass : classes) {
        if (actionTypeClass->identifier() == id)
            return actionTypeClass;
    }
    return nullptr;
}

using Hint = std::optional<QString> ActionTypeDescriptor::OrderHint::*;

// A fixed order: the built-in kinds of `identifiers` that are registered, then the kinds
// described at run time placed by their hints (see ActionTypeDescriptor::OrderHint).
QList<ActionTypeStore::ClassPointer> ordered(const QList<ActionTypeStore::ClassPointer> &registered,
    const QStringList &identifiers, Hint hint, const std::function<bool(const ActionTypeStore::ClassPointer &)> &admits)
{
    QList<ActionTypeStore::ClassPointer> list;
    for (const QString &id : identifiers) {
        auto actionTypeClass = registeredClass(registered, id);
        if (actionTypeClass && admits(actionTypeClass))
            list.append(actionTypeClass);
    }
    QList<ActionTypeStore::ClassPointer> hinted;
    for (const auto &actionTypeClass : registered) {
        if (!ActionTypeStore::actionTypeIdentifiers().contains(actionTypeClass->identifier())
            && (actionTypeClass->orderHint().*hint).has_value() && admits(actionTypeClass))
            hinted.append(actionTypeClass);
    }
    std::sort(hinted.begin(), hinted.end(),
        [](const auto &a, const auto &b) { return a->identifier() < b->identifier(); });
    const auto indexOf = [&list](const QString &id) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i)->identifier() == id)
                return i;
        }
        return qsizetype(-1);
    };
    // A neighbour may itself be placed by a hint: rounds go on while one places something.
    for (bool placedOne = true; placedOne && !hinted.isEmpty();) {
        placedOne = false;
        for (auto it = hinted.begin(); it != hinted.end();) {
            const QString &after = *((*it)->orderHint().*hint);
            qsizetype at = indexOf(after);
            if (at < 0) {
                ++it;
                continue;
            }
            // Past the kinds placed after the same neighbour before (a smaller identifier), and
            // those placed after them in turn.
            QStringList group {after};
            for (++at; at < list.size(); ++at) {
                const auto &next = list.at(at);
                const std::optional<QString> &nextAfter = next->orderHint().*hint;
                if (ActionTypeStore::actionTypeIdentifiers().contains(next->identifier()) || !nextAfter
                    || !group.contains(*nextAfter))
                    break;
                group.append(next->identifier());
            }
            list.insert(at, *it);
            it = hinted.erase(it);
            placedOne = true;
        }
    }
    list.append(hinted);
    return list;
}

Lists listsOf(const QList<ActionTypeStore::ClassPointer> &registered)
{
    Lists lists;
    for (const QString &id : ActionTypeStore::actionTypeIdentifiers()) {
        if (auto actionTypeClass = registeredClass(registered, id))
            lists.actionTypes.append(actionTypeClass);
    }
    for (const auto &actionTypeClass : registered) {
        if (!ActionTypeStore::actionTypeIdentifiers().contains(actionTypeClass->identifier()))
            lists.actionTypes.append(actionTypeClass);
    }
    lists.menuActionTypes = ordered(registered, ActionTypeStore::menuActionTypeIdentifiers(),
        &ActionTypeDescriptor::OrderHint::menuAfter, [](const auto &) { return true; });
    lists.multipleDraggableActionTypes = ordered(registered, ActionTypeStore::multipleDraggableActionTypeIdentifiers(),
        &ActionTypeDescriptor::OrderHint::droppedFilesAfter,
        [](const auto &actionTypeClass) { return actionTypeClass->takesDroppedFiles(); });
    return lists;
}

} // namespace

ActionTypeStore::ActionTypeStore()
{
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    m_menuActionTypes = shared.lists.menuActionTypes;
    m_actionTypes = shared.lists.actionTypes;
    m_multipleDraggableActionTypes = shared.lists.multipleDraggableActionTypes;
}

const QStringList &ActionTypeStore::actionTypeIdentifiers()
{
    namespace id = ActionTypeIdentifier;
    static const QStringList identifiers {id::email, id::application, id::file, id::websiteAddress, id::folder,
        id::terminalDirectory, id::customURL, id::workspaceAction, id::shortcut};
    return identifiers;
}

const QStringList &ActionTypeStore::menuActionTypeIdentifiers()
{
    namespace id = ActionTypeIdentifier;
    static const QStringList identifiers {
        id::file, id::folder, id::websiteAddress, id::email, id::application, id::terminalDirectory, id::customURL};
    return identifiers;
}

const QStringList &ActionTypeStore::multipleDraggableActionTypeIdentifiers()
{
    namespace id = ActionTypeIdentifier;
    static const QStringList identifiers {id::application, id::folder, id::file};
    return identifiers;
}

ActionTypeStore::ClassPointer ActionTypeStore::actionTypeClass(const QString &identifier) const
{
    return registeredClass(m_actionTypes, identifier);
}

ActionTypePointer ActionTypeStore::actionType(const QJsonObject &dictionary) const
{
    const QJsonValue identifier = dictionary.value(QLatin1String("identifier"));
    if (!identifier.isString())
        return nullptr;
    const ClassPointer actionTypeClass = this->actionTypeClass(identifier.toString());
    if (!actionTypeClass)
        return nullptr;
    if (WorkerBuild::isActive() && !actionTypeClass->readsOnAnyThread()) {
        WorkerBuild::needMainThread();
        return nullptr;
    }
    auto built = actionTypeClass->fromJson(dictionary);
    if (!built || !*built)
        return nullptr;
    keepUnknownKeys(**built, actionTypeClass->identifier(), dictionary);
    return *built;
}

ActionTypePointer ActionTypeStore::actionTypeFromArchive(const QJsonObject &dictionary) const
{
    const QJsonValue identifier = dictionary.value(QLatin1String("identifier"));
    if (!identifier.isString())
        return nullptr;
    const ClassPointer actionTypeClass = this->actionTypeClass(identifier.toString());
    return actionTypeClass ? actionTypeClass->fromArchive(dictionary) : nullptr;
}

void ActionTypeStore::unregisterAllForTesting()
{
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    shared.registered.clear();
    shared.lists = listsOf(shared.registered);
    forgetWrittenKeys({});
}

bool ActionTypeStore::registerActionType(ClassPointer actionTypeClass)
{
    if (!actionTypeClass || !actionTypeClass->isComplete())
        return false;
    Registry &shared = registry();
    QMutexLocker lock(&shared.mutex);
    bool replaced = false;
    for (ClassPointer &existing : shared.registered) {
        if (existing->identifier() == actionTypeClass->identifier()) {
            existing = actionTypeClass;
            replaced = true;
            break;
        }
    }
    const QString identifier = actionTypeClass->identifier();
    if (!replaced)
        shared.registered.append(std::move(actionTypeClass));
    shared.lists = listsOf(shared.registered);
    // What the class it replaces wrote says nothing about what the new one writes.
    if (replaced)
        forgetWrittenKeys(identifier);
    return true;
}
