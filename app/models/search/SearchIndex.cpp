/*
 * Holds the texts of every workspace in the store, and of the actions among its elements, prepared
 * for fuzzy matching, and flattens them on read into parallel lists of rows. The first preparation
 * runs either at once or on a worker from copies, and a read that comes too early finishes it
 * itself. After that, signals keep the entries in the order of the store and of each workspace's
 * elements. A changed text queues a patch for its row, while a change of order or visibility marks
 * all rows dirty. The next read applies the patches or makes the rows again, leaving alone a
 * snapshot that someone else still holds.
 */
#include "app/models/search/SearchIndex.h"

#include "app/model/WorkspaceStore.h"
#include "platform/Async.h"

#include <atomic>
#include <unordered_map>

namespace {

// Decides only about rows. Archived and template workspaces keep their entries and prepared texts,
// so a change of either flag needs new rows but no new preparation.
bool isSearchable(const Workspace &workspace)
{
    return !workspace.isArchived() && !workspace.isTemplate();
}

// Copies of the texts of the store, taken on the main thread for the worker.
struct SnapshotElement
{
    // An identity to compare, not to dereference, since the object may be gone when the worker
    // runs. It is null for an element that is not an action.
    const void *action = nullptr;
    QString name;
};
struct SnapshotWorkspace
{
    const void *workspace = nullptr;
    QString name;
    QString note;
    QList<SearchableText> texts;
    std::vector<SnapshotElement> elements;
};
using Snapshot = std::vector<SnapshotWorkspace>;

} // namespace

// One run of the first preparation. The worker captures the snapshot and the flag, not this
// object, so a run can be dropped while its worker is still busy.
struct SearchIndex::Background
{
    quint64 generation = 0;
    std::shared_ptr<const Snapshot> snapshot;
    // Whoever takes the flag first prepares the texts: the worker, or a read that comes first.
    std::shared_ptr<std::atomic<bool>> taken = std::make_shared<std::atomic<bool>>(false);
    QFuture<std::shared_ptr<const Prepared>> found;

    // Reads nothing but the copies and the options, which lets it run on either thread. Elements
    // keep their positions: one that is not an action gives an entry with a null action and no
    // properties, so install() can look elements up by index.
    static Prepared prepare(const Snapshot &snapshot, const FuzzyMatcherOptions &options)
    {
        Prepared prepared;
        prepared.reserve(snapshot.size());
        for (const SnapshotWorkspace &workspace : snapshot) {
            PreparedWorkspace &entry = prepared.emplace_back();
            entry.workspace = workspace.workspace;
            entry.name = workspace.name;
            entry.note = workspace.note;
            for (const SearchableText &text : workspace.texts)
                entry.properties.append(FuzzyProperty {FuzzyText(text.text, options), text.weight});
            entry.elements.reserve(workspace.elements.size());
            for (const SnapshotElement &element : workspace.elements) {
                PreparedElement &name = entry.elements.emplace_back();
                name.action = element.action;
                if (!element.action)
                    continue;
                name.name = element.name;
                name.properties = {FuzzyProperty {FuzzyText(element.name, options), 1.0}};
            }
        }
        return prepared;
    }
};

SearchIndex::SearchIndex(WorkspaceStore &store, FuzzyMatcherOptions options, QObject *parent, Build build)
    : QObject(parent)
    , m_store(&store)
    , m_options(options)
{
    connect(&store, &WorkspaceStore::workspacesInserted, this, &SearchIndex::storeInserted);
    connect(&store, &WorkspaceStore::workspacesRemoved, this, &SearchIndex::storeRemoved);
    connect(&store, &WorkspaceStore::workspaceMoved, this, &SearchIndex::storeMoved);
    connect(&store, &WorkspaceStore::workspacesReordered, this, &SearchIndex::storeReordered);
    connect(&store, &WorkspaceStore::workspacesReset, this, &SearchIndex::rebuildAll);
    connect(&store, &WorkspaceStore::workspaceChanged, this, &SearchIndex::storeChanged);
    connect(&store, &QObject::destroyed, this, &SearchIndex::rebuildAll);
    if (build == Build::inBackground) {
        startBuild();
        return;
    }
    // Has to come before rebuildAll(), which starts a background build for as long as this is
    // false.
    m_ready = true;
    rebuildAll();
}

// Copies everything the worker needs before starting it, so the worker touches no live object. A
// reset before the index is ready calls this again, and the new run then takes the place of the
// old one.
void SearchIndex::startBuild()
{
    auto snapshot = std::make_shared<Snapshot>();
    if (m_store) {
        snapshot->reserve(std::size_t(m_store->workspaces().size()));
        for (const WorkspacePointer &workspace : m_store->workspaces()) {
            SnapshotWorkspace &copy = snapshot->emplace_back();
            copy.workspace = workspace.get();
            copy.name = workspace->name();
            copy.note = workspace->note();
            copy.texts = workspace->searchableTexts();
            copy.elements.reserve(std::size_t(workspace->elements().size()));
            for (const WorkspaceElementPointer &element : workspace->elements()) {
                SnapshotElement &elementCopy = copy.elements.emplace_back();
                if (const auto *action = dynamic_cast<const Action *>(element.get())) {
                    elementCopy.action = action;
                    elementCopy.name = action->name();
                }
            }
        }
    }
    auto background = std::make_shared<Background>();
    // The first run is number 1. A reset during it starts number 2, and the handler of run 1 then
    // finds that its number is no longer the current one and drops its result.
    background->generation = m_background ? m_background->generation + 1 : 1;
    background->snapshot = std::move(snapshot);
    background->found = platform::runAsync(
        [snapshot = background->snapshot, taken = background->taken, options = m_options]()
            -> std::shared_ptr<const Prepared> {
            // The exchange returns the old value, so just one side sees false and does the work. A
            // null result tells the handler that a read, not the worker, prepared the texts.
            if (taken->exchange(true))
                return nullptr;
            return std::make_shared<const Prepared>(Background::prepare(*snapshot, options));
        });
    const quint64 generation = background->generation;
    m_background = background;
    platform::onFinished(background->found, this, [this, generation](const std::shared_ptr<const Prepared> &prepared) {
        // A read took the texts first, or a reset started the build again.
        if (m_ready || !prepared || !m_background || m_background->generation != generation)
            return;
        m_background.reset();
        install(*prepared);
        // Comes after install(), so a listener that reads at once finds the index ready.
        Q_EMIT ready();
    });
}

// Makes the index ready before a read, at the cost of blocking it. If the worker has not taken the
// texts yet, they are prepared here from the same copies; if it has, result() waits for it to end.
// The worker's handler later sees m_ready set and does nothing.
void SearchIndex::finishBuild() const
{
    if (m_ready)
        return;
    // A read of an index that is not ready yet: it answers what is in the store now.
    auto *self = const_cast<SearchIndex *>(this);
    // Takes the run out of the index, while the local pointer keeps its snapshot and future alive
    // for the steps below.
    const std::shared_ptr<Background> background = std::exchange(self->m_background, nullptr);
    std::shared_ptr<const Prepared> prepared;
    if (background && !background->taken->exchange(true))
        prepared = std::make_shared<const Prepared>(Background::prepare(*background->snapshot, m_options));
    else if (background)
        prepared = background->found.result();
    self->install(prepared ? *prepared : Prepared());
    // Told from the event loop: a reader that listens is in the middle of its read.
    QMetaObject::invokeMethod(self, &SearchIndex::ready, Qt::QueuedConnection);
}

// Makes the entries from the store as it is now, so inserts, removals and moves that were ignored
// before the index was ready are picked up here. Prepared texts are found by the object's address
// but used only if the name, and for a workspace the note, are still the same.
void SearchIndex::install(const Prepared &prepared)
{
    std::unordered_map<const void *, const PreparedWorkspace *> byWorkspace;
    byWorkspace.reserve(prepared.size());
    for (const PreparedWorkspace &workspace : prepared)
        byWorkspace.emplace(workspace.workspace, &workspace);
    m_ready = true;
    m_entries.clear();
    m_entryOf.clear();
    if (m_store) {
        m_entries.reserve(std::size_t(m_store->workspaces().size()));
        for (const WorkspacePointer &workspace : m_store->workspaces()) {
            auto entry = std::make_unique<WorkspaceEntry>();
            entry->workspace = workspace;
            const auto found = byWorkspace.find(workspace.get());
            // Null for a workspace that was added after the copies were taken; its texts are
            // prepared on the spot.
            const PreparedWorkspace *texts = found == byWorkspace.end() ? nullptr : found->second;
            // What changed since the copies were taken is prepared here.
            if (texts && !texts->properties.isEmpty() && texts->name == workspace->name()
                && texts->note == workspace->note()) {
                entry->preparedName = texts->name;
                entry->preparedNote = texts->note;
                entry->properties = texts->properties;
                m_preparedTextCount += texts->properties.size();
            } else {
                prepareWorkspaceTexts(*entry);
            }
            const QList<WorkspaceElementPointer> &elements = workspace->elements();
            entry->elements.reserve(std::size_t(elements.size()));
            for (qsizetype i = 0; i < elements.size(); ++i) {
                ElementEntry element;
                element.action = std::dynamic_pointer_cast<Action>(elements.at(i));
                // Elements are compared index by index. If A and B were copied and C was then put
                // in front, index 0 holds C against A, index 1 holds A against B, and index 2 has
                // no copy, so all three names are prepared here.
                const PreparedElement *name = texts && std::size_t(i) < texts->elements.size()
                    ? &texts->elements.at(std::size_t(i))
                    : nullptr;
                if (element.action && name && name->action == element.action.get() && !name->properties.isEmpty()
                    && name->name == element.action->name()) {
                    element.preparedName = name->name;
                    element.properties = name->properties;
                    ++m_preparedTextCount;
                } else {
                    prepareActionName(element);
                }
                entry->elements.push_back(std::move(element));
            }
            connectEntry(*entry);
            m_entries.push_back(std::move(entry));
        }
    }
    markDirty();
}

// Breaks the connections while the entries still exist, so a signal sent during the destruction of
// the members reaches no handler.
SearchIndex::~SearchIndex()
{
    for (const auto &entry : m_entries)
        disconnect(*entry);
}

// The reference points into the current snapshot and is good only until a later read remakes it;
// snapshot() is for callers that keep the rows. A row number means the same workspace here, in
// workspaceProperties() and in workspaceTexts().
const QList<WorkspacePointer> &SearchIndex::searchableWorkspaces() const
{
    flatten();
    return m_snapshot->workspaces;
}

const std::vector<QList<FuzzyProperty>> &SearchIndex::workspaceProperties() const
{
    flatten();
    return m_snapshot->workspaceProperties;
}

// Lists the actions that are not hidden, from searchable workspaces only. The same row number
// leads to the action's workspace and texts in the other action lists.
const QList<ActionPointer> &SearchIndex::allSearchableActions() const
{
    flatten();
    return m_snapshot->actions;
}

const QList<WorkspacePointer> &SearchIndex::actionWorkspaces() const
{
    flatten();
    return m_snapshot->actionWorkspaces;
}

const std::vector<QList<FuzzyProperty>> &SearchIndex::actionProperties() const
{
    flatten();
    return m_snapshot->actionProperties;
}

const FuzzyCorpus &SearchIndex::workspaceTexts() const
{
    flatten();
    return m_snapshot->workspaceTexts;
}

const FuzzyCorpus &SearchIndex::actionTexts() const
{
    flatten();
    return m_snapshot->actionTexts;
}

// Holding the result raises its use count above one, which makes later changes go into a new
// snapshot instead of this one.
std::shared_ptr<const SearchSnapshot> SearchIndex::snapshot() const
{
    flatten();
    return m_snapshot;
}

// Brings the snapshot up to date before every read. With no change it returns at once, with text
// changes alone it tries the patches, and otherwise it makes all rows again from the entries.
void SearchIndex::flatten() const
{
    finishBuild();
    if (m_snapshot && !m_dirty && (m_patches.empty() || applyPatches()))
        return;
    m_dirty = false;
    // The entries already hold the changed texts, so the new rows include whatever the patches
    // carried.
    m_patches.clear();
    // A snapshot someone else holds stays as it is: its rows are on show.
    if (!m_snapshot || m_snapshot.use_count() > 1)
        m_snapshot = std::make_shared<SearchSnapshot>();
    else
        *m_snapshot = SearchSnapshot();
    SearchSnapshot &lists = *m_snapshot;
    for (const auto &entry : m_entries) {
        // Clears the row numbers of the last pass first, so that an entry left out below keeps
        // none and a later change of its text queues no patch.
        entry->row = -1;
        for (ElementEntry &element : entry->elements)
            element.row = -1;
        if (!isSearchable(*entry->workspace))
            continue;
        // Row numbers count only what is listed: of the workspaces A, B (archived) and C, A gets
        // row 0, B keeps -1 and C gets row 1.
        entry->row = lists.workspaces.size();
        lists.workspaces.append(entry->workspace);
        lists.workspaceProperties.push_back(entry->properties);
        lists.workspaceTexts.append(entry->properties);
        for (ElementEntry &element : entry->elements) {
            if (!element.action || element.action->isHidden())
                continue;
            element.row = lists.actions.size();
            lists.actions.append(element.action);
            lists.actionWorkspaces.append(entry->workspace);
            lists.actionProperties.push_back(element.properties);
            lists.actionTexts.append(element.properties);
        }
    }
    m_writtenRowCount += lists.workspaces.size() + lists.actions.size();
}

// Applies the patches in the order they were queued, so the last of several changes to one row
// wins. After a false return the caller must make all rows again, because a snapshot nobody else
// holds may already have some of the patches in it.
bool SearchIndex::applyPatches() const
{
    // The lists of objects stay shared with the snapshot copied from (only texts change).
    const std::shared_ptr<SearchSnapshot> lists
        = m_snapshot.use_count() > 1 ? std::make_shared<SearchSnapshot>(*m_snapshot) : m_snapshot;
    for (const RowPatch &patch : m_patches) {
        std::vector<QList<FuzzyProperty>> &properties
            = patch.isWorkspace ? lists->workspaceProperties : lists->actionProperties;
        FuzzyCorpus &texts = patch.isWorkspace ? lists->workspaceTexts : lists->actionTexts;
        if (patch.row < 0 || std::size_t(patch.row) >= properties.size()
            || !texts.replace(std::size_t(patch.row), patch.properties))
            return false; // a note added or emptied changes how many texts a row has: made again
        // The property list and the corpus hold the same texts under the same row number, so both
        // have to change together.
        properties[std::size_t(patch.row)] = patch.properties;
        ++m_writtenRowCount;
    }
    m_patches.clear();
    m_snapshot = lists;
    return true;
}

// Queues the change for the next read instead of touching the snapshot now, so edits between reads
// cost little. With 3 workspace rows and 5 action rows, the ninth queued patch gives way to making
// all rows again.
void SearchIndex::rowTextsChanged(bool isWorkspace, qsizetype row, const QList<FuzzyProperty> &properties)
{
    // Rows are made whole on the next read anyway, or the object has none (nothing to redo).
    if (m_dirty || row < 0)
        return;
    m_patches.push_back(RowPatch {isWorkspace, row, properties});
    // More changes than rows: making them again is cheaper than putting each in.
    if (m_snapshot && m_patches.size() > std::size_t(m_snapshot->workspaces.size() + m_snapshot->actions.size()))
        markDirty();
}

// Prepares the texts only if the name or note differs from the prepared one or if there are no
// texts yet. Callers can therefore call it freely after a possible change.
void SearchIndex::prepareWorkspaceTexts(WorkspaceEntry &entry)
{
    const Workspace &workspace = *entry.workspace;
    if (!entry.properties.isEmpty() && entry.preparedName == workspace.name() && entry.preparedNote == workspace.note())
        return;
    entry.properties.clear();
    // The weights are the workspace's own (name first, then note).
    for (const SearchableText &text : workspace.searchableTexts()) {
        entry.properties.append(FuzzyProperty {FuzzyText(text.text, m_options), text.weight});
        ++m_preparedTextCount;
    }
    entry.preparedName = workspace.name();
    entry.preparedNote = workspace.note();
    // Comes last because the patch needs the finished properties; an entry that is not listed
    // queues nothing.
    rowTextsChanged(true, entry.row, entry.properties);
}

// Leaves an element that is not an action without properties, and does nothing for a name that is
// already prepared. An action has its name as its single text.
void SearchIndex::prepareActionName(ElementEntry &entry)
{
    if (!entry.action || (!entry.properties.isEmpty() && entry.preparedName == entry.action->name()))
        return;
    entry.preparedName = entry.action->name();
    entry.properties = {FuzzyProperty {FuzzyText(entry.preparedName, m_options), 1.0}};
    ++m_preparedTextCount;
    rowTextsChanged(false, entry.row, entry.properties);
}

// Makes an entry even for an element that is not an action. Indices in the entry thus equal those
// in the workspace's elements, which the element signals refer to.
SearchIndex::ElementEntry SearchIndex::makeElementEntry(const WorkspaceElementPointer &element)
{
    ElementEntry entry;
    entry.action = std::dynamic_pointer_cast<Action>(element);
    prepareActionName(entry);
    return entry;
}

// The entry comes back connected and already known to m_entryOf by its address, so the caller has
// to keep it, or call disconnect() before letting it go.
std::unique_ptr<SearchIndex::WorkspaceEntry> SearchIndex::makeEntry(const WorkspacePointer &workspace)
{
    auto entry = std::make_unique<WorkspaceEntry>();
    entry->workspace = workspace;
    prepareWorkspaceTexts(*entry);
    refreshElements(*entry);
    connectEntry(*entry);
    return entry;
}

// The handlers capture the workspace and look its entry up at each signal, so they hold no pointer
// to an entry that could go stale. Before a second call for the same entry, disconnect() must run:
// the assignment replaces the stored connections without breaking them.
void SearchIndex::connectEntry(WorkspaceEntry &entry)
{
    Workspace *object = entry.workspace.get();
    entry.connections = {
        connect(object, &Workspace::elementsInserted, this,
            [this, object](int first, int last) { elementsInserted(object, first, last); }),
        connect(object, &Workspace::elementsRemoved, this,
            [this, object](int first, int last) { elementsRemoved(object, first, last); }),
        connect(object, &Workspace::elementMoved, this,
            [this, object](int from, int to) { elementMoved(object, from, to); }),
        connect(object, &Workspace::elementsReordered, this, [this, object] { elementsReset(object); }),
        connect(object, &Workspace::elementsReset, this, [this, object] { elementsReset(object); }),
        connect(object, &Workspace::elementChanged, this,
            [this, object](int index, const QString &key) { elementChanged(object, index, key); }),
    };
    // Each entry has its own allocation, so this address stays right when m_entries grows or is
    // put in another order.
    m_entryOf.insert(object, &entry);
    markDirty();
}

// Makes the element entries again in the workspace's present order, moving over those of actions
// that are still there and dropping the rest.
void SearchIndex::refreshElements(WorkspaceEntry &entry)
{
    // Resources that stay keep their prepared names.
    std::unordered_map<const Action *, ElementEntry> previous;
    for (ElementEntry &element : entry.elements) {
        if (element.action)
            previous.emplace(element.action.get(), std::move(element));
    }
    entry.elements.clear();
    entry.elements.reserve(std::size_t(entry.workspace->elements().size()));
    for (const WorkspaceElementPointer &element : entry.workspace->elements()) {
        const auto *action = dynamic_cast<const Action *>(element.get());
        const auto kept = action ? previous.find(action) : previous.end();
        if (kept != previous.end()) {
            entry.elements.push_back(std::move(kept->second));
            // The entry has been moved out, so it must not be found again should the same action
            // be listed twice.
            previous.erase(kept);
            // The kept name may be out of date; if it is not, this call returns at once.
            prepareActionName(entry.elements.back());
        } else {
            entry.elements.push_back(makeElementEntry(element));
        }
    }
    markDirty();
}

void SearchIndex::disconnect(WorkspaceEntry &entry)
{
    for (const QMetaObject::Connection &connection : entry.connections)
        QObject::disconnect(connection);
    entry.connections.clear();
    // Removes the address only if it still leads to this entry, so dropping it cannot unregister
    // another entry of the same workspace.
    if (m_entryOf.value(entry.workspace.get()) == &entry)
        m_entryOf.remove(entry.workspace.get());
}

SearchIndex::WorkspaceEntry *SearchIndex::entry(const Workspace *workspace) const
{
    return m_entryOf.value(workspace, nullptr);
}

// Brings the entries in line with the store's whole list. What is left in the map at the end
// belongs to workspaces no longer in the store and is freed on return.
void SearchIndex::rebuildAll()
{
    // A reset (a load) while the texts are being prepared: prepared again from the new list.
    if (!m_ready) {
        startBuild();
        return;
    }
    // Texts already prepared for workspaces and resources that stay are kept.
    std::unordered_map<const Workspace *, std::unique_ptr<WorkspaceEntry>> kept;
    for (auto &entry : m_entries) {
        // Entries that stay are connected afresh below, so without this each signal would be
        // handled twice.
        disconnect(*entry);
        const Workspace *key = entry->workspace.get();
        kept.emplace(key, std::move(entry));
    }
    m_entries.clear();
    if (m_store) {
        for (const WorkspacePointer &workspace : m_store->workspaces()) {
            const auto found = kept.find(workspace.get());
            if (found == kept.end()) {
                m_entries.push_back(makeEntry(workspace));
                continue;
            }
            std::unique_ptr<WorkspaceEntry> entry = std::move(found->second);
            kept.erase(found);
            prepareWorkspaceTexts(*entry);
            refreshElements(*entry);
            connectEntry(*entry);
            m_entries.push_back(std::move(entry));
        }
    }
    markDirty();
}

void SearchIndex::storeInserted(int first, int last)
{
    // Before the index is ready, the list is read whole when the texts come.
    if (!m_ready)
        return;
    // The store's list must already hold the new workspaces. Going upwards puts each at its final
    // index: inserting 2 to 3 into four entries moves the old entry 2 to index 4.
    for (int i = first; i <= last; ++i)
        m_entries.insert(m_entries.begin() + i, makeEntry(m_store->workspaces().at(i)));
    markDirty();
}

void SearchIndex::storeRemoved(int first, int last)
{
    if (!m_ready)
        return;
    // Erases at the same index each time because the rest move down: removing 1 to 2 of four
    // entries erases index 1 twice and leaves the old 0 and 3.
    for (int i = first; i <= last && first < int(m_entries.size()); ++i) {
        // Has to come before the erase, which frees the entry that m_entryOf still points to.
        disconnect(*m_entries.at(std::size_t(first)));
        m_entries.erase(m_entries.begin() + first);
    }
    markDirty();
}

// The target index counts after the removal: moving 0 to 2 in A, B, C first leaves B, C and then
// gives B, C, A. Indices that do not fit the entries lead to a full rebuild.
void SearchIndex::storeMoved(int from, int to)
{
    if (!m_ready)
        return;
    if (from < 0 || to < 0 || from >= int(m_entries.size()) || to >= int(m_entries.size()))
        return rebuildAll();
    std::unique_ptr<WorkspaceEntry> moved = std::move(m_entries.at(std::size_t(from)));
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, std::move(moved));
    markDirty();
}

void SearchIndex::storeReordered()
{
    if (!m_ready)
        return;
    // The same workspaces in another order: put the entries in the store's order.
    std::vector<std::unique_ptr<WorkspaceEntry>> reordered;
    reordered.reserve(m_entries.size());
    // The old index of each workspace, so that its entry can be moved with its prepared texts and
    // connections instead of being made again.
    QHash<const Workspace *, std::size_t> position;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        position.insert(m_entries[i]->workspace.get(), i);
    for (const WorkspacePointer &workspace : m_store->workspaces()) {
        const auto found = position.constFind(workspace.get());
        if (found == position.constEnd() || !m_entries[found.value()])
            return rebuildAll();
        reordered.push_back(std::move(m_entries[found.value()]));
    }
    m_entries = std::move(reordered);
    markDirty();
}

// Before the index is ready there are no entries, so the range check drops the change; install()
// reads the current texts later.
void SearchIndex::storeChanged(int index, const QString &key)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    WorkspaceEntry &changed = *m_entries.at(std::size_t(index));
    // The texts are brought up to date before the signal, so a listener that searches right away
    // finds the new ones.
    noteChange(changed.workspace.get(), key);
    Q_EMIT itemChanged(changed.workspace.get(), key);
}

// Does as little as the key allows: a changed text is prepared again and patched into its row, a
// flag that decides whether rows exist marks them all dirty, and other keys leave the index as it
// is.
void SearchIndex::noteChange(QObject *changed, const QString &key)
{
    if (auto *workspace = qobject_cast<Workspace *>(changed)) {
        WorkspaceEntry *found = entry(workspace);
        if (!found)
            return;
        if (key == u"name" || key == u"note")
            prepareWorkspaceTexts(*found);
        else if (key == u"isArchived" || key == u"isTemplate")
            markDirty();
        return;
    }
    auto *action = qobject_cast<Action *>(changed);
    if (!action)
        return;
    // The action's delegate leads to its workspace. With a delegate that is not a workspace, or
    // one without an entry here, the change is ignored.
    WorkspaceEntry *owner = entry(dynamic_cast<Workspace *>(action->delegate()));
    if (!owner)
        return;
    for (ElementEntry &element : owner->elements) {
        if (element.action.get() != action)
            continue;
        if (key == u"name")
            prepareActionName(element);
        else if (key == u"isHidden")
            markDirty();
        return;
    }
}

void SearchIndex::elementsInserted(Workspace *workspace, int first, int last)
{
    WorkspaceEntry *found = entry(workspace);
    if (!found)
        return;
    // Works upwards like storeInserted(), and needs the workspace's list to hold the new elements
    // already.
    for (int i = first; i <= last; ++i)
        found->elements.insert(found->elements.begin() + i, makeElementEntry(workspace->elements().at(i)));
    markDirty();
}

void SearchIndex::elementsRemoved(Workspace *workspace, int first, int last)
{
    WorkspaceEntry *found = entry(workspace);
    // Indices beyond the entries mean that they no longer mirror the workspace, so its elements
    // are read anew. For a workspace without an entry that does nothing.
    if (!found || first < 0 || last >= int(found->elements.size()))
        return elementsReset(workspace);
    // The last index is inclusive while erase() takes an end one past it: removing 1 to 2 of four
    // elements leaves the old 0 and 3.
    found->elements.erase(found->elements.begin() + first, found->elements.begin() + last + 1);
    markDirty();
}

void SearchIndex::elementMoved(Workspace *workspace, int from, int to)
{
    WorkspaceEntry *found = entry(workspace);
    // A count of zero for an unknown workspace lets one condition cover both that case and indices
    // out of range.
    const int count = found ? int(found->elements.size()) : 0;
    if (!found || from < 0 || to < 0 || from >= count || to >= count)
        return elementsReset(workspace);
    ElementEntry moved = std::move(found->elements.at(std::size_t(from)));
    found->elements.erase(found->elements.begin() + from);
    found->elements.insert(found->elements.begin() + to, std::move(moved));
    markDirty();
}

// Also the fallback for element signals whose indices do not fit; names of actions that stay are
// not prepared again.
void SearchIndex::elementsReset(Workspace *workspace)
{
    if (WorkspaceEntry *found = entry(workspace))
        refreshElements(*found);
}

void SearchIndex::elementChanged(Workspace *workspace, int index, const QString &key)
{
    WorkspaceEntry *found = entry(workspace);
    if (!found || index < 0 || index >= int(found->elements.size()))
        return;
    ElementEntry &element = found->elements.at(std::size_t(index));
    // Other elements have no text in the index, so their changes are not passed on through
    // itemChanged either.
    if (!element.action)
        return;
    noteChange(element.action.get(), key);
    Q_EMIT itemChanged(element.action.get(), key);
}
