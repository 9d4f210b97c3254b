/*
 * Holds the state of one workspace, reads it from and writes it to JSON, and passes changes on to
 * the delegate. Data enters through fromJson, which gives the readable elements to the
 * constructor, and leaves through jsonObject, which builds the form once and keeps it. A setter
 * that gets a different value stores it first, then drops the kept form, takes a new revision and
 * tells the delegate. Linking makes the workspace the delegate of its actions and separators, so
 * their changes take the same path and then go out as row signals.
 */
#include "app/model/Workspace.h"

#include "app/model/Application.h"
#include "app/model/ListChanges.h"
#include "app/model/StatisticsStore.h"
#include "app/model/WorkerBuild.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <limits>

namespace {

// The counter is atomic because workerBuilder lets several threads construct workspaces at once.
// The increment comes before the return, so the first revision is 1.
quint64 nextJsonRevision()
{
    static std::atomic<quint64> last {0};
    return ++last;
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// True when the lists have another length or another id at some index.
bool identifiersDiffer(const QList<WorkspaceElementPointer> &one, const QList<WorkspaceElementPointer> &other)
{
    // Compares by position and by id alone: [A, B] against [B, A] differs at index 0, while two
    // different objects with the same id at the same index count as equal. Neither list may hold a
    // null pointer.
    if (one.size() != other.size())
        return true;
    for (qsizetype i = 0; i < one.size(); ++i) {
        if (one.at(i)->id() != other.at(i)->id())
            return true;
    }
    return false;
}

// The keys of the stored form; any other key of a workspace's dictionary is kept as read.
const QLatin1String kKnownKeys[] = {QLatin1String("id"), QLatin1String("name"), QLatin1String("elements"),
    QLatin1String("isArchived"), QLatin1String("isTemplate"), QLatin1String("isCustomIcon"), QLatin1String("iconName"),
    QLatin1String("numberOfRuns"), QLatin1String("note"), QLatin1String("lastOpen")};

} // namespace

// The last-open date starts at the present moment, which is what new and copied workspaces keep;
// fromJson replaces it with the stored one. The list must hold no null, since linking dereferences
// every element.
Workspace::Workspace(const QString &id, const QString &name, QList<WorkspaceElementPointer> elements, bool isArchived,
    bool isTemplate, std::optional<bool> isCustomIcon, std::optional<QString> iconName, qint64 numberOfRuns,
    const QString &note)
    : m_lastOpen(AbsoluteTime::now())
    , m_id(id)
    , m_note(note)
    , m_name(name)
    , m_elements(std::move(elements))
    , m_isArchived(isArchived)
    , m_isTemplate(isTemplate)
    , m_isCustomIcon(isCustomIcon)
    , m_iconName(std::move(iconName))
    , m_numberOfRuns(numberOfRuns)
    , m_jsonRevision(nextJsonRevision())
{
    // The elements belong to this workspace from the start, whoever made it (a load, a copy,
    // the version-1 import): their changes reach it and through it the store that saves them.
    linkElements();
}

Workspace::~Workspace() = default;

void Workspace::invalidateJson()
{
    // A revision is taken even when no form was kept. dropKeptJsonObject empties the cache without
    // any change, so an empty cache says nothing about whether the form changed; only the revision
    // does.
    m_jsonCache.reset();
    m_jsonRevision = nextJsonRevision();
}

std::shared_ptr<Workspace> Workspace::create(const QString &name)
{
    return std::make_shared<Workspace>(newIdentifier(), name, QList<WorkspaceElementPointer>(), false, false,
        std::nullopt, std::nullopt, 0, QString());
}

// An error in id, note, name, isArchived, isTemplate, numberOfRuns or elements ends the reading:
// with both note and name unreadable, the error returned is the one for note. A single element
// that cannot be built does not fail the workspace.
Result<std::shared_ptr<Workspace>> Workspace::fromJson(const QJsonObject &dictionary)
{
    // The keys are read in this order; it decides which key an error names.
    auto id = Dictionary::string(dictionary, QStringLiteral("id"));
    if (!id)
        return failure(id.error());
    auto note = Dictionary::string(dictionary, QStringLiteral("note"));
    if (!note)
        return failure(note.error());
    // Wrongly typed optional values are ignored.
    const std::optional<bool> isCustomIcon
        = Dictionary::optionalBool(dictionary, QStringLiteral("isCustomIcon")).value_or(std::nullopt);
    const std::optional<QString> iconName
        = Dictionary::optionalString(dictionary, QStringLiteral("iconName")).value_or(std::nullopt);
    auto name = Dictionary::string(dictionary, QStringLiteral("name"));
    if (!name)
        return failure(name.error());
    auto isArchived = Dictionary::boolean(dictionary, QStringLiteral("isArchived"));
    if (!isArchived)
        return failure(isArchived.error());
    auto isTemplate = Dictionary::boolean(dictionary, QStringLiteral("isTemplate"));
    if (!isTemplate)
        return failure(isTemplate.error());
    auto numberOfRuns = Dictionary::integer(dictionary, QStringLiteral("numberOfRuns"));
    if (!numberOfRuns)
        return failure(numberOfRuns.error());
    const std::optional<double> lastOpen
        = Dictionary::optionalDouble(dictionary, QStringLiteral("lastOpen")).value_or(std::nullopt);
    auto elementDictionaries = Dictionary::dictionaries(dictionary, QStringLiteral("elements"));
    if (!elementDictionaries)
        return failure(elementDictionaries.error());

    QList<WorkspaceElementPointer> elements;
    elements.reserve(elementDictionaries->size());
    QList<KeptElement> kept;
    const WorkspaceElementBuilder builder;
    for (const QJsonObject &elementDictionary : std::as_const(*elementDictionaries)) {
        // Each unreadable dictionary remembers the last readable element before it. From A, x, y,
        // B with x and y unreadable, the elements become A, B and both x and y are kept with the
        // id of A; one ahead of A would get an empty id.
        if (WorkspaceElementPointer element = builder.element(elementDictionary))
            elements.append(std::move(element));
        else
            kept.append(KeptElement {elements.isEmpty() ? QString() : elements.last()->id(), elementDictionary});
    }

    auto workspace = std::make_shared<Workspace>(
        *id, *name, std::move(elements), *isArchived, *isTemplate, isCustomIcon, iconName, *numberOfRuns, *note);
    // Overwrites the date set by the constructor, so a workspace stored without one stays without
    // one. These members are written directly, with no new revision, because no JSON has been
    // built from this object yet.
    workspace->m_lastOpen = lastOpen ? std::optional<AbsoluteTime>(AbsoluteTime(*lastOpen)) : std::nullopt;
    workspace->m_keptElements = std::move(kept);
    workspace->m_unknownJsonKeys = Dictionary::unknownKeys(dictionary, kKnownKeys);
    return workspace;
}

std::function<std::any(const QJsonObject &)> Workspace::workerBuilder()
{
    // Taken here, on the calling thread; inside the lambda the current thread would be the
    // worker's.
    QThread *owner = QThread::currentThread();
    // The programs that resources name are looked at once in the whole load, whichever thread
    // builds their resources.
    const quint64 reading = Application::ReadingMany::current();
    return [owner, reading](const QJsonObject &dictionary) -> std::any {
        const Application::ReadingMany joined(Application::ReadingMany::Joining::joining, reading);
        // Stands before fromJson so that it is in place during the whole reading and can be asked
        // afterwards.
        const WorkerBuild build;
        auto workspace = fromJson(dictionary);
        // A reading error is dropped here and answered like a need for the main thread: an empty
        // std::any. Whoever wants the error has to run fromJson again.
        if (!workspace || build.neededMainThread())
            return {};
        // No object of it is known elsewhere yet, so nothing can post to them meanwhile.
        for (const WorkspaceElementPointer &element : std::as_const((*workspace)->m_elements))
            element->moveToThread(owner);
        (*workspace)->moveToThread(owner);
        // The moves above happen on the worker because QObject::moveToThread has to be called from
        // the thread the object lives in. The elements are held by shared_ptr and not as QObject
        // children, so each needs its own move. The std::any holds exactly a
        // std::shared_ptr<Workspace>, the type std::any_cast must name.
        return std::move(*workspace);
    };
}

QJsonObject Workspace::jsonObject() const
{
    // Filling the cache takes no new revision, as the form itself is unchanged. The caller gets an
    // implicitly shared copy, so editing it leaves the kept one alone.
    if (!m_jsonCache)
        m_jsonCache = buildJsonObject();
    return *m_jsonCache;
}

QJsonObject Workspace::buildJsonObject() const
{
    // With elements A, B and kept dictionaries k0 (empty id), k1 (after A) and k2 (after a removed
    // element), the array becomes k0, A, k1, B, k2.
    QJsonArray elements;
    if (m_keptElements.isEmpty()) {
        for (const WorkspaceElementPointer &element : m_elements)
            elements.append(element->jsonObject());
    } else {
        // Kept dictionaries follow the element they followed in the file; when that element
        // is gone they go to the end, so none is ever lost.
        QHash<QString, QList<QJsonObject>> keptAfter;
        for (const KeptElement &element : m_keptElements)
            keptAfter[element.afterId].append(element.dictionary);
        // Erasing a group once it is written keeps it from being written twice, and leaves in
        // keptAfter just the groups whose element is gone.
        const auto appendKept = [&](const QString &afterId) {
            const auto found = keptAfter.constFind(afterId);
            if (found == keptAfter.cend())
                return;
            for (const QJsonObject &dictionary : *found)
                elements.append(dictionary);
            keptAfter.erase(found);
        };
        appendKept(QString());
        for (const WorkspaceElementPointer &element : m_elements) {
            elements.append(element->jsonObject());
            appendKept(element->id());
        }
        // Walks the original list instead of the hash, whose order is unspecified, so the
        // leftovers keep their order from one save to the next.
        for (const KeptElement &element : m_keptElements) {
            if (keptAfter.contains(element.afterId))
                elements.append(element.dictionary);
        }
    }
    QJsonObject written {
        {QLatin1String("id"), m_id},
        {QLatin1String("name"), m_name},
        {QLatin1String("elements"), elements},
        {QLatin1String("isArchived"), m_isArchived},
        {QLatin1String("isTemplate"), m_isTemplate},
        {QLatin1String("isCustomIcon"), jsonValueOrNull(m_isCustomIcon)},
        {QLatin1String("iconName"), jsonValueOrNull(m_iconName)},
        {QLatin1String("numberOfRuns"), m_numberOfRuns},
        {QLatin1String("note"), m_note},
        {QLatin1String("lastOpen"),
            m_lastOpen ? QJsonValue(m_lastOpen->secondsSinceReferenceDate()) : QJsonValue(QJsonValue::Null)},
    };
    // A key added to the object above belongs in kKnownKeys too; otherwise fromJson would also
    // hold its old value among the unknown keys.
    Dictionary::addUnknownKeys(written, m_unknownJsonKeys);
    return written;
}

void Workspace::notify(QObject *changed, const QString &key)
{
    // Comes before the delegate call, so a delegate that asks for the form or its revision during
    // the notice gets the new one. It is needed without a delegate as well, or jsonObject would go
    // on returning the old form.
    invalidateJson();
    if (WorkspaceDelegate *owner = m_delegate.get())
        owner->workspaceDidChange(*this, changed, key);
}

void Workspace::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    notify(this, QStringLiteral("name"));
}

void Workspace::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    notify(this, QStringLiteral("note"));
}

void Workspace::setIsArchived(bool isArchived)
{
    if (isArchived == m_isArchived)
        return;
    m_isArchived = isArchived;
    notify(this, QStringLiteral("isArchived"));
}

void Workspace::setIsTemplate(bool isTemplate)
{
    if (isTemplate == m_isTemplate)
        return;
    m_isTemplate = isTemplate;
    notify(this, QStringLiteral("isTemplate"));
}

void Workspace::setIsCustomIcon(std::optional<bool> isCustomIcon)
{
    // Unset and false are different values here: the first is written as null, the second as
    // false.
    if (isCustomIcon == m_isCustomIcon)
        return;
    m_isCustomIcon = isCustomIcon;
    // This setter does not go through notify, so it has to drop the kept form itself before asking
    // for the save.
    invalidateJson();
    if (WorkspaceDelegate *owner = m_delegate.get())
        owner->workspaceNeedsSave(*this);
}

void Workspace::setIconName(const std::optional<QString> &iconName)
{
    if (iconName == m_iconName)
        return;
    m_iconName = iconName;
    notify(this, QStringLiteral("iconName"));
}

void Workspace::setNumberOfRuns(qint64 numberOfRuns)
{
    if (numberOfRuns == m_numberOfRuns)
        return;
    m_numberOfRuns = numberOfRuns;
    // Counts one run whatever the distance or direction: going from 3 to 10 adds one, and so does
    // going from 5 to 0. Loading and copying set the count through the constructor and add none.
    StatisticsStore::shared().countWorkspaceRun();
    notify(this, QStringLiteral("numberOfRuns"));
}

void Workspace::countRun()
{
    // Adding 1 to the largest qint64 would be signed overflow, which is undefined behaviour in
    // C++.
    if (m_numberOfRuns < std::numeric_limits<qint64>::max()) {
        setNumberOfRuns(m_numberOfRuns + 1);
        return;
    }
    // The count cannot grow, so setNumberOfRuns would not count the start.
    StatisticsStore::shared().countWorkspaceRun();
}

void Workspace::setLastOpen(std::optional<AbsoluteTime> lastOpen)
{
    if (lastOpen == m_lastOpen)
        return;
    m_lastOpen = lastOpen;
    notify(this, QStringLiteral("lastOpen"));
}

void Workspace::link(const WorkspaceElementPointer &element)
{
    element->setWorkspace(this);
    // The delegate is set per concrete type. A further element type needs its own branch here, or
    // its changes would not reach the workspace and the kept JSON would go stale.
    if (auto *action = qobject_cast<Action *>(element.get()))
        action->setDelegate(this);
    else if (auto *separator = qobject_cast<Separator *>(element.get()))
        separator->setDelegate(this);
}

void Workspace::linkElements()
{
    for (const WorkspaceElementPointer &element : std::as_const(m_elements))
        link(element);
}

bool Workspace::elementsDiffer(const QList<WorkspaceElementPointer> &earlier) const
{
    return identifiersDiffer(earlier, m_elements);
}

void Workspace::setElements(QList<WorkspaceElementPointer> elements)
{
    // Nulls go first, because the comparison and the linking below dereference every entry.
    elements.removeIf([](const WorkspaceElementPointer &element) { return !element; });
    // Worked out before applyListChange, which alters m_elements and takes over the new list.
    const bool differ = identifiersDiffer(m_elements, elements);
    // Sent while m_elements is still the old list, so a listener can read the automatic actions as
    // they were.
    if (differ)
        Q_EMIT availableAutomaticActionsAboutToChange();
    // New objects with old identifiers need their owner too; linked first, so that views
    // told of a new row already see it in this workspace.
    for (const WorkspaceElementPointer &element : std::as_const(elements))
        link(element);
    applyListChange(m_elements, std::move(elements),
        ListChangeSteps {
            .removed = [this](int first, int last) { Q_EMIT elementsRemoved(first, last); },
            .moved = [this](int from, int to) { Q_EMIT elementMoved(from, to); },
            .reordered = [this] { Q_EMIT elementsReordered(); },
            .inserted = [this](int first, int last) { Q_EMIT elementsInserted(first, last); },
            .reset = [this] { Q_EMIT elementsReset(); },
        });
    // Needed even when the ids are equal: new objects with the same ids may hold other values. In
    // that case the kept form goes, but the delegate gets no notice.
    invalidateJson();
    if (!differ)
        return;
    notify(this, QStringLiteral("elements"));
    Q_EMIT availableAutomaticActionsChanged();
    // Goes through the setter, so the delegate hears of lastOpen in a separate notice after the
    // one for the elements.
    setLastOpen(AbsoluteTime::now());
}

void Workspace::removeAction(const QString &id)
{
    // Besides ignoring ids that belong to no action, this guarantees that the search below finds
    // an element, so the iterator given to erase is never end().
    if (!action(id))
        return;
    QList<WorkspaceElementPointer> shortened = m_elements;
    const auto it = std::find_if(shortened.begin(), shortened.end(),
        [&id](const WorkspaceElementPointer &element) { return element->id() == id; });
    shortened.erase(it);
    setElements(std::move(shortened));
}

void Workspace::removeElement(const WorkspaceElement &element)
{
    // Matches by id, so a different object with the same id removes the listed one. The list may
    // hold the last pointer to element, which setElements then destroys; element must not be used
    // after that call.
    const QString id = element.id();
    QList<WorkspaceElementPointer> shortened = m_elements;
    const auto it = std::find_if(shortened.begin(), shortened.end(),
        [&id](const WorkspaceElementPointer &candidate) { return candidate->id() == id; });
    if (it == shortened.end())
        return;
    shortened.erase(it);
    setElements(std::move(shortened));
}

QList<ActionPointer> Workspace::actions() const
{
    // A snapshot in list order: changing the returned list leaves the workspace alone, but the
    // actions in it are the workspace's own objects.
    QList<ActionPointer> result;
    for (const WorkspaceElementPointer &element : m_elements) {
        if (auto action = std::dynamic_pointer_cast<Action>(element))
            result.append(std::move(action));
    }
    return result;
}

QList<std::shared_ptr<Separator>> Workspace::separators() const
{
    QList<std::shared_ptr<Separator>> result;
    for (const WorkspaceElementPointer &element : m_elements) {
        if (auto separator = std::dynamic_pointer_cast<Separator>(element))
            result.append(std::move(separator));
    }
    return result;
}

QList<ActionPointer> Workspace::enabledActions() const
{
    QList<ActionPointer> result = actions();
    result.removeIf([](const ActionPointer &action) { return !action->isEnabled(); });
    return result;
}

QList<ActionPointer> Workspace::availableAutomaticActions() const
{
    QList<ActionPointer> result = actions();
    // type() can be null, so it has to be tested before hasResource() is called on it.
    result.removeIf([](const ActionPointer &action) {
        return action->launch() != Action::Launch::onStart || !action->isEnabled() || !action->type()
            || !action->type()->hasResource();
    });
    return result;
}

QList<ActionPointer> Workspace::availableFinishActions() const
{
    QList<ActionPointer> result = actions();
    result.removeIf([](const ActionPointer &action) {
        return !action->isEnabled() || !action->type() || !action->type()->hasResource()
            || action->launch() != Action::Launch::onFinish;
    });
    return result;
}

bool Workspace::hasEnabledAutomaticActions() const
{
    const QList<ActionPointer> all = actions();
    // Can be true while availableAutomaticActions is empty, since the type and its resource are
    // not looked at.
    return std::any_of(all.begin(), all.end(),
        [](const ActionPointer &action) { return action->launch() == Action::Launch::onStart && action->isEnabled(); });
}

ActionPointer Workspace::action(const QString &id) const
{
    for (const WorkspaceElementPointer &element : m_elements) {
        if (element->id() != id)
            continue;
        // A match that is not an action does not end the search, so a separator with the same id
        // cannot hide an action further on.
        if (auto action = std::dynamic_pointer_cast<Action>(element))
            return action;
    }
    return nullptr;
}

std::shared_ptr<Workspace> Workspace::copy(bool keepName) const
{
    QList<WorkspaceElementPointer> elements;
    elements.reserve(m_elements.size());
    // Maps each original element's id to its copy's id, so that the kept dictionaries can be
    // attached to the copies.
    QHash<QString, QString> copiedIds;
    for (const WorkspaceElementPointer &element : m_elements) {
        elements.append(element->copyElement());
        copiedIds.insert(element->id(), elements.last()->id());
    }
    const QString name
        = keepName ? m_name : QCoreApplication::translate("Workspace", "%1 (Copy)", "%1 is workspace name").arg(m_name);
    auto copied = std::make_shared<Workspace>(
        newIdentifier(), name, std::move(elements), m_isArchived, m_isTemplate, m_isCustomIcon, m_iconName, 0, m_note);
    // The kept dictionaries follow the copies of the elements they followed; one whose element
    // is gone already keeps the place it has in the written form (the end).
    for (const KeptElement &element : m_keptElements) {
        // If A was copied as C, a dictionary kept after A now follows C. One kept after a removed
        // R gets "(gone)R", which matches no copy and so lands at the end; an empty id would move
        // it to the start.
        const QString afterId = element.afterId.isEmpty()
            ? QString()
            : copiedIds.value(element.afterId, QStringLiteral("(gone)") + element.afterId);
        copied->m_keptElements.append(KeptElement {afterId, element.dictionary});
    }
    copied->m_unknownJsonKeys = m_unknownJsonKeys;
    copied->setDelegate(m_delegate.get());
    return copied;
}

void Workspace::actionDidChange(Action &action, const QString &key)
{
    // Sent for every key, even one that cannot affect the automatic actions, because the key is
    // not examined here.
    Q_EMIT availableAutomaticActionsAboutToChange();
    // The delegate hears of the change before the row signal goes out, and by then the kept form
    // is already dropped.
    notify(&action, key);
    elementDidChange(action, key);
    Q_EMIT availableAutomaticActionsChanged();
}

void Workspace::actionStoredFormDidChange(Action &)
{
    // Neither the delegate nor a signal is involved; only the new revision shows that an earlier
    // encoding is out of date.
    invalidateJson();
}

void Workspace::separatorDidChange(Separator &separator, const QString &key)
{
    // No automatic-action signals are needed around this, as separators are never part of that
    // list.
    notify(&separator, key);
    elementDidChange(separator, key);
}

void Workspace::elementDidChange(const WorkspaceElement &element, const QString &key)
{
    // An element removed from the list may still name this workspace as its owner.
    const auto found = std::find_if(m_elements.cbegin(), m_elements.cend(),
        [&element](const WorkspaceElementPointer &candidate) { return candidate.get() == &element; });
    if (found != m_elements.cend())
        Q_EMIT elementChanged(int(found - m_elements.cbegin()), key);
}

std::optional<QDateTime> Workspace::recentItemDate() const
{
    // A workspace loaded without a stored date has none until setLastOpen gives it one.
    if (!m_lastOpen)
        return std::nullopt;
    return m_lastOpen->toDateTime();
}

QList<SearchableText> Workspace::searchableTexts() const
{
    return {SearchableText {m_name, 1.0}, SearchableText {m_note, 0.5}};
}
