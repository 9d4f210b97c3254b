/*
 * Feeds a view the icons of a catalogue in display order, with their images loaded up front. Each
 * change signal from the catalogue runs a full reload, which rebuilds the sorted icons and their
 * images as two lists with matching indexes; data() then answers from these lists alone, so
 * showing an item reads no file.
 */
#include "app/editor/iconchooser/WorkspaceIconListModel.h"

#include "framework/foundation/ImageExtensions.h"

#include <algorithm>

WorkspaceIconListModel::WorkspaceIconListModel(WorkspaceIconStore &catalogue, QObject *parent)
    : QAbstractListModel(parent)
    , m_catalogue(&catalogue)
{
    connect(&catalogue, &WorkspaceIconStore::iconsChanged, this, &WorkspaceIconListModel::reload);
    reload();
}

QList<WorkspaceIcon> WorkspaceIconListModel::sorted(QList<WorkspaceIcon> icons)
{
    // Stable, so icons of one group whose names compare equal keep the catalogue's order.
    std::stable_sort(icons.begin(), icons.end(), [](const WorkspaceIcon &a, const WorkspaceIcon &b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return icons;
}

void WorkspaceIconListModel::reload()
{
    beginResetModel();
    // Once the catalogue is destroyed its pointer is null and a reload leaves the model empty; the
    // loop below then has nothing to visit and does not touch the pointer.
    m_icons = m_catalogue ? sorted(m_catalogue->icons()) : QList<WorkspaceIcon> {};
    m_images.clear();
    for (const WorkspaceIcon &icon : std::as_const(m_icons)) {
        QImage image;
        if (const std::optional<QString> path = m_catalogue->iconPath(icon.identifier))
            image = QImage(*path);
        if (!image.isNull())
            setTemplateImage(image, true);
        // A null image is appended too: skipping it would shift the later images onto the wrong
        // rows.
        m_images.append(image);
    }
    endResetModel();
}

std::optional<WorkspaceIcon> WorkspaceIconListModel::icon(int row) const
{
    if (row < 0 || row >= m_icons.size())
        return std::nullopt;
    return m_icons.at(row);
}

int WorkspaceIconListModel::row(const QString &identifier) const
{
    for (int row = 0; row < m_icons.size(); ++row) {
        if (m_icons.at(row).identifier == identifier)
            return row;
    }
    return -1;
}

int WorkspaceIconListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_icons.size());
}

QVariant WorkspaceIconListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_icons.size())
        return {};
    const WorkspaceIcon &icon = m_icons.at(index.row());
    const QImage &image = m_images.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // An icon whose image is missing shows neither image nor name.
        return image.isNull() ? QString() : icon.name;
    case Qt::AccessibleTextRole:
        return icon.name;
    case ImageRole:
        return image.isNull() ? QVariant() : QVariant(image);
    case IdentifierRole:
        return icon.identifier;
    case IsDefaultRole:
        return icon.isDefault;
    default:
        return {};
    }
}

QHash<int, QByteArray> WorkspaceIconListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdentifierRole, "identifier");
    names.insert(IsDefaultRole, "isDefault");
    names.insert(ImageRole, "image");
    return names;
}
