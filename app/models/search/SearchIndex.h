#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "app/models/search/SearchSnapshot.h"
#include "framework/foundation/FuzzyMatcher.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class WorkspaceStore;

// What the fuzzy search looks at, made ready once: the searchable workspaces (neither archived
// nor templates, in store order) with their name and note, and their resources (in element
// order, separators skipped, resources opened hidden left out) with their name.
//
// Every text is lower-cased and prepared for the matcher when it first appears or changes, not
// per keystroke: the index follows the row-level signals of the store and of every workspace
// (inserted, removed, moved, reordered, reset, changed), re-preparing only the text that
// changed. The flat lists the matcher reads (a SearchSnapshot) follow on the next read: a
// change of texts alone (a rename, a new note) rewrites only the rows it touched, a change of
// which rows there are (an insertion, a move, archiving) rebuilds them from the prepared entries
// (pointer copies, and the prepared units packed). Either is done in place while nobody else
// holds the snapshot, else on a copy, so that whoever holds it keeps what they had.
//
// The store tells its data-change delegates of a renamed workspace or resource before it sends
// the row-level signal; a delegate that searches at once calls noteChange() first, so that
// the index already holds the new text (the later signal then finds nothing to do).
//
// Made in the background (the program's shared index), the texts of the whole store are
// prepared on a worker from copies taken on the main thread; the index is ready once they
// are in place, and changes made meanwhile are taken then (a text that changed is prepared
// again). A read before that takes the worker's texts at once, waiting for the worker when it
// is at them or preparing them itself when it has not begun. Made at once, it is ready when
// made.
//
// Main-thread object, like the store.
class SearchIndex : public QObject
{
    Q_OBJECT

public:
    enum class Build { atOnce, inBackground };

    explicit SearchIndex(WorkspaceStore &store, FuzzyMatcherOptions options = {}, QObject *parent = nullptr,
        Build build = Build::atOnce);
    ~SearchIndex() override;

    const FuzzyMatcherOptions &options() const { return m_options; }

    // Whether the texts are prepared; the readers below make it so when it is not.
    bool isReady() const { return m_ready; }

    const QList<WorkspacePointer> &searchableWorkspaces() const;
    // The properties of searchableWorkspaces(), index for index: name (1.0), note (0.5).
    const std::vector<QList<FuzzyProperty>> &workspaceProperties() const;
    const QList<ActionPointer> &allSearchableActions() const;
    // The workspace of each of allSearchableActions(), index for index.
    const QList<WorkspacePointer> &actionWorkspaces() const;
    // The properties of allSearchableActions(), index for index: the name (1.0).
    const std::vector<QList<FuzzyProperty>> &actionProperties() const;
    // The same properties packed for the matcher (FuzzyMatcher::search gives the same answer
    // for both, faster for these).
    const FuzzyCorpus &workspaceTexts() const;
    const FuzzyCorpus &actionTexts() const;
    // All of the above as they are now, kept as they are for whoever holds them.
    std::shared_ptr<const SearchSnapshot> snapshot() const;

    // Brings the entry of the changed object (a workspace or a resource of one) up to date
    // with the key now, without waiting for the row-level signal.
    void noteChange(QObject *changed, const QString &key);

    // How many texts were prepared since the index was made (a name or note each time).
    qint64 preparedTextCount() const { return m_preparedTextCount; }
    // How many rows of snapshots were written since the index was made (a workspace's or a
    // resource's texts put into one).
    qint64 writtenRowCount() const { return m_writtenRowCount; }

Q_SIGNALS:
    // A workspace of the store, or a resource of one, changed a property (key as the store
    // names it); sent after the index took the change.
    void itemChanged(QObject *item, const QString &key);
    // The index became ready (from the event loop, never inside a read).
    void ready();

private:
    // The texts of one workspace as the worker prepared them, found again by the objects'
    // addresses (compared only, never followed off the main thread).
    struct PreparedElement
    {
        const void *action = nullptr; // none for a separator
        QString name;
        QList<FuzzyProperty> properties;
    };
    struct PreparedWorkspace
    {
        const void *workspace = nullptr;
        QString name;
        QString note;
        QList<FuzzyProperty> properties;
        std::vector<PreparedElement> elements;
    };
    using Prepared = std::vector<PreparedWorkspace>;
    struct Background;
    void startBuild();
    void finishBuild() const;
    void install(const Prepared &prepared);

    struct ElementEntry
    {
        ActionPointer action; // none for a separator
        QString preparedName;
        QList<FuzzyProperty> properties;
        // Its row in the snapshot as last made, or -1 where it has none (hidden).
        qsizetype row = -1;
    };
    struct WorkspaceEntry
    {
        WorkspacePointer workspace;
        QString preparedName;
        QString preparedNote;
        QList<FuzzyProperty> properties;
        std::vector<ElementEntry> elements;
        std::vector<QMetaObject::Connection> connections;
        // Its row in the snapshot as last made, or -1 where it has none (archived, a template).
        qsizetype row = -1;
    };
    // New texts for one row of the snapshot, put in at the next read.
    struct RowPatch
    {
        bool isWorkspace = false;
        qsizetype row = -1;
        QList<FuzzyProperty> properties;
    };

    std::unique_ptr<WorkspaceEntry> makeEntry(const WorkspacePointer &workspace);
    void connectEntry(WorkspaceEntry &entry);
    // The entries of the workspace's elements, in its order.
    void refreshElements(WorkspaceEntry &entry);
    ElementEntry makeElementEntry(const WorkspaceElementPointer &element);
    void prepareWorkspaceTexts(WorkspaceEntry &entry);
    void prepareActionName(ElementEntry &entry);
    void disconnect(WorkspaceEntry &entry);
    WorkspaceEntry *entry(const Workspace *workspace) const;
    void rebuildAll();
    void markDirty()
    {
        m_dirty = true;
        m_patches.clear();
    }
    // The texts of the row changed, not which rows there are.
    void rowTextsChanged(bool isWorkspace, qsizetype row, const QList<FuzzyProperty> &properties);
    void flatten() const;
    bool applyPatches() const;

    void storeInserted(int first, int last);
    void storeRemoved(int first, int last);
    void storeMoved(int from, int to);
    void storeReordered();
    void storeChanged(int index, const QString &key);

    void elementsInserted(Workspace *workspace, int first, int last);
    void elementsRemoved(Workspace *workspace, int first, int last);
    void elementMoved(Workspace *workspace, int from, int to);
    void elementsReset(Workspace *workspace);
    void elementChanged(Workspace *workspace, int index, const QString &key);

    QPointer<WorkspaceStore> m_store;
    FuzzyMatcherOptions m_options;
    // One entry for each workspace of the store, in store order (archived ones and templates
    // too, so that bringing one back prepares nothing).
    std::vector<std::unique_ptr<WorkspaceEntry>> m_entries;
    QHash<const Workspace *, WorkspaceEntry *> m_entryOf;
    qint64 m_preparedTextCount = 0;

    bool m_ready = false;
    std::shared_ptr<Background> m_background;
    mutable bool m_dirty = true;
    mutable std::vector<RowPatch> m_patches;
    mutable qint64 m_writtenRowCount = 0;
    mutable std::shared_ptr<SearchSnapshot> m_snapshot;
};
