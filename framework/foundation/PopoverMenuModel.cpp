/*
 * Presents a flat list of shared items to Qt views. setItems() swaps the whole list inside a model
 * reset and listens to the new items; a later changed() from one of them becomes dataChanged() for
 * the rows holding it. The view then asks data() again, which reads the item live, as the model
 * caches no values.
 */
#include "framework/foundation/PopoverMenuModel.h"

PopoverMenuModel::PopoverMenuModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PopoverMenuModel::setItems(QList<PopoverMenuItemPointer> items)
{
    beginResetModel();
    // An item may outlive its row or appear in the new list too; without this it would keep
    // reporting here, or be connected once more at each reload.
    for (const auto &item : std::as_const(m_items))
        disconnect(item.get(), nullptr, this, nullptr);
    m_items = std::move(items);
    for (const auto &item : std::as_const(m_items)) {
        PopoverMenuItem *raw = item.get();
        // The raw pointer is deliberate: a shared one stored in the item's own connection would
        // keep the item alive. m_items owns it for as long as the connection stands.
        connect(raw, &PopoverMenuItem::changed, this, [this, raw] { itemChanged(raw); });
    }
    endResetModel();
}

PopoverMenuItemPointer PopoverMenuModel::itemAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

void PopoverMenuModel::itemChanged(PopoverMenuItem *item)
{
    // An item may stand in several rows (the same object listed twice): each one changes.
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).get() == item)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

int PopoverMenuModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PopoverMenuModel::data(const QModelIndex &index, int role) const
{
    const PopoverMenuItemPointer item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item)
        return {};
    switch (role) {
    case TitleRole:
        return item->title();
    case Qt::AccessibleTextRole:
        // A divider has no text to read aloud, so it gets a spoken name; this includes an action
        // without text.
        if (item->cellIdentifier() == PopoverMenuItem::separatorCell() && item->title().isEmpty())
            return tr("Separator");
        return item->title();
    case ImageRole: {
        QImage image = item->image();
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case CellIdentifierRole:
        return item->cellIdentifier();
    case CanBeSelectedRole:
        return item->canBeSelected();
    case IsLoadingRole:
        return item->isLoading();
    case ShortcutRole:
        if (auto *text = dynamic_cast<const TextPopoverMenuItem *>(item.get()))
            return text->shortcut() ? QVariant(*text->shortcut()) : QVariant();
        if (auto *mode = dynamic_cast<const WorkspaceListModePopoverMenuItem *>(item.get()))
            return mode->modeShortcut();
        return {};
    case ShowsShortcutBadgeRole:
        if (auto *text = dynamic_cast<const TextPopoverMenuItem *>(item.get()))
            return text->showsShortcutBadge();
        return false;
    case KindRole:
        return int(item->kind());
    default:
        return {};
    }
}

Qt::ItemFlags PopoverMenuModel::flags(const QModelIndex &index) const
{
    const PopoverMenuItemPointer item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item)
        return Qt::NoItemFlags;
    // Unselectable rows stay enabled, so views do not grey out labels and dividers.
    return item->canBeSelected() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

QHash<int, QByteArray> PopoverMenuModel::roleNames() const
{
    // Replaces the base class's names, so the display role is reached as "title", not "display".
    return {
        {TitleRole, "title"},
        {ImageRole, "image"},
        {CellIdentifierRole, "cellIdentifier"},
        {CanBeSelectedRole, "canBeSelected"},
        {IsLoadingRole, "isLoading"},
        {ShortcutRole, "shortcut"},
        {ShowsShortcutBadgeRole, "showsShortcutBadge"},
        {KindRole, "kind"},
    };
}
