/*
 * Publishes the store's workspaces and resources as D-Bus objects and keeps callers' picture of
 * them current. follow() makes a mirror per workspace and listens to the store; makeMirror()
 * listens to the workspace's elements. A change updates the mirror, drops the cached answers it
 * touches and goes out through sendSignal(). Mirrors keep identifiers in model order, so a removal
 * can be announced without the removed object. A read of the whole tree is written by a worker
 * from a snapshot, and signals raised meanwhile are held until the answers are out.
 */
#include "app/scripting/ScriptingServicePrivate.h"

#include "app/scripting/ObjectPathLabel.h"
#include "platform/Async.h"

#include <QDBusVariant>
#include <QSet>

// The tree of objects: GetManagedObjects, the lists of workspaces, and the signals that follow
// the store's row-level changes.

namespace ScriptingBus {

// Writes only the entries: the ManagedObjects operator opens and closes the map around them. What
// it knows of the store comes from the snapshot, which is what lets it run on a worker while the
// main thread changes the store.
void writeTree(QDBusArgument &argument, const TreeSnapshot &tree)
{
    // Each object's properties go straight into the message, one entry at a time.
    auto entry = [&argument](const QString &name, const QVariant &value) {
        argument.beginMapEntry();
        argument << name << QDBusVariant(value);
        argument.endMapEntry();
    };
    // Leaves two maps and their entries open, path to interfaces and then interface to properties.
    // One object has the form {oa{sa{sv}}}, so each begin needs its end before the next object
    // starts.
    auto begin = [&argument](const QDBusObjectPath &path, const QString &interface) {
        argument.beginMapEntry();
        argument << path;
        argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QVariantMap>());
        argument.beginMapEntry();
        argument << interface;
        argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
    };
    // Closes in the reverse order of begin: properties, interface entry, interfaces, object entry.
    auto end = [&argument] {
        argument.endMap();
        argument.endMapEntry();
        argument.endMap();
        argument.endMapEntry();
    };
    static const QString workspaceInterface = QStringLiteral("com.kivora.Quillary.Workspace1");
    static const QString resourceInterface = QStringLiteral("com.kivora.Quillary.Resource1");
    static const QString resourcesName = QStringLiteral("Resources");
    // A map answers each object once, though a broken store may hold an identifier twice.
    // Sized once: growing two sets of 50,000 texts cost more than filling them.
    qsizetype resourceTotal = 0;
    for (const TreeSnapshot::Entry &item : tree.entries)
        resourceTotal += qsizetype(item.resources.size());
    QSet<QString> seenWorkspaces;
    seenWorkspaces.reserve(qsizetype(tree.entries.size()));
    QSet<QString> seenElements;
    seenElements.reserve(resourceTotal);
    // Whether the text was not in the set yet, looked up once.
    auto firstTime = [](QSet<QString> &seen, const QString &identifier) {
        // QSet's insert() does not say whether it added anything, but the size does: 3 to 4 is a
        // first time, 3 to 3 a repeat.
        const qsizetype before = seen.size();
        seen.insert(identifier);
        return seen.size() != before;
    };
    for (const TreeSnapshot::Entry &item : tree.entries) {
        // Each resource's path is made (escaped and checked) once: the workspace lists it and
        // the resource's own object is at it.
        ObjectPathList paths;
        paths.reserve(qsizetype(item.resources.size()));
        // One path per resource, repeats included, because the loop below finds a resource's path
        // by its index.
        for (const ResourceValues &resource : item.resources)
            paths.append(QDBusObjectPath(ScriptingService::resourcePath(resource.values.id)));
        // A repeated workspace is written once, with the values met first. Its resources are still
        // gone through below, as they may differ from the first one's.
        if (firstTime(seenWorkspaces, item.workspace.id)) {
            begin(QDBusObjectPath(ScriptingService::workspacePath(item.workspace.id)), workspaceInterface);
            for (const QString &name : workspacePropertyNames()) {
                // The snapshot's workspace carries no list of resources, so this property is
                // answered from the paths. The other values are dereferenced unchecked: each name
                // in workspacePropertyNames() must be one that workspaceValue() answers.
                if (name == resourcesName)
                    entry(name, QVariant::fromValue(paths));
                else
                    entry(name, *workspaceValue(item.workspace, name));
            }
            end();
        }
        for (std::size_t i = 0; i < item.resources.size(); ++i) {
            const ResourceValues &resource = item.resources[i];
            // The set spans all workspaces, so an identifier found in two of them becomes one
            // object, with the values met first.
            if (!firstTime(seenElements, resource.values.id))
                continue;
            begin(paths.at(qsizetype(i)), resourceInterface);
            visitResourceValues(resource, entry);
            end();
        }
    }
}

} // namespace ScriptingBus

TreeSnapshot ScriptingService::Private::treeSnapshot() const
{
    // On the main thread, while everything waits: only copies of shared texts here. The
    // workspaces' lists of resources are written from their resources' values on the worker.
    TreeSnapshot tree;
    tree.entries.reserve(std::size_t(store().workspaces().size()));
    // Saves a lookup per resource when no launch arguments are set at all.
    const bool withArguments = !m_launchArguments.isEmpty();
    for (const WorkspacePointer &workspace : store().workspaces()) {
        TreeSnapshot::Entry &entry = tree.entries.emplace_back();
        // D-Bus has no null, so an absent icon name is sent as an empty text, here and in the
        // lists below.
        entry.workspace = {workspace->id(), workspace->name(), workspace->note(),
            workspace->iconName().value_or(QString()), workspace->isTemplate(), workspace->isArchived(), {}};
        entry.resources.reserve(std::size_t(workspace->elements().size()));
        for (const WorkspaceElementPointer &element : workspace->elements()) {
            ResourceValues &resource = entry.resources.emplace_back();
            resource.values = SimpleResource::valuesOf(*element);
            if (withArguments)
                resource.launchArguments = m_launchArguments.value(resource.values.id);
        }
    }
    return tree;
}

std::shared_ptr<const TreeSnapshot> ScriptingService::Private::sharedTree()
{
    // Callers share ownership of the copy. Resetting m_tree only makes the next call copy anew; a
    // worker still writing from the old copy keeps it alive.
    if (!m_tree)
        m_tree = std::make_shared<const TreeSnapshot>(treeSnapshot());
    return m_tree;
}

void ScriptingService::Private::managedObjects(const RequestPointer &request)
{
    // Nobody would read the answer, so neither the copy nor the worker is started.
    if (!request->message().isReplyRequired())
        return request->reply();
    // For a large store the answer takes most of a second to write into the message, which
    // the windows, the tray and other callers must not wait for: the store is copied here (one
    // copy for every answer until it changes), and a worker writes and sends the answer while
    // the queue goes on. One caller has one such answer out at a time (the pacer).
    // The pacer is this service's own: its work runs only while both are there.
    const bool taken = m_pacer->run(request->message().service(), [this, request](AnswerPacer::Sent sent) {
        // Taken before the worker starts, since the store is read on the main thread only.
        std::shared_ptr<const TreeSnapshot> tree = sharedTree();
        // The reply holds a function rather than the data: writeTree() runs when the message is
        // turned into bytes, inside send() on the worker.
        const QDBusMessage reply = request->message().createReply(QVariant::fromValue(
            ManagedObjects {[tree = std::move(tree)](QDBusArgument &argument) { writeTree(argument, *tree); }}));
        // Counted before the worker starts, so that a change made from here on has its signal held
        // by sendSignal() and cannot overtake an answer copied before it.
        ++m_treeAnswers;
        m_trimAfterRead = true;
        platform::onFinished(platform::runAsync(m_treeWriter,
                                 [reply, connection = request->connection()]() mutable { connection.send(reply); }),
            this, [this, sent] {
                sent();
                // With two answers out, the first to finish brings the count to 1 and leaves the
                // signals held; the second brings it to 0 and releases them.
                if (--m_treeAnswers > 0)
                    return;
                // The copy of the store is let go with its last answer: kept until the next
                // change, it held the store's texts twice over for as long as nothing changed.
                m_tree.reset();
                // Sent after the answer: the connection sends in the order it was handed messages.
                for (const QDBusMessage &signal : std::exchange(m_heldSignals, {}))
                    m_connection.send(signal);
            });
        request->passOn();
    });
    // A request the pacer turns away is still answered, so that its caller is not left waiting for
    // a reply.
    if (!taken)
        request->fail(CommandQueue::limitsExceededError(),
            QStringLiteral("Too many large answers waiting; read the earlier ones first"));
}

// The result refers into the cache and is valid until forgetWorkspaceLists() next runs; whoever
// needs it beyond a change of the store has to copy it.
const VariantMapList &ScriptingService::Private::workspaceList(bool all)
{
    // Slot 1 holds every workspace, slot 0 those that are neither template nor archived. Of 5
    // workspaces with 1 template and 1 other archived, slot 1 gets 5 and slot 0 gets 3. The
    // optional lets an empty list count as cached too.
    std::optional<VariantMapList> &cached = m_workspaceLists[all ? 1 : 0];
    if (cached)
        return *cached;
    static const QString id = QStringLiteral("Id"), name = QStringLiteral("Name"), icon = QStringLiteral("IconName"),
                         isTemplate = QStringLiteral("IsTemplate"), isArchived = QStringLiteral("IsArchived"),
                         count = QStringLiteral("ResourceCount"), path = QStringLiteral("Path");
    VariantMapList list;
    list.reserve(store().workspaces().size());
    for (const WorkspacePointer &workspace : store().workspaces()) {
        if (!all && (workspace->isTemplate() || workspace->isArchived()))
            continue;
        list.append(QVariantMap {{id, workspace->id()}, {name, workspace->name()},
            {icon, workspace->iconName().value_or(QString())}, {isTemplate, workspace->isTemplate()},
            {isArchived, workspace->isArchived()}, {count, resourceCount(*workspace)},
            {path, QVariant::fromValue(QDBusObjectPath(ScriptingService::workspacePath(workspace->id())))}});
    }
    cached = std::move(list);
    return *cached;
}

// The same workspaces in the same order as workspaceList(), without the path. The filter is
// written out in both, so a change to one belongs in the other. The reference is good for as long
// as that one's.
const WorkspaceRows &ScriptingService::Private::workspaceRows(bool all)
{
    std::optional<WorkspaceRows> &cached = m_workspaceRows[all ? 1 : 0];
    if (cached)
        return *cached;
    WorkspaceRows rows;
    rows.reserve(store().workspaces().size());
    for (const WorkspacePointer &workspace : store().workspaces()) {
        if (!all && (workspace->isTemplate() || workspace->isArchived()))
            continue;
        rows.append(WorkspaceRow {workspace->id(), workspace->name(), workspace->iconName().value_or(QString()),
            workspace->isTemplate(), workspace->isArchived(), resourceCount(*workspace)});
    }
    cached = std::move(rows);
    return *cached;
}

// The counts kept in the mirrors survive this, so rebuilding a list recounts only workspaces whose
// count was cleared or never taken.
void ScriptingService::Private::forgetWorkspaceLists()
{
    m_tree.reset();
    m_workspaceLists = {};
    m_workspaceRows = {};
}

uint ScriptingService::Private::resourceCount(const Workspace &workspace)
{
    // A workspace without a mirror is counted afresh on each call; with one, the count is kept
    // until resourcesChanged() clears it.
    WorkspaceMirror *mirror = m_mirrorOf.value(&workspace);
    if (mirror && mirror->resourceCount)
        return *mirror->resourceCount;
    // Counted in place: a list of the resources for each workspace is 50,000 shared pointers
    // made and dropped for a large store.
    uint count = 0;
    // Elements that are not an Action are left out: 4 elements, 1 of them of another class, give
    // 3.
    for (const WorkspaceElementPointer &element : workspace.elements())
        count += dynamic_cast<const Action *>(element.get()) ? 1 : 0;
    if (mirror)
        mirror->resourceCount = count;
    return count;
}

// Signals.

void ScriptingService::Private::sendSignal(
    const QString &path, const QString &interface, const QString &name, const QVariantList &arguments)
{
    // Every change of what the tree shows is announced: the shared copy is out of date.
    m_tree.reset();
    // Checked after the reset, because a change made while the service is not registered must
    // still show in the next tree.
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(arguments);
    // Otherwise a caller could hear of a change first and then receive a tree from before it. The
    // signals wait for all receivers, not just for the one reading the tree.
    if (m_treeAnswers > 0)
        m_heldSignals.append(signal);
    else
        m_connection.send(signal);
}

// A property in changed comes with its new value; one in invalidated is only named, and a client
// that wants it has to read it again.
void ScriptingService::Private::propertiesChanged(
    const QString &path, const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    sendSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"),
        {interface, changed, invalidated});
}

// The workspace is announced before its elements; workspaceRemoved() goes the other way round.
void ScriptingService::Private::workspaceAdded(const Workspace &workspace)
{
    // sendSignal() checks this too, but only after the properties of the workspace and its
    // elements would have been gathered for nothing.
    if (!m_registered)
        return;
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesAdded"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::workspacePath(workspace.id()))),
            QVariant::fromValue(InterfaceProperties {{workspaceInterface, workspaceProperties(workspace)}})});
    for (const WorkspaceElementPointer &element : workspace.elements())
        resourceAdded(element);
}

void ScriptingService::Private::resourceAdded(const WorkspaceElementPointer &element)
{
    if (!m_registered)
        return;
    // The signal comes from the root, where the object manager is, and names the new object in its
    // first argument.
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesAdded"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::resourcePath(element->id()))),
            QVariant::fromValue(InterfaceProperties {{resourceInterface, resourceProperties(element, Scope::many)}})});
}

// Takes an identifier because callers learn of a removal from the mirror, not from the element. It
// does not return early when unregistered: the launch arguments have to go in either case, or a
// later resource with the same identifier would inherit them.
void ScriptingService::Private::resourceRemoved(const QString &identifier)
{
    m_launchArguments.remove(identifier);
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesRemoved"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::resourcePath(identifier))),
            QStringList {resourceInterface}});
}

// Needs nothing but the mirror, so it does not matter whether the workspace still exists.
void ScriptingService::Private::workspaceRemoved(const WorkspaceMirror &mirror)
{
    for (const QString &identifier : mirror.elementIds)
        resourceRemoved(identifier);
    sendSignal(ScriptingService::rootPath(), objectManagerInterface, QStringLiteral("InterfacesRemoved"),
        {QVariant::fromValue(QDBusObjectPath(ScriptingService::workspacePath(mirror.id))),
            QStringList {workspaceInterface}});
}

// For changes in which workspaces there are, their order, or their template and archived flags.
// The handlers call it once after a whole range, so ten workspaces inserted together invalidate
// the list once.
void ScriptingService::Private::visibleWorkspacesChanged()
{
    forgetWorkspaceLists();
    // Invalidated rather than sent: the list of a large store is long.
    propertiesChanged(ScriptingService::rootPath(), scriptingInterface, {}, {QStringLiteral("Workspaces")});
}

void ScriptingService::Private::resourcesChanged(WorkspaceMirror &mirror)
{
    // The count and the cached answers are cleared before the check below, as they are out of date
    // even when no workspace is left to report on.
    mirror.resourceCount.reset();
    forgetWorkspaceLists();
    if (!mirror.workspace)
        return;
    // Carries the complete new list, so one signal covers a whole range or a move.
    propertiesChanged(ScriptingService::workspacePath(mirror.id), workspaceInterface,
        {{QStringLiteral("Resources"), *workspaceProperty(*mirror.workspace, QStringLiteral("Resources"))}});
}

// Records the identifiers as they are now and connects to the workspace's signals. The handlers
// keep a bare pointer to the mirror: moving its unique_ptr about is fine, but disconnectMirror()
// has to run before the mirror is freed.
std::unique_ptr<WorkspaceMirror> ScriptingService::Private::makeMirror(const WorkspacePointer &workspace)
{
    auto mirror = std::make_unique<WorkspaceMirror>();
    WorkspaceMirror *entry = mirror.get();
    Workspace *model = workspace.get();
    entry->workspace = model;
    entry->id = workspace->id();
    for (const WorkspaceElementPointer &element : workspace->elements())
        entry->elementIds.append(element->id());
    // An index outside the current elements gives null, which the handlers skip.
    auto elementAt = [model](int index) -> WorkspaceElementPointer {
        return index >= 0 && index < model->elements().size() ? model->elements().at(index) : nullptr;
    };
    entry->connections.push_back(connect(model, &Workspace::elementsInserted, this,
        [this, entry, elementAt](int first, int last) {
            for (int i = first; i <= last; ++i) {
                const WorkspaceElementPointer element = elementAt(i);
                if (!element)
                    continue;
                // Going upwards puts each identifier at its final row: for rows 2 to 3, the first
                // lands at 2 and the next at 3. The position is capped at the list's length, since
                // inserting beyond the end is not allowed.
                entry->elementIds.insert(std::min<qsizetype>(i, entry->elementIds.size()), element->id());
                resourceAdded(element);
            }
            resourcesChanged(*entry);
        }));
    entry->connections.push_back(
        connect(model, &Workspace::elementsRemoved, this, [this, entry](int first, int last) {
            // Backwards, because takeAt() shifts what follows. For rows 1 to 2 of a, b, c, d it
            // takes c and then b; forwards it would take b and then d.
            for (int i = last; i >= first; --i) {
                if (i < 0 || i >= entry->elementIds.size())
                    continue;
                resourceRemoved(entry->elementIds.takeAt(i));
            }
            resourcesChanged(*entry);
        }));
    // No object comes or goes in a move, so only the workspace's Resources are announced, in their
    // new order.
    entry->connections.push_back(connect(model, &Workspace::elementMoved, this, [this, entry](int from, int to) {
        if (from >= 0 && to >= 0 && from < entry->elementIds.size() && to < entry->elementIds.size())
            entry->elementIds.move(from, to);
        resourcesChanged(*entry);
    }));
    // Reordering and resetting name no rows, so both are worked out by comparison in
    // elementsChanged().
    entry->connections.push_back(
        connect(model, &Workspace::elementsReordered, this, [this, entry] { elementsChanged(*entry); }));
    entry->connections.push_back(
        connect(model, &Workspace::elementsReset, this, [this, entry] { elementsChanged(*entry); }));
    entry->connections.push_back(connect(model, &Workspace::elementChanged, this,
        [this, elementAt](int index, const QString &key) {
            // Done before the returns below: a key that maps to no property sends nothing and
            // would not reach the reset in sendSignal().
            m_tree.reset();
            const WorkspaceElementPointer element = elementAt(index);
            if (!element)
                return;
            QStringList names;
            QStringList invalidated;
            // Model keys and property names differ in places: isHidden is published as
            // HideAfterLaunch, and both name and title as Name.
            if (key == QLatin1String("name") || key == QLatin1String("title"))
                names = {QStringLiteral("Name")};
            else if (key == QLatin1String("launchDelay"))
                names = {QStringLiteral("LaunchDelay")};
            else if (key == QLatin1String("launch"))
                names = {QStringLiteral("Launch")};
            else if (key == QLatin1String("isEnabled"))
                names = {QStringLiteral("IsEnabled")};
            else if (key == QLatin1String("isHidden"))
                names = {QStringLiteral("HideAfterLaunch")};
            else if (key == QLatin1String("type")) {
                // A new type touches several properties. Kind and Url are sent with their values,
                // while ApplicationPath, and JsonConfiguration where the element has one, are only
                // named.
                names = {QStringLiteral("Kind"), QStringLiteral("Url")};
                invalidated = {QStringLiteral("ApplicationPath")};
                if (SimpleResource(element).hasJsonConfiguration())
                    invalidated.append(QStringLiteral("JsonConfiguration"));
            }
            if (names.isEmpty())
                return;
            QVariantMap changed;
            // Dereferenced unchecked, so a name added above must be one that resourceProperty()
            // answers for the element at hand.
            for (const QString &name : names)
                changed.insert(name, *resourceProperty(element, name));
            propertiesChanged(ScriptingService::resourcePath(element->id()), resourceInterface, changed, invalidated);
        }));
    return mirror;
}

// Compares the mirror with the workspace by identifier and announces the difference. From a, b, c
// to c, a, d it withdraws b and adds d; a and c show only in the new Resources list.
void ScriptingService::Private::elementsChanged(WorkspaceMirror &mirror)
{
    if (!mirror.workspace)
        return;
    QStringList now;
    for (const WorkspaceElementPointer &element : mirror.workspace->elements())
        now.append(element->id());
    // Sets keep each lookup cheap in a long list. A pure reorder gives two equal sets and
    // therefore no object signals.
    const QSet<QString> before(mirror.elementIds.begin(), mirror.elementIds.end());
    const QSet<QString> after(now.begin(), now.end());
    for (const QString &identifier : mirror.elementIds) {
        if (!after.contains(identifier))
            resourceRemoved(identifier);
    }
    for (const WorkspaceElementPointer &element : mirror.workspace->elements()) {
        if (!before.contains(element->id()))
            resourceAdded(element);
    }
    // Replaced only now because the removal loop reads the old list. Later row numbers refer to
    // the new order, so it cannot be left as it was.
    mirror.elementIds = now;
    resourcesChanged(mirror);
}

// Has to come before the mirror is freed, since the handlers hold a bare pointer to it.
void ScriptingService::Private::disconnectMirror(WorkspaceMirror &mirror)
{
    for (const QMetaObject::Connection &connection : mirror.connections)
        disconnect(connection);
    mirror.connections.clear();
}

// Brings the mirrors into the store's order without making them anew, so their connections and
// cached counts are kept. The handlers in follow() use one index for both lists, which is why the
// orders must agree.
void ScriptingService::Private::reorderMirrors()
{
    std::vector<std::unique_ptr<WorkspaceMirror>> ordered;
    ordered.reserve(m_mirrors.size());
    QHash<const Workspace *, qsizetype> at;
    for (qsizetype i = 0; i < qsizetype(m_mirrors.size()); ++i)
        at.insert(m_mirrors[std::size_t(i)]->workspace.data(), i);
    for (const WorkspacePointer &workspace : store().workspaces()) {
        const qsizetype index = at.value(workspace.get(), -1);
        // An index of -1 is a workspace without a mirror. An empty slot is a mirror already moved,
        // should the store list the same workspace twice.
        if (index >= 0 && m_mirrors[std::size_t(index)])
            ordered.push_back(std::move(m_mirrors[std::size_t(index)]));
    }
    m_mirrors = std::move(ordered);
}

// Makes the first mirrors, then keeps m_mirrors at the same indexes as the store's workspaces; the
// handlers below depend on that match.
void ScriptingService::Private::follow(WorkspaceStore &store)
{
    auto addAt = [this, &store](int index) {
        // The index must be a row the store already holds; the position among the mirrors is
        // capped at their number.
        const WorkspacePointer &workspace = store.workspaces().at(index);
        auto mirror = makeMirror(workspace);
        m_mirrorOf.insert(workspace.get(), mirror.get());
        m_mirrors.insert(m_mirrors.begin() + std::min<qsizetype>(index, qsizetype(m_mirrors.size())),
            std::move(mirror));
        workspaceAdded(*workspace);
    };
    auto removeAt = [this](int index) {
        if (index < 0 || index >= int(m_mirrors.size()))
            return;
        // Held in a local so that the identifiers outlive the erase, as workspaceRemoved() still
        // reads them. The handlers are disconnected before anything is announced.
        std::unique_ptr<WorkspaceMirror> mirror = std::move(m_mirrors[std::size_t(index)]);
        m_mirrors.erase(m_mirrors.begin() + index);
        m_mirrorOf.remove(mirror->workspace.data());
        disconnectMirror(*mirror);
        workspaceRemoved(*mirror);
    };
    auto reset = [this, &store, addAt, removeAt] {
        // Nothing is compared here, unlike in elementsChanged(): each workspace is withdrawn and
        // announced anew, even one that stays, and launch arguments set for the withdrawn
        // resources are dropped with them.
        while (!m_mirrors.empty())
            removeAt(int(m_mirrors.size()) - 1);
        for (int i = 0; i < store.workspaces().size(); ++i)
            addAt(i);
        visibleWorkspacesChanged();
    };
    // The workspaces of the store now, without announcing them: nothing listens yet.
    for (const WorkspacePointer &workspace : store.workspaces()) {
        auto mirror = makeMirror(workspace);
        m_mirrorOf.insert(workspace.get(), mirror.get());
        m_mirrors.push_back(std::move(mirror));
    }
    connect(&store, &WorkspaceStore::workspacesInserted, this, [this, addAt](int first, int last) {
        for (int i = first; i <= last; ++i)
            addAt(i);
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspacesRemoved, this, [this, removeAt](int first, int last) {
        // From the last, so that erasing one mirror leaves the indexes still to come unchanged.
        for (int i = last; i >= first; --i)
            removeAt(i);
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspaceMoved, this, [this](int from, int to) {
        // The target is the row after the move. Moving 0 to 2 in A, B, C erases A, leaving B, C,
        // and inserts it at 2, giving B, C, A.
        if (from >= 0 && to >= 0 && from < int(m_mirrors.size()) && to < int(m_mirrors.size())) {
            auto moved = std::move(m_mirrors[std::size_t(from)]);
            m_mirrors.erase(m_mirrors.begin() + from);
            m_mirrors.insert(m_mirrors.begin() + to, std::move(moved));
        }
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspacesReordered, this, [this] {
        reorderMirrors();
        visibleWorkspacesChanged();
    });
    connect(&store, &WorkspaceStore::workspacesReset, this, reset);
    connect(&store, &WorkspaceStore::workspaceChanged, this, [this, &store](int index, const QString &key) {
        if (index < 0 || index >= store.workspaces().size())
            return;
        const Workspace &workspace = *store.workspaces().at(index);
        const QString path = ScriptingService::workspacePath(workspace.id());
        // The lists and rows hold no note, so editing one leaves them cached. The tree does hold
        // it and is dropped by sendSignal().
        if (key != QLatin1String("note"))
            forgetWorkspaceLists();
        if (key == QLatin1String("note")) {
            // A note may be long and changes with every keystroke: only said to have changed.
            propertiesChanged(path, workspaceInterface, {}, {QStringLiteral("Note")});
            return;
        }
        QString name;
        if (key == QLatin1String("name"))
            name = QStringLiteral("Name");
        else if (key == QLatin1String("iconName"))
            name = QStringLiteral("IconName");
        else if (key == QLatin1String("isTemplate"))
            name = QStringLiteral("IsTemplate");
        else if (key == QLatin1String("isArchived"))
            name = QStringLiteral("IsArchived");
        // A key without a property of its own is not announced, though the caches have been
        // cleared above.
        if (name.isEmpty())
            return;
        propertiesChanged(path, workspaceInterface, {{name, *workspaceProperty(workspace, name)}});
        // These flags decide whether the workspace belongs in the filtered list, so Workspaces is
        // invalidated in addition to the flag's own signal.
        if (key == QLatin1String("isTemplate") || key == QLatin1String("isArchived"))
            visibleWorkspacesChanged();
    });
}

