#pragma once

#include "app/model/AbsoluteTime.h"
#include "app/model/Action.h"
#include "app/model/JsonDictionary.h"
#include "app/model/SearchableItem.h"
#include "app/model/Separator.h"
#include "app/model/Sortable.h"
#include "app/model/WeakDelegate.h"
#include "app/model/WorkspaceDelegates.h"
#include "app/model/WorkspaceElement.h"
#include "framework/foundation/RecentItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <any>
#include <functional>
#include <memory>
#include <optional>

// A named, ordered list of resources and separators that belong to one task, with its
// note, flags, icon choice, run count and last-open date.
//
// Main-thread state. Every change of the workspace, of its resources and of its
// separators reaches its delegate (the store) as the changed object and a key; assigning
// an equal value does nothing. Element dictionaries that this version cannot read (a
// newer element type or resource kind) are kept as they are and written back in place,
// so saving never deletes them; they are not in elements() and are neither shown nor run.
// Keys this version does not know, on the workspace, its elements and their kinds, are kept
// and written back the same way.
//
// The JSON form is kept once built and built again only after a change of the workspace or
// of anything in it (every such change reaches the workspace: see notify()), so that saving
// many workspaces costs the main thread only those that changed.
class Workspace : public QObject,
                  public JsonSerializable,
                  public Sortable,
                  public RecentItem,
                  public SearchableItem,
                  public ActionDelegate,
                  public SeparatorDelegate
{
    Q_OBJECT

public:
    Workspace(const QString &id, const QString &name, QList<WorkspaceElementPointer> elements, bool isArchived,
        bool isTemplate, std::optional<bool> isCustomIcon, std::optional<QString> iconName, qint64 numberOfRuns,
        const QString &note);
    ~Workspace() override;

    // A new workspace: a fresh id, no elements, no icon choice, run count 0, empty note.
    static std::shared_ptr<Workspace> create(const QString &name);
    static Result<std::shared_ptr<Workspace>> fromJson(const QJsonObject &dictionary);
    // Builds workspaces as fromJson() does on other threads (a load's workers) for the calling
    // thread: each one answered (a std::shared_ptr<Workspace>) and its elements live on the
    // calling thread, as if it had built them. A workspace that cannot be read, or that has a
    // part only the calling thread can make (WorkerBuild), is answered as none, to be built there.
    static std::function<std::any(const QJsonObject &)> workerBuilder();
    // The stored form, as kept since the last change (built when there is none).
    QJsonObject jsonObject() const override;
    // The stored form built afresh from the workspace and its elements; what jsonObject()
    // keeps.
    QJsonObject buildJsonObject() const;
    // Names the stored form as it is now: it changes with every change of that form, and no
    // two workspaces of the process ever share one, so an encoding of the form made earlier
    // can be reused for as long as the revision is the same (the store's saves do).
    quint64 jsonRevision() const { return m_jsonRevision; }
    // Lets go of the kept form (its owner keeps it encoded); the revision stays, and the form
    // is built again when asked for.
    void dropKeptJsonObject() const { m_jsonCache.reset(); }

    QString id() const { return m_id; }
    // Equality of workspaces is equality of id.
    bool isEqual(const Workspace &other) const { return m_id == other.m_id; }

    QString name() const override { return m_name; }
    void setName(const QString &name);
    QString note() const { return m_note; }
    void setNote(const QString &note);
    bool isArchived() const { return m_isArchived; }
    void setIsArchived(bool isArchived);
    bool isTemplate() const { return m_isTemplate; }
    void setIsTemplate(bool isTemplate);
    std::optional<bool> isCustomIcon() const { return m_isCustomIcon; }
    // Saved, but sends no data-change notice.
    void setIsCustomIcon(std::optional<bool> isCustomIcon);
    std::optional<QString> iconName() const { return m_iconName; }
    void setIconName(const std::optional<QString> &iconName);
    qint64 numberOfRuns() const override { return m_numberOfRuns; }
    // A different value also counts one workspace run in the run statistics.
    void setNumberOfRuns(qint64 numberOfRuns);
    // One start more: the count stops at the largest value, the run statistics count it still.
    void countRun();
    std::optional<AbsoluteTime> lastOpen() const override { return m_lastOpen; }
    void setLastOpen(std::optional<AbsoluteTime> lastOpen);

    const QList<WorkspaceElementPointer> &elements() const { return m_elements; }
    // Links every element to this workspace; a list that differs (elementsDiffer) is
    // announced as "elements" and sets lastOpen to now.
    void setElements(QList<WorkspaceElementPointer> elements);
    // True when the earlier list has another length or another id at some index.
    bool elementsDiffer(const QList<WorkspaceElementPointer> &earlier) const;
    void removeAction(const QString &id);
    void removeElement(const WorkspaceElement &element);

    QList<ActionPointer> actions() const;
    QList<std::shared_ptr<Separator>> separators() const;
    QList<ActionPointer> enabledActions() const;
    // Enabled, on start, with a target: what starting the workspace runs.
    QList<ActionPointer> availableAutomaticActions() const;
    // Enabled, on finish, with a target: what finishing it runs.
    QList<ActionPointer> availableFinishActions() const;
    bool isFinishable() const { return !availableFinishActions().isEmpty(); }
    // Some enabled resource runs on start, whether or not its target exists.
    bool hasEnabledAutomaticActions() const;
    ActionPointer action(const QString &id) const;

    // A new workspace with copies of the elements (fresh ids), of the element dictionaries
    // kept for a newer version (in their places) and of the unknown keys, run count 0,
    // lastOpen now and the same delegate; without keepName the name becomes "<name> (Copy)".
    // The caller adds it to the store.
    std::shared_ptr<Workspace> copy(bool keepName) const;

    // The element dictionaries kept as read, for a newer version of the program.
    int keptElementCount() const { return int(m_keptElements.size()); }

    WorkspaceDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(WorkspaceDelegate *delegate) { m_delegate.set(delegate); }
    // The scripting object that currently represents this workspace; the workspace never
    // reads it.
    QObject *simpleWorkspace() const { return m_simpleWorkspace; }
    void setSimpleWorkspace(QObject *object) { m_simpleWorkspace = object; }

    // Relays a change of one of its resources: the observation of the automatic resources
    // around the notice.
    void actionDidChange(Action &action, const QString &key) override;
    void actionStoredFormDidChange(Action &action) override;
    void separatorDidChange(Separator &separator, const QString &key) override;

    QString recentItemTitle() const override { return m_name; }
    std::optional<QDateTime> recentItemDate() const override;
    // The name (weight 1.0), then the note (weight 0.5).
    QList<SearchableText> searchableTexts() const override;

Q_SIGNALS:
    // Around every change that can change availableAutomaticActions().
    void availableAutomaticActionsAboutToChange();
    void availableAutomaticActionsChanged();

    // Row-level changes of elements(), for item models and their views: each is sent right
    // after the list took that step, so elements() already shows it. A new list given to
    // setElements() arrives as removals, then one move or a reordering, then insertions.
    void elementsInserted(int first, int last);
    void elementsRemoved(int first, int last);
    // The element at from is now at to (QList::move).
    void elementMoved(int from, int to);
    // The elements kept were put in another order at once.
    void elementsReordered();
    // The list was replaced whole (a list that held an element twice).
    void elementsReset();
    // A stored property of the element at index changed; key names it as the notice to the
    // owner does ("name", "title", "isEnabled", ...).
    void elementChanged(int index, const QString &key);

private:
    struct KeptElement
    {
        QString afterId; // the element it follows; empty: the start of the list
        QJsonObject dictionary;
    };

    void linkElements();
    void link(const WorkspaceElementPointer &element);
    void elementDidChange(const WorkspaceElement &element, const QString &key);
    // Every change of the stored form goes through here or through invalidateJson().
    void notify(QObject *changed, const QString &key);
    void invalidateJson();

    std::optional<AbsoluteTime> m_lastOpen;
    WeakDelegate<WorkspaceDelegate> m_delegate;
    const QString m_id;
    QPointer<QObject> m_simpleWorkspace;
    QString m_note;
    QString m_name;
    QList<WorkspaceElementPointer> m_elements;
    bool m_isArchived = false;
    bool m_isTemplate = false;
    std::optional<bool> m_isCustomIcon;
    std::optional<QString> m_iconName;
    qint64 m_numberOfRuns = 0;
    QList<KeptElement> m_keptElements;
    QJsonObject m_unknownJsonKeys;
    mutable std::optional<QJsonObject> m_jsonCache;
    quint64 m_jsonRevision;
};

using WorkspacePointer = std::shared_ptr<Workspace>;
