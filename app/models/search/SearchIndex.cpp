#include "app/models/search/SearchIndex.h"

#include "app/model/WorkspaceStore.h"

#include <unordered_map>

namespace {

bool isSearchable(const Workspace &workspace)
{
    return !workspace.isArchived() && !workspace.isTemplate();
}

} // namespace

SearchIndex::SearchIndex(WorkspaceStore &store, FuzzyMatcherOptions options, QObject *parent)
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
    rebuildAll();
}

SearchIndex::~SearchIndex()
{
    for (const auto &entry : m_entries)
        disconnect(*entry);
}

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

std::shared_ptr<const SearchSnapshot> SearchIndex::snapshot() const
{
    flatten();
    return m_snapshot;
}

void SearchIndex::flatten() const
{
    if (!m_dirty && m_snapshot)
        return;
    m_dirty = false;
    // A snapshot someone else holds stays as it is: its rows are on show.
    if (!m_snapshot || m_snapshot.use_count() > 1)
        m_snapshot = std::make_shared<SearchSnapshot>();
    else
        *m_snapshot = SearchSnapshot();
    SearchSnapshot &lists = *m_snapshot;
    for (const auto &entry : m_entries) {
        if (!isSearchable(*entry->workspace))
            continue;
        lists.workspaces.append(entry->workspace);
        lists.workspaceProperties.push_back(entry->properties);
        lists.workspaceTexts.append(entry->properties);
        for (const ElementEntry &element : entry->elements) {
            if (!element.action || element.action->isHidden())
                continue;
            lists.actions.append(element.action);
            lists.actionWorkspaces.append(entry->workspace);
            lists.actionProperties.push_back(element.properties);
            lists.actionTexts.append(element.properties);
        }
    }
}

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
    markDirty();
}

void SearchIndex::prepareActionName(ElementEntry &entry)
{
    if (!entry.action || (!entry.properties.isEmpty() && entry.preparedName == entry.action->name()))
        return;
    entry.preparedName = entry.action->name();
    entry.properties = {FuzzyProperty {FuzzyText(entry.preparedName, m_options), 1.0}};
    ++m_preparedTextCount;
    markDirty();
}

SearchIndex::ElementEntry SearchIndex::makeElementEntry(const WorkspaceElementPointer &element)
{
    ElementEntry entry;
    entry.action = std::dynamic_pointer_cast<Action>(element);
    prepareActionName(entry);
    return entry;
}

std::unique_ptr<SearchIndex::WorkspaceEntry> SearchIndex::makeEntry(const WorkspacePointer &workspace)
{
    auto entry = std::make_unique<WorkspaceEntry>();
    entry->workspace = workspace;
    prepareWorkspaceTexts(*entry);
    refreshElements(*entry);
    connectEntry(*entry);
    return entry;
}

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
    m_entryOf.insert(object, &entry);
    markDirty();
}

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
            previous.erase(kept);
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
    if (m_entryOf.value(entry.workspace.get()) == &entry)
        m_entryOf.remove(entry.workspace.get());
}

SearchIndex::WorkspaceEntry *SearchIndex::entry(const Workspace *workspace) const
{
    return m_entryOf.value(workspace, nullptr);
}

void SearchIndex::rebuildAll()
{
    // Texts already prepared for workspaces and resources that stay are kept.
    std::unordered_map<const Workspace *, std::unique_ptr<WorkspaceEntry>> kept;
    for (auto &entry : m_entries) {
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
    for (int i = first; i <= last; ++i)
        m_entries.insert(m_entries.begin() + i, makeEntry(m_store->workspaces().at(i)));
    markDirty();
}

void SearchIndex::storeRemoved(int first, int last)
{
    for (int i = first; i <= last && first < int(m_entries.size()); ++i) {
        disconnect(*m_entries.at(std::size_t(first)));
        m_entries.erase(m_entries.begin() + first);
    }
    markDirty();
}

void SearchIndex::storeMoved(int from, int to)
{
    if (from < 0 || to < 0 || from >= int(m_entries.size()) || to >= int(m_entries.size()))
        return rebuildAll();
    std::unique_ptr<WorkspaceEntry> moved = std::move(m_entries.at(std::size_t(from)));
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, std::move(moved));
    markDirty();
}

void SearchIndex::storeReordered()
{
    // The same workspaces in another order: put the entries in the store's order.
    std::vector<std::unique_ptr<WorkspaceEntry>> reordered;
    reordered.reserve(m_entries.size());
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

void SearchIndex::storeChanged(int index, const QString &key)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    WorkspaceEntry &changed = *m_entries.at(std::size_t(index));
    noteChange(changed.workspace.get(), key);
    Q_EMIT itemChanged(changed.workspace.get(), key);
}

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
    for (int i = first; i <= last; ++i)
        found->elements.insert(found->elements.begin() + i, makeElementEntry(workspace->elements().at(i)));
    markDirty();
}

void SearchIndex::elementsRemoved(Workspace *workspace, int first, int last)
{
    WorkspaceEntry *found = entry(workspace);
    if (!found || first < 0 || last >= int(found->elements.size()))
        return elementsReset(workspace);
    found->elements.erase(found->elements.begin() + first, found->elements.begin() + last + 1);
    markDirty();
}

void SearchIndex::elementMoved(Workspace *workspace, int from, int to)
{
    WorkspaceEntry *found = entry(workspace);
    const int count = found ? int(found->elements.size()) : 0;
    if (!found || from < 0 || to < 0 || from >= count || to >= count)
        return elementsReset(workspace);
    ElementEntry moved = std::move(found->elements.at(std::size_t(from)));
    found->elements.erase(found->elements.begin() + from);
    found->elements.insert(found->elements.begin() + to, std::move(moved));
    markDirty();
}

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
    if (!element.action)
        return;
    noteChange(element.action.get(), key);
    Q_EMIT itemChanged(element.action.get(), key);
}
