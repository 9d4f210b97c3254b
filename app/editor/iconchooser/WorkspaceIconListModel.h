#pragma once

#include "app/model/WorkspaceIconStore.h"

#include <QAbstractListModel>
#include <QImage>
#include <QPointer>

// The icons of the catalogue (WorkspaceIconStore), built-in ones first, each group sorted by
// name; it follows the catalogue's changes. The decoration is the icon's image as a template
// (light or dark file by the appearance setting); an icon whose image does not read has none,
// and an empty name too, so it shows as an empty item that can still be chosen.
class WorkspaceIconListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdentifierRole = Qt::UserRole + 1,
        IsDefaultRole,
        ImageRole, // the template QImage; none when the image does not read
    };
    Q_ENUM(Role)

    explicit WorkspaceIconListModel(WorkspaceIconStore &catalogue, QObject *parent = nullptr);

    // The catalogue's icons in the order shown.
    static QList<WorkspaceIcon> sorted(QList<WorkspaceIcon> icons);

    // The icon of the row; none outside the rows.
    std::optional<WorkspaceIcon> icon(int row) const;
    // The row of the icon with the identifier; -1 when none has it.
    int row(const QString &identifier) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void reload();

    QPointer<WorkspaceIconStore> m_catalogue;
    QList<WorkspaceIcon> m_icons;
    QList<QImage> m_images;
};
