/*
 * Turns a list of proposed resources into checkable rows, offers the workspaces they can go to,
 * and appends the chosen ones to one of these. The controller wraps each resource in an item, and
 * the model listens to the items, keeping a running count of the checked ones and passing their
 * changes on to views. Destinations are read from the store at each call, so the answers follow
 * its current active workspaces. The flow ends in addCheckedResources(), which succeeds at most
 * once per controller.
 */
#include "app/editor/add/AddResourcesController.h"

#include "app/model/Sortable.h"
#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

AddResourcesItemModel::AddResourcesItemModel(QList<AddResourcesItem *> items, QObject *parent)
    : QAbstractListModel(parent)
    , m_items(std::move(items))
{
    // The list never changes: each item knows its row, and the model counts the checked ones,
    // so that checking all of ten thousand items costs ten thousand steps.
    for (int row = 0; row < m_items.size(); ++row) {
        AddResourcesItem *item = m_items.at(row);
        m_checkedCount += item->isChecked() ? 1 : 0;
        // The item emits only on a real change, so one step up or down keeps the count exact. The
        // count is updated before the signals go out, because listeners call hasSelection() from
        // them.
        connect(item, &AddResourcesItem::checkedChanged, this, [this, item, row] {
            m_checkedCount += item->isChecked() ? 1 : -1;
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, {Qt::CheckStateRole});
            Q_EMIT selectionChanged();
        });
        connect(item, &AddResourcesItem::iconChanged, this, [this, row] {
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole});
        });
    }
}

int AddResourcesItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant AddResourcesItemModel::data(const QModelIndex &index, int role) const
{
    // An index from another model, such as a proxy, is refused, since its row could point at a
    // different item here.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return {};
    const AddResourcesItem *item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item->title();
    case Qt::AccessibleTextRole:
        return QStringList({item->title(), item->detailText()}).join(QStringLiteral(", "));
    case Qt::ToolTipRole:
    case UrlStringRole:
        return item->urlString();
    case DetailRole:
        return item->detailText();
    case KindNameRole:
        return item->kindName();
    case Qt::DecorationRole:
        return item->icon();
    case Qt::CheckStateRole:
        return item->isChecked() ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool AddResourcesItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole
        || !index.isValid() || index.model() != this || index.row() >= rowCount())
        return false;
    // A partly checked value counts as unchecked. dataChanged is not emitted here: the item's
    // checkedChanged leads to it, and setting the state a row already has emits nothing.
    m_items.at(index.row())->setChecked(value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags AddResourcesItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are not selectable, which keeps the view's own selection apart from the checkboxes that
    // decide what is added.
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

QHash<int, QByteArray> AddResourcesItemModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({
        {TitleRole, QByteArrayLiteral("title")},
        {DetailRole, QByteArrayLiteral("detail")},
        {KindNameRole, QByteArrayLiteral("kindName")},
        {UrlStringRole, QByteArrayLiteral("urlString")},
    });
    return names;
}

void AddResourcesItemModel::toggle(int row)
{
    if (row >= 0 && row < m_items.size())
        m_items.at(row)->setChecked(!m_items.at(row)->isChecked());
}

bool AddResourcesItemModel::hasSelection() const
{
    return m_checkedCount > 0;
}

QList<ActionPointer> AddResourcesItemModel::selectedActions() const
{
    QList<ActionPointer> actions;
    for (const AddResourcesItem *item : m_items) {
        if (item->isChecked())
            actions.append(item->action());
    }
    return actions;
}

void AddResourcesItemModel::toggleAll()
{
    // A partly checked list is cleared, not completed.
    const bool check = !hasSelection();
    // The direction is fixed before the loop because hasSelection() changes while it runs. With 3
    // of 5 rows checked, check is false: three items flip, the count goes from 3 to 0, and the
    // other two return early without a signal.
    for (AddResourcesItem *item : std::as_const(m_items))
        item->setChecked(check);
}

QList<AddResourcesItem *> AddResourcesController::makeItems(
    const QList<ActionPointer> &resources, const ResourcePreviewLoader &loader, QObject *parent)
{
    QList<AddResourcesItem *> items;
    // Null resources get no row, so there may be fewer rows than resources, and AddResourcesItem
    // can rely on having an action. The parent owns the items; the model only points at them.
    for (const ActionPointer &resource : resources) {
        if (resource)
            items.append(new AddResourcesItem(resource, loader, parent));
    }
    return items;
}

// The model is built from m_services.previewLoader, so m_services must stay declared before
// m_itemModel: members are initialised in declaration order, not in the order written here.
AddResourcesController::AddResourcesController(Services services, QList<ActionPointer> resources,
    std::optional<QString> forcedWorkspaceIdentifier, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_forcedWorkspaceIdentifier(std::move(forcedWorkspaceIdentifier))
    , m_itemModel(makeItems(resources, m_services.previewLoader, this))
{
}

QString AddResourcesController::newWorkspaceName()
{
    return QCoreApplication::translate("AddResources", "New Workspace");
}

WorkspacePointer AddResourcesController::forcedWorkspace() const
{
    // Looked up afresh on each call. Once the workspace is no longer among the active ones this
    // answers null, and the callers behave as if none had been forced.
    if (!m_forcedWorkspaceIdentifier || !m_services.store)
        return nullptr;
    const QList<WorkspacePointer> active = m_services.store->activeWorkspaces();
    for (const WorkspacePointer &workspace : active) {
        if (workspace->id() == *m_forcedWorkspaceIdentifier)
            return workspace;
    }
    return nullptr;
}

QString AddResourcesController::windowTitle() const
{
    if (const WorkspacePointer forced = forcedWorkspace())
        return QCoreApplication::translate("AddResources", "Add to %1").arg(forced->name());
    return QCoreApplication::translate("AddResources", "Add to Quillary");
}

QList<AddResourcesWorkspaceOption> AddResourcesController::makeWorkspaceOptions() const
{
    QList<AddResourcesWorkspaceOption> options {{newWorkspaceOptionId(), newWorkspaceName(), std::nullopt, nullptr}};
    if (!m_services.store)
        return options;
    QList<WorkspacePointer> active = m_services.store->activeWorkspaces();
    // Only the local list is sorted, and the new-workspace option is already in place ahead of it.
    Sortable::sortStable(active, Sortable::lastOpenSortDescriptor());
    for (const WorkspacePointer &workspace : std::as_const(active))
        options.append({workspace->id(), workspace->name(), workspace->iconName(), workspace});
    return options;
}

QString AddResourcesController::initialWorkspaceOptionIdentifier(
    const QList<AddResourcesWorkspaceOption> &options) const
{
    if (const WorkspacePointer forced = forcedWorkspace())
        return forced->id();
    if (options.isEmpty())
        return newWorkspaceOptionId();
    // The callback may be unset or answer null. Its workspace counts only if it is among the
    // options; otherwise the first option is taken, which is the new workspace for a list from
    // makeWorkspaceOptions().
    if (const WorkspacePointer last = m_services.lastOpenedWorkspace ? m_services.lastOpenedWorkspace() : nullptr) {
        for (const AddResourcesWorkspaceOption &option : options) {
            if (option.workspace && option.workspace->id() == last->id())
                return option.id;
        }
    }
    return options.first().id;
}

WorkspacePointer AddResourcesController::addCheckedResources(
    const QList<ActionPointer> &resources, const QString &optionId)
{
    // One adding per window: a second Add (a double click) must not add again.
    if (!m_services.store || m_didAdd)
        return nullptr;
    // A forced workspace wins over optionId, which is then not looked at.
    WorkspacePointer destination = forcedWorkspace();
    bool isNew = false;
    if (!destination) {
        // The options are rebuilt here rather than taken from the caller, so a workspace that has
        // stopped being active since the window opened is not found. That returns null without
        // setting m_didAdd, and another choice can still be added.
        const QList<AddResourcesWorkspaceOption> options = makeWorkspaceOptions();
        const auto option = std::find_if(options.cbegin(), options.cend(),
            [&optionId](const AddResourcesWorkspaceOption &candidate) { return candidate.id == optionId; });
        if (option == options.cend())
            return nullptr;
        destination = option->workspace;
        if (!destination) {
            destination = Workspace::create(newWorkspaceName());
            isNew = true;
        }
    }
    QList<WorkspaceElementPointer> elements = destination->elements();
    for (const ActionPointer &resource : resources)
        elements.append(resource);
    destination->setElements(std::move(elements));
    // A new workspace enters the store only after its elements are set, so the store receives it
    // already filled.
    if (isNew)
        m_services.store->add(destination);
    m_didAdd = true;
    return destination;
}
